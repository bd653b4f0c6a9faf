/*
 * Keeps a scene's lists of enabled render components, works out which renderers are seen, and
 * caches the models and textures read for the scene. Components add themselves when enabled and
 * remove themselves when disabled. At the frame's end updateVisibility turns the cameras into
 * frustums, tests each renderer's box against them, and only then tells the objects whose state
 * changed.
 */
#include "engine/render/render_system.hpp"

#include "engine/render/camera.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"

#include <glm/gtc/matrix_access.hpp>

namespace qf {

RenderSystem::RenderSystem(Scene& scene)
    : scene_(&scene) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::frameEnd(float) {
    updateVisibility();
}

void RenderSystem::built(const std::vector<Object*>& objects) {
    // Only the first call numbers anything, so objects built later keep the index they came with.
    if (sceneBuilt_) return;
    sceneBuilt_ = true;
    std::vector<MeshRenderer*> all;
    for (Object* o : objects)
        for (MeshRenderer* r : o->getAll<MeshRenderer>())
            all.push_back(r);
    int next = 0;
    // Looks at all the renderers, even those skipped below, so that no new number meets a written
    // one: with indices -1, 4 and -1 the next is 5.
    for (MeshRenderer* r : all)
        next = std::max(next, r->lightmapIndex + 1);
    for (MeshRenderer* r : all) {
        // Only what was created has its mesh; the same holds in the baker, which starts nothing.
        if (!r->lightmapped || !r->enabled() || r->lightmapIndex >= 0 || !r->mesh || r->mesh->skinned() ||
            r->mesh->uv2.empty())
            continue;
        if (movesTest_ && movesTest_(r->object())) continue;
        r->lightmapIndex = next++;
    }
}

void RenderSystem::updateVisibility() {
    // The cameras of both of the device's scenes see the renderers of each.
    std::vector<std::pair<Frustum, const Camera*>> views;
    Device& device = scene_->device();
    for (Scene* s : {&device.scene(), &device.keptScene()})
        if (auto* rs = s->findSystem<RenderSystem>())
            for (const Camera* c : rs->cameras)
                views.emplace_back(Frustum::of(c->viewProjection()), c);
    std::vector<Renderer*> changed;
    for (Renderer* r : renderers) {
        bool seen = false;
        // A renderer without a mesh counts as unseen, so losing its mesh also sends
        // onBecameInvisible.
        if (r->drawnMesh()) {
            Bounds b = r->worldBounds();
            for (auto& [frustum, camera] : views)
                if (camera->cullingMask.contains(r->object().layer()) && frustum.intersects(b)) {
                    seen = true;
                    break;
                }
        }
        if (seen != r->visible_) {
            r->visible_ = seen;
            changed.push_back(r);
        }
    }
    // Callbacks may enable, disable or destroy renderers: the list is not walked while they run.
    for (Renderer* r : changed) {
        Ref<Renderer> keep(r);
        // Copied because a callback may disable the renderer, which clears visible_; the remaining
        // components still get the same call.
        bool seen = r->visible_;
        // Holds references, not the component list itself: a callback may change that list, and a
        // component destroyed meanwhile reads as null and is passed over.
        std::vector<Ref<Component>> targets;
        for (auto& c : r->object().components())
            targets.emplace_back(c.get());
        for (auto& t : targets)
            if (Component* c = t.get()) {
                if (!keep) break;
                if (seen)
                    c->onBecameVisible();
                else
                    c->onBecameInvisible();
            }
    }
}

std::shared_ptr<Model> RenderSystem::model(const std::string& path, std::string& error) {
    if (auto it = models_.find(path); it != models_.end()) return it->second;
    auto m = Model::load(path, error, [this](const std::string& file, bool srgb, std::string& e) {
        // The role is part of the key, so a picture used both as colour and as data gets two
        // textures and neither changes the other's srgb. A failed read leaves a null entry, which
        // the next request tries again.
        auto& kept = modelPictures_[{file, srgb}];
        if (!kept) {
            kept = Texture::load(file, e);
            if (kept) kept->srgb = srgb;
        }
        return kept;
    });
    if (m) models_.emplace(path, m);
    return m;
}

std::shared_ptr<Texture> RenderSystem::texture(const std::string& path, std::string& error) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto t = Texture::load(path, error);
    if (t) textures_.emplace(path, t);
    return t;
}

// A point is inside when its projected x, y and z each lie between -w and w. x >= -w is the same
// as (r3 + r0) · p >= 0, and likewise for the others. The planes are not normalised, since
// intersects needs only signs.
Frustum Frustum::of(const Mat4& m) {
    Frustum f;
    Vec4 r0 = glm::row(m, 0), r1 = glm::row(m, 1), r2 = glm::row(m, 2), r3 = glm::row(m, 3);
    f.planes[0] = r3 + r0;
    f.planes[1] = r3 - r0;
    f.planes[2] = r3 + r1;
    f.planes[3] = r3 - r1;
    f.planes[4] = r3 + r2;
    f.planes[5] = r3 - r2;
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    Vec3 c = box.center(), e = box.extents();
    for (const Vec4& p : planes) {
        float d = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        // r is the box's reach along the plane's normal, so d + r belongs to its innermost corner.
        // For the plane (1, 0, 0, 1) and an x extent of 1, a centre at x = -1.5 gives -0.5 + 1 and
        // stays, while -3 gives -2 + 1 and is culled. A box outside near a corner of the view may
        // still pass.
        float r = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
        if (d + r < 0) return false;
    }
    return true;
}

} // namespace qf
