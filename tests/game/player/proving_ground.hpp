#pragma once
// The real content with its baked assets, and a device's scene made the proving ground with the
// desktop key map standing in for the fingers.

#include "engine/input/desktop_fingers.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"

#include <memory>
#include <string>

namespace qf {
class Device;
}

namespace qf::test {

struct ProvingGround {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<SceneFileCatalog> catalog;
    DesktopKeyMap keys;

    /// Reads the content named by QUILLFEN_CONTENT; false with the reason when it cannot.
    bool open(std::string& error);
    /// Makes the device's scene the proving ground (or another shipped scene), at a 1280 x 720
    /// screen.
    bool build(Device& device, std::string& error, const std::string& scene = "Ground");
};

} // namespace qf::test
