/*
 * Runs the enabled state of components, their named routines and delayed calls, and the three
 * lists of per-step hooks. The lists, routines and calls are kept in the device's internals, and
 * each component remembers its own index in each list. Enabling adds a component to the lists and
 * disabling leaves an empty slot, which is closed up only when nobody is walking that list.
 */
#include "engine/scene/component.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/internals.hpp"
#include "engine/scene/object.hpp"

namespace qf {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
Device& Component::device() const {
    return object_->device();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ != nullptr && object_->activeInHierarchy();
}

// Before creation, or on an inactive object, only the flag changes: no list is touched and no hook
// runs.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || destroyed_) return;
    enabled_ = enabled;
    if (object_ == nullptr || !object_->activeInHierarchy() || !created_) return;
    Device::Internals& in = device().internals();
    if (enabled && !inEnabledState_) {
        // The state and the lists are settled before the hook runs, so an onEnable that disables
        // its own component finds a consistent state and gets a matching onDisable.
        inEnabledState_ = true;
        in.addToLists(*this);
        // Enabling several times before the first start queues the component more than once; the
        // frame loop checks `started_`, so onStart still runs once.
        if (!started_) in.pendingStart.emplace_back(this);
        onEnable();
    } else if (!enabled && inEnabledState_) {
        inEnabledState_ = false;
        in.removeFromLists(*this);
        onDisable();
    }
}

void Component::startRoutine(std::string_view name, Routine routine) {
    if (destroyed_ || object_ == nullptr) return;
    if (!object_->activeInHierarchy()) {
        // Deactivation ends routines, so one cannot start on an inactive object.
        log::debug("routine '{}' not started: \"{}\" is inactive", name, object_->path());
        return;
    }
    DeviceScope scope(device()); // waits read the time of this device
    device().internals().startRoutine(*this, name, std::move(routine));
}

void Component::stopRoutine(std::string_view name) {
    if (object_) device().internals().stopRoutines(*this, name, false);
}

void Component::stopAllRoutines() {
    if (object_) device().internals().stopRoutines(*this, {}, true);
}

bool Component::isRoutineRunning(std::string_view name) const {
    return object_ && device().internals().isRunning(*this, name);
}

// A negative delay counts as zero. The frame number is stored too, so that a call made during a
// frame waits for a later one even when it is already due.
void Component::invoke(float delay, std::function<void()> fn, std::string_view name) {
    if (destroyed_ || object_ == nullptr || !fn) return;
    Device& d = device();
    d.internals().calls.push_back(
        {this, std::string(name), d.time().time + std::max(0.0f, delay), d.time().frameCount, std::move(fn)});
}

// An empty name cancels every call of this component. Calls are marked and not erased because the
// frame loop may be walking the same list.
void Component::cancelInvoke(std::string_view name) {
    if (object_ == nullptr) return;
    for (DelayedCall& c : device().internals().calls)
        if (c.owner == this && (name.empty() || c.name == name)) c.cancelled = true;
}

// Reaching this base version sets the bit that tells runList to drop the component. An override
// that calls it is dropped as well, so overrides must not.
void Component::onFrame() {
    skipHooks_ |= kFrame;
}
void Component::onPhysicsStep() {
    skipHooks_ |= kPhysics;
}
void Component::afterFrame() {
    skipHooks_ |= kAfter;
}
void Component::onAnimatorMove() {
    skipHooks_ |= kAnimatorMove;
}

// The base version sets the bit, so a clear bit after the call means an override ran.
bool Component::runAnimatorMove() {
    onAnimatorMove();
    return !(skipHooks_ & kAnimatorMove);
}

// --- step lists ------------------------------------------------------------------------------

void Device::Internals::addToLists(Component& c) {
    // Hooks already found not overridden are passed over, and an index of 0 or more means the
    // component is on that list, so adding twice does nothing.
    static constexpr uint8_t bits[3] = {Component::kFrame, Component::kPhysics, Component::kAfter};
    for (int l = 0; l < 3; ++l) {
        if ((c.skipHooks_ & bits[l]) || c.listIndex_[l] >= 0) continue;
        c.listIndex_[l] = static_cast<int>(lists[l].size());
        lists[l].push_back(&c);
    }
}

void Device::Internals::removeFromLists(Component& c) {
    for (int l = 0; l < 3; ++l) {
        int i = c.listIndex_[l];
        if (i < 0) continue;
        // Emptying the slot keeps the other components' indices valid and lets a running pass
        // continue.
        lists[l][static_cast<size_t>(i)] = nullptr;
        c.listIndex_[l] = -1;
        listHoles[l] = true;
    }
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], and B's index goes
// from 2 to 1. While a pass runs this waits, since moving entries would make the pass skip some.
void Device::Internals::compact(int l) {
    if (!listHoles[l] || iterating[l] > 0) return;
    auto& v = lists[l];
    size_t out = 0;
    for (Component* c : v) {
        if (c == nullptr) continue;
        c->listIndex_[l] = static_cast<int>(out);
        v[out++] = c;
    }
    v.resize(out);
    listHoles[l] = false;
}

void Device::Internals::runList(int l, void (Component::*hook)()) {
    static constexpr uint8_t bits[3] = {Component::kFrame, Component::kPhysics, Component::kAfter};
    ++iterating[l];
    // The length is taken once, so components added by a hook wait for the next pass.
    size_t n = lists[l].size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lists[l][i];
        // A component enabled during this frame can be listed before its onStart has run; it is
        // passed over until then.
        if (c == nullptr || !c->started_) continue;
        (c->*hook)();
        if (c->skipHooks_ & bits[l]) {
            // Not overridden: off the list for good. The entry may have moved if the hook
            // disabled the component, so look it up again.
            if (c->listIndex_[l] >= 0) {
                lists[l][static_cast<size_t>(c->listIndex_[l])] = nullptr;
                c->listIndex_[l] = -1;
                listHoles[l] = true;
            }
        }
    }
    --iterating[l];
    compact(l);
}

} // namespace qf
