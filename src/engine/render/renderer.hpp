#pragma once
// Components that put meshes on screen: the common base, plain meshes and skinned meshes.

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>
#include <vector>

namespace qf {

template <typename T>
class Schema;
template <typename T>
class Record;

template <>
struct EnumNames<BlendMode> {
    static constexpr std::pair<std::string_view, BlendMode> values[] = {
        {"Opaque", BlendMode::Opaque},
        {"Cutout", BlendMode::Cutout},
        {"Transparent", BlendMode::Transparent},
        {"Additive", BlendMode::Additive}};
};

/// A material as scene files write it; replaces the mesh file's own.
struct MaterialDesc {
    static void describe(Record<MaterialDesc>& r);
    std::string shader = "lit";
    Vec4 color{1};
    AssetPath texture;
    AssetPath normalMap;
    Vec3 emission{0};
    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;
};

/// What every drawn thing shares: materials, per-object values, light maps, visibility.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;
    /// Index into the active light-map set, or -1 to be lit by probes.
    int lightmapIndex = -1;
    /// Asks for the next free light-map index instead of a written one (see
    /// `RenderSystem::assignLightmapIndices`), so that content from many files needs no numbering.
    bool lightmapped = false;
    /// Scale (x, y) and offset (z, w) of this object's light-map coordinates.
    Vec4 lightmapScaleOffset{1, 1, 0, 0};
    bool castShadows = true;
    bool receiveShadows = true;

    /// The first shared material, or none.
    Material* sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get(); }
    /// This renderer's own copy of its first material, made on first use (a blank one when none).
    Material& material();
    void setMaterial(std::shared_ptr<Material> m);
    /// Values that override the materials' for this renderer only.
    PropertyBlock& propertyBlock() { return block_; }
    void setPropertyBlock(const PropertyBlock& block) { block_ = block; }

    /// Seen by some camera in the last frame drawn.
    bool isVisible() const { return visible_; }
    virtual Bounds worldBounds() const = 0;
    virtual const Mesh* drawnMesh() const = 0;

protected:
    friend class RenderSystem;
    /// The fields every renderer type shares.
    template <typename T>
    static void describeCommon(Schema<T>& schema);
    void onEnable() override;
    void onDisable() override;
    /// Reads scene-file materials into `sharedMaterials`.
    void applyMaterialDescs();
    std::vector<MaterialDesc> materialDescs_;
    bool ownsMaterial_ = false;
    bool visible_ = false;
    PropertyBlock block_;
};

/// Draws one mesh at its object's place.
class MeshRenderer : public Renderer {
public:
    static void describe(Schema<MeshRenderer>& schema);

    std::shared_ptr<Mesh> mesh;
    void setMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
    Bounds worldBounds() const override;
    const Mesh* drawnMesh() const override { return mesh.get(); }

protected:
    void onCreate() override;
    AssetPath meshFile_;
    std::string meshName_;
    std::string primitive_; // box, plane, quad, sphere
    Vec3 size_{1, 1, 1};
};

/// Draws a mesh bent by a skeleton whose bones are scene objects.
class SkinnedMeshRenderer : public Renderer {
public:
    static void describe(Schema<SkinnedMeshRenderer>& schema);

    std::shared_ptr<Mesh> mesh;
    /// One object per bind pose of the mesh, in its order.
    std::vector<Ref<Object>> bones;

    /// Each bone's world matrix times its inverse bind pose.
    void boneMatrices(std::vector<Mat4>& out) const;
    Bounds worldBounds() const override;
    const Mesh* drawnMesh() const override { return mesh.get(); }
};

} // namespace qf
