#pragma once
// What the folder's own sources share about a mesh's inside. Not for use outside this folder.

#include "engine/base/log.hpp"
#include "engine/navigation/nav_mesh.hpp"

#include <cstdint>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace qf {

/// Polygon flag every walkable polygon carries; the query filter looks for it.
inline constexpr std::uint16_t kNavWalkFlag = 0x01;

/// Detour turns coordinates into grid cells with integer casts; beyond this they would overflow.
inline constexpr float kNavFar = 1.0e6f;
inline bool navUsable(Vec3 v) {
    return isFinite(v) && std::abs(v.x) < kNavFar && std::abs(v.y) < kNavFar && std::abs(v.z) < kNavFar;
}

struct NavMesh::Impl {
    /// The Detour tile exactly as built or loaded; what `toBytes` writes.
    std::vector<std::uint8_t> tile;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter* filter = nullptr;
    float agentRadius = 0.0f;
    float agentHeight = 0.0f;
    float agentClimb = 0.0f;
    Vec3 boundsMin{0.0f};
    Vec3 boundsMax{0.0f};
    int polygonCount = 0;

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    /// Half extents used to put a path's end points onto the surface.
    void endpointExtents(float out[3]) const;
};

struct NavMeshAccess {
    using Impl = NavMesh::Impl;
    /// Checks a Detour tile and makes a mesh of it; on failure says why in `error`.
    static bool fromTile(std::vector<std::uint8_t> tile, NavMesh& out, std::string& error);
    static const NavMesh::Impl* impl(const NavMesh& mesh) { return mesh.impl_.get(); }
};

} // namespace qf
