#pragma once
// The scene's air and sky: ambient light, fog, and the sky behind everything.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

template <typename T>
class Schema;

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumNames<FogMode> {
    static constexpr std::pair<std::string_view, FogMode> values[] = {
        {"Linear", FogMode::Linear},
        {"Exponential", FogMode::Exponential},
        {"ExponentialSquared", FogMode::ExponentialSquared}};
};

/// Ambient light and fog for the scene it is in (the first enabled one counts).
class RenderSettings : public Component {
public:
    static void describe(Schema<RenderSettings>& schema);

    Vec3 ambientColor{0.08f, 0.08f, 0.09f};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Vec3 fogColor{0.05f, 0.05f, 0.06f};
    float fogDensity = 0.05f;
    float fogStart = 5;
    float fogEnd = 50;

    /// How much of a surface at `distance` is hidden by fog, 0..1.
    float fogAmount(float distance) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// A sky of three colours blended by height, drawn by cameras that clear to the sky.
class Sky : public Component {
public:
    static void describe(Schema<Sky>& schema);

    Vec3 zenith{0.05f, 0.07f, 0.15f};
    Vec3 horizon{0.25f, 0.25f, 0.3f};
    Vec3 ground{0.03f, 0.03f, 0.03f};
    float exposure = 1;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
