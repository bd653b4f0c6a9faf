#pragma once
// What the benchmark modes that draw share: the shipped content with every type registered, and
// a window of the game's size drawn as the game draws it (the 3D picture, world canvases, the
// screen's interface), timed to the finished picture.

#include "engine/render/graphics.hpp"
#include "engine/render/interface_drawer.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/draw_list.hpp"

#include <memory>
#include <string>

namespace qf {
class Device;
class Window;
} // namespace qf

namespace qf::bench {

struct Content {
    TypeRegistry types;
    std::string assets; // the build's baked assets
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<SceneFileCatalog> catalog;
    /// Found as the game finds it (QUILLFEN_CONTENT, else beside the build folder).
    bool open(std::string& error);
};

class Picture {
public:
    Picture();
    ~Picture();
    /// A window on the display when there is one, else off screen; the picture at full size
    /// (no dynamic resolution).
    bool open(int width, int height, std::string& error);
    /// Draws the device's frame, waits for it to be finished and shows it: its milliseconds.
    double draw(Device& device);
    /// One quad over the whole window with a texture read from `image`, waited for: its
    /// milliseconds. The yardstick of what a pixel costs on this machine.
    double blit(const std::string& image);
    Graphics& graphics() { return *graphics_; }

private:
    void finish();

    int width_ = 0, height_ = 0;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<InterfaceDrawer> interface_;
    DrawList list_;
};

} // namespace qf::bench
