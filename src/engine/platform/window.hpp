#pragma once
// The game's window and its OpenGL ES 3.0 context, or an off-screen context for tests and tools.

#include "engine/base/math.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qf {

/// Where the window's input goes, in plain terms: positions are pixels of the drawable area from
/// the bottom left, keys go by name ("W", "Space", "Left Shift"), mouse buttons 0 left, 1 right,
/// 2 middle, touch phases 0 began, 1 moved, 3 ended, 4 cancelled.
class WindowInput {
public:
    virtual ~WindowInput() = default;
    virtual void key(std::string_view name, bool down, bool repeat) = 0;
    virtual void text(std::string_view utf8) = 0;
    virtual void mouseMotion(Vec2 position, Vec2 motion) = 0;
    virtual void mouseButton(int button, bool down) = 0;
    virtual void mouseWheel(Vec2 delta) = 0;
    virtual void touch(int finger, int phase, Vec2 position) = 0;
};

struct WindowConfig {
    std::string title = "Quillfen";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    /// No visible window: draws go to a hidden surface (tests, tools, machines without a display).
    bool offscreen = false;
    /// Depth bits asked for; without asking, off-screen contexts get 16.
    int depthBits = 24;
};

/// One window with a current OpenGL ES 3.0 context; made with `open`, closed with the object.
class Window {
public:
    /// Opens the window and makes its context current; none with `error` set to one line saying
    /// why (no display, no OpenGL ES 3).
    static std::unique_ptr<Window> open(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the drawable area in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void setSize(int width, int height);

    /// Handles window events; false once the player asked to close the window. Size changes are
    /// read into width() and height(), and `resized()` tells whether one happened.
    bool pollEvents(WindowInput* input = nullptr);
    /// Captures the pointer: hidden, held in the window, reporting motion only.
    void setPointerCaptured(bool captured);
    bool resized() const { return resized_; }
    /// Shows what was drawn. Vertical sync is off: the frame loop paces itself.
    void present();
    /// The video driver in use ("x11", "wayland", "offscreen"…).
    std::string driver() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    void readSize();
    std::unique_ptr<Impl> impl_;
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    bool resized_ = false;
};

} // namespace qf
