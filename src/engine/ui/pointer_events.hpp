#pragma once
// Pointer events of the interface and the handler interfaces components implement to get them.
//
//   class Stick : public Component, public IPointerDownHandler, public IDragHandler { ... };
//
// An event goes to the first object, from the one hit up through its parents, that has a
// component taking it; every such component on that object gets it.

#include "engine/base/math.hpp"
#include "engine/scene/ref.hpp"

namespace qf {

class Object;
class Graphic;
class Canvas;

/// One interface object under a screen point.
struct RaycastResult {
    Object* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int order = 0; // draw order within its canvas
    Vec2 screenPosition{0};
    /// On a world canvas: where the ray met it, how far along the ray, and the camera that cast it.
    Vec3 worldPosition{0};
    float distance = 0;
    Object* camera = nullptr;
};

/// What a handler learns about the pointer. Touches use their finger id; the mouse's buttons
/// are -1 (left), -2 (right) and -3 (middle).
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0};
    Vec2 delta{0};
    Vec2 pressPosition{0};
    int button = 0; // 0 left (and touches), 1 right, 2 middle
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<Object> pointerEnter; // the object under the pointer
    Ref<Object> pointerPress; // the object that took the press
    Ref<Object> rawPointerPress;
    Ref<Object> pointerClick;
    Ref<Object> pointerDrag;
    /// The camera whose ray found what the pointer entered or pressed on a world canvas; none on
    /// screen canvases.
    Ref<Object> enterEventCamera;
    Ref<Object> pressEventCamera;
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
    double clickTime = 0;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& data) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& data) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void onDrop(PointerEventData& data) = 0;
};
/// The object became the selected one (a text field takes the keyboard).
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void onSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void onDeselect() = 0;
};

} // namespace qf
