/*
 * Loads a decal's texture when it is created and keeps the decal listed with its scene's
 * RenderSystem while it is enabled.
 */
#include "engine/render/decal.hpp"

#include "engine/base/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void Decal::describe(Schema<Decal>& schema) {
    schema.field("size", &Decal::size);
    schema.field("color", &Decal::color);
    schema.field("texture", &Decal::textureFile_);
}

void Decal::onCreate() {
    if (!textureFile_) return;
    std::string error;
    texture = scene().system<RenderSystem>().texture(textureFile_.resolved, error);
    // A failed load is logged and leaves `texture` null, the same state as having no file.
    if (!texture) log::error("{}", error);
}

void Decal::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void Decal::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

} // namespace qf
