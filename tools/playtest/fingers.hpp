#pragma once
// A player's two thumbs and a forefinger on one device's screen: the only way the playtest
// acts on the game. Each frame the hand says what it wants (the stick held some way, the view
// dragged, a tap somewhere) and the fingers turn that into touch events, fed before the frame.

#include "engine/base/math.hpp"

#include <optional>
#include <string>

namespace qf {
class Device;
class Object;
} // namespace qf

namespace qf::playtest {

class Fingers {
public:
    explicit Fingers(Device& device);

    /// The left thumb holds the stick this way (x right, y forward, length up to 1); zero lifts it.
    void stick(Vec2 direction);
    /// The right thumb drags the view by this many pixels this frame (x right, y up).
    void look(Vec2 pixels);
    /// Lifts the right thumb.
    void stopLooking();
    /// A tap at a screen point: down before the next frame, up before the one after. Ignored
    /// while the last tap is still down.
    bool tapAt(Vec2 point);
    /// A tap at the middle of the shown interface element at `path` (the scene, else the kept
    /// scene). False when it is not shown or a tap is still down.
    bool tap(const std::string& path);
    /// Whether the interface element at `path` is shown.
    bool shown(const std::string& path) const;
    /// A finger held down on a point (a button held, like run), or lifted from it.
    void hold(Vec2 point, bool down);
    /// Every finger off the screen.
    void liftAll();
    /// Feeds this frame's touches; called once before each of the device's frames.
    void beforeFrame();

    int taps() const { return taps_; }

private:
    Object* find(const std::string& path) const;

    Device& device_;
    Vec2 stickWanted_{0};
    bool stickDown_ = false;
    Vec2 stickHome_{0};
    Vec2 lookWanted_{0};
    bool lookDown_ = false, lookLift_ = false;
    Vec2 lookAt_{0};
    std::optional<Vec2> tapPending_;
    bool tapDown_ = false;
    Vec2 tapAt_{0};
    int tapFinger_ = 4;
    bool holdWanted_ = false, holdDown_ = false;
    Vec2 holdAt_{0};
    int taps_ = 0;
};

} // namespace qf::playtest
