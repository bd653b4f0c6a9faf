/*
 * Opens the content folder named by an environment variable and builds its scenes on a device.
 * open has to succeed before build, which uses the library, catalog and key map that it fills.
 * Both setTemplateSource and useDesktopFingers receive plain pointers into this struct, so it has
 * to outlive the device's use of them.
 */
#include "game/player/proving_ground.hpp"

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "game/core/templates.hpp"
#include "game/game_types.hpp"

#include <cstdlib>
#include <vector>

namespace qf::test {

bool ProvingGround::open(std::string& error) {
    const char* content = std::getenv("QUILLFEN_CONTENT");
    if (!content) {
        error = "QUILLFEN_CONTENT is not set";
        return false;
    }
    registerEngineTypes(types);
    registerGameTypes(types);
    library = std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
    if (!library->open(error)) return false;
    catalog = std::make_unique<SceneFileCatalog>(*library);
    return loadDesktopKeyMap(std::string(content) + "/input/desktop.yaml", keys, error);
}

bool ProvingGround::build(Device& device, std::string& error, const std::string& name) {
    // The scope covers the template source, input and scene calls, so they all run for this
    // device.
    DeviceScope scope(device);
    setTemplateSource(device, library.get());
    device.app().setScreenSize(1280, 720);
    Input::of(device).useDesktopFingers(&keys);
    Scene& scene = device.resetScene(name, catalog->indexOf(name));
    return catalog->build(scene, error);
}

} // namespace qf::test
