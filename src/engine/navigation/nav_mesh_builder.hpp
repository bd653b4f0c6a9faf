#pragma once
// Bakes a navigation mesh from the triangles of a level.

#include "engine/base/math.hpp"
#include "engine/navigation/nav_mesh.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qf {

/// Whether a triangle may be walked on. Triangles that may not still block the way.
enum class NavArea : std::uint8_t { NotWalkable = 0, Walkable = 1 };

/// Triangle soup in world space (metres, y up) that a navigation mesh is built from.
///
/// A triangle faces the side from which its corners run clockwise, as front faces do in this
/// left-handed space; only up-facing triangles no steeper than the slope limit are walkable.
struct NavBuildInput {
    std::vector<Vec3> vertices;
    /// Three per triangle, into `vertices`.
    std::vector<std::uint32_t> indices;
    /// One per triangle.
    std::vector<NavArea> areas;

    /// Appends a mesh given in its own space; a mirroring transform keeps the faces' sides.
    void addTriangles(std::span<const Vec3> meshVertices, std::span<const std::uint32_t> meshIndices,
                      const Mat4& toWorld, NavArea area = NavArea::Walkable);
    /// Appends a closed box of half size `halfExtents` centred on the origin of `toWorld`.
    void addBox(const Mat4& toWorld, Vec3 halfExtents, NavArea area = NavArea::Walkable);
    std::size_t triangleCount() const { return indices.size() / 3; }
};

/// How the walkable surface is derived: the agent's size and reach, and the voxel grid.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    /// Highest step the agent walks up.
    float maxClimb = 0.4f;
    /// Steepest walkable slope, in degrees.
    float maxSlope = 45.0f;
    /// Horizontal and vertical size of a voxel.
    float cellSize = 0.15f;
    float cellHeight = 0.05f;
    /// Walkable patches smaller than this (square metres) are dropped.
    float minRegionArea = 0.5f;
    /// Patches smaller than this are merged into their neighbours when they can be.
    float mergeRegionArea = 8.0f;
    /// Longest polygon edge along a wall; 0 leaves edges as long as they come.
    float maxEdgeLength = 12.0f;
    /// How far an outline may stray from the voxels' boundary, in cells.
    float maxEdgeError = 1.3f;
    /// Height detail: sample spacing in cells (below 1 keeps only polygon heights) and the
    /// largest height error kept, in cell heights.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
};

/// Builds the mesh, or says in `error` why it could not (bad input or settings, nothing walkable,
/// a level too large for one grid). Deterministic: the same input gives the same bytes.
NavMeshResult buildNavMesh(const NavBuildInput& input, const NavBuildSettings& settings = {});

} // namespace qf
