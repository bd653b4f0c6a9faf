// The game: options, the wiring of one device, and the frame loop.

#include "app/content_paths.hpp"
#include "app/input_bridge.hpp"
#include "app/online_session.hpp"
#include "app/options.hpp"
#include "app/phone_device.hpp"
#include "app/regions.hpp"
#include "app/server_address.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/engine_types.hpp"
#include "engine/input/desktop_fingers.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/interface_drawer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/permission_prompt.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/frontend/online_play.hpp"
#include "game/frontend/settings_controls.hpp"
#include "game/game_types.hpp"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

namespace {

std::atomic<bool> gStop{false}; // set by SIGINT and SIGTERM; read by the loop

void onSignal(int) {
    gStop = true;
}

} // namespace

int main(int argc, char** argv) {
    const qf::ParsedOptions parsed = qf::parseOptions(argc, argv);
    if (parsed.exit) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const qf::Options& options = parsed.options;
    qf::log::setLevel(options.logLevel);

    const std::string settingsPath =
        options.settingsPath.empty() ? qf::defaultSettingsPath() : options.settingsPath;
    std::unique_ptr<qf::SettingsFile> settingsFile;
    if (settingsPath.empty()) {
        qf::log::warning("no configuration folder: settings are kept for this run only");
        settingsFile = std::make_unique<qf::MemorySettingsFile>();
    } else {
        settingsFile = std::make_unique<qf::DiskSettingsFile>(settingsPath);
    }
    qf::log::debug("settings file: {}", settingsPath);

    qf::TypeRegistry types;
    qf::registerEngineTypes(types);
    qf::registerGameTypes(types);
    qf::ContentPaths paths = qf::findContent();
    qf::ContentLibrary library(types, paths.content, {paths.assets});
    std::string error;
    if (!library.open(error)) {
        qf::log::error("{}", error);
        return 1;
    }
    qf::SceneFileCatalog catalog(library);

    qf::OnlineConfig online;
    if (!options.offline) {
        if (!qf::loadRegionTable(paths.content + "/data/regions.yaml", "content/data/regions.yaml",
                                 online.client.regions, error)) {
            qf::log::error("{}", error);
            return 1;
        }
        if (!options.serverHost.empty()) {
            const auto port =
                static_cast<uint16_t>(options.serverPort ? options.serverPort : qf::kDefaultServerPort);
            for (auto& [code, address] : online.client.regions)
                address = {options.serverHost, port};
        }
    }

    // The picture: the window and its drawer exist before the device and go after it.
    qf::WindowConfig windowConfig;
    if (options.width > 0 && options.height > 0) {
        windowConfig.width = options.width;
        windowConfig.height = options.height;
    }
    windowConfig.fullscreen = options.fullscreen;
    std::unique_ptr<qf::Window> window = qf::Window::open(windowConfig, error);
    if (!window) {
        qf::log::error("{}", error);
        return 1;
    }
    std::unique_ptr<qf::Graphics> graphics = qf::Graphics::create(error);
    std::unique_ptr<qf::InterfaceDrawer> interfaceDrawer =
        graphics ? qf::InterfaceDrawer::create(error) : nullptr;
    if (!graphics || !interfaceDrawer) {
        qf::log::error("{}", error);
        return 1;
    }

    qf::SystemClock clock;
    uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    qf::Device device(qf::DeviceConfig{&clock, seed, &catalog, settingsFile.get(), "quillfen"});
    qf::AudioService::of(device).setOutput(qf::AudioDevice::open());
    // Avatars and other copies are made from the content's templates.
    qf::setTemplateSource(device, &library);

    std::string first = options.scene.empty() ? catalog.nameAt(0) : options.scene;
    if (first.empty() || catalog.indexOf(first) < 0) {
        qf::log::error("no scene \"{}\" in content/scenes/build.yaml", first);
        return 1;
    }
    // Build the first scene now, so that a mistake in it stops the start with its file and line.
    {
        qf::DeviceScope scope(device);
        qf::SaveLoad::state().developer = options.developer;
        // A scene named on the command line skips the splash, which reads the stored language.
        const int language = device.settings().getInt("idioma", 0);
        qf::SaveLoad::state().idioma = language >= 0 && language < qf::kLanguages ? language : 0;
        qf::Scene& scene = device.resetScene(first, catalog.indexOf(first));
        if (!catalog.build(scene, error)) {
            qf::log::error("{}", error);
            return 1;
        }
    }
    qf::log::info("scene \"{}\" loaded", first);

    // A scene named on the command line plays online from its start: this device's transport and
    // room client. From the splash the game stays off the network until its menu goes online; the
    // session is opened then, and the menu leads it.
    std::unique_ptr<qf::OnlineSession> session;
    if (!options.offline && !options.scene.empty()) {
        online.client.region = std::string(qf::regionCode(device.settings().getInt("region", 0)));
        online.name = device.settings().getString("nombre");
        if (online.name.empty()) online.name = "player";
        session = std::make_unique<qf::OnlineSession>(device, std::move(online));
        if (qf::RoomClient* client = session->client()) client->useContent(library);
    } else if (!options.offline) {
        online.forMenu = true;
        device.local<qf::OnlinePlay>().connect = [&](const std::string& region) -> qf::RoomClient* {
            if (!session) {
                session = std::make_unique<qf::OnlineSession>(device, online);
                if (qf::RoomClient* client = session->client()) client->useContent(library);
            }
            session->connectTo(region);
            return session->client();
        };
    }

    // Input: real fingers with --touch (the mouse standing in for one), else the desktop's keys and
    // mouse standing in for two thumbs, from the key map in the content.
    qf::Input& input = qf::Input::of(device);
    qf::DesktopKeyMap keyMap;
    if (options.touch) {
        if (!qf::actAsPhone(device, library)) return 1;
    } else if (qf::loadDesktopKeyMap(paths.content + "/input/desktop.yaml", keyMap, error)) {
        input.useDesktopFingers(&keyMap);
    } else {
        qf::log::error("{}", error);
        return 1;
    }
    qf::InputBridge bridge(input);
    qf::aimPointersAlongView(device);

    device.app().setScreenSize(window->width(), window->height());
    if (options.quality) device.app().setQualityLevel(*options.quality);
    // The work of a frame, from its start to the picture shown: the wait for the frame-rate cap
    // after it would hide from the dynamic resolution how much room there is.
    double frameStart = clock.now();
    device.addFrameBeginHook([&] {
        frameStart = clock.now();
        if (!window->pollEvents(&bridge)) device.app().quit();
        window->setPointerCaptured(!options.touch && input.cursorLocked());
        device.app().setScreenSize(window->width(), window->height());
    });
    qf::DrawList drawList;
    // World canvases are drawn into the 3D picture, behind what stands in front of them; the
    // screen's over the finished picture, at the window's own size.
    graphics->setWorldOverlay(
        [&](const qf::Mat4& viewProjection) { interfaceDrawer->drawWorld(drawList, viewProjection); });
    device.addFrameEndHook([&] {
        drawList = {};
        qf::EventSystem::of(device).buildDrawList(drawList);
        graphics->render(device, window->width(), window->height());
        interfaceDrawer->draw(drawList, window->width(), window->height());
        window->present();
        graphics->reportFrameTime(static_cast<float>(clock.now() - frameStart));
    });

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop && !device.app().quitRequested()) {
        double start = clock.now();
        device.frame();
        int fps = device.app().targetFrameRate() > 0 ? device.app().targetFrameRate() : 60;
        double rest = 1.0 / fps - (clock.now() - start);
        if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    }
    return 0;
}
