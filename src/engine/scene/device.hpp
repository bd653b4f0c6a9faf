#pragma once
// One running copy of the game: its scenes, clock, random source, time and the frame loop.
// Several devices run side by side in one process; what game code reaches as a single instance
// belongs to the device whose frame is running (Device::current()).

#include "engine/base/random.hpp"
#include "engine/scene/scene.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace qf {

class Clock;
class SettingsFile;
class SettingsStore;
class Application;
struct RoutineTask;

/// Time as game code sees it during a frame.
struct Time {
    static constexpr float kPhysicsStep = 0.02f;
    static constexpr float kMaxFrame = 1.0f / 3.0f;

    double time = 0;         // game time, scaled
    float deltaTime = 0;     // this frame's game time (kPhysicsStep inside a physics step)
    double unscaledTime = 0; // frame time, unscaled
    float unscaledDeltaTime = 0;
    double realtime = 0; // seconds of the clock since the device started
    float timeScale = 1;
    int64_t frameCount = 0;
    int64_t physicsStepCount = 0;
    double physicsTime = 0;
    bool inPhysicsStep = false;
};

/// Builds scenes by name or build index (the scene-file loader is one; tests make their own).
class SceneCatalog {
public:
    virtual ~SceneCatalog() = default;
    virtual int count() const = 0;
    /// The name at a build index, or "" when there is none.
    virtual std::string nameAt(int index) const = 0;
    /// The build index of a name, or -1.
    virtual int indexOf(std::string_view name) const = 0;
    /// Slow work that can be done ahead of activation (reading and checking files).
    virtual bool prepare(std::string_view name, std::string& error) = 0;
    /// Fills an empty scene. The objects are made inactive and activated by the device after.
    virtual bool build(Scene& scene, std::string& error) = 0;
};

/// A scene loading in the background. Progress stops at 0.9 until activation is allowed.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class Device;
    std::string name_;
    float progress_ = 0;
    bool prepared_ = false;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

struct DeviceConfig {
    Clock* clock = nullptr; // required
    uint64_t seed = 1;
    SceneCatalog* catalog = nullptr;
    SettingsFile* settings = nullptr; // where stored settings live; none keeps them in memory
    std::string label = "device";     // for logs
};

class Device {
public:
    explicit Device(DeviceConfig config);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    /// The device whose frame (or build, or test scope) is running on this thread.
    static Device* current();

    const std::string& label() const { return config_.label; }
    Clock& clock() const { return *config_.clock; }
    Random& random() { return random_; }
    const Time& time() const { return time_; }
    /// The time scale lives with the application services; this is a shorthand.
    void setTimeScale(float scale);
    SettingsStore& settings() { return *settings_; }
    Application& app() { return *app_; }
    HandleTable& handles() { return handles_; }

    /// The active scene, and the scene of objects kept across loads.
    Scene& scene() { return *scene_; }
    Scene& keptScene() { return *kept_; }
    /// Keeps a root object (and its children) across scene loads.
    void keep(Object& object);

    // --- scene loading ---------------------------------------------------------------------
    SceneCatalog* catalog() const { return config_.catalog; }
    /// Loads by name or build index at the start of the next frame. False for an unknown scene.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    /// Loads in the background; the switch happens once `allowSceneActivation` is set.
    std::shared_ptr<SceneLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    /// Replaces the active scene at once with a fresh empty one (tests, tools).
    Scene& resetScene(std::string name = "Untitled", int buildIndex = -1);

    // --- the frame ------------------------------------------------------------------------
    /// Runs one frame with the time the clock moved since the last one (capped at 1/3 s).
    void frame();
    /// Runs one frame of exactly `dt` real seconds, whatever the clock says.
    void frameWith(float dt);
    /// Called first in every frame: network messages and input.
    void addFrameBeginHook(std::function<void()> hook) { beginHooks_.push_back(std::move(hook)); }
    /// Called last in every frame: drawing, stored settings.
    void addFrameEndHook(std::function<void()> hook) { endHooks_.push_back(std::move(hook)); }

    // --- per-device single instances -------------------------------------------------------
    /// The slot for the one T of this device (`ManageGame::mg()` reads one).
    template <typename T>
    Ref<T>& instance() {
        return reinterpret_cast<Ref<T>&>(instanceSlot(std::type_index(typeid(T))));
    }

    /// A plain value kept per device, made on first use (the run's state, for instance).
    template <typename T>
    T& local() {
        for (auto& [type, box] : locals_)
            if (type == std::type_index(typeid(T))) return static_cast<Box<T>&>(*box).value;
        auto made = std::make_unique<Box<T>>();
        T& ref = made->value;
        locals_.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }

    /// Internal: the routine scheduler and the per-step lists live here so that objects can move
    /// between scenes.
    struct Internals;
    Internals& internals() { return *internals_; }

private:
    friend class Component;
    friend class Object;
    friend class Scene;
    struct BoxBase {
        virtual ~BoxBase() = default;
    };
    template <typename T>
    struct Box final : BoxBase {
        T value{};
    };
    std::vector<std::pair<std::type_index, std::unique_ptr<BoxBase>>> locals_;
    Ref<Handled>& instanceSlot(std::type_index type);
    void applySceneLoad();
    void buildScene(const std::string& name, int index);
    void runFrame(float dt);

    DeviceConfig config_;
    Random random_;
    Time time_;
    HandleTable handles_;
    std::unique_ptr<SettingsFile> ownSettingsFile_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<Internals> internals_;
    std::unique_ptr<Scene> kept_;
    std::unique_ptr<Scene> scene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::vector<std::function<void()>> beginHooks_, endHooks_;
    std::deque<std::pair<std::type_index, Ref<Handled>>> instances_; // a deque: slots never move
    double lastClock_ = 0;
    double startClock_ = 0;
};

/// Makes a device current for a scope (tests, tools, network callbacks).
class DeviceScope {
public:
    explicit DeviceScope(Device& device);
    ~DeviceScope();
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

private:
    Device* previous_;
};

} // namespace qf
