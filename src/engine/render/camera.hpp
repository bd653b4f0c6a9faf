#pragma once
// The eye a picture is drawn from, and the conversions between the world and its screen.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

template <typename T>
class Schema;

/// A half-line: where it starts and its unit direction.
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 at(float distance) const { return origin + direction * distance; }
};

/// What a camera's picture starts from.
enum class ClearFlags { Sky, Color, Depth, Nothing };

template <>
struct EnumNames<ClearFlags> {
    static constexpr std::pair<std::string_view, ClearFlags> values[] = {{"Sky", ClearFlags::Sky},
                                                                         {"Color", ClearFlags::Color},
                                                                         {"Depth", ClearFlags::Depth},
                                                                         {"Nothing", ClearFlags::Nothing}};
};

/// A perspective camera. Cameras draw in order of `depth`; a camera that clears only depth on
/// top of another (first-person weapons) never has its picture cut by the world's walls.
class Camera : public Component {
public:
    static void describe(Schema<Camera>& schema);

    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClip = 0.1f;
    float farClip = 500;
    float depth = 0;
    ClearFlags clearFlags = ClearFlags::Sky;
    Vec4 backgroundColor{0, 0, 0, 1};
    LayerMask cullingMask = LayerMask::everything();
    /// Part of the screen drawn into: x, y from the bottom left, width, height; all 0..1.
    Vec4 viewport{0, 0, 1, 1};

    void setFieldOfView(float degrees) { fieldOfView = degrees; }

    /// The screen's size in pixels (the application's), and this camera's part of it.
    int screenWidth() const;
    int screenHeight() const;
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    /// Pixels from the screen's bottom left; z is the distance in front of the camera (negative
    /// behind it).
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// 0..1 across this camera's viewport; z as above.
    Vec3 worldToViewportPoint(Vec3 world) const;
    /// The point `screen.z` metres in front of the camera under a screen pixel.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    /// The ray from the camera through a screen pixel (from the bottom left).
    Ray screenPointToRay(Vec2 screen) const;
    Ray viewportPointToRay(Vec2 viewportPoint) const;

    /// The first enabled camera tagged "MainCamera" in the device's scenes, or none.
    static Camera* main(Device& device);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
