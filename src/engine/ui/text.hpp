#pragma once
// A text in an interface rectangle: UTF-8, wrapped between words, aligned, with colour markup
// (`<color=#rrggbbaa>`) unless `richText` is off, which shows the text exactly as written.

#include "engine/ui/graphic.hpp"
#include "engine/ui/text_layout.hpp"

namespace qf {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    static void describe(Schema<Text>& schema);
    Text() { raycastTarget = false; }

    std::string text;
    std::string font; // a font file; "" is the default font, a bare name one beside it
    float fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;

    /// The laid-out text in the element's own space (canvas units); `pen` positions are relative
    /// to the rectangle's top left before alignment, `offset` adds the alignment.
    struct Laid {
        TextLayout layout; // canvas units
        Vec2 offset{0};    // from the rectangle's top left to the first line's top left
        int pixelSize = 0; // the size glyphs are drawn at
    };
    Laid layout() const;
    float preferredWidth() const;
    float preferredHeight() const;

    void emit(DrawEmitter& out, const UiNode& node) override;

private:
    Laid layoutIn(const Rect& rect, float canvasScale, Font& font) const;
    float canvasScaleNow() const;
    Font& fontNow() const;
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<std::string_view, TextAnchor> values[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};

} // namespace qf
