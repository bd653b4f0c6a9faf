/*
 * Places an on-screen arrow and a distance label for a target in the world. StartTargetPointer
 * raises showPointer_, and from then on afterFrame projects the target, lets placeArrow turn the
 * projection into a canvas position and angle, and moves both elements. The ways of stopping just
 * lower the flag, and the next afterFrame does the hiding. A target must therefore be set before
 * the start, and the start repeated after each stop.
 */
#include "game/world/objective_arrow.hpp"

#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/world/rewarded_hint.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qf {

ArrowPlacement placeArrow(Vec3 viewport, Vec2 size, float margin, bool useRotation) {
    const float W = size.x, H = size.y;
    // A point on the camera's own plane projects to huge numbers; keep them finite.
    static constexpr float kFar = 1e6f;
    auto finite = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -kFar, kFar); };
    float x = finite(viewport.x), y = finite(viewport.y);
    // An undefined depth is treated as behind the camera, which forces the off-screen path below.
    const float depth = std::isnan(viewport.z) ? -1 : viewport.z;
    if (depth < 0) {
        x = -x;
        y = -y;
    }
    const float px = x * W, py = y * H;
    ArrowPlacement out;
    out.offScreen = px > W || px < 0 || py > H || py < 0 || depth < 0;
    if (!out.offScreen) {
        out.position = {px, py};
        return out;
    }
    // From here on the offset is measured from the canvas centre, since the arrow lies on the line
    // from there to the target.
    float dx = px - W * 0.5f, dy = py - H * 0.5f;
    // Straight behind the centre there is no side to point to: point down.
    if (dx == 0 && dy == 0) dy = -1;
    // Zero degrees points right and 90 points up; without rotation the arrow keeps pointing down.
    out.angle = useRotation ? std::atan2(dy, dx) * kRadToDeg : 270;
    // Comparing with the canvas diagonal tells which edge the line meets first. On 1600 by 900
    // with margin 50, viewport (1.5, 0.75) gives dx 1600 and dy 225; 225 is below 0.5625 * 1600 =
    // 900, so the right edge is used, k is 750 / 1600 and the arrow lands near (1550, 555).
    const float slope = W > 0 ? H / W : 1;
    if (std::fabs(dy) > slope * std::fabs(dx)) {
        const float k = (H * 0.5f - margin) / std::fabs(dy);
        out.position = {W * 0.5f + dx * k, dy < 0 ? margin : H - margin};
    } else {
        const float k = (W * 0.5f - margin) / std::fabs(dx);
        out.position = {dx < 0 ? margin : W - margin, H * 0.5f + dy * k};
    }
    return out;
}

void pointer::describe(Schema<pointer>& s) {
    s.required("canvas", &pointer::canvas);
    s.required("cam", &pointer::cam);
    s.field("target", &pointer::target);
    s.required("texto", &pointer::texto);
    s.field("useRotation", &pointer::useRotation);
    s.field("minDistance", &pointer::minDistance);
    s.field("useDisToDesactive", &pointer::useDisToDesactive);
    s.field("howMuchDownTextDis", &pointer::howMuchDownTextDis);
    s.action("StartTargetPointer", &pointer::StartTargetPointer);
    s.action("StopTargetPointer", &pointer::StopTargetPointer);
}

void pointer::onCreate() {
    if (transform().childCount() > 0)
        pointerRectTransform_ = Ref<RectTransform>(transform().child(0).object().get<RectTransform>());
    if (Object* t = texto.get()) textRectTransform_ = Ref<RectTransform>(t->get<RectTransform>());
    if (RectTransform* r = pointerRectTransform_.get()) {
        const Canvas* c = canvas.get();
        // Despite the name this is twice sizeDelta.x in canvas scale: 40 at scale 1.5 gives 120.
        // It serves as the edge margin and, divided by howMuchDownTextDis, as the drop of the
        // label.
        halfSize_ = 2 * r->sizeDelta.x * (c ? c->scale() : 1);
    }
    setShown(false);
}

void pointer::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->CancelPointer.subscribe(this, &pointer::CancelPointer);
}

void pointer::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->CancelPointer.unsubscribe(this, &pointer::CancelPointer);
}

void pointer::setShown(bool shown) {
    if (RectTransform* r = pointerRectTransform_.get()) r->object().setActive(shown);
    if (Object* t = texto.get()) t->setActive(shown);
}

void pointer::StartTargetPointer() {
    // Lowered first, so a start with a missing or inactive target also ends an arrow already
    // showing.
    showPointer_ = false;
    Object* t = target.get();
    if (!t || !t->activeInHierarchy()) return;
    setShown(true);
    showPointer_ = true;
}

void pointer::CancelPointer(Transform& location) {
    Object* t = target.get();
    if (!t) return;
    const Location* a = location.object().get<Location>();
    const Location* b = t->get<Location>();
    // Places are matched by idLocation rather than by object, so a different object carrying the
    // same id cancels the arrow too.
    if (a && b && a->idLocation == b->idLocation) showPointer_ = false;
}

void pointer::afterFrame() {
    if (!showPointer_) {
        setShown(false);
        return;
    }
    Canvas* c = canvas.get();
    Camera* camera = cam.get();
    if (!c || !camera) return;
    const Rect px = c->pixelRect();
    const float W = px.width, H = px.height;
    xCenter_ = W * 0.5f;
    yCenter_ = H * 0.5f;
    screenSlope_ = W > 0 ? H / W : 0;
    Object* t = target.get();
    if (!t) {
        showPointer_ = false;
        return;
    }
    // The rest of this frame still runs with the target's last position; the arrow is hidden on
    // the next one.
    if (!t->activeInHierarchy()) showPointer_ = false;

    const Vec3 P = t->transform().position();
    const Vec3 vp = camera->worldToViewportPoint(P);
    const bool onScreen = vp.x >= 0 && vp.x <= 1 && vp.y >= 0 && vp.y <= 1 && vp.z > 0;
    // In view, the arrow aims 0.2 units above the target along the camera's up direction; out of
    // view the raw projection is enough to give a direction.
    const Vec3 used = onScreen ? camera->worldToViewportPoint(P + camera->transform().up() * 0.2f) : vp;
    const ArrowPlacement place = placeArrow(used, {W, H}, halfSize_, useRotation);

    RectTransform* arrow = pointerRectTransform_.get();
    if (arrow) {
        arrow->setScreenPosition(place.position);
        Vec3 e = arrow->transform().localEulerAngles();
        e.z = place.angle;
        arrow->transform().setLocalEulerAngles(e);
    }
    if (RectTransform* text = textRectTransform_.get())
        text->setScreenPosition({place.position.x, place.position.y - halfSize_ / howMuchDownTextDis});

    dis_ = glm::length(camera->transform().position() - P);
    if (Object* to = texto.get())
        if (Text* label = to->get<Text>()) label->text = fmt::format("{:.0f}m", dis_);
    // Within one unit both elements are hidden but the flag stays up, so they return as the camera
    // moves away. The minDistance test below lowers the flag, and then a new start is needed.
    setShown(dis_ > 1);
    if (useDisToDesactive && dis_ < minDistance) showPointer_ = false;
}

} // namespace qf
