/*
 * Keeps a content library pointer per device and makes template copies from the current device's
 * library into its scene.
 */
#include "game/core/templates.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"

namespace qf {

void setTemplateSource(Device& device, ContentLibrary* library) {
    // Only the pointer is stored, so the library must outlive its use by copyTemplate.
    device.local<TemplateSource>().library = library;
}

Object* copyTemplate(std::string_view name, Vec3 position, Quat rotation, Transform* parent) {
    Device* device = Device::current();
    ContentLibrary* library = device ? device->local<TemplateSource>().library : nullptr;
    // Having no current device ends here too, with the same log line.
    if (!library) {
        log::error("cannot copy template \"{}\": this device has no templates", name);
        return nullptr;
    }
    return instantiate(*library, device->scene(), name, position, rotation, parent);
}

} // namespace qf
