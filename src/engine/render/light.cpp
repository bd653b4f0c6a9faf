/*
 * Lists the editable fields of lights and lens flares for the schema, and enters each component in
 * its scene's render system while it is enabled.
 */
#include "engine/render/light.hpp"

#include "engine/render/render_system.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void Light::describe(Schema<Light>& schema) {
    // The schema name differs from the member's name here, unlike the other fields.
    schema.field("type", &Light::lightType);
    schema.field("color", &Light::color);
    schema.field("intensity", &Light::intensity);
    schema.field("range", &Light::range);
    schema.field("spotAngle", &Light::spotAngle);
    schema.field("shadows", &Light::shadows);
}

void Light::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void Light::onDisable() {
    // Hands back the same raw pointer that `onEnable` gave, so the two calls must stay paired.
    scene().system<RenderSystem>().remove(this);
}

void LensFlare::describe(Schema<LensFlare>& schema) {
    schema.field("brightness", &LensFlare::brightness);
    schema.field("color", &LensFlare::color);
    schema.field("size", &LensFlare::size);
}

void LensFlare::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void LensFlare::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

} // namespace qf
