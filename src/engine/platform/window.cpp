/*
 * Opens an SDL window with an OpenGL ES context and translates SDL events into WindowInput calls.
 * Window::open does the setup that can fail and returns a Window only after the context has
 * reported version 3 or newer. Impl owns the SDL objects, so dropping it at any stage undoes what
 * was set up. width_ and height_ hold the drawable size in pixels; readSize refreshes them and
 * raises resized_, which stands until the next pollEvents begins. SDL expects events to be polled
 * on the thread that started video.
 */
#include "engine/platform/window.hpp"

#include "engine/base/log.hpp"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qf {

// Create it only after SDL_InitSubSystem has succeeded, because the destructor gives that start
// back unconditionally. The order is fixed: the context goes before its window, and both before
// the video subsystem. The null checks cover an open that stopped halfway.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool captured = false;
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

// Reads "3.0" or "3.2" from a version string such as "OpenGL ES 3.2 Mesa 22.3.6".
bool atLeastEs3(const char* version) {
    if (!version) return false;
    const char* p = std::strstr(version, "OpenGL ES ");
    if (!p) return false;
    // Skips the ten characters of "OpenGL ES "; atoi then stops at the dot, so "3.2 Mesa" gives 3.
    return std::atoi(p + 10) >= 3;
}

} // namespace

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
    if (config.width <= 0 || config.height <= 0) {
        error = "window size must be positive";
        return nullptr;
    }
    // Pins the context to exactly what phones have, so nothing above it creeps in.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    // Unlike the call above, this replaces a value already in the environment. It has to run
    // before video starts, since SDL chooses its driver then.
    if (config.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that draw nowhere; a game nobody can see is no game,
    // unless such a driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool drawsNowhere =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!config.offscreen && drawsNowhere && !std::getenv("SDL_VIDEODRIVER")) {
        // Done by hand because no Impl exists yet to do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display: set DISPLAY or WAYLAND_DISPLAY to a running display";
        return nullptr;
    }
    // From here on an early return cleans up through the destructor of Impl.
    auto impl = std::make_unique<Impl>();
    // SDL applies these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high-DPI allowed, the drawable area can have more pixels than the window has units,
    // which is why sizes are read back and not taken from the config.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.width, config.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        error = std::string("no OpenGL ES 3.0: ") + SDL_GetError();
        return nullptr;
    }
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time through SDL, so this code needs no direct link to a GL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* version =
        getString ? reinterpret_cast<const char*>(getString(0x1F02 /*GL_VERSION*/)) : nullptr;
    // Asking for ES 3.0 does not prove it was granted; the version string of the context itself
    // decides.
    if (!atLeastEs3(version)) {
        error = std::string("no OpenGL ES 3.0: the context is ") + (version ? version : "unknown");
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0);
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> w(new Window(std::move(impl)));
    w->fullscreen_ = config.fullscreen;
    w->readSize();
    // readSize has just seen a change from 0x0; clearing the flag keeps the first size from being
    // reported as a resize.
    w->resized_ = false;
    log::debug("window {}x{} on {} ({})", w->width_, w->height_, w->driver(), version);
    return w;
}

Window::Window(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl)) {}

Window::~Window() = default;

void Window::readSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    if (w != width_ || h != height_) resized_ = true;
    width_ = w;
    height_ = h;
}

void Window::setFullscreen(bool on) {
    // SDL returns 0 on success; after a failure fullscreen_ keeps describing the mode the window
    // is really in.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    readSize();
}

void Window::setSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(impl_->window, width, height);
    readSize();
}

bool Window::pollEvents(WindowInput* input) {
    resized_ = false;
    // A close request does not end the loop, so events queued behind it are still delivered.
    bool open = true;
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(impl_->window, &windowW, &windowH);
    // Window coordinates to drawable pixels from the bottom left (they differ on dense screens).
    float sx = static_cast<float>(width_) / static_cast<float>(std::max(1, windowW));
    // Example: a 1280x720 window with a 2560x1440 drawable has both scales at 2, and the point
    // (100, 200) from the top left becomes (200, 1440 - 400) = (200, 1040). The scales use the
    // size from the last readSize and stay the same for the whole batch; the lower bound of 1
    // avoids dividing by zero.
    float sy = static_cast<float>(height_) / static_cast<float>(std::max(1, windowH));
    auto toPixels = [&](float x, float y) { return Vec2(x * sx, static_cast<float>(height_) - y * sy); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // Without a receiver the queue is still emptied and close requests are still noticed.
        if (!input) continue;
        switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL promises this name only until the next SDL_GetKeyName call, so a receiver that
            // keeps it must copy it. The same goes for the text below, which lives in `e`.
            input->key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_TEXTINPUT:
            input->text(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break; // fingers come as fingers
            input->mouseMotion(
                toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                Vec2(static_cast<float>(e.motion.xrel) * sx, -static_cast<float>(e.motion.yrel) * sy));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Buttons other than left and right, including extra ones, are reported as 2.
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            input->mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            input->mouseWheel(Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 3;
            // SDL gives finger positions as fractions from the top left, so they scale by the
            // drawable size and not by sx and sy. On a height of 720, y = 0.25 becomes 540.
            Vec2 p(e.tfinger.x * static_cast<float>(width_), (1 - e.tfinger.y) * static_cast<float>(height_));
            // The mask keeps the low 31 bits of SDL's 64-bit id, so the number passed on is never
            // negative.
            input->touch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
            break;
        }
        default:
            break;
        }
    }
    readSize();
    return open;
}

void Window::setPointerCaptured(bool captured) {
    if (impl_->captured == captured) return;
    impl_->captured = captured;
    SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

void Window::present() {
    SDL_GL_SwapWindow(impl_->window);
}

std::string Window::driver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    // Building a std::string from a null pointer is undefined, so no driver becomes an empty name.
    return d ? d : "";
}

} // namespace qf
