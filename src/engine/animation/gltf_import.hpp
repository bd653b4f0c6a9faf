#pragma once
// Reads skeletons and animation clips from glTF 2.0 files (.gltf or .glb), converted to our
// left-handed space once, here.

#include "engine/animation/clip.hpp"
#include "engine/animation/skeleton.hpp"

#include <string>
#include <vector>

namespace qf {

/// What a glTF file holds for animation; `error` is empty on success and names the file otherwise.
struct GltfAnimationData {
    Skeleton skeleton;
    std::vector<Clip> clips;
    std::string error;
    bool ok() const { return error.empty(); }
};

/// The joints of the first skin (all nodes when there is none) and every animation that moves them.
/// Clips do not loop until told to; tracks are addressed by joint path.
GltfAnimationData importGltf(const std::string& file);

/// Right-handed glTF values to ours: z of positions negated, (x, y, z, w) becomes (-x, -y, z, w).
Vec3 fromGltfPosition(Vec3 p);
Quat fromGltfRotation(float x, float y, float z, float w);

} // namespace qf
