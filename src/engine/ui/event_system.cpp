/*
 * Turns touches and mouse buttons into pointer events on interface elements, answers which
 * elements lie under a screen point, and collects the frame's draw list. The instance made by of()
 * hooks process into the frame start. From there press, move and release test the canvases through
 * topHit, update the hover state and call handlers found by climbing from the hit object through
 * its parents. Pointer state stays in pointers_ between frames, with objects held as Ref because a
 * handler may destroy them.
 */
#include "engine/ui/event_system.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// Takes the first live, enabled component that implements H, in component order; null when there
// is none.
template <typename H>
H* handlerOn(Object& o) {
    for (auto& c : o.components())
        if (c->alive() && c->enabled())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}

/// The first object from `o` up through its parents with a component taking H.
template <typename H>
Object* handlerOf(Object* o) {
    // An inactive object is passed over but the climb goes on, so a press on a button's label
    // reaches the button.
    for (; o; o = o->parent())
        if (o->activeInHierarchy() && handlerOn<H>(*o)) return o;
    return nullptr;
}

/// Calls every component of `o` that takes H; the list is copied as handlers may add or destroy.
template <typename H, typename F>
void execute(Object* o, F&& fn) {
    // A null object is accepted, so callers can pass on the result of handlerOf or an expired Ref
    // unchecked.
    if (!o || !o->alive()) return;
    std::vector<Ref<Component>> targets;
    for (auto& c : o->components())
        if (c->alive() && c->enabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    // Each target is checked again just before its call, since an earlier handler may have
    // destroyed or disabled it.
    for (auto& r : targets)
        if (Component* c = r.get(); c && c->enabled()) fn(*dynamic_cast<H*>(c));
}

} // namespace

// Kept in pointers_ under the finger's id, or under -1, -2 and -3 for the three mouse buttons.
struct EventSystem::Pointer {
    PointerEventData data;
    std::vector<Ref<Object>> hovered; // the hit object and its parents
};

EventSystem::EventSystem()
    : fonts_(std::make_unique<FontLibrary>()) {}
// Defined here because destroying the unique_ptrs needs the full FontLibrary and Pointer types,
// which the header only declares.
EventSystem::~EventSystem() = default;

EventSystem* EventSystem::find(Device& device) {
    return device.instance<EventSystem>().get();
}

EventSystem& EventSystem::of(Device& device) {
    if (EventSystem* es = find(device)) return *es;
    // Input first, so that its frame step runs before pointers are routed. (It also adds a slot
    // to the device's instances, so this one's slot is taken only after.)
    Input& input = Input::of(device);
    Ref<EventSystem>& slot = device.instance<EventSystem>();
    Object& holder = device.keptScene().create("EventSystem");
    device.keep(holder);
    EventSystem& es = holder.add<EventSystem>();
    slot = Ref<EventSystem>(es);
    Ref<EventSystem> ref(es);
    // The callbacks capture a Ref and not the object itself, so they do nothing once the event
    // system is gone.
    device.addFrameBeginHook([ref] {
        if (EventSystem* e = ref.get()) e->process();
    });
    input.setControlLocator([ref](std::string_view name) -> std::optional<Vec2> {
        EventSystem* e = ref.get();
        return e ? e->locateControl(name) : std::nullopt;
    });
    input.setOverInterface([ref](Vec2 p) {
        EventSystem* e = ref.get();
        return e && e->isOverInterface(p);
    });
    return es;
}

void EventSystem::addCanvas(Canvas& canvas) {
    for (auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(canvas);
}

void EventSystem::removeCanvas(Canvas& canvas) {
    // Expired references are swept out on the same pass.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> EventSystem::canvases() const {
    std::vector<Canvas*> out;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // The stable sort keeps canvases of equal order as they were registered. World order 5 with
    // screen orders 2 and 0 gives world 5, screen 0, screen 2; callers that want the front first
    // walk it backwards.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        // The world's canvases are part of the picture the screen's are laid over.
        bool wa = a->mode == CanvasMode::WorldSpace, wb = b->mode == CanvasMode::WorldSpace;
        if (wa != wb) return wa;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void EventSystem::hitCanvas(Canvas& canvas, Vec2 p, const RaycastResult& base,
                            std::vector<RaycastResult>& out) {
    // Hits are gathered apart from `out` so that sorting them by draw order leaves the hits of
    // canvases already tested in place.
    std::vector<RaycastResult> hits;
    canvas.walk([&](const UiNode& n) {
        if (!n.blocksRaycasts) return;
        Graphic* g = nullptr;
        // One graphic is enough to make the element a target, so an element adds at most one hit
        // however many graphics it has.
        for (auto* candidate : n.rect->object().getAll<Graphic>())
            if (candidate->enabled() && candidate->raycastTarget) {
                g = candidate;
                break;
            }
        if (!g) return;
        Affine2 inv;
        // An element whose map has no inverse, such as one scaled to zero, cannot be hit. The test
        // runs in the element's own space, so rotation needs no special case.
        if (!n.toCanvas.invert(inv) || !n.local.contains(inv.apply(p))) return;
        // The point must lie inside every ancestor's mask, each tested in that mask's own space.
        for (const MaskArea& m : *n.masks)
            if (!m.rect.contains(m.fromCanvas.apply(p))) return;
        RaycastResult hit = base;
        hit.object = &n.rect->object();
        hit.graphic = g;
        hit.canvas = &canvas;
        hit.sortingOrder = canvas.sortingOrder;
        hit.order = n.order;
        hits.push_back(hit);
    });
    std::sort(hits.begin(), hits.end(), [](auto& a, auto& b) { return a.order > b.order; });
    out.insert(out.end(), hits.begin(), hits.end());
}

std::optional<std::pair<Vec2, float>> EventSystem::meetCanvas(const Canvas& canvas, const ScreenRay& ray,
                                                              bool frontOnly) {
    // In the canvas's own space the canvas lies on z = 0, and the ray's parameter is unchanged.
    // Its front faces -z: a camera reading it looks along +z.
    const Mat4 toLocal = canvas.transform().worldToLocal();
    // The 1 makes the origin a point, moved by the translation; the 0 below makes the direction a
    // vector that ignores it.
    const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1));
    const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0));
    // The first test drops rays parallel to the plane, before the division by d.z. With frontOnly,
    // a negative d.z is a ray coming from behind.
    if (std::abs(d.z) < 1e-9f || (frontOnly && d.z < 0)) return std::nullopt;
    // Solves o.z + t * d.z = 0: a local origin at z -5 and a direction of z 2 give t = 2.5.
    const float t = -o.z / d.z;
    // Written as a negation so that NaN is refused along with planes behind the origin.
    if (!(t > 0) || !std::isfinite(t)) return std::nullopt;
    const Vec3 at = o + d * t;
    // Subtracting the root's minimum moves the origin to the bottom left corner, as canvas space
    // expects. The direction need not be unit length: t = 2.5 with a length of 2 is a distance of
    // 5.
    return std::pair{Vec2(at) - canvas.rootRect().min(), t * glm::length(ray.direction)};
}

std::optional<Vec2> EventSystem::screenToCanvas(const Canvas& canvas, Vec2 screenPoint) const {
    // Pixels become canvas units: x 300 at a scale of 1.5 is 200.
    if (canvas.mode == CanvasMode::ScreenSpace) return screenPoint / canvas.scale();
    if (!raySource_) return std::nullopt;
    std::optional<ScreenRay> ray = raySource_(screenPoint);
    if (!ray) return std::nullopt;
    // A drag may run on past the canvas's edge or round its back: only the plane counts.
    auto met = meetCanvas(canvas, *ray, false);
    if (!met) return std::nullopt;
    return met->first;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screenPoint) {
    std::vector<RaycastResult> out;
    std::vector<Canvas*> list = canvases();
    RaycastResult base;
    base.screenPosition = screenPoint;
    // Walked backwards, so the canvas drawn last is tested first and its hits lead the list.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->mode == CanvasMode::ScreenSpace) hitCanvas(**it, screenPoint / (*it)->scale(), base, out);
    if (!out.empty() || !raySource_) return out;
    // Nothing on the screen's canvases: try the world's, through the camera.
    std::optional<ScreenRay> ray;
    for (Canvas* canvas : list) {
        if (canvas->mode != CanvasMode::WorldSpace) continue;
        // The ray is cast at the first world canvas and shared by the rest, so the source is not
        // called when there are none.
        if (!ray && !(ray = raySource_(screenPoint))) return out;
        auto met = meetCanvas(*canvas, *ray, true);
        // A canvas farther than the ray's reach is hidden behind whatever stopped the ray.
        if (!met || met->second > ray->reach) continue;
        RaycastResult world = base;
        // All hits on one canvas share this distance, so the stable sort below keeps their front
        // to back order.
        world.distance = met->second;
        world.worldPosition = ray->origin + glm::normalize(ray->direction) * met->second;
        world.camera = ray->camera;
        hitCanvas(*canvas, met->first, world, out);
    }
    // Nearest canvas first; within one, front first as placed.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
    return out;
}

RaycastResult EventSystem::topHit(Vec2 position) {
    auto hits = raycastAll(position);
    if (!hits.empty()) return hits.front();
    // A miss still returns a result, with the position filled in, so press and move need no
    // separate path for empty screen.
    RaycastResult none;
    none.screenPosition = position;
    return none;
}

bool EventSystem::isPointerOverInterface(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Answers from the last hover update without casting again, unlike isOverInterface.
    return it != pointers_.end() && it->second->data.pointerEnter;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Points into the pointer's own state, so it must not be kept past the frame: process erases
    // lifted fingers.
    return it == pointers_.end() ? nullptr : &it->second->data;
}

void EventSystem::setSelected(Object* object) {
    Object* old = selected_.get();
    if (old == object) return;
    // Stored before the handlers run, so one that asks for the selection sees the new object. A
    // null object just clears it.
    selected_ = Ref<Object>(object);
    execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.onDeselect(); });
    execute<ISelectHandler>(object, [](ISelectHandler& h) { h.onSelect(); });
}

std::optional<Vec2> EventSystem::locateControl(std::string_view name) {
    std::vector<Canvas*> list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas* canvas = *it;
        if (canvas->mode != CanvasMode::ScreenSpace) continue;
        std::optional<Vec2> found;
        canvas->walk([&](const UiNode& n) {
            // The walk cannot be stopped early, so later matches are ignored once one is found.
            if (!found && n.rect->object().name() == name)
                found = n.toCanvas.apply(n.local.center()) * canvas->scale();
        });
        if (found) return found;
    }
    return std::nullopt;
}

EventSystem::Pointer& EventSystem::pointerState(int id) {
    auto& slot = pointers_[id];
    if (!slot) {
        slot = std::make_unique<Pointer>();
        slot->data.pointerId = id;
    }
    return *slot;
}

// Compares the old and new chains of hit object and parents. Moving from a button's label to its
// icon exits the label and enters the icon, while the button, in both chains, hears nothing. Exits
// run from the innermost object outward, enters from the root inward.
void EventSystem::hover(Pointer& p, Object* hit) {
    std::vector<Object*> now;
    for (Object* o = hit; o; o = o->parent())
        now.push_back(o);
    std::vector<Object*> before;
    for (auto& r : p.hovered)
        if (Object* o = r.get()) before.push_back(o);
    p.data.pointerEnter = Ref<Object>(hit);
    // Read from the current raycast, so callers must store the new hit there before calling hover.
    p.data.enterEventCamera = Ref<Object>(hit ? p.data.pointerCurrentRaycast.camera : nullptr);
    for (Object* o : before)
        if (std::find(now.begin(), now.end(), o) == now.end())
            execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.onPointerExit(p.data); });
    for (auto it = now.rbegin(); it != now.rend(); ++it)
        if (std::find(before.begin(), before.end(), *it) == before.end())
            execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.onPointerEnter(p.data); });
    p.hovered.clear();
    for (Object* o : now)
        p.hovered.emplace_back(o);
}

void EventSystem::press(Pointer& p, Vec2 position, int button) {
    PointerEventData& d = p.data;
    // Taken before the position is overwritten, or it would come out as zero.
    d.delta = position - d.position;
    d.position = d.pressPosition = position;
    d.button = button;
    d.pressed = true;
    d.dragging = false;
    d.eligibleForClick = true;
    RaycastResult hit = topHit(position);
    d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
    d.pressEventCamera = Ref<Object>(hit.camera);
    hover(p, hit.object);
    Object* h = hit.object;
    // A press on anything but a selectable field drops the selection.
    setSelected(handlerOf<ISelectHandler>(h));
    Object* down = handlerOf<IPointerDownHandler>(h);
    Object* click = handlerOf<IPointerClickHandler>(h);
    double now = device().time().unscaledTime;
    // Counts presses on the same click target less than 0.3 s after the previous press: presses at
    // 1.0, 1.2 and 1.6 count 1, 2, 1. Unscaled time keeps this independent of the game's time
    // scale.
    d.clickCount = click && d.pointerClick.get() == click && now - d.clickTime < 0.3 ? d.clickCount + 1 : 1;
    d.clickTime = now;
    // Falls back to the click target, so an object that handles clicks and releases but not
    // presses still gets its pointer-up.
    d.pointerPress = Ref<Object>(down ? down : click);
    d.rawPointerPress = Ref<Object>(h);
    d.pointerClick = Ref<Object>(click);
    // The drag target is fixed at the press; the drag itself begins in move, once the threshold is
    // passed.
    d.pointerDrag = Ref<Object>(handlerOf<IDragHandler>(h));
    execute<IPointerDownHandler>(down, [&](IPointerDownHandler& x) { x.onPointerDown(d); });
}

void EventSystem::move(Pointer& p, Vec2 position) {
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    RaycastResult hit = topHit(position);
    d.pointerCurrentRaycast = hit;
    hover(p, hit.object);
    if (!d.pressed) return;
    Object* drag = d.pointerDrag.get();
    // Measured from the press and not from the last frame, so slow drags count too. With a
    // threshold of 10, an offset of (6, 8) is just enough.
    if (drag && !d.dragging && glm::distance(position, d.pressPosition) >= dragThreshold) {
        execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& x) { x.onBeginDrag(d); });
        d.dragging = true;
        d.eligibleForClick = false; // a drag is not a click
        // Dragging a scroll area by a button inside it ends here for the button. Clearing the
        // press keeps release from sending it a second pointer-up.
        if (d.pointerPress.get() != drag) {
            // The drag takes the pointer: the press ends here.
            execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& x) { x.onPointerUp(d); });
            d.pointerPress.reset();
            d.rawPointerPress.reset();
        }
    }
    // The move that starts a drag also delivers its first onDrag. The target is read again because
    // onBeginDrag may have destroyed it.
    if (d.dragging && d.delta != Vec2(0))
        execute<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler& x) { x.onDrag(d); });
}

void EventSystem::release(Pointer& p, Vec2 position, bool canceled) {
    PointerEventData& d = p.data;
    // A last change of position goes through move first, so hover and drag handlers see it before
    // the pointer-up.
    if (position != d.position)
        move(p, position);
    else
        d.pointerCurrentRaycast = topHit(position); // what was under it may be gone with a scene
    if (!d.pressed) return;
    execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& x) { x.onPointerUp(d); });
    Object* clickNow = handlerOf<IPointerClickHandler>(d.pointerCurrentRaycast.object);
    // A click needs the release to land on the same click target as the press, with no drag in
    // between and no cancel.
    if (!canceled && d.eligibleForClick && d.pointerClick && clickNow == d.pointerClick.get())
        execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& x) { x.onPointerClick(d); });
    if (d.dragging) {
        if (!canceled)
            execute<IDropHandler>(handlerOf<IDropHandler>(d.pointerCurrentRaycast.object),
                                  [&](IDropHandler& x) { x.onDrop(d); });
        // Sent after a cancel too, while the drop is not, so a drag handler can always put its
        // state back.
        execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& x) { x.onEndDrag(d); });
    }
    // pointerClick and clickTime are left as they are, since the next press needs them for its
    // click count.
    d.pressed = d.dragging = d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    d.pressEventCamera.reset();
}

void EventSystem::process() {
    Input& in = Input::of(device());
    const std::vector<Touch> touches = in.touches(); // handlers may feed input
    for (const Touch& t : touches) {
        Pointer& p = pointerState(t.fingerId);
        switch (t.phase) {
        case TouchPhase::Began:
            // Set before press so that a new finger starts with a delta of zero, not a jump from
            // the default position.
            p.data.position = t.position;
            press(p, t.position, 0);
            break;
        case TouchPhase::Moved:
            move(p, t.position);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            release(p, t.position, t.phase == TouchPhase::Canceled);
            // Must come before the erase, which destroys the state that remembers which objects
            // are owed an exit event.
            hover(p, nullptr); // a lifted finger hovers over nothing
            pointers_.erase(t.fingerId);
            break;
        }
    }
    // Fingers that vanished without an end (the device lost them) are canceled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        // Mouse pointers have negative ids and are passed over here.
        if (it->first >= 0 && !in.findTouch(it->first)) {
            release(*it->second, it->second->data.position, true);
            hover(*it->second, nullptr);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    const bool mouseFree = !in.cursorLocked() && !in.mouseActsAsFinger();
    for (int b = 0; b < 3; ++b) {
        const int id = -1 - b;
        const auto button = static_cast<MouseButton>(b);
        if (!mouseFree) {
            // When the cursor is locked or the mouse stands in for a finger, a held button is
            // canceled, so no object is left pressed or hovered.
            if (auto it = pointers_.find(id); it != pointers_.end()) {
                release(*it->second, it->second->data.position, true);
                hover(*it->second, nullptr);
                pointers_.erase(it);
            }
            continue;
        }
        // The frame of the release counts as active, or the pointer-up would be missed.
        const bool active = b == 0 || in.getMouseButton(button) || in.getMouseButtonUp(button);
        if (!active && !pointers_.count(id)) continue;
        Pointer& p = pointerState(id);
        Vec2 pos = in.mousePosition();
        if (in.getMouseButtonDown(button)) {
            press(p, pos, b);
        } else if (in.getMouseButtonUp(button)) {
            release(p, pos, false);
        } else if (b == 0 || p.data.pressed) {
            // Button 0 is tested every frame even when still, so hover follows elements that move
            // or vanish under the cursor.
            if (pos != p.data.position || b == 0) move(p, pos); // the left button also hovers
        }
        // The other buttons exist as pointers only while pressed; button 0 stays to carry the
        // hover.
        if (b != 0 && !p.data.pressed) {
            hover(p, nullptr);
            pointers_.erase(id);
        }
    }
    // Runs after the pointers, so a field selected by this frame's click already gets this frame's
    // keys.
    if (Object* sel = selected_.get())
        if (auto* field = sel->get<InputField>()) field->processKeyboard(in);
}

void EventSystem::buildDrawList(DrawList& list) {
    GlyphAtlas& atlas = fonts_->atlas();
    // Emitting text can make the atlas empty itself, which leaves quads built earlier in the pass
    // with stale glyph positions. A changed generation reveals this, and the whole list is built
    // once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t generation = atlas.generation();
        // The order must match kWhite and kGlyphs. Resetting it on each attempt drops names added
        // by the abandoned pass.
        list.textures = {"", "#glyphs"};
        list.canvases.clear();
        for (Canvas* canvas : canvases()) {
            DrawCanvas dc;
            dc.world = canvas->mode == CanvasMode::WorldSpace;
            dc.sortingOrder = canvas->sortingOrder;
            if (dc.world) {
                Rect root = canvas->rootRect();
                // Shifts the origin to the root's bottom left corner, matching the canvas space
                // that meetCanvas returns.
                dc.toWorld = glm::translate(canvas->transform().localToWorld(), Vec3(root.min(), 0));
            }
            const float scale = dc.world ? 1.0f : canvas->scale();
            canvas->walk([&](const UiNode& n) {
                Object& o = n.rect->object();
                auto* mask = o.get<Mask>();
                // Skips the mask's own graphics only; the walk still visits its children, which
                // stay clipped.
                if (mask && mask->enabled() && !mask->showMaskGraphic) return;
                DrawEmitter out{dc, list, *fonts_, scale, canvas->scale()};
                for (const MaskArea& m : *n.masks) {
                    Rect c{m.canvasBounds.x * scale, m.canvasBounds.y * scale, m.canvasBounds.width * scale,
                           m.canvasBounds.height * scale};
                    // Nested masks narrow the clip: spans of 0 to 100 and 50 to 200 leave 50 to
                    // 100.
                    out.clip = out.clipped ? out.clip.intersect(c) : c;
                    out.clipped = true;
                }
                for (Graphic* g : o.getAll<Graphic>())
                    if (g->enabled()) g->emit(out, n);
            });
            list.canvases.push_back(std::move(dc));
        }
        if (atlas.generation() == generation) break; // else the atlas was emptied: draw again
    }
    // The list borrows the atlas's pixels without copying, so it must not outlive the font
    // library. Read after the loop, so that size and version belong to the final quads.
    list.glyphPixels = &atlas.pixels();
    list.glyphWidth = atlas.width();
    list.glyphHeight = atlas.height();
    list.glyphVersion = atlas.version();
}

} // namespace qf
