#pragma once
// Writing a skeleton, optionally a mesh skinned to it, and clips that move it, as one .glb in
// glTF's right-handed space (z negated, winding reversed, rotations mirrored).

#include "bake/model.hpp"
#include "engine/animation/clip.hpp"
#include "engine/animation/skeleton.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace qf::bake {

/// Triangles of one material, indexing the mesh's shared vertices.
struct SkinnedPart {
    int material = 0;
    std::vector<uint32_t> indices; // cross(b - a, c - a) points out of the surface
};

/// A triangle mesh bound to a skeleton in its rest pose; up to four joints a vertex.
struct SkinnedMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<glm::u8vec4> joints;
    std::vector<Vec4> weights; // each sums to 1
    std::vector<SkinnedPart> parts;
};

/// Joint nodes named as the skeleton's joints at the top of the scene, the mesh (if any) beside
/// them as node `name` with a skin, and one animation per clip of rotation and position tracks.
/// Textures are referred to relative to `path` and added to `needs`.
std::string encodeSkinnedGlb(const Skeleton& skeleton, const SkinnedMesh* mesh,
                             const std::vector<Material>& materials, const std::vector<Clip>& clips,
                             const std::string& name, const std::string& path,
                             std::vector<std::string>& needs);

} // namespace qf::bake
