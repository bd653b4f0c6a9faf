/*
 * Turns wishes such as a held stick, a dragged view or a tap into touch events for one device. The
 * setters only note what is wanted; beforeFrame() compares that with the fingers already down and
 * feeds at most one event per finger. Began and Ended of one finger thus fall in different frames,
 * so a whole tap takes two calls. Stick and hold wishes last until changed, while a drag is used
 * up by the frame that reads it.
 */
#include "fingers.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>

namespace qf::playtest {
namespace {

// The stick's thumb and the look's thumb keep their ids for the whole run; taps take the rest.
constexpr int kStickFinger = 1, kLookFinger = 2, kHoldFinger = 3, kFirstTapFinger = 4, kLastTapFinger = 9;
// How far the knob is pushed for a full stick: past the base's radius, as a thumb pushes.
constexpr float kStickReach = 130;

} // namespace

Fingers::Fingers(Device& device)
    : device_(device) {}

Object* Fingers::find(const std::string& path) const {
    Object* o = device_.scene().find(path);
    return o ? o : device_.keptScene().find(path);
}

bool Fingers::shown(const std::string& path) const {
    Object* o = find(path);
    return o && o->activeInHierarchy();
}

void Fingers::stick(Vec2 direction) {
    stickWanted_ = direction;
}

void Fingers::look(Vec2 pixels) {
    lookWanted_ = pixels;
}

void Fingers::stopLooking() {
    lookWanted_ = Vec2(0);
    lookLift_ = true;
}

bool Fingers::tapAt(Vec2 point) {
    if (tapPending_ || tapDown_) return false;
    tapPending_ = point;
    return true;
}

bool Fingers::tap(const std::string& path) {
    Object* o = find(path);
    if (!o || !o->activeInHierarchy()) return false;
    RectTransform* rect = o->get<RectTransform>();
    if (!rect) return false;
    DeviceScope scope(device_);
    return tapAt(rect->screenRect().center());
}

// Lifting leaves holdAt_ alone, so the Ended event goes out where the finger was held, whatever
// point comes with down = false.
void Fingers::hold(Vec2 point, bool down) {
    holdWanted_ = down;
    if (down) holdAt_ = point;
}

// A pending or pressed tap is left to finish, so a caller may lift everything and still tap in the
// same frame.
void Fingers::liftAll() {
    stickWanted_ = Vec2(0);
    stopLooking();
    holdWanted_ = false;
}

void Fingers::beforeFrame() {
    Input& in = Input::of(device_);
    const float w = static_cast<float>(device_.app().screenWidth());
    const float h = static_cast<float>(device_.app().screenHeight());

    // The left thumb lands in the stick's area, clear of the inventory along the bottom.
    if (glm::length(stickWanted_) > 0.01f) {
        // Only directions longer than 1 are shortened: (0, 1) pushes the full 130 pixels, (0,
        // 0.35) about 45, and (0, 2) again 130.
        const Vec2 push = stickWanted_ / std::max(1.0f, glm::length(stickWanted_)) * kStickReach;
        if (!stickDown_) {
            stickHome_ = {0.18f * w, 0.42f * h};
            in.feedTouch(kStickFinger, TouchPhase::Began, stickHome_);
            stickDown_ = true;
        } else {
            in.feedTouch(kStickFinger, TouchPhase::Moved, stickHome_ + push);
        }
    } else if (stickDown_) {
        in.feedTouch(kStickFinger, TouchPhase::Ended, stickHome_);
        stickDown_ = false;
    }

    // The right thumb drags in the right half; near its edge it lifts and lands again.
    const Vec2 lookHome{0.74f * w, 0.62f * h};
    // A lift wins over a drag asked for in the same frame while the thumb is down; that drag is
    // dropped.
    if (lookLift_ && lookDown_) {
        in.feedTouch(kLookFinger, TouchPhase::Ended, lookAt_);
        lookDown_ = false;
    } else if (glm::length(lookWanted_) > 0.01f) {
        if (!lookDown_) {
            lookAt_ = lookHome;
            in.feedTouch(kLookFinger, TouchPhase::Began, lookAt_);
            lookDown_ = true;
        } else {
            const Vec2 next = lookAt_ + lookWanted_;
            // On a screen 1280 wide the thumb may stray 192 pixels sideways from its home. The
            // step that would pass this is not made: the thumb lifts, and the next drag lands at
            // home again.
            if (std::abs(next.x - lookHome.x) > 0.15f * w || std::abs(next.y - lookHome.y) > 0.2f * h) {
                in.feedTouch(kLookFinger, TouchPhase::Ended, lookAt_);
                lookDown_ = false;
            } else {
                lookAt_ = next;
                in.feedTouch(kLookFinger, TouchPhase::Moved, lookAt_);
            }
        }
    } else if (lookDown_) {
        in.feedTouch(kLookFinger, TouchPhase::Stationary, lookAt_);
    }
    lookLift_ = false;
    lookWanted_ = Vec2(0);

    if (holdWanted_ != holdDown_) {
        in.feedTouch(kHoldFinger, holdWanted_ ? TouchPhase::Began : TouchPhase::Ended, holdAt_);
        holdDown_ = holdWanted_;
    } else if (holdDown_) {
        in.feedTouch(kHoldFinger, TouchPhase::Stationary, holdAt_);
    }

    if (tapDown_) {
        in.feedTouch(tapFinger_, TouchPhase::Ended, tapAt_);
        tapDown_ = false;
    } else if (tapPending_) {
        // Ids run from 5 to 9, then 4, and round again, so two taps in a row do not share an id.
        tapFinger_ = tapFinger_ >= kLastTapFinger ? kFirstTapFinger : tapFinger_ + 1;
        tapAt_ = *tapPending_;
        tapPending_.reset();
        in.feedTouch(tapFinger_, TouchPhase::Began, tapAt_);
        tapDown_ = true;
        ++taps_;
    }
}

} // namespace qf::playtest
