#pragma once
// Triangle meshes kept on the CPU, with the GPU copy made when first drawn.

#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qf {

/// An axis-aligned box.
struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(Vec3 p);
    void encapsulate(const Bounds& b);
    /// The box around this one carried by `m`.
    Bounds transformed(const Mat4& m) const;
    bool contains(Vec3 p) const;
};

/// A range of indices drawn with one material.
struct SubMesh {
    int first = 0;
    int count = 0;
};

/// Vertex streams and triangles in this engine's space (left-handed, front faces
/// clockwise as seen). Streams other than positions may be empty.
class Mesh {
public:
    /// Bone indices and weights: joints hold indices as floats.
    static constexpr int kMaxBones = 64;

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uv;
    std::vector<Vec2> uv2; // light-map coordinates
    std::vector<Vec4> colors;
    std::vector<Vec4> joints;
    std::vector<Vec4> weights;
    std::vector<uint32_t> indices;
    /// Empty: the whole index list is one part.
    std::vector<SubMesh> subMeshes;
    /// The inverse bind matrix of each bone, for skinning.
    std::vector<Mat4> bindPoses;
    Bounds bounds;

    void recalculateBounds();
    void recalculateNormals();
    /// Tangents from positions, normals and uv (for normal maps).
    void recalculateTangents();
    /// Tells the GPU copy to refresh after the streams were changed.
    void markChanged() { ++version_; }
    uint64_t version() const { return version_; }
    /// Empty when consistent; else what is wrong (stream sizes, indices out of range).
    std::string validate() const;
    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    bool skinned() const { return !joints.empty() && !weights.empty(); }

    /// A box of `size` centred on the origin.
    static std::shared_ptr<Mesh> box(Vec3 size);
    /// A square in the x-z plane facing up, of `divisions` squares a side.
    static std::shared_ptr<Mesh> plane(Vec2 size, int divisions = 1);
    /// A square in the x-y plane facing back (towards -z, where a camera looking forward is).
    static std::shared_ptr<Mesh> quad(Vec2 size);
    static std::shared_ptr<Mesh> sphere(float radius, int segments = 16);

    /// The drawer's copy; owned here so that it goes with the mesh.
    mutable std::shared_ptr<void> gpu;
    mutable uint64_t gpuVersion = ~0ull;

private:
    uint64_t version_ = 0;
};

} // namespace qf
