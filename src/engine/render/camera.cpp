/*
 * Turns a camera's transform and lens fields into matrices, and converts points between the world,
 * its viewport and screen pixels. World to screen multiplies by the matrices, while screen to
 * world builds a ray from the field of view and aspect. Both ways rely on the same field-of-view
 * clamp and viewport rectangle, so a change to one must be matched in the other. While enabled, a
 * camera is listed with its scene's RenderSystem, and main() searches those lists.
 */
#include "engine/render/camera.hpp"

#include "engine/platform/application.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace qf {

void Camera::describe(Schema<Camera>& schema) {
    schema.field("fieldOfView", &Camera::fieldOfView);
    schema.field("nearClip", &Camera::nearClip);
    schema.field("farClip", &Camera::farClip);
    schema.field("depth", &Camera::depth);
    schema.field("clearFlags", &Camera::clearFlags);
    schema.field("backgroundColor", &Camera::backgroundColor);
    schema.field("cullingMask", &Camera::cullingMask);
    schema.field("viewport", &Camera::viewport);
    schema.action("SetFieldOfView", &Camera::setFieldOfView);
}

int Camera::screenWidth() const {
    return device().app().screenWidth();
}

int Camera::screenHeight() const {
    return device().app().screenHeight();
}

// Measured on the viewport, not the whole screen: half the width of 1920x1080 gives 960 / 1080,
// about 0.89.
float Camera::aspect() const {
    float w = static_cast<float>(screenWidth()) * viewport.z;
    float h = static_cast<float>(screenHeight()) * viewport.w;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled object does not distort the view.
    Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad;
    float n = std::max(nearClip, 1e-4f);
    // Keeps the depth range from collapsing: a near plane of 0.1 puts the far plane at 0.101 or
    // beyond.
    float f = std::max(farClip, n * 1.01f);
    return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec4 clip = viewProjection() * Vec4(world, 1);
    // A point level with the eye has w near 0, which would divide to infinity. Behind the camera w
    // stays negative and mirrors x and y, so check the sign of z.
    float w = std::abs(clip.w) < kEpsilon ? kEpsilon : clip.w;
    Vec2 ndc = Vec2(clip) / w;
    float z = dot(world - transform().position(), transform().forward());
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    Vec2 size{static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
    Vec2 origin = Vec2(viewport.x, viewport.y) * size;
    Vec2 extent = Vec2(viewport.z, viewport.w) * size;
    return {origin.x + v.x * extent.x, origin.y + v.y * extent.y, v.z};
}

Ray Camera::viewportPointToRay(Vec2 p) const {
    float t = std::tan(std::clamp(fieldOfView, 1.0f, 179.0f) * kDegToRad * 0.5f);
    Vec3 local{(p.x * 2 - 1) * t * aspect(), (p.y * 2 - 1) * t, 1};
    Quat r = transform().rotation();
    Ray ray;
    // `local` has a depth of 1, so scaling it by nearClip starts the ray on the near plane.
    ray.origin = transform().position() + r * (local * nearClip);
    ray.direction = glm::normalize(r * local);
    return ray;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Vec2 size{static_cast<float>(screenWidth()), static_cast<float>(screenHeight())};
    Vec2 origin = Vec2(viewport.x, viewport.y) * size;
    Vec2 extent = glm::max(Vec2(viewport.z, viewport.w) * size, Vec2(1));
    return viewportPointToRay((screen - origin) / extent);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Ray r = screenPointToRay(Vec2(screen));
    // screen.z is the distance along the camera's forward, not along the ray.
    float along = dot(r.direction, transform().forward());
    Vec3 eye = transform().position();
    // With `along` at 0.5 (60 degrees off forward), a depth of 2 means going 4 along the ray.
    return eye + r.direction * (along > kEpsilon ? screen.z / along : 0.0f);
}

Camera* Camera::main(Device& device) {
    // The current scene is searched before the kept one, so its camera wins when both have one.
    for (Scene* scene : {&device.scene(), &device.keptScene()})
        if (auto* rs = scene->findSystem<RenderSystem>())
            for (Camera* c : rs->cameras)
                if (c->object().compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void Camera::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

} // namespace qf
