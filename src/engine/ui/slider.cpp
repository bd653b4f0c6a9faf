/*
 * Keeps a value within its bounds and mirrors it in the anchors of the fill and the handle.
 * Pointer positions become a fraction of the slider's length and then go through setValue(), the
 * same path code uses, so clamping and notification match. Setting without notice shares the
 * clamping and the visuals but runs no actions.
 */
#include "engine/ui/slider.hpp"

#include "engine/base/value.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/rect_transform.hpp"

namespace qf {

void Slider::describe(Schema<Slider>& schema) {
    describeSelectable(schema);
    schema.field("minValue", &Slider::minValue);
    schema.field("maxValue", &Slider::maxValue);
    schema.field("wholeNumbers", &Slider::wholeNumbers);
    schema.field("direction", &Slider::direction);
    schema.field("value", &Slider::value_);
    schema.field("fillRect", &Slider::fillRect);
    schema.field("handleRect", &Slider::handleRect);
    schema.field("onValueChanged", &Slider::onValueChanged);
    schema.action("SetValue", &Slider::setValue);
}

void Slider::onCreate() {
    value_ = clampValue(value_);
    updateVisuals();
}

float Slider::clampValue(float v) const {
    // Any non-finite input, positive infinity included, becomes minValue; a NaN would otherwise
    // pass through the clamp.
    if (!std::isfinite(v)) v = minValue;
    // The bounds may be given in reverse, but std::clamp requires them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed bounds work too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
    return clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    updateVisuals();
}

void Slider::setValue(float v) {
    float next = clampValue(v);
    // Compared after clamping and rounding, so dragging within one whole number, or beyond an end,
    // notifies nobody.
    if (next == value_) return;
    value_ = next;
    // Value and visuals are up to date before the actions run, so a handler reading the slider
    // sees the new state.
    updateVisuals();
    onValueChanged.invoke(Value(value_));
    valueChanged.raise(value_);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // Only the anchors along the slider's axis change. At 0.25 a reversed fill spans 0.75 to
        // 1, and its handle sits at 0.75.
        fill->anchorMin[axis] = reversed ? 1 - t : 0;
        fill->anchorMax[axis] = reversed ? 1 : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed ? 1 - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::setFromPointer(const PointerEventData& data) {
    if (!isInteractable()) return;
    auto* rt = object().get<RectTransform>();
    if (!rt) return;
    auto local = rt->screenToLocal(data.position);
    if (!local) return;
    Rect r = rt->rect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    // The local point is measured from the pivot, so the rectangle's start is subtracted. With
    // width 200 and r.x -100, a point at -50 gives 0.25, or 0.75 when reversed. Clamping holds the
    // end value when a drag leaves the slider.
    float t = clamp01(((vertical ? local->y - r.y : local->x - r.x)) / length);
    setNormalizedValue(reversed ? 1 - t : t);
}

void Slider::onPointerDown(PointerEventData& data) {
    if (data.button == 0) setFromPointer(data);
}

void Slider::onDrag(PointerEventData& data) {
    if (data.button == 0) setFromPointer(data);
}

} // namespace qf
