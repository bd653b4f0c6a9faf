/*
 * Implements the window's input interface over a device's Input, so that the code polling the
 * window needs to know only that interface.
 */
#pragma once
// Hands the window's input to a device's input state.

#include "engine/platform/window.hpp"

namespace qf {

class Input;

class InputBridge final : public WindowInput {
public:
    explicit InputBridge(Input& input)
        : input_(input) {}
    void key(std::string_view name, bool down, bool repeat) override;
    void text(std::string_view utf8) override;
    void mouseMotion(Vec2 position, Vec2 motion) override;
    void mouseButton(int button, bool down) override;
    void mouseWheel(Vec2 delta) override;
    void touch(int finger, int phase, Vec2 position) override;

private:
    // Not owned: the Input must outlive the bridge.
    Input& input_;
};

} // namespace qf
