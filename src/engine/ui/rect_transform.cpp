/*
 * Computes where interface elements lie by walking up the parents to the root canvas, and converts
 * between element, canvas, screen and world space. Sizes come from rectIn() and placement from
 * localToParent(); rect() and toCanvas() apply them recursively, and the corner and pointer
 * methods build on those two. Results are not stored here, so each call sees current anchors, but
 * deep hierarchies repeat the walk.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/layout_group.hpp"

namespace qf {

void RectTransform::describe(Schema<RectTransform>& schema) {
    schema.field("anchorMin", &RectTransform::anchorMin);
    schema.field("anchorMax", &RectTransform::anchorMax);
    schema.field("pivot", &RectTransform::pivot);
    schema.field("anchoredPosition", &RectTransform::anchoredPosition);
    schema.field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::parentRect() const {
    Object* p = object().parent();
    return p ? p->get<RectTransform>() : nullptr;
}

// Keeps overwriting the result on the way up, so with nested canvases the outermost one wins.
Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    for (Object* o = &object(); o; o = o->parent())
        if (Canvas* c = o->get<Canvas>()) found = c;
    return found;
}

namespace {

bool isRoot(const RectTransform& rt) {
    Canvas* c = rt.object().get<Canvas>();
    return c && c->isRootCanvas();
}

// Runs the parent's enabled layout group first, so the placement fields are read after it has
// arranged its children. Callers must do this before using the anchors or sizes.
void arrangeParent(const RectTransform& rt) {
    if (Object* p = rt.object().parent())
        if (auto* g = p->get<LayoutGroup>(); g && g->enabled()) g->arrange();
}

} // namespace

// With a parent 400 wide, anchors 0.25 and 0.75 span 200; a sizeDelta of 20 makes the width 220,
// and pivot 0.5 puts x at -110.
Rect RectTransform::rectIn(const Rect& parent) const {
    Vec2 span = (anchorMax - anchorMin) * parent.size();
    Vec2 size = span + sizeDelta;
    return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2 RectTransform::localToParent(const Rect& parent) const {
    Vec2 amin = parent.min() + anchorMin * parent.size();
    Vec2 amax = parent.min() + anchorMax * parent.size();
    // The pivot also picks the point between the two anchors. For anchors at -100 and 100, pivot
    // 0.5 gives 0, and an anchoredPosition of 10 puts the pivot at 10.
    Vec2 pivotAt = amin + (amax - amin) * pivot + anchoredPosition;
    Vec3 euler = transform().localEulerAngles();
    Vec3 scale = transform().localScale();
    float a = euler.z * kDegToRad;
    // Positive z turns counter-clockwise on the screen, as y is up.
    Affine2 m;
    // The columns are the turned axes, each multiplied by its own scale, so scaling happens along
    // the element's axes before the rotation.
    m.x = Vec2(std::cos(a), std::sin(a)) * scale.x;
    m.y = Vec2(-std::sin(a), std::cos(a)) * scale.y;
    m.t = pivotAt;
    return m;
}

Rect RectTransform::rect() const {
    if (isRoot(*this)) return object().get<Canvas>()->rootRect();
    arrangeParent(*this);
    RectTransform* p = parentRect();
    // Without a parent rectangle the anchors span nothing, and the size is sizeDelta alone.
    return rectIn(p ? p->rect() : Rect{});
}

Affine2 RectTransform::toCanvas() const {
    if (isRoot(*this)) return object().get<Canvas>()->rootToCanvas();
    arrangeParent(*this);
    RectTransform* p = parentRect();
    if (!p) return localToParent(Rect{});
    // The right-hand map applies first: own space to the parent's, then the parent's to the
    // canvas.
    return p->toCanvas() * localToParent(p->rect());
}

std::array<Vec2, 4> RectTransform::canvasCorners() const {
    Rect r = rect();
    Affine2 m = toCanvas();
    return {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}), m.apply({r.x + r.width, r.y + r.height}),
            m.apply({r.x + r.width, r.y})};
}

float RectTransform::canvasScale() const {
    Canvas* c = canvas();
    return c ? c->scale() : 1.0f;
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    auto c = canvasCorners();
    float s = canvasScale();
    for (Vec2& p : c)
        p *= s;
    return c;
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    auto c = canvasCorners();
    std::array<Vec3, 4> out;
    Canvas* cv = canvas();
    if (cv && cv->mode == CanvasMode::WorldSpace) {
        Rect root = cv->rootRect();
        Mat4 m = cv->transform().localToWorld();
        for (size_t i = 0; i < 4; ++i) {
            // Canvas space starts at the bottom left, the root's own space at its pivot. With
            // root.min().x at -400, canvas x 0 becomes -400.
            Vec2 local = c[i] + root.min(); // canvas space back to the root's own space
            out[i] = Vec3(m * Vec4(local, 0, 1));
        }
        return out;
    }
    float s = canvasScale();
    for (size_t i = 0; i < 4; ++i)
        out[i] = Vec3(c[i] * s, 0);
    return out;
}

// Rotation or negative scale can put any corner at an extreme, so all four are compared.
Rect RectTransform::screenRect() const {
    auto c = screenCorners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect::fromMinMax(lo, hi);
}

// Gives none for a flat element, and on a world canvas also when there is no event system or it
// finds no canvas point.
std::optional<Vec2> RectTransform::screenToLocal(Vec2 screenPoint) const {
    Affine2 inv;
    if (!toCanvas().invert(inv)) return std::nullopt;
    Canvas* c = canvas();
    if (c && c->mode == CanvasMode::WorldSpace) {
        // Through the camera's ray, as pointers reach world canvases.
        EventSystem* events = EventSystem::find(device());
        std::optional<Vec2> p = events ? events->screenToCanvas(*c, screenPoint) : std::nullopt;
        if (!p) return std::nullopt;
        return inv.apply(*p);
    }
    return inv.apply(screenPoint / canvasScale());
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    auto local = screenToLocal(screenPoint);
    return local && rect().contains(*local);
}

Vec2 RectTransform::screenPosition() const {
    return toCanvas().t * canvasScale();
}

void RectTransform::setScreenPosition(Vec2 screenPoint) {
    Vec2 now = toCanvas().t;
    Vec2 want = screenPoint / canvasScale();
    // Parents may turn or scale: move in the parent's space.
    RectTransform* p = parentRect();
    // A root has no parent space to undo, so it uses the identity map, as does an element without
    // a parent rectangle.
    Affine2 parentToCanvas = p && !isRoot(*this) ? p->toCanvas() : Affine2{};
    Affine2 inv;
    if (!parentToCanvas.invert(inv)) return;
    // The move is a difference between points, so only the linear part applies; the translation
    // would shift it. If the parent doubles its size on the canvas, a move of 50 canvas units adds
    // 25. A parent squashed flat leaves the position unchanged.
    anchoredPosition += inv.applyLinear(want - now);
}

// Solves rectIn() for sizeDelta: a size of 220 over an anchored span of 200 stores 20. Changing
// the anchors or the parent's size later changes the result again.
void RectTransform::setSize(Vec2 size) {
    Rect parent = parentRect() ? parentRect()->rect() : Rect{};
    sizeDelta = size - (anchorMax - anchorMin) * parent.size();
}

} // namespace qf
