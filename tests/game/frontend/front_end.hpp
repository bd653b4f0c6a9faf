#pragma once
// The front end as shipped, run on one device from its first scene and driven through touches on
// its real interface: the splash, the menu, the loading scene and a level. Its stored settings
// outlive the device, so a restart starts a new run over the same installation.

#include "engine/base/clock.hpp"
#include "engine/input/desktop_fingers.hpp"
#include "engine/platform/settings_file.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qf {
class Device;
class Object;
} // namespace qf

namespace qf::test {

/// The alpha an interface element is drawn with: its colour's, times every group above it.
float shownAlpha(const Object& o);

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();

    /// Reads the content named by QUILLFEN_CONTENT; false with the reason when it cannot.
    bool open(std::string& error);
    /// A new run: a new device over the same stored settings, in `firstScene` (the first scene
    /// of the build list when empty), at a `width` x `height` screen.
    bool start(std::string& error, int width = 1280, int height = 720);
    /// Ends the run (its settings are written) and starts a new one.
    bool restart(std::string& error);

    Device& device() { return *device_; }
    const std::string& sceneName() const;
    /// Frames of `dt` seconds for `seconds`.
    void run(double seconds, float dt = 1.0f / 30);
    /// Runs until the active scene is `name`, for at most `seconds`; whether it got there.
    bool runUntilScene(const std::string& name, double seconds = 30);
    /// The object at `path` of the active scene (it throws when there is none).
    Object& at(const std::string& path);
    /// A finger down and up at the middle of the interface element at `path`, one frame each.
    void tap(const std::string& path);
    /// A finger down and up at a screen point.
    void tapAt(float x, float y);
    /// The mouse's left button down and up at a screen point, as a desktop player clicks.
    void clickAt(float x, float y);

    /// Whether a house card (an ad) covers the screen.
    bool cardUp();
    /// Closes the house card that is up as a player does: goes on past an app-open card, closes
    /// any other (a rewarded one early, without its reward). Whether one was up.
    bool closeCard();
    /// Answers the consent questions of a first start in the menu, as a player who consents:
    /// the ads service's form, then the game's own dialog.
    static void acceptConsent(FrontEnd& fe);

    /// Where a run starts; empty for the build list's first scene, as the game does.
    std::string firstScene;

    /// How a first start gets past the consent questions of the menu.
    std::function<void(FrontEnd&)> consent = acceptConsent;

    /// The stored settings as the next run will read them.
    MemorySettingsFile& settings() { return settings_; }

private:
    TypeRegistry types_;
    std::unique_ptr<ContentLibrary> library_;
    std::unique_ptr<SceneFileCatalog> catalog_;
    MemorySettingsFile settings_;
    ManualClock clock_;
    std::unique_ptr<Device> device_;
    int width_ = 1280, height_ = 720;
    int finger_ = 0;
};

} // namespace qf::test
