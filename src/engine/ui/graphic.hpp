#pragma once
// Interface elements that draw and that pointers hit: the base, and images.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"

#include <string>

namespace qf {

class FontLibrary;

/// Where a graphic puts its quads: output space is screen pixels (screen canvases) or canvas units.
struct DrawEmitter {
    DrawCanvas& target;
    DrawList& list;
    FontLibrary& fonts;
    float scale = 1;       // canvas units to output space
    float canvasScale = 1; // canvas units to screen pixels, for crisp text
    bool clipped = false;
    Rect clip;
    uint32_t texture(const std::string& name);
    /// A quad from four corners in the element's own space.
    void quad(const UiNode& node, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Vec4 color,
              uint32_t texture);
};

/// Something drawn in an interface rectangle; pointers hit it when `raycastTarget`.
class Graphic : public Component {
public:
    Vec4 color{1};
    bool raycastTarget = true;
    virtual void emit(DrawEmitter& out, const UiNode& node) = 0;
    RectTransform* rectTransform() const;

protected:
    template <typename T>
    static void describeGraphic(Schema<T>& schema) {
        schema.field("color", &Graphic::color);
        schema.field("raycastTarget", &Graphic::raycastTarget);
    }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A picture, plain colour without one: stretched, nine-sliced or partly filled.
class Image : public Graphic {
public:
    static void describe(Schema<Image>& schema);
    AssetPath sprite;   // image file; none is plain colour
    Vec2 spriteSize{0}; // in pixels, for slicing
    Vec4 border{0};     // sliced borders in sprite pixels: left, bottom, right, top
    float pixelsPerUnit = 1;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    /// Horizontal: from the left (0) or right (1); vertical: from the bottom (0) or top (1);
    /// radial: from the top.
    int fillOrigin = 0;
    bool fillClockwise = true;

    /// Clamped to 0..1, so that a bar can follow any value (a slider's, a timer's).
    void setFillAmount(float amount) { fillAmount = clamp01(amount); }

    void emit(DrawEmitter& out, const UiNode& node) override;
};

template <>
struct EnumNames<ImageType> {
    static constexpr std::pair<std::string_view, ImageType> values[] = {
        {"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}};
};
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<std::string_view, FillMethod> values[] = {
        {"Horizontal", FillMethod::Horizontal},
        {"Vertical", FillMethod::Vertical},
        {"Radial360", FillMethod::Radial360}};
};

} // namespace qf
