/*
 * Passes each window event straight on to the device's input state, keeping nothing itself; only
 * button and phase numbers are translated on the way.
 */
#include "app/input_bridge.hpp"

#include "engine/input/input.hpp"

namespace qf {

void InputBridge::key(std::string_view name, bool down, bool repeat) {
    input_.feedKey(name, down, repeat);
}
void InputBridge::text(std::string_view utf8) {
    input_.feedText(utf8);
}
void InputBridge::mouseMotion(Vec2 position, Vec2 motion) {
    input_.feedMouseMotion(position, motion);
}
void InputBridge::mouseButton(int button, bool down) {
    // Any number other than 0 and 1 counts as the middle button.
    input_.feedMouseButton(button == 0   ? MouseButton::Left
                           : button == 1 ? MouseButton::Right
                                         : MouseButton::Middle,
                           down);
}
void InputBridge::mouseWheel(Vec2 delta) {
    input_.feedMouseWheel(delta);
}
void InputBridge::touch(int finger, int phase, Vec2 position) {
    // Phase 2, like every number not listed, becomes Canceled, so an unknown phase never starts or
    // moves a touch.
    TouchPhase p = phase == 0   ? TouchPhase::Began
                   : phase == 1 ? TouchPhase::Moved
                   : phase == 3 ? TouchPhase::Ended
                                : TouchPhase::Canceled;
    input_.feedTouch(finger, p, position);
}

} // namespace qf
