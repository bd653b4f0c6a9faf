#pragma once
// The root of an interface: a canvas on the screen, scaled to a reference resolution, or a flat
// canvas placed in the world by its object's transform. Every interface element is a descendant.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/rect.hpp"

#include <functional>
#include <vector>

namespace qf {

class RectTransform;

enum class CanvasMode { ScreenSpace, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Where a mask clips what lies under it.
struct MaskArea {
    Affine2 fromCanvas; // canvas space to the mask's own space
    Rect rect;          // in the mask's own space
    Rect canvasBounds;
};

/// One element met on a walk through a canvas, in draw order.
struct UiNode {
    RectTransform* rect = nullptr;
    Affine2 toCanvas;
    Rect local;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    const std::vector<MaskArea>* masks = nullptr; // of the element's ancestors
    int order = 0;                                // draw order within the canvas
};

class Canvas : public Component {
public:
    static void describe(Schema<Canvas>& schema);

    CanvasMode mode = CanvasMode::ScreenSpace;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vec2 referenceResolution{800, 600};
    /// 0 scales with the width, 1 with the height, between blends the two.
    float matchWidthOrHeight = 0;
    /// Higher is drawn later, on top, and hit first.
    int sortingOrder = 0;

    /// Canvas units to screen pixels (1 for a world canvas).
    float scale() const;
    /// The screen in pixels, for screen canvases: (0, 0, width, height).
    Rect pixelRect() const;
    /// The root rectangle in canvas units, origin at the bottom left.
    Rect canvasRect() const;
    bool isRootCanvas() const;

    /// Visits every active element under the canvas in draw order (parents before children),
    /// with what canvas groups and masks make of it.
    void walk(const std::function<void(const UiNode&)>& visit);

    /// Internal: the root's own rectangle and its map into canvas space.
    Rect rootRect() const;
    Affine2 rootToCanvas() const;
    Vec2 screenSize() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
};

/// Fades and locks a subtree: alpha multiplies down the tree, and `interactable` and
/// `blocksRaycasts` off turn the subtree's controls and hits off.
class CanvasGroup : public Component {
public:
    static void describe(Schema<CanvasGroup>& schema);
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

template <>
struct EnumNames<CanvasMode> {
    static constexpr std::pair<std::string_view, CanvasMode> values[] = {
        {"ScreenSpace", CanvasMode::ScreenSpace}, {"WorldSpace", CanvasMode::WorldSpace}};
};
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::pair<std::string_view, CanvasScaleMode> values[] = {
        {"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
        {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}};
};

} // namespace qf
