#include "app/phone_device.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/permission_prompt.hpp"

namespace qf {
namespace {

/// The camera the player looks through: the main camera, else (a test room without one) the
/// first that draws.
Camera* viewCamera(Device& device) {
    if (Camera* main = Camera::main(device)) return main;
    auto* rs = device.scene().findSystem<RenderSystem>();
    return rs && !rs->cameras.empty() ? rs->cameras.front() : nullptr;
}

std::optional<ScreenRay> pointerRay(Device& device, Vec2 screenPoint) {
    Camera* camera = viewCamera(device);
    if (!camera) return std::nullopt;
    const Ray ray = camera->screenPointToRay(screenPoint);
    ScreenRay out{ray.origin, ray.direction, &camera->object()};
    out.reach = camera->farClip;
    // A little past the wall, so that a note pinned flat on it still counts.
    if (auto wall = physicsOf(device.scene())
                        .raycast(ray.origin, ray.direction, out.reach, LayerMask::everything(), false))
        out.reach = wall->distance + 0.02f;
    return out;
}

} // namespace

bool actAsPhone(Device& device, ContentLibrary& library) {
    device.app().setPlatform(PlatformKind::Mobile);
    Input::of(device).setMouseActsAsFinger(true);
    // A phone asks the player before the microphone is used; our own dialog stands in for the
    // system's.
    DeviceScope scope(device);
    Object* prompt = instantiate(library, device.keptScene(), "ui/permission_prompt", Vec3(0), kIdentity);
    if (!prompt) return false;
    device.keep(*prompt);
    prompt->get<PermissionPrompt>()->answerMicrophoneRequests();
    return true;
}

void aimPointersAlongView(Device& device) {
    EventSystem::of(device).setRaySource([&device](Vec2 p) { return pointerRay(device, p); });
}

} // namespace qf
