/*
 * Works out how much fog covers a surface, and lists the fog and sky components with their scene's
 * RenderSystem while they are enabled.
 */
#include "engine/render/environment.hpp"

#include "engine/render/render_system.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void RenderSettings::describe(Schema<RenderSettings>& schema) {
    schema.field("ambientColor", &RenderSettings::ambientColor);
    schema.field("fog", &RenderSettings::fog);
    schema.field("fogMode", &RenderSettings::fogMode);
    schema.field("fogColor", &RenderSettings::fogColor);
    schema.field("fogDensity", &RenderSettings::fogDensity);
    schema.field("fogStart", &RenderSettings::fogStart);
    schema.field("fogEnd", &RenderSettings::fogEnd);
}

float RenderSettings::fogAmount(float distance) const {
    if (!fog) return 0;
    // A negative distance would make exponential cover negative and squared cover positive.
    distance = std::max(distance, 0.0f);
    switch (fogMode) {
    case FogMode::Linear:
        // From 5 to 50, a distance of 27.5 gives 0.5. An end not beyond the start means full fog,
        // which avoids dividing by zero.
        return fogEnd > fogStart ? clamp01((distance - fogStart) / (fogEnd - fogStart)) : 1.0f;
    case FogMode::Exponential:
        return 1 - std::exp(-fogDensity * distance);
    case FogMode::ExponentialSquared: {
        float d = fogDensity * distance;
        // Thinner close by than plain exponential: density 0.05 at distance 10 gives about 0.22
        // here against 0.39 there.
        return 1 - std::exp(-d * d);
    }
    }
    return 0;
}

void RenderSettings::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void RenderSettings::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

void Sky::describe(Schema<Sky>& schema) {
    schema.field("zenith", &Sky::zenith);
    schema.field("horizon", &Sky::horizon);
    schema.field("ground", &Sky::ground);
    schema.field("exposure", &Sky::exposure);
}

void Sky::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void Sky::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

} // namespace qf
