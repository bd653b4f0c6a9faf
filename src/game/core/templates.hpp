#pragma once
// Copies of content templates made by game code on this device alone (message lines, the avatar
// in single player). Whoever wires a device says where its templates come from.

#include "engine/base/math.hpp"

#include <string_view>

namespace qf {

class ContentLibrary;
class Device;
class Object;
class Transform;

/// The content library a device copies templates from (a per-device value).
struct TemplateSource {
    ContentLibrary* library = nullptr;
};

void setTemplateSource(Device& device, ContentLibrary* library);

/// A copy of the template in the active scene, created and enabled; none (logged) when the device
/// has no template source or the template is unknown.
Object* copyTemplate(std::string_view name, Vec3 position, Quat rotation, Transform* parent = nullptr);

} // namespace qf
