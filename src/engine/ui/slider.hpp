#pragma once
// A value between a minimum and a maximum, set by dragging along the slider or from code.
// Its change actions run whenever the value changes, from code too, and never when it does not.

#include "engine/ui/selectable.hpp"

namespace qf {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
public:
    static void describe(Schema<Slider>& schema);

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Shown filled up to the value, and the handle at it (optional).
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    /// Gets the new value.
    ActionList onValueChanged;
    Event<float> valueChanged;

    float value() const { return value_; }
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void onPointerDown(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;

protected:
    void onCreate() override;

private:
    float clampValue(float v) const;
    void setFromPointer(const PointerEventData& data);
    void updateVisuals();
    float value_ = 0;
};

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<std::string_view, SliderDirection> values[] = {
        {"LeftToRight", SliderDirection::LeftToRight},
        {"RightToLeft", SliderDirection::RightToLeft},
        {"BottomToTop", SliderDirection::BottomToTop},
        {"TopToBottom", SliderDirection::TopToBottom}};
};

} // namespace qf
