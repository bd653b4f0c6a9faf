#pragma once

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

class Canvas;
class Camera;
class RectTransform;

/// Where the arrow goes on the canvas for a target projected to `viewport` (x, y in 0..1 on
/// screen, z the depth), with the edge margin `margin` on a canvas of `size` pixels.
struct ArrowPlacement {
    Vec2 position{0};
    float angle = 270; // about the screen normal; 270 points down
    bool offScreen = false;
};
ArrowPlacement placeArrow(Vec3 viewport, Vec2 size, float margin, bool useRotation);

/// The objective arrow: over its target when it is in view, otherwise on the screen's edge turned
/// toward it, with the distance in metres under it.
class pointer : public Component {
public:
    static void describe(Schema<pointer>& s);

    Ref<Canvas> canvas;
    Ref<Camera> cam;
    Ref<Object> target;
    Ref<Object> texto; // the distance text
    bool useRotation = true;
    float minDistance = 5;
    bool useDisToDesactive = false;
    float howMuchDownTextDis = 1.3f;

    float xCenter() const { return xCenter_; }
    float yCenter() const { return yCenter_; }
    float halfSize() const { return halfSize_; }
    float distance() const { return dis_; }
    bool shown() const { return showPointer_; }

    void StartTargetPointer();
    void StopTargetPointer() { showPointer_ = false; }
    void PointerTarget(Object* tar) { target = Ref<Object>(tar); }
    void CancelPointer(Transform& location);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void afterFrame() override;

private:
    void setShown(bool shown);
    float xCenter_ = 0, yCenter_ = 0, screenSlope_ = 0, halfSize_ = 0, dis_ = 0;
    Ref<RectTransform> pointerRectTransform_, textRectTransform_;
    bool showPointer_ = false;
};

/// A second arrow with the same fields and behaviour.
class newPointer : public pointer {};

} // namespace qf
