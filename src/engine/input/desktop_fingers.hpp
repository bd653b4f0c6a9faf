#pragma once
// The desktop's stand-in for two thumbs: keys and the mouse become simulated fingers, so the
// on-screen controls made for a touch screen work unchanged. The key map is content.
//
// WASD drags a stick finger from a point in the stick's area; the captured mouse drags a look
// finger in the look area; keys and mouse buttons press on-screen controls by name; one key frees
// the pointer, and any pointer request (menus, puzzles) frees it too.

#include "engine/base/math.hpp"

#include <string>
#include <vector>

namespace qf {

class Input;

/// The key map of the desktop stand-in; fractions are of the screen's width and height.
struct DesktopKeyMap {
    struct Binding {
        std::string key;     // a key name, or "Mouse Left", "Mouse Right", "Mouse Middle"
        std::string control; // the on-screen control's object name
    };
    std::string up = "w", down = "s", left = "a", right = "d";
    Vec2 stickOrigin{0.15f, 0.25f};
    float stickRadius = 0.1f; // of the screen height
    Vec2 lookOrigin{0.75f, 0.5f};
    Vec2 lookMin{0.5f, 0.0f}, lookMax{1.0f, 1.0f};
    float lookSensitivity = 1;
    std::string freePointerKey = "escape";
    std::vector<Binding> buttons;
};

/// Reads a key map from YAML text; false with "file:line: message" in `error`.
bool parseDesktopKeyMap(std::string_view text, const std::string& fileName, DesktopKeyMap& out,
                        std::string& error);
bool loadDesktopKeyMap(const std::string& path, DesktopKeyMap& out, std::string& error);

/// Runs the key map each frame start, after the real events are in.
class DesktopFingers {
public:
    explicit DesktopFingers(const DesktopKeyMap& map);
    void step(Input& input, Vec2 screenSize);

private:
    struct Held {
        size_t binding;
        int finger;
    };
    bool bindingHeld(const Input& input, const DesktopKeyMap::Binding& b) const;
    bool bindingPressed(const Input& input, const DesktopKeyMap::Binding& b) const;
    int newFinger();
    void stepStick(Input& input, Vec2 screen);
    void stepLook(Input& input, Vec2 screen, bool locked);
    void stepButtons(Input& input, bool locked);

    DesktopKeyMap map_;
    int stickFinger_ = -1, lookFinger_ = -1;
    Vec2 stickPos_{0}, lookPos_{0};
    std::vector<Held> held_;
    int nextFinger_;
};

} // namespace qf
