/*
 * Gives renderers their meshes, materials and world boxes. When a MeshRenderer is created it takes
 * a mesh from a model file or a primitive, then lets materials described in the scene file replace
 * the model's. Enabling lists a renderer with the RenderSystem, which uses worldBounds for
 * culling. Materials are shared until material() is called, which gives the renderer a copy of its
 * own.
 */
#include "engine/render/renderer.hpp"

#include "engine/base/log.hpp"
#include "engine/render/model.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

namespace qf {

void MaterialDesc::describe(Record<MaterialDesc>& r) {
    r.field("shader", &MaterialDesc::shader);
    r.field("color", &MaterialDesc::color);
    r.field("texture", &MaterialDesc::texture);
    r.field("normalMap", &MaterialDesc::normalMap);
    r.field("emission", &MaterialDesc::emission);
    r.field("blend", &MaterialDesc::blend);
    r.field("doubleSided", &MaterialDesc::doubleSided);
}

// A template because each renderer type has its own Schema type. Its body is in this source file,
// so the describe methods that call it must be here too.
template <typename T>
void Renderer::describeCommon(Schema<T>& schema) {
    schema.field("materials", &T::materialDescs_);
    schema.field("lightmapIndex", &T::lightmapIndex);
    schema.field("lightmapped", &T::lightmapped);
    schema.field("lightmapScaleOffset", &T::lightmapScaleOffset);
    schema.field("castShadows", &T::castShadows);
    schema.field("receiveShadows", &T::receiveShadows);
}

// Clones the first material on the first call, so that changes do not reach other renderers
// sharing it; later calls return the same copy. Other slots stay shared. An empty list gets a
// default material.
Material& Renderer::material() {
    if (!ownsMaterial_) {
        auto own = sharedMaterials.empty() ? std::make_shared<Material>() : sharedMaterials[0]->clone();
        if (sharedMaterials.empty())
            sharedMaterials.push_back(own);
        else
            sharedMaterials[0] = own;
        ownsMaterial_ = true;
    }
    return *sharedMaterials[0];
}

void Renderer::setMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty())
        sharedMaterials.push_back(std::move(m));
    else
        sharedMaterials[0] = std::move(m);
    // The new material may be shared with others, so the next material() call must clone again.
    ownsMaterial_ = false;
}

void Renderer::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void Renderer::onDisable() {
    scene().system<RenderSystem>().remove(this);
    // Cleared without a callback. If the renderer is enabled again and seen, the next visibility
    // pass finds a change and sends onBecameVisible.
    visible_ = false;
}

void Renderer::applyMaterialDescs() {
    if (materialDescs_.empty()) return;
    auto& rs = scene().system<RenderSystem>();
    // Descriptions replace the whole list, not slot by slot. With none, the model's materials
    // stay.
    sharedMaterials.clear();
    for (const MaterialDesc& d : materialDescs_) {
        auto m = std::make_shared<Material>();
        m->shader = d.shader;
        m->color = d.color;
        m->emission = d.emission;
        m->blend = d.blend;
        m->doubleSided = d.doubleSided;
        std::string error;
        // A texture that fails to load is logged, but its material is still added, so later ones
        // keep their slots.
        if (d.texture && !(m->mainTexture = rs.texture(d.texture.resolved, error))) log::error("{}", error);
        if (d.normalMap) {
            if (auto n = rs.texture(d.normalMap.resolved, error)) {
                // The cached texture may also serve as a colour picture, so srgb is turned off on
                // a copy. The copy also lets go of the GPU handle it took over, which belongs to
                // the original's settings.
                m->normalMap = std::make_shared<Texture>(*n);
                m->normalMap->srgb = false;
                m->normalMap->gpu.reset();
            } else {
                log::error("{}", error);
            }
        }
        sharedMaterials.push_back(std::move(m));
    }
}

void MeshRenderer::describe(Schema<MeshRenderer>& schema) {
    describeCommon(schema);
    schema.field("mesh", &MeshRenderer::meshFile_);
    schema.field("meshName", &MeshRenderer::meshName_);
    schema.field("primitive", &MeshRenderer::primitive_);
    schema.field("size", &MeshRenderer::size_);
}

void MeshRenderer::onCreate() {
    // A mesh set from code wins over the file, and the file over the primitive. A file that fails
    // does not fall back to the primitive.
    if (!mesh && meshFile_) {
        std::string error;
        auto model = scene().system<RenderSystem>().model(meshFile_.resolved, error);
        if (!model) {
            log::error("{}", error);
        } else if (int i = model->findMesh(meshName_); i < 0) {
            log::error("{}: no mesh \"{}\"", meshFile_.path, meshName_);
        } else {
            mesh = model->meshes[static_cast<size_t>(i)];
            sharedMaterials = model->materials[static_cast<size_t>(i)];
        }
    } else if (!mesh && !primitive_.empty()) {
        if (primitive_ == "box")
            mesh = Mesh::box(size_);
        else if (primitive_ == "plane")
            mesh = Mesh::plane({size_.x, size_.z});
        else if (primitive_ == "quad")
            mesh = Mesh::quad({size_.x, size_.y});
        else if (primitive_ == "sphere")
            mesh = Mesh::sphere(size_.x * 0.5f);
        else
            log::error("{}: MeshRenderer has no primitive \"{}\" (box, plane, quad, sphere)", object().name(),
                       primitive_);
    }
    // Must come last, since taking a mesh from a model overwrites sharedMaterials.
    applyMaterialDescs();
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), transform().position()};
    return mesh->bounds.transformed(transform().localToWorld());
}

void SkinnedMeshRenderer::describe(Schema<SkinnedMeshRenderer>& schema) {
    describeCommon(schema);
    schema.field("bones", &SkinnedMeshRenderer::bones);
}

void SkinnedMeshRenderer::boneMatrices(std::vector<Mat4>& out) const {
    out.clear();
    if (!mesh) return;
    Mat4 fallback = transform().localToWorld();
    // Gives one matrix per bind pose, in the same order, up to kMaxBones. The bind pose takes a
    // vertex into the bone's space and the bone takes it to the world. A missing or destroyed bone
    // uses the renderer's own transform, so the indices still match: with three bind poses and two
    // bones, the third gets the fallback.
    for (size_t i = 0; i < mesh->bindPoses.size() && i < Mesh::kMaxBones; ++i) {
        Object* bone = i < bones.size() ? bones[i].get() : nullptr;
        out.push_back((bone ? bone->transform().localToWorld() : fallback) * mesh->bindPoses[i]);
    }
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    Vec3 p = transform().position();
    if (!mesh) return {p, p};
    // The bind-pose box carried by each bone, joined: loose, but it follows bent limbs.
    std::vector<Mat4> m;
    boneMatrices(m);
    // Without bind poses there are no bones to follow, so the box moves with the object as for a
    // plain mesh.
    if (m.empty()) return mesh->bounds.transformed(transform().localToWorld());
    Bounds b = mesh->bounds.transformed(m[0]);
    for (const Mat4& bone : m)
        b.encapsulate(mesh->bounds.transformed(bone));
    return b;
}

} // namespace qf
