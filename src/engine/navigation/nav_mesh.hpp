#pragma once
// The walkable surface of a level and the questions characters ask of it.

#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qf {

enum class NavPathStatus { Complete, Partial, Invalid };

/// A route over the walkable surface, as the straight-line corners from its start to its end.
struct NavPath {
    /// Partial: the goal cannot be reached and the path ends at the reachable point nearest to it.
    NavPathStatus status = NavPathStatus::Invalid;
    /// The first corner is the start (put on the surface), the last the end.
    std::vector<Vec3> corners;

    /// Sum of the straight distances between consecutive corners; 0 with fewer than two.
    float length() const;
    void clear();
};

/// A point found on the walkable surface.
struct NavHit {
    bool found = false;
    Vec3 position{0.0f};
    /// From the point asked about to `position`.
    float distance = 0.0f;
};

/// The answer to a line walked along the surface: where it stopped at a boundary, if it did.
struct NavRayHit {
    bool hit = false;
    /// The boundary point, or the line's end (on the surface) when nothing was hit.
    Vec3 position{0.0f};
    /// Horizontal normal of the boundary edge that was hit.
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

struct NavMeshResult;

/// A baked navigation mesh: a value that can be copied, stored as bytes and queried.
///
/// Queries reuse scratch state inside the mesh, so one mesh must not be queried from two
/// threads at once. Path end points are put on the surface within about two agent radii
/// horizontally and one agent height vertically; farther points give an invalid path.
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh& other);
    NavMesh& operator=(const NavMesh& other);
    NavMesh(NavMesh&& other) noexcept;
    NavMesh& operator=(NavMesh&& other) noexcept;

    /// Reads bytes written by `toBytes`, checking them thoroughly; damaged data gives an error.
    static NavMeshResult fromBytes(std::span<const std::uint8_t> bytes);
    /// The same mesh always gives the same bytes. Empty for an empty mesh.
    std::vector<std::uint8_t> toBytes() const;

    /// True for a default-constructed or moved-from mesh; every query then finds nothing.
    bool empty() const;
    int polygonCount() const;
    /// The agent the mesh was built for: the surface keeps this far from walls.
    float agentRadius() const;
    float agentHeight() const;
    float agentMaxClimb() const;
    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
    /// Changes every time the mesh held by this object is replaced; agents use it to notice.
    std::uint32_t revision() const { return revision_; }

    NavPath calculatePath(Vec3 from, Vec3 to) const;
    /// The same into an existing path, reusing its storage. True for a complete path.
    bool calculatePath(Vec3 from, Vec3 to, NavPath& out) const;
    /// The nearest point of the surface within `maxDistance` of `point`.
    NavHit samplePosition(Vec3 point, float maxDistance) const;
    /// True when `point` lies over the surface (within a millimetre) and within
    /// `verticalTolerance` of it.
    bool isOnMesh(Vec3 point, float verticalTolerance = 0.25f) const;
    /// Walks a straight line over the surface from `from` (put on it first) toward `to`.
    NavRayHit raycast(Vec3 from, Vec3 to) const;
    /// Slides from `from` (put on the surface first) toward `to` without leaving the surface;
    /// not found when `from` is not near the surface.
    NavHit moveAlongSurface(Vec3 from, Vec3 to) const;

private:
    friend struct NavMeshAccess;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::uint32_t revision_ = 0;
};

/// A mesh, or why there is none.
struct NavMeshResult {
    NavMesh mesh;
    std::string error;
    bool ok() const { return error.empty(); }
};

} // namespace qf
