/*
 * Owns one game's scenes and time and runs its frames. Each frame advances the time, applies a
 * waiting scene load, runs starts, physics steps, frame hooks, routines, delayed calls and scene
 * systems, and then destroys what was marked. Scene loads are only queued when asked for, so
 * scenes change between frames' work and not under running hooks. A thread-local pointer names the
 * device at work, and scopes set and restore it so that devices can nest.
 */
#include "engine/scene/device.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/internals.hpp"

#include <algorithm>

namespace qf {
namespace {
// One per thread, so devices on different threads do not disturb each other.
thread_local Device* tCurrent = nullptr;

/// Sets the current device for the frame and puts back whatever was current before.
struct CurrentScope {
    Device* previous;
    explicit CurrentScope(Device* d)
        : previous(tCurrent) {
        tCurrent = d;
    }
    ~CurrentScope() { tCurrent = previous; }
};
} // namespace

Device* Device::current() {
    return tCurrent;
}

DeviceScope::DeviceScope(Device& device)
    : previous_(tCurrent) {
    tCurrent = &device;
}
DeviceScope::~DeviceScope() {
    tCurrent = previous_;
}

// Without a settings file or clock, the device supplies an in-memory file or the shared system
// clock. Ones passed in are held by pointer and must outlive the device. It is made current before
// its scenes are built, so code they run can reach it.
Device::Device(DeviceConfig config)
    : config_(std::move(config))
    , random_(config_.seed)
    , app_(std::make_unique<Application>())
    , internals_(std::make_unique<Internals>()) {
    if (config_.settings == nullptr) {
        ownSettingsFile_ = std::make_unique<MemorySettingsFile>();
        config_.settings = ownSettingsFile_.get();
    }
    settings_ = std::make_unique<SettingsStore>(*config_.settings);
    if (config_.clock == nullptr) {
        static SystemClock systemClock; // stateless: safe to share
        config_.clock = &systemClock;
    }
    startClock_ = lastClock_ = config_.clock->now();
    CurrentScope scope(this);
    kept_ = std::make_unique<Scene>(*this, "Kept", -1);
    scene_ = std::make_unique<Scene>(*this, "Untitled", -1);
}

namespace {

// What goes with a scene may still reach it, or the kept one, through the device as it goes (the
// sound is a system of the kept scene): the objects go while the device still holds the scene.
void takeDown(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    for (Object* root : scene->roots())
        scene->destroyNow(*root);
    scene.reset();
}

} // namespace

// The active scene goes before the kept one, whose systems its objects may still use. Settings are
// saved last, so values written during the teardown are included.
Device::~Device() {
    CurrentScope scope(this);
    takeDown(scene_);
    takeDown(kept_);
    internals_->tasks.clear();
    internals_->calls.clear();
    settings_->save();
}

void Device::setTimeScale(float scale) {
    app_->setTimeScale(scale);
    // Read back from the application, so the frame's copy matches what was really stored there.
    time_.timeScale = app_->timeScale();
}

void Device::keep(Object& object) {
    Object* root = &object;
    if (root->parent()) {
        log::warning("only a root object can be kept across scenes ('{}')", object.name());
        return;
    }
    // Already kept: nothing to move.
    if (&root->scene() == kept_.get()) return;
    // Move the object and its descendants.
    std::vector<Object*> all{root};
    // The list grows while it is walked, so it ends up holding the whole tree with each parent
    // ahead of its children.
    for (size_t i = 0; i < all.size(); ++i)
        for (Transform* c : all[i]->transform().children())
            all.push_back(&c->object());
    Scene& from = root->scene();
    for (Object* o : all)
        kept_->adopt(from.release(*o));
}

// Makes an empty slot the first time a type is asked for. The search is linear, and returned
// references stay valid as slots are added.
Ref<Handled>& Device::instanceSlot(std::type_index type) {
    for (auto& [t, r] : instances_)
        if (t == type) return r;
    return instances_.emplace_back(type, Ref<Handled>()).second;
}

// --- scene loading -----------------------------------------------------------------------------

bool Device::loadScene(std::string_view name) {
    // True means the load was queued; the scene itself changes in a later step, and preparing it
    // can still fail.
    auto op = loadSceneAsync(name);
    return op && !op->failed();
}

bool Device::loadScene(int buildIndex) {
    if (!config_.catalog) return false;
    std::string name = config_.catalog->nameAt(buildIndex);
    if (name.empty()) {
        log::error("no scene at build index {}", buildIndex);
        return false;
    }
    return loadScene(name);
}

std::shared_ptr<SceneLoad> Device::loadSceneAsync(int buildIndex) {
    std::string name = config_.catalog ? config_.catalog->nameAt(buildIndex) : std::string();
    if (name.empty()) {
        log::error("no scene at build index {}", buildIndex);
        return nullptr;
    }
    return loadSceneAsync(name);
}

std::shared_ptr<SceneLoad> Device::loadSceneAsync(std::string_view name) {
    if (!config_.catalog || config_.catalog->indexOf(name) < 0) {
        log::error("no scene named '{}'", name);
        return nullptr;
    }
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::string(name);
    // Only one load waits at a time: a newer request marks the older one failed and takes its
    // place.
    if (pendingLoad_ && !pendingLoad_->done_) {
        pendingLoad_->failed_ = true;
        pendingLoad_->error_ = "replaced by a later load";
    }
    pendingLoad_ = op;
    return op;
}

// Can be called outside a frame, so it makes the device current itself. A load already waiting
// stays queued and will replace this scene.
Scene& Device::resetScene(std::string name, int buildIndex) {
    CurrentScope scope(this);
    takeDown(scene_);
    scene_ = std::make_unique<Scene>(*this, std::move(name), buildIndex);
    return *scene_;
}

void Device::applySceneLoad() {
    auto op = pendingLoad_;
    if (!op || op->done_) return;
    // Preparation runs once, even if activation is held back for many frames.
    if (!op->prepared_) {
        op->prepared_ = true;
        std::string error;
        if (!config_.catalog->prepare(op->name_, error)) {
            op->failed_ = op->done_ = true;
            op->error_ = error;
            log::error("{}", error);
            pendingLoad_.reset();
            return;
        }
        op->progress_ = 0.9f;
    }
    if (!op->allowSceneActivation) return;
    // Cleared before building, so a load requested while the new scene is being built stays queued
    // for the next frame.
    pendingLoad_.reset();
    buildScene(op->name_, config_.catalog->indexOf(op->name_));
    op->progress_ = 1.0f;
    op->done_ = true;
}

void Device::buildScene(const std::string& name, int index) {
    takeDown(scene_);
    scene_ = std::make_unique<Scene>(*this, name, index);
    std::string error;
    if (!config_.catalog->build(*scene_, error)) {
        log::error("{}", error);
        scene_ = std::make_unique<Scene>(*this, name, index);
    }
}

// --- the frame ---------------------------------------------------------------------------------

void Device::frame() {
    double now = config_.clock->now();
    float dt = static_cast<float>(now - lastClock_);
    lastClock_ = now;
    runFrame(dt);
}

void Device::frameWith(float dt) {
    // The clock mark moves even though `dt` is given, so a later frame() does not count this time
    // again.
    lastClock_ = config_.clock->now();
    runFrame(dt);
}

void Device::runFrame(float rawDt) {
    CurrentScope scope(this);
    Internals& in = *internals_;
    // A time that is not finite or is negative counts as 0, and a stall of 0.5 s counts as 1/3 s,
    // which bounds the physics steps one frame must catch up on.
    float dt = std::clamp(std::isfinite(rawDt) ? rawDt : 0.0f, 0.0f, Time::kMaxFrame);

    ++time_.frameCount;
    time_.timeScale = app_->timeScale();
    time_.unscaledDeltaTime = dt;
    time_.unscaledTime += dt;
    // Taken from the clock, so neither the cap nor the time scale affects it.
    time_.realtime = config_.clock->now() - startClock_;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;

    // Comes before the begin hooks and starts, so those already see the new scene and its
    // components can start this frame.
    applySceneLoad();
    for (size_t i = 0; i < beginHooks_.size(); ++i)
        beginHooks_[i]();

    // Pending starts, including those enabled by other starts.
    for (size_t i = 0; i < in.pendingStart.size(); ++i) {
        Component* c = in.pendingStart[i].get();
        // The handle is empty if the component was destroyed meanwhile. Disabled or inactive ones
        // stay queued until they can start.
        if (c && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->onStart();
        }
    }
    std::erase_if(in.pendingStart, [](const Ref<Component>& r) {
        Component* c = r.get();
        return c == nullptr || c->started_;
    });

    // Fixed physics steps, in game time.
    float frameDelta = time_.deltaTime;
    // Runs as many whole steps as game time has gained; the rest carries over. At 60 frames per
    // second the first frame reaches 0.0167 and runs none, the second reaches 0.0333 and runs one.
    // The small margin keeps rounding from delaying a step that is just due. With a time scale of
    // 0 no new steps come due.
    while (time_.physicsTime + Time::kPhysicsStep <= time_.time + 1e-7) {
        time_.physicsTime += Time::kPhysicsStep;
        time_.inPhysicsStep = true;
        time_.deltaTime = Time::kPhysicsStep;
        in.runList(Internals::Physics, &Component::onPhysicsStep);
        kept_->runSystems(&SceneSystem::physicsStep, Time::kPhysicsStep);
        scene_->runSystems(&SceneSystem::physicsStep, Time::kPhysicsStep);
        ++time_.physicsStepCount;
        in.routinePass(time_, true);
        time_.inPhysicsStep = false;
    }
    // The steps replaced the delta with their own length; the hooks below need the frame's.
    time_.deltaTime = frameDelta;

    in.runList(Internals::Frame, &Component::onFrame);

    // Routines and delayed calls that are due.
    in.routinePass(time_, false);
    for (size_t i = 0; i < in.calls.size(); ++i) {
        DelayedCall& c = in.calls[i];
        // A call made in this frame is left for a later one, so a zero-delay call that makes
        // another cannot loop forever here.
        if (c.cancelled || c.madeFrame >= time_.frameCount || c.due > time_.time) continue;
        // Marked before it runs, so it cannot fire twice, and the erase below removes it.
        c.cancelled = true;
        std::function<void()> fn = std::move(c.fn); // the call may add calls
        fn();
    }
    std::erase_if(in.calls, [](const DelayedCall& c) { return c.cancelled; });

    // In each phase the kept scene's systems run before the active scene's, and updates finish in
    // both before animation begins.
    kept_->runSystems(&SceneSystem::update, frameDelta);
    scene_->runSystems(&SceneSystem::update, frameDelta);
    kept_->runSystems(&SceneSystem::animate, frameDelta);
    scene_->runSystems(&SceneSystem::animate, frameDelta);

    // Comes after the animation systems, so these hooks see this frame's results.
    in.runList(Internals::After, &Component::afterFrame);

    // Destruction.
    for (size_t i = 0; i < in.delayedDestroys.size(); ++i) {
        // Delayed destructions that are due join the end-of-frame lists, and a due time of -1
        // marks the entry for removal.
        DelayedDestroy& d = in.delayedDestroys[i];
        if (d.due > time_.time) continue;
        if (Object* o = d.object.get()) in.endOfFrameObjects.emplace_back(o);
        if (Component* c = d.component.get()) in.endOfFrameComponents.emplace_back(c);
        d.object.reset();
        d.component.reset();
        d.due = -1;
    }
    std::erase_if(in.delayedDestroys, [](const DelayedDestroy& d) { return d.due < 0; });
    // Handles are looked up just before use, so something listed twice or already gone is skipped.
    // The size is read again each time, so entries added by the destruction itself are handled
    // too.
    for (size_t i = 0; i < in.endOfFrameComponents.size(); ++i)
        if (Component* c = in.endOfFrameComponents[i].get()) c->scene().destroyNow(*c);
    for (size_t i = 0; i < in.endOfFrameObjects.size(); ++i)
        if (Object* o = in.endOfFrameObjects[i].get()) o->scene().destroyNow(*o);
    in.endOfFrameComponents.clear();
    in.endOfFrameObjects.clear();
    kept_->sweep();
    scene_->sweep();

    // Runs after the destruction, so the systems finish the frame without the objects just
    // removed.
    kept_->runSystems(&SceneSystem::frameEnd, frameDelta);
    scene_->runSystems(&SceneSystem::frameEnd, frameDelta);
    for (size_t i = 0; i < endHooks_.size(); ++i)
        endHooks_[i]();
    settings_->flush(config_.clock->now());
}

} // namespace qf
