#pragma once
// The interface's pointer and keyboard routing for one device: each frame start, after the input,
// it turns every finger and the free mouse into pointer events on the canvases, and hands the
// keyboard to the selected text field. It also holds the device's fonts.

#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qf {

class Canvas;
class Device;
class FontLibrary;
struct DrawList;

/// A ray into the world through a screen point, and the camera's object that casts it. World
/// canvases beyond `reach` (where the ray meets a wall, say) are out of the pointer's way.
struct ScreenRay {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Object* camera = nullptr;
    float reach = std::numeric_limits<float>::infinity();
};

class EventSystem : public Component {
public:
    /// Turns a screen point into a world ray (the game casts it from the main camera); none when
    /// there is no camera. Without a source world canvases take no pointers.
    using RaySource = std::function<std::optional<ScreenRay>(Vec2 screenPoint)>;

    /// The device's one event system, made (on a kept object) on first use.
    static EventSystem& of(Device& device);
    /// The same, or none when nothing made it yet.
    static EventSystem* find(Device& device);
    EventSystem();
    ~EventSystem() override;

    /// Pixels a pointer moves from its press before a drag starts.
    float dragThreshold = 10;

    void setRaySource(RaySource source) { raySource_ = std::move(source); }

    /// Every interface object under a screen point, front first (the reverse of draw order):
    /// hits count graphics with `raycastTarget` inside every mask above them, outside groups that
    /// block no raycasts. Where no screen canvas is hit, the ray source's ray meets the world
    /// canvases, nearest first; a world canvas takes pointers from its front only (the side its
    /// text reads right from), so that two back to back do not steal each other's.
    std::vector<RaycastResult> raycastAll(Vec2 screenPoint);
    /// A screen point in a canvas's space: scaled for screen canvases, through the ray for world
    /// ones (none when the ray misses the canvas's plane or there is no ray).
    std::optional<Vec2> screenToCanvas(const Canvas& canvas, Vec2 screenPoint) const;
    bool isOverInterface(Vec2 screenPoint) { return !raycastAll(screenPoint).empty(); }
    /// Whether the pointer with this id is over an interface object.
    bool isPointerOverInterface(int pointerId) const;
    /// The state of a pointer that is down or hovering, or none.
    const PointerEventData* pointer(int pointerId) const;

    Object* selected() const { return selected_.get(); }
    void setSelected(Object* object);

    /// Where the named control of a screen canvas is, in screen pixels: the centre of the first
    /// active element with that object name, front canvases first.
    std::optional<Vec2> locateControl(std::string_view name);

    FontLibrary& fonts() { return *fonts_; }
    /// The canvases in drawing order: screen canvases by sorting order, then world canvases.
    std::vector<Canvas*> canvases() const;
    /// Fills `list` with what every enabled canvas draws this frame.
    void buildDrawList(DrawList& list);

    /// Internal: the frame step.
    void process();
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

private:
    struct Pointer;
    Pointer& pointerState(int id);
    void press(Pointer& p, Vec2 position, int button);
    void move(Pointer& p, Vec2 position);
    void release(Pointer& p, Vec2 position, bool canceled);
    void hover(Pointer& p, Object* hit);
    RaycastResult topHit(Vec2 position);
    void hitCanvas(Canvas& canvas, Vec2 canvasPoint, const RaycastResult& base,
                   std::vector<RaycastResult>& out);
    /// Where a ray meets a world canvas's plane, in canvas space, and how far along the ray.
    /// `frontOnly` refuses a plane met from behind.
    static std::optional<std::pair<Vec2, float>> meetCanvas(const Canvas& canvas, const ScreenRay& ray,
                                                            bool frontOnly);

    RaySource raySource_;
    std::unique_ptr<FontLibrary> fonts_;
    std::vector<Ref<Canvas>> canvases_;
    std::map<int, std::unique_ptr<Pointer>> pointers_;
    Ref<Object> selected_;
    uint64_t registrations_ = 0;
};

} // namespace qf
