#include "engine/input/input.hpp"

#include "engine/input/desktop_fingers.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"

#include <algorithm>
#include <cctype>

namespace qf {

std::string keyName(std::string_view name) {
    std::string out(name);
    // Goes byte by byte; the cast to unsigned char matters because std::tolower is undefined for
    // negative char values.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Numbers outside 0 to 2 fall back to 0, so the three-element button arrays are not indexed out of
// range.
int buttonIndex(MouseButton b) {
    int i = static_cast<int>(b);
    return i >= 0 && i < 3 ? i : 0;
}

} // namespace

// One queued event of any sort; `kind` decides which fields count. A wheel event carries its delta
// in `motion`, and a key event its lower-case name in `text`.
struct Input::Pending {
    enum Kind { TouchEvent, Motion, Button, Wheel, Key, Text } kind;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0}, motion{0};
    int button = 0;
    bool down = false, repeat = false;
    std::string text;
};

Input& Input::of(Device& device) {
    Ref<Input>& slot = device.instance<Input>();
    if (Input* in = slot.get()) return *in;
    Object& holder = device.keptScene().create("Input");
    device.keep(holder);
    Input& in = holder.add<Input>();
    slot = Ref<Input>(in);
    Device* d = &device;
    // The hook holds a Ref rather than a plain pointer, so a frame is skipped once the component
    // is gone.
    device.addFrameBeginHook([d, ref = Ref<Input>(in)] {
        if (Input* i = ref.get())
            i->beginFrame(Vec2(static_cast<float>(d->app().screenWidth()),
                               static_cast<float>(d->app().screenHeight())));
    });
    return in;
}

// Defaulted here, where Pending and DesktopFingers are complete types, as the members that own
// them require.
Input::Input() = default;
Input::~Input() = default;

void Input::feedTouch(int fingerId, TouchPhase phase, Vec2 position) {
    Pending p{Pending::TouchEvent};
    p.finger = fingerId;
    p.phase = phase;
    p.position = position;
    pending_.push_back(std::move(p));
}

void Input::feedMouseMotion(Vec2 position, Vec2 motion) {
    Pending p{Pending::Motion};
    p.position = position;
    p.motion = motion;
    pending_.push_back(std::move(p));
}

void Input::feedMouseButton(MouseButton button, bool down) {
    Pending p{Pending::Button};
    p.button = buttonIndex(button);
    p.down = down;
    pending_.push_back(std::move(p));
}

void Input::feedMouseWheel(Vec2 delta) {
    Pending p{Pending::Wheel};
    p.motion = delta;
    pending_.push_back(std::move(p));
}

void Input::feedKey(std::string_view name, bool down, bool repeat) {
    if (name.empty()) return;
    Pending p{Pending::Key};
    // Lower-cased once on entry, so everything compared with keys_ later is already in the same
    // form.
    p.text = keyName(name);
    p.down = down;
    p.repeat = repeat;
    pending_.push_back(std::move(p));
}

void Input::feedText(std::string_view utf8) {
    if (utf8.empty()) return;
    Pending p{Pending::Text};
    p.text = std::string(utf8);
    pending_.push_back(std::move(p));
}

// The pointer leads into touches_, so don't keep it past the next change to that list, such as the
// next frame start.
const Touch* Input::findTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::getMouseButton(MouseButton b) const {
    return mouseHeld_[buttonIndex(b)];
}
bool Input::getMouseButtonDown(MouseButton b) const {
    return mouseDown_[buttonIndex(b)];
}
bool Input::getMouseButtonUp(MouseButton b) const {
    return mouseUp_[buttonIndex(b)];
}

// The gate behind getKey, getKeyDown and getKeyUp: a claimed keyboard, a swallowed key and an
// unknown key all give null, which they read as false.
const Input::KeyState* Input::key(std::string_view name) const {
    if (keyboardOwner_) return nullptr;
    std::string l = keyName(name);
    for (const KeyState& k : keys_)
        if (k.name == l) return k.swallowed ? nullptr : &k;
    return nullptr;
}

// Finds or adds the entry. The reference goes stale when another key is added, since keys_ may
// then move in memory.
Input::KeyState& Input::keyState(const std::string& lowerName) {
    for (KeyState& k : keys_)
        if (k.name == lowerName) return k;
    keys_.push_back(KeyState{lowerName});
    return keys_.back();
}

bool Input::getKey(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->held;
}
bool Input::getKeyDown(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->down;
}
bool Input::getKeyUp(std::string_view name) const {
    const KeyState* k = key(name);
    return k && k->up;
}
bool Input::anyKeyDown() const {
    if (keyboardOwner_) return false;
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down && !k.swallowed; });
}

const std::string& Input::inputString() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return keyboardOwner_ ? none : text_;
}

// A new owner replaces the old one without asking; releaseKeyboard then ignores the old one. If
// field B claims before field A releases, A's late release leaves the keyboard with B.
void Input::claimKeyboard(const void* owner) {
    keyboardOwner_ = owner;
    for (KeyState& k : keys_)
        if (k.held) k.swallowed = true; // a key already down does not come back as held mid-edit
}

void Input::releaseKeyboard(const void* owner) {
    if (keyboardOwner_ != owner) return;
    keyboardOwner_ = nullptr;
    // Keys pressed while the field held the keyboard stay unseen until they are let go.
    for (KeyState& k : keys_)
        if (k.held || k.down || k.up) k.swallowed = true;
}

void Input::useDesktopFingers(const DesktopKeyMap* map) {
    fingers_ = map ? std::make_unique<DesktopFingers>(*map) : nullptr;
}

void Input::requestPointer(const void* who) {
    // One entry per requester, so asking twice still takes a single release.
    if (std::find(pointerRequests_.begin(), pointerRequests_.end(), who) == pointerRequests_.end())
        pointerRequests_.push_back(who);
}

void Input::releasePointer(const void* who) {
    std::erase(pointerRequests_, who);
}

bool Input::cursorLocked() const {
    return fingers_ != nullptr && captured_ && pointerRequests_.empty();
}

// Moves one finger through a phase. `deferred` comes back true when the event can't be applied
// this frame without hiding an edge; events that make no sense for the finger's state are dropped
// with it false.
void Input::applyTouch(int fingerId, TouchPhase phase, Vec2 position, bool simulated, bool& deferred) {
    deferred = false;
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) {
            // The same finger ended and came back within one frame: its new press waits a frame.
            if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
                deferred = true;
                return;
            }
            return; // already down
        }
        Touch t;
        t.fingerId = fingerId;
        // pressPosition stays here for the life of the touch while position follows the finger.
        t.position = t.pressPosition = position;
        t.phase = TouchPhase::Began;
        t.simulated = simulated;
        touches_.push_back(t);
        return;
    }
    if (it == touches_.end()) return; // a move or release of a finger we never saw go down
    // The finger already ended this frame, so later events belong to a press that is itself
    // waiting and must wait behind it.
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
        deferred = true;
        return;
    }
    if (ending && it->phase == TouchPhase::Began) {
        // A tap within one frame: the press is seen for a frame, the release the next.
        deferred = true;
        return;
    }
    // Adds up over the frame: moves from x 10 to 13 to 18 leave a delta of 8. The release
    // contributes its last move too.
    it->deltaPosition += position - it->position;
    it->position = position;
    // A finger that moves in its first frame stays Began, so readers don't miss the press.
    if (ending)
        it->phase = phase;
    else if (it->phase != TouchPhase::Began)
        it->phase = TouchPhase::Moved;
}

// Acts at once and has no queue behind it: a phase that would have to wait is not kept. The caller
// must send Began and Ended in different frames.
void Input::applySimulatedTouch(int fingerId, TouchPhase phase, Vec2 position) {
    bool deferred = false;
    applyTouch(fingerId, phase, position, true, deferred);
}

// Returns false when the event must wait a frame, true when it is used up, which includes a
// release of a key that wasn't held. A repeat goes to the text field's list and leaves the key's
// state alone.
bool Input::applyKey(const std::string& name, bool down, bool repeat) {
    if (down && repeat) {
        pressedWithRepeats_.push_back(name);
        return true;
    }
    KeyState& k = keyState(name);
    if (down) {
        if (k.up) return false; // up and down again in one frame: the new press waits a frame
        if (!k.held) {
            k.held = true;
            k.down = true;
            // Decided at the press, so the key stays hidden even if the field lets go of the
            // keyboard while it is down.
            k.swallowed = keyboardOwner_ != nullptr;
        }
        pressedWithRepeats_.push_back(name);
    } else {
        if (!k.held) return true;
        if (k.down) return false; // pressed and let go within one frame: held for a frame first
        k.held = false;
        k.up = true;
    }
    return true;
}

void Input::beginFrame(Vec2 screenSize) {
    // Last frame's edges end.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Fingers still down start out Stationary; the events below may turn them to Moved or Ended.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0);
    }
    for (KeyState& k : keys_) {
        if (k.up) k.swallowed = false; // let go: the next press is seen again
        k.down = k.up = false;
    }
    // With the edges cleared, an entry that isn't held says nothing more, so keys_ shrinks back to
    // the keys that are down.
    std::erase_if(keys_, [](const KeyState& k) { return !k.held; });
    pressedWithRepeats_.clear();
    text_.clear();
    mouseDelta_ = wheel_ = Vec2(0);
    for (int i = 0; i < 3; ++i)
        mouseDown_[i] = mouseUp_[i] = false;

    // Events that must wait, in their original order. A click fed as down and up in one frame
    // gives mouseDown_ now and puts the up here; next frame the edge is cleared first, so the up
    // goes through as mouseUp_. Without that clearing it would wait again.
    std::vector<Pending> later;
    for (Pending& p : pending_) {
        bool deferred = false;
        switch (p.kind) {
        case Pending::TouchEvent:
            applyTouch(p.finger, p.phase, p.position, false, deferred);
            break;
        case Pending::Motion:
            // Motion adds up while position takes the newest value: moves of 3 and 4 pixels give a
            // delta of 7.
            mouseDelta_ += p.motion;
            mousePosition_ = p.position;
            if (mouseAsFinger_ && mouseHeld_[0])
                applyTouch(kMouseFinger, TouchPhase::Moved, p.position, true, deferred);
            deferred = false; // a move is never replayed
            break;
        case Pending::Button: {
            int b = p.button;
            // The touch's own wish to wait is not used: the button checks below have already held
            // back a clashing edge.
            bool ignored = false;
            // A press of a held button, or a release of one that is up, matches neither branch and
            // is dropped.
            if (p.down && !mouseHeld_[b]) {
                if (mouseUp_[b]) {
                    deferred = true;
                    break;
                }
                mouseHeld_[b] = mouseDown_[b] = true;
                if (mouseAsFinger_ && b == 0)
                    applyTouch(kMouseFinger, TouchPhase::Began, mousePosition_, true, ignored);
            } else if (!p.down && mouseHeld_[b]) {
                if (mouseDown_[b]) {
                    deferred = true;
                    break;
                }
                mouseHeld_[b] = false;
                mouseUp_[b] = true;
                if (mouseAsFinger_ && b == 0)
                    applyTouch(kMouseFinger, TouchPhase::Ended, mousePosition_, true, ignored);
            }
            break;
        }
        case Pending::Wheel:
            wheel_ += p.motion;
            break;
        case Pending::Key:
            deferred = !applyKey(p.text, p.down, p.repeat);
            break;
        case Pending::Text:
            // Anything waiting counts here, even a touch, so the text may come one frame later
            // than strictly needed.
            if (!later.empty()) {
                deferred = true; // keeps typed text in order with the keys that wait
                break;
            }
            text_ += p.text;
            break;
        }
        if (deferred) later.push_back(std::move(p));
    }
    // Replaced only after the loop, which is still walking pending_ and moving events out of it.
    pending_ = std::move(later);

    if (fingers_) fingers_->step(*this, screenSize);
}

std::string_view touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    // Reached only by a value outside the enum.
    return "?";
}

} // namespace qf
