#pragma once
// The interface layout of an object: a rectangle placed by anchors and a pivot inside its parent's.
//
// The anchors are fractions of the parent rectangle; with both anchors equal the size is
// `sizeDelta`, otherwise it is the anchored span plus `sizeDelta`. `anchoredPosition` is where the
// pivot sits relative to the anchors' point. The object's transform adds only its rotation about z
// and its x and y scale, about the pivot. Units are canvas units (screen pixels divided by the
// canvas's scale factor).

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/rect.hpp"

#include <array>
#include <optional>

namespace qf {

class Canvas;

class RectTransform : public Component {
public:
    static void describe(Schema<RectTransform>& schema);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// The rectangle in its own space: the pivot is the origin.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    /// Own space to the canvas's space (canvas units, origin at the canvas's bottom left).
    Affine2 toCanvas() const;
    /// The four corners in canvas units: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> canvasCorners() const;
    /// The same in screen pixels (screen-space canvases) or the canvas's local units (world).
    std::array<Vec2, 4> screenCorners() const;
    /// The corners in the world: on the screen plane (z 0) for screen canvases.
    std::array<Vec3, 4> worldCorners() const;
    /// The bounding rectangle in screen pixels.
    Rect screenRect() const;
    /// A screen point in this element's own space, as pointer handlers want it; none when the
    /// element is squashed flat.
    std::optional<Vec2> screenToLocal(Vec2 screenPoint) const;
    /// Whether a screen point lies inside the rectangle.
    bool containsScreenPoint(Vec2 screenPoint) const;
    /// Moves the pivot onto a screen point (an arrow on the screen edge, a dragged icon).
    void setScreenPosition(Vec2 screenPoint);
    Vec2 screenPosition() const;
    void setSize(Vec2 size);

    /// The canvas this element is drawn on, or none.
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    /// Internal: the placement relative to the parent, given the parent's rectangle.
    Affine2 localToParent(const Rect& parentRect) const;
    Rect rectIn(const Rect& parentRect) const;

private:
    float canvasScale() const;
};

} // namespace qf
