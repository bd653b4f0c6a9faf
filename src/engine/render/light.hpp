#pragma once
// Lights that move or change at run time, and the lens flare a bright one may carry.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

template <typename T>
class Schema;

enum class LightType { Point, Spot, Directional };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<std::string_view, LightType> values[] = {
        {"Point", LightType::Point}, {"Spot", LightType::Spot}, {"Directional", LightType::Directional}};
};

/// A dynamic light: a point, a spot (shining along its forward) or the sun.
class Light : public Component {
public:
    static void describe(Schema<Light>& schema);

    LightType lightType = LightType::Point;
    Vec3 color{1, 1, 1};
    float intensity = 1;
    /// Metres beyond which a point or spot light gives nothing.
    float range = 10;
    /// Full cone angle of a spot light, degrees.
    float spotAngle = 45;
    /// From quality level 1 the first spot light with this set casts shadows.
    bool shadows = false;

protected:
    void onEnable() override;
    void onDisable() override;
};

/// A glow drawn over the picture where its object is in sight.
class LensFlare : public Component {
public:
    static void describe(Schema<LensFlare>& schema);

    float brightness = 1;
    Vec3 color{1, 0.9f, 0.7f};
    /// Size as a share of the screen's height at brightness 1.
    float size = 0.25f;

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
