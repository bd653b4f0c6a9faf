/*
 * Sizes a canvas from the screen and walks its tree of rects, handing each active node to a
 * visitor with its transform, rect, alpha, input flags and masks. An enabled canvas is registered
 * with the device's event system. The scale turns screen pixels into canvas units, which give the
 * root rect, and the walk starts from that rect shifted to begin at 0,0. Each level derives its
 * state from its parent's and passes it down by argument, so siblings do not affect one another.
 */
#include "engine/ui/canvas.hpp"

#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_transform.hpp"

namespace qf {

// These names are the keys used in scene files, so renaming one breaks the content that sets it.
// None is required.
void Canvas::describe(Schema<Canvas>& schema) {
    schema.field("mode", &Canvas::mode);
    schema.field("scaleMode", &Canvas::scaleMode);
    schema.field("scaleFactor", &Canvas::scaleFactor);
    schema.field("referenceResolution", &Canvas::referenceResolution);
    schema.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    schema.field("sortingOrder", &Canvas::sortingOrder);
}

void CanvasGroup::describe(Schema<CanvasGroup>& schema) {
    schema.field("alpha", &CanvasGroup::alpha);
    schema.field("interactable", &CanvasGroup::interactable);
    schema.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    schema.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void Canvas::onCreate() {
    // A rect given in the scene file is kept; walk visits nothing without one.
    if (!object().get<RectTransform>()) object().add<RectTransform>();
}

void Canvas::onEnable() {
    EventSystem::of(device()).addCanvas(*this);
}

void Canvas::onDisable() {
    if (EventSystem* es = EventSystem::find(device())) es->removeCanvas(*this);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent so as not to find itself, and counts a disabled canvas above too.
    for (Object* o = object().parent(); o; o = o->parent())
        if (o->get<Canvas>()) return false;
    return true;
}

Vec2 Canvas::screenSize() const {
    Application& app = device().app();
    return Vec2(static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight()));
}

float Canvas::scale() const {
    if (mode == CanvasMode::WorldSpace) return 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    Vec2 screen = screenSize();
    // Guards the divisions and logarithms below against zero and negative sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blend in log space, so that halving one side and doubling the other evens out.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    // Twice the reference width and half its height give w = 1 and h = -1; a match of 0.5 blends
    // them to 0, so the scale is 1. Match 0 follows the width alone (2), match 1 the height alone
    // (0.5).
    return std::exp2(lerpUnclamped(w, h, clamp01(matchWidthOrHeight)));
}

Rect Canvas::pixelRect() const {
    Vec2 s = screenSize();
    return Rect{0, 0, s.x, s.y};
}

Rect Canvas::rootRect() const {
    if (mode == CanvasMode::WorldSpace) {
        auto* rt = object().get<RectTransform>();
        return rt ? rt->rectIn(Rect{}) : Rect{};
    }
    // In canvas units: a 1920 x 1080 screen at scale 2 gives 960 x 540.
    Vec2 size = screenSize() / scale();
    return Rect{0, 0, size.x, size.y};
}

Affine2 Canvas::rootToCanvas() const {
    Affine2 m;
    // A root rect whose min is (-50, -20) is shifted by (50, 20), which matches the origin of
    // canvasRect.
    m.t = -rootRect().min();
    return m;
}

Rect Canvas::canvasRect() const {
    Rect r = rootRect();
    return Rect{0, 0, r.width, r.height};
}

namespace {

// Depth first, with parents numbered before their children; order runs on through the whole walk.
struct Walker {
    const std::function<void(const UiNode&)>& visit;
    int order = 0;

    void node(RectTransform& rt, const Affine2& toCanvas, const Rect& local, float alpha, bool blocks,
              bool interactable, const std::vector<MaskArea>& masks) {
        Object& o = rt.object();
        // Drops the whole subtree and uses up no order number.
        if (!o.activeInHierarchy()) return;
        if (auto* g = o.get<CanvasGroup>(); g && g->enabled()) {
            // Resets what came from above before this group's own values apply: alpha 0.8 under
            // 0.5 gives 0.4, or 0.8 when parents are ignored.
            if (g->ignoreParentGroups) {
                alpha = 1;
                blocks = interactable = true;
            }
            alpha *= g->alpha;
            blocks = blocks && g->blocksRaycasts;
            interactable = interactable && g->interactable;
        }
        // The node points to the mask list, which may live on the stack of the calling level, so a
        // visitor that keeps masks must copy them. A mask's own node does not list that mask,
        // since it applies to the children.
        UiNode n{&rt, toCanvas, local, alpha, blocks, interactable, &masks, order++};
        visit(n);
        std::vector<MaskArea> inner;
        const std::vector<MaskArea>* childMasks = &masks;
        if (auto* m = o.get<Mask>(); m && m->enabled()) {
            MaskArea area;
            if (toCanvas.invert(area.fromCanvas)) {
                area.rect = local;
                // All four corners are needed because the rect may be turned: a square of side 2
                // at 45 degrees has bounds about 2.83 wide.
                Vec2 c[4] = {toCanvas.apply(local.min()), toCanvas.apply({local.x, local.y + local.height}),
                             toCanvas.apply(local.max()), toCanvas.apply({local.x + local.width, local.y})};
                Vec2 lo = c[0], hi = c[0];
                for (Vec2 p : c) {
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                area.canvasBounds = Rect::fromMinMax(lo, hi);
                // Extends a copy, so the parent's other children keep the outer list.
                inner = masks;
                inner.push_back(area);
                childMasks = &inner;
            }
        }
        // Must run before the children's rects are read below, so that its changes count in this
        // same walk.
        if (auto* g = o.get<LayoutGroup>(); g && g->enabled()) g->arrange();
        // Copied: a visitor may add or remove children.
        std::vector<Transform*> children = o.transform().children();
        for (Transform* t : children) {
            auto* child = t->object().get<RectTransform>();
            // A child without a rect is skipped together with everything under it.
            if (!child) continue;
            node(*child, toCanvas * child->localToParent(local), child->rectIn(local), alpha, blocks,
                 interactable, *childMasks);
        }
    }
};

} // namespace

// The root starts fully opaque and open to input, with no masks. Nested canvases are not treated
// apart: their nodes are visited as part of this tree.
void Canvas::walk(const std::function<void(const UiNode&)>& visit) {
    auto* rt = object().get<RectTransform>();
    if (!rt || !object().activeInHierarchy()) return;
    static const std::vector<MaskArea> none;
    Walker w{visit};
    w.node(*rt, rootToCanvas(), rootRect(), 1, true, true, none);
}

} // namespace qf
