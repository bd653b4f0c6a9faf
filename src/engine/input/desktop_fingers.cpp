/*
 * Reads a key map and uses it to turn keyboard and mouse input into simulated touches. Parsing
 * checks the document node by node and hands over a map only when the whole of it is good. After
 * that, step settles whether the pointer is captured and then drives the stick finger, the look
 * finger and the button fingers, in that order. Each finger keeps one id from Began to Ended, and
 * a negative id means the stick or look finger is up. Held buttons refer to their bindings by
 * index, so the binding list must not change while one is down.
 */
#include "engine/input/desktop_fingers.hpp"

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/document.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace qf {

namespace {

// On false, out is left unset and the callers treat the name as a keyboard key.
bool mouseButtonOf(std::string_view key, MouseButton& out) {
    if (key == "mouse left")
        out = MouseButton::Left;
    else if (key == "mouse right")
        out = MouseButton::Right;
    else if (key == "mouse middle")
        out = MouseButton::Middle;
    else
        return false;
    return true;
}

// Checks nodes and reports through the shared error text. Each method returns false on failure, so
// a caller can chain reads with && and stop at the first bad one.
struct Reader {
    std::string& error;
    bool fail(const DocNode& at, std::string message) {
        // Only the first message is kept, so error must be empty before reading starts.
        if (error.empty()) error = at.where() + ": " + message;
        return false;
    }
    bool number(const DocNode& n, float& out) {
        if (!n.isScalar()) return fail(n, "expected a number");
        const std::string& s = n.scalar;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars stops at the first character it cannot use, so "0.5x" parses as 0.5 and only
        // the end check rejects it.
        if (ec != std::errc() || p != s.data() + s.size()) return fail(n, "\"" + s + "\" is not a number");
        return true;
    }
    bool fraction(const DocNode& n, float& out) {
        if (!number(n, out)) return false;
        if (out < 0 || out > 1) return fail(n, "expected a fraction of the screen, from 0 to 1");
        return true;
    }
    bool point(const DocNode& n, Vec2& out) {
        if (!n.isSequence() || n.items.size() != 2) return fail(n, "expected [x, y]");
        return fraction(n.items[0], out.x) && fraction(n.items[1], out.y);
    }
    bool text(const DocNode& n, std::string& out) {
        if (!n.isScalar() || n.scalar.empty()) return fail(n, "expected a name");
        out = keyName(n.scalar);
        return true;
    }
    bool keys(const DocNode& map, std::initializer_list<std::string_view> known) {
        // An unknown key is an error rather than ignored, so a misspelt setting cannot silently
        // leave its default in place.
        for (const DocNode& e : map.items)
            if (std::find(known.begin(), known.end(), e.key) == known.end()) {
                std::vector<std::string> names(known.begin(), known.end());
                std::string hint = closestMatch(e.key, names);
                return fail(e, "unknown key \"" + e.key + "\"" +
                                   (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            }
        return true;
    }
};

} // namespace

bool parseDesktopKeyMap(std::string_view text, const std::string& fileName, DesktopKeyMap& out,
                        std::string& error) {
    error.clear();
    DocNode doc;
    if (!parseDocument(text, fileName, doc, error)) return false;
    Reader r{error};
    if (!doc.isMap()) return r.fail(doc, "a key map is a map with stick, look, buttons and freePointer");
    if (!r.keys(doc, {"stick", "look", "buttons", "freePointer"})) return false;
    // Filled locally, so a failure leaves the caller's map untouched. Settings absent from the
    // text keep the defaults of DesktopKeyMap.
    DesktopKeyMap map;
    if (const DocNode* stick = doc.get("stick")) {
        if (!stick->isMap()) return r.fail(*stick, "expected a map");
        if (!r.keys(*stick, {"origin", "radius", "up", "down", "left", "right"})) return false;
        if (auto* n = stick->get("origin"); n && !r.point(*n, map.stickOrigin)) return false;
        if (auto* n = stick->get("radius"); n && !r.fraction(*n, map.stickRadius)) return false;
        if (auto* n = stick->get("up"); n && !r.text(*n, map.up)) return false;
        if (auto* n = stick->get("down"); n && !r.text(*n, map.down)) return false;
        if (auto* n = stick->get("left"); n && !r.text(*n, map.left)) return false;
        if (auto* n = stick->get("right"); n && !r.text(*n, map.right)) return false;
    }
    if (const DocNode* look = doc.get("look")) {
        if (!look->isMap()) return r.fail(*look, "expected a map");
        if (!r.keys(*look, {"origin", "area", "sensitivity"})) return false;
        if (auto* n = look->get("origin"); n && !r.point(*n, map.lookOrigin)) return false;
        if (auto* n = look->get("area")) {
            if (!n->isSequence() || n->items.size() != 4)
                return r.fail(*n, "expected [left, bottom, right, top] fractions");
            // The corners run left, bottom, right, top: [0.5, 0, 1, 1] gives lookMin (0.5, 0) and
            // lookMax (1, 1), the right half of the screen.
            if (!r.fraction(n->items[0], map.lookMin.x) || !r.fraction(n->items[1], map.lookMin.y) ||
                !r.fraction(n->items[2], map.lookMax.x) || !r.fraction(n->items[3], map.lookMax.y))
                return false;
            if (map.lookMin.x >= map.lookMax.x || map.lookMin.y >= map.lookMax.y)
                return r.fail(*n, "the look area is empty");
        }
        // A plain number, not a fraction: it may exceed 1, and a negative one reverses the look.
        if (auto* n = look->get("sensitivity"); n && !r.number(*n, map.lookSensitivity)) return false;
    }
    if (const DocNode* free = doc.get("freePointer"); free && !r.text(*free, map.freePointerKey))
        return false;
    if (const DocNode* buttons = doc.get("buttons")) {
        if (!buttons->isSequence()) return r.fail(*buttons, "expected a list of {key, control}");
        for (const DocNode& b : buttons->items) {
            if (!b.isMap()) return r.fail(b, "expected {key: ..., control: ...}");
            if (!r.keys(b, {"key", "control"})) return false;
            const DocNode* key = b.get("key");
            const DocNode* control = b.get("control");
            if (!key || !control) return r.fail(b, "a button needs both key and control");
            DesktopKeyMap::Binding binding;
            if (!r.text(*key, binding.key)) return false;
            if (!control->isScalar() || control->scalar.empty()) return r.fail(*control, "expected a name");
            // Kept exactly as written, unlike key names, which pass through keyName.
            binding.control = control->scalar;
            map.buttons.push_back(std::move(binding));
        }
    }
    out = std::move(map);
    return true;
}

bool loadDesktopKeyMap(const std::string& path, DesktopKeyMap& out, std::string& error) {
    error.clear();
    std::string text;
    {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            error = path + ": cannot be read";
            return false;
        }
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
    }
    // The path doubles as the file name shown in parse errors.
    return parseDesktopKeyMap(text, path, out, error);
}

DesktopFingers::DesktopFingers(const DesktopKeyMap& map)
    : map_(map)
    , nextFinger_(Input::kFirstSimulatedFinger) {}

int DesktopFingers::newFinger() {
    // Ids are not reused at once, so a finger that ends is never confused with the next one.
    int id = nextFinger_++;
    // Ids run through 1001 values before starting over.
    if (nextFinger_ > Input::kFirstSimulatedFinger + 1000) nextFinger_ = Input::kFirstSimulatedFinger;
    return id;
}

// Decides when a button's finger lifts; bindingPressed decides when one goes down.
bool DesktopFingers::bindingHeld(const Input& input, const DesktopKeyMap::Binding& b) const {
    MouseButton mb;
    if (mouseButtonOf(b.key, mb)) return input.getMouseButton(mb);
    return input.getKey(b.key);
}

bool DesktopFingers::bindingPressed(const Input& input, const DesktopKeyMap::Binding& b) const {
    MouseButton mb;
    if (mouseButtonOf(b.key, mb)) return input.getMouseButtonDown(mb);
    return input.getKeyDown(b.key);
}

void DesktopFingers::step(Input& input, Vec2 screen) {
    // Handled first, so the rest of this step sees the pointer state the key asked for.
    if (input.getKeyDown(map_.freePointerKey)) input.setPointerCaptured(!input.cursorLocked());
    // A click into the game view takes the pointer back, unless something asked for it. That click
    // only takes it back: it does not also fire or aim.
    const bool wasLocked = input.cursorLocked();
    if (!wasLocked && !input.pointerRequested() && input.getMouseButtonDown(MouseButton::Left)) {
        // A click on the interface leaves the pointer free. With no test installed, any click
        // counts as one on the game view.
        const auto& over = input.overInterface();
        if (!over || !over(input.mousePosition())) input.setPointerCaptured(true);
    }
    // Read again because the click above may have captured the pointer.
    bool locked = input.cursorLocked();
    stepStick(input, screen);
    stepLook(input, screen, locked);
    // On the frame of the capturing click wasLocked is false, which holds back the mouse buttons
    // while the look finger can already start.
    stepButtons(input, locked && wasLocked);
}

void DesktopFingers::stepStick(Input& input, Vec2 screen) {
    Vec2 dir(0);
    if (input.getKey(map_.right)) dir.x += 1;
    if (input.getKey(map_.left)) dir.x -= 1;
    if (input.getKey(map_.up)) dir.y += 1;
    if (input.getKey(map_.down)) dir.y -= 1;
    // Opposite keys cancel, so holding left and right together counts as no push and lifts the
    // finger.
    bool pushed = dir != Vec2(0);
    if (stickFinger_ < 0) {
        if (!pushed) return;
        stickFinger_ = newFinger();
        stickPos_ = map_.stickOrigin * screen;
        input.applySimulatedTouch(stickFinger_, TouchPhase::Began, stickPos_);
        return; // the drag starts next frame, from the press point
    }
    if (!pushed) {
        input.applySimulatedTouch(stickFinger_, TouchPhase::Ended, stickPos_);
        stickFinger_ = -1;
        return;
    }
    // The radius scales with height alone, so the drag has the same length in each direction. With
    // radius 0.1 on a 1920 by 1080 screen it is 108, and up with right gives about 76 on each axis
    // instead of 108. Normalising is valid because dir is not zero here.
    Vec2 target = map_.stickOrigin * screen + glm::normalize(dir) * (map_.stickRadius * screen.y);
    // Holding the same keys sends no repeated Moved.
    if (target != stickPos_) {
        stickPos_ = target;
        input.applySimulatedTouch(stickFinger_, TouchPhase::Moved, stickPos_);
    }
}

void DesktopFingers::stepLook(Input& input, Vec2 screen, bool locked) {
    if (!locked) {
        if (lookFinger_ >= 0) input.applySimulatedTouch(lookFinger_, TouchPhase::Ended, lookPos_);
        lookFinger_ = -1;
        return;
    }
    Vec2 motion = input.mouseDelta() * map_.lookSensitivity;
    // A still mouse leaves the finger down where it is.
    if (motion == Vec2(0)) return;
    if (lookFinger_ < 0) {
        lookFinger_ = newFinger();
        // The first motion only puts the finger down; its distance is not applied.
        lookPos_ = map_.lookOrigin * screen;
        input.applySimulatedTouch(lookFinger_, TouchPhase::Began, lookPos_);
        return;
    }
    // Tested before it is stored, so the finger lifts at its last point inside the area. With a
    // right edge at 1920, a finger at 1900 moved by 30 would reach 1930, so it ends at 1900 and
    // that motion is dropped.
    Vec2 next = lookPos_ + motion;
    Vec2 lo = map_.lookMin * screen, hi = map_.lookMax * screen;
    if (next.x < lo.x || next.y < lo.y || next.x > hi.x || next.y > hi.y) {
        // Out of the look area: lift the finger; the next motion puts it down at the origin again.
        input.applySimulatedTouch(lookFinger_, TouchPhase::Ended, lookPos_);
        lookFinger_ = -1;
        return;
    }
    lookPos_ = next;
    input.applySimulatedTouch(lookFinger_, TouchPhase::Moved, lookPos_);
}

void DesktopFingers::stepButtons(Input& input, bool locked) {
    // Releases come before presses and ignore locked, so a mouse button let go after the pointer
    // was freed still ends its touch. The index stays put after an erase because the next entry
    // slides into its place.
    for (size_t i = 0; i < held_.size();) {
        const DesktopKeyMap::Binding& b = map_.buttons[held_[i].binding];
        if (!bindingHeld(input, b)) {
            // Ends where the touch is now, or at (0, 0) if the input no longer has it.
            const Touch* t = input.findTouch(held_[i].finger);
            input.applySimulatedTouch(held_[i].finger, TouchPhase::Ended, t ? t->position : Vec2(0));
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < map_.buttons.size(); ++i) {
        const DesktopKeyMap::Binding& b = map_.buttons[i];
        MouseButton mb;
        // While the pointer is free the mouse is the interface's pointer, not a thumb.
        if (mouseButtonOf(b.key, mb) && !locked) continue;
        // True only for a fresh press, so a key held down does not add further fingers.
        if (!bindingPressed(input, b)) continue;
        const auto& locate = input.controlLocator();
        // Without a locator or a matching control the press is dropped. It is not retried while
        // the key stays down, even if the control appears later.
        std::optional<Vec2> at = locate ? locate(b.control) : std::nullopt;
        if (!at) {
            log::debug("no on-screen control \"{}\" for key \"{}\"", b.control, b.key);
            continue;
        }
        int finger = newFinger();
        input.applySimulatedTouch(finger, TouchPhase::Began, *at);
        // The finger is remembered with its binding's index so that the release loop can find the
        // key to watch.
        held_.push_back({i, finger});
    }
}

} // namespace qf
