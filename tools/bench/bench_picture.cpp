/*
 * Opens the content and a window, then draws into that window and times it. Both open calls must
 * succeed first, since draw and blit dereference what Picture::open creates. A frame fills list_
 * from the device's interface, renders the world, whose overlay callback reads the same list_, and
 * then draws the screen's interface. Both timings end with finish, so they include the drawing
 * itself and not just its submission.
 */
#include "bench_picture.hpp"

#include "app/content_paths.hpp"
#include "engine/engine_types.hpp"
#include "engine/platform/window.hpp"
#include "engine/scene/device.hpp"
#include "engine/ui/event_system.hpp"
#include "game/game_types.hpp"

#include <chrono>
#include <cstdlib>

namespace qf::bench {

namespace {
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

bool Content::open(std::string& error) {
    // Types are registered before the library that takes the registry opens any content. On
    // failure the catalog stays null.
    registerEngineTypes(types);
    registerGameTypes(types);
    ContentPaths paths = findContent();
    assets = paths.assets;
    library = std::make_unique<ContentLibrary>(types, paths.content, std::vector<std::string>{paths.assets});
    if (!library->open(error)) return false;
    catalog = std::make_unique<SceneFileCatalog>(*library);
    return true;
}

// Defaulted here because the header only declares Window, and a unique_ptr needs the complete type
// to delete it.
Picture::Picture() = default;
Picture::~Picture() = default;

bool Picture::open(int width, int height, std::string& error) {
    width_ = width, height_ = height;
    const char* display = std::getenv("DISPLAY");
    WindowConfig config{.width = width, .height = height, .offscreen = !display || !*display};
    window_ = Window::open(config, error);
    // Each step runs only if the one before it succeeded, so the single null check below catches a
    // failure of any of the three.
    graphics_ = window_ ? Graphics::create(error) : nullptr;
    interface_ = graphics_ ? InterfaceDrawer::create(error) : nullptr;
    if (!interface_) return false;
    graphics_->setDynamicResolution(false);
    // The callback holds this, so the Picture must stay at the same address while graphics_ can
    // call it.
    graphics_->setWorldOverlay(
        [this](const Mat4& viewProjection) { interface_->drawWorld(list_, viewProjection); });
    return true;
}

void Picture::finish() {
    // Reading a pixel back waits for every draw before it.
    (void)Graphics::readPixels(width_ / 2, height_ / 2, 1, 1);
}

double Picture::draw(Device& device) {
    DeviceScope scope(device);
    const auto start = std::chrono::steady_clock::now();
    window_->pollEvents();
    list_ = {};
    EventSystem::of(device).buildDrawList(list_);
    graphics_->render(device, width_, height_);
    interface_->draw(list_, width_, height_);
    finish();
    // Taken before present, so time spent showing the picture is left out.
    const double ms = msSince(start);
    window_->present();
    return ms;
}

double Picture::blit(const std::string& image) {
    DrawList list;
    list.textures = {"", "", image};
    DrawCanvas canvas;
    DrawQuad quad;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    quad.v[0] = {{0, 0}, {0, 1}, Vec4(1)};
    quad.v[1] = {{0, h}, {0, 0}, Vec4(1)};
    quad.v[2] = {{w, h}, {1, 0}, Vec4(1)};
    quad.v[3] = {{w, 0}, {1, 1}, Vec4(1)};
    quad.texture = 2;
    canvas.quads.push_back(quad);
    list.canvases.push_back(canvas);
    // Earlier drawing is waited for before the clock starts, or its cost would be charged to this
    // quad.
    finish();
    const auto start = std::chrono::steady_clock::now();
    interface_->draw(list, width_, height_);
    finish();
    return msSince(start);
}

} // namespace qf::bench
