#pragma once
// What the player does with fingers, mouse and keyboard, as one device sees it this frame.
//
// The platform layer (or a test) feeds plain events at any time; they take effect at the start of
// the next frame, before any component runs. Screen positions are pixels from the bottom left.
//
//   auto& in = Input::of(device);
//   in.feedKey("W", true);
//   ... next frame: in.getKey("w") is true, in.getKeyDown("W") only in that first frame.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

class Device;
struct DesktopKeyMap;
class DesktopFingers;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0};
    Vec2 pressPosition{0};
    TouchPhase phase = TouchPhase::Began;
    /// Made by the desktop stand-in or by the mouse acting as a finger, not by a real touch.
    bool simulated = false;
};

/// The mouse buttons by number.
enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

/// A key name in the form keys are compared in: names ignore case.
std::string keyName(std::string_view name);

/// This device's input state, on a kept object of its own (made on first use).
class Input : public Component {
public:
    /// Finger ids the desktop stand-in uses start here, clear of real ones and of the mouse's.
    static constexpr int kFirstSimulatedFinger = 10;
    /// The finger id the mouse takes when it acts as a finger.
    static constexpr int kMouseFinger = 0;

    static Input& of(Device& device);
    Input();
    ~Input() override;

    // --- events --------------------------------------------------------------------------
    void feedTouch(int fingerId, TouchPhase phase, Vec2 position);
    /// `motion` is the relative move, which keeps coming while the pointer is captured.
    void feedMouseMotion(Vec2 position, Vec2 motion);
    void feedMouseButton(MouseButton button, bool down);
    void feedMouseWheel(Vec2 delta);
    /// Keys go by name ("W", "Space", "Return", "Left Shift"); names ignore case. A repeat is
    /// seen only by a text field.
    void feedKey(std::string_view name, bool down, bool repeat = false);
    void feedText(std::string_view utf8);

    // --- what game code reads ------------------------------------------------------------
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const Touch* findTouch(int fingerId) const;

    Vec2 mousePosition() const { return mousePosition_; }
    /// The mouse's relative move this frame, in pixels (y up).
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScrollDelta() const { return wheel_; }
    bool getMouseButton(MouseButton b) const;
    bool getMouseButtonDown(MouseButton b) const;
    bool getMouseButtonUp(MouseButton b) const;

    /// Keys, unless a text field holds the keyboard: then these see nothing, and keys pressed
    /// meanwhile stay unseen until they are let go.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool anyKeyDown() const;
    /// The text typed this frame (UTF-8), or "" while a field holds the keyboard.
    const std::string& inputString() const;

    // --- the keyboard for a text field -------------------------------------------------------
    void claimKeyboard(const void* owner);
    void releaseKeyboard(const void* owner);
    bool keyboardClaimed() const { return keyboardOwner_ != nullptr; }
    const void* keyboardOwner() const { return keyboardOwner_; }
    /// Keys pressed this frame, repeats included, lower case, in order.
    const std::vector<std::string>& keysPressedThisFrame() const { return pressedWithRepeats_; }
    const std::string& textThisFrame() const { return text_; }

    // --- the pointer and the desktop stand-in ---------------------------------------------
    /// The mouse also acts as finger kMouseFinger (a touch device driven by a mouse).
    void setMouseActsAsFinger(bool on) { mouseAsFinger_ = on; }
    bool mouseActsAsFinger() const { return mouseAsFinger_; }
    /// Keys and the mouse stand in for two thumbs (see DesktopKeyMap). None turns it off.
    void useDesktopFingers(const DesktopKeyMap* map);
    bool desktopFingersOn() const { return fingers_ != nullptr; }
    /// Where the on-screen control of this name is, in screen pixels; the interface provides it.
    using ControlLocator = std::function<std::optional<Vec2>(std::string_view name)>;
    void setControlLocator(ControlLocator locator) { locator_ = std::move(locator); }
    const ControlLocator& controlLocator() const { return locator_; }
    /// Whether an interface element lies under a screen point; the interface provides it.
    using OverInterface = std::function<bool(Vec2 screenPoint)>;
    void setOverInterface(OverInterface test) { overInterface_ = std::move(test); }
    const OverInterface& overInterface() const { return overInterface_; }

    /// Menus and puzzles ask for the pointer while they show; any request frees it.
    void requestPointer(const void* who);
    void releasePointer(const void* who);
    bool pointerRequested() const { return !pointerRequests_.empty(); }
    /// The player's own choice (the free key, a click into the game view).
    void setPointerCaptured(bool captured) { captured_ = captured; }
    /// True while the stand-in holds the mouse for looking; the platform hides and locks the cursor.
    bool cursorLocked() const;

    /// Internal: the frame start. Called by the device's frame-begin hook.
    void beginFrame(Vec2 screenSize);
    /// Internal, for the stand-in: puts a simulated finger through a phase now.
    void applySimulatedTouch(int fingerId, TouchPhase phase, Vec2 position);

private:
    struct Pending;
    struct KeyState {
        std::string name; // lower case
        bool held = false, down = false, up = false;
        bool swallowed = false; // pressed while a field held the keyboard
    };
    void applyTouch(int fingerId, TouchPhase phase, Vec2 position, bool simulated, bool& deferred);
    bool applyKey(const std::string& name, bool down, bool repeat);
    const KeyState* key(std::string_view name) const;
    KeyState& keyState(const std::string& lowerName);

    std::vector<Pending> pending_;
    std::vector<Touch> touches_;
    std::vector<KeyState> keys_;
    std::vector<std::string> pressedWithRepeats_;
    std::string text_;
    Vec2 mousePosition_{0}, mouseDelta_{0}, wheel_{0};
    bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    bool mouseAsFinger_ = false;
    const void* keyboardOwner_ = nullptr;
    std::vector<const void*> pointerRequests_;
    bool captured_ = true;
    std::unique_ptr<DesktopFingers> fingers_;
    ControlLocator locator_;
    OverInterface overInterface_;
};

std::string_view touchPhaseName(TouchPhase phase);

} // namespace qf
