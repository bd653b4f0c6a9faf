/*
 * Runs one timed reach per effector and turns its elapsed time into a weight that rises to 1 and,
 * on release, falls back to 0. Slots are indexed by effector and created by `start`; `update`
 * moves their time, and the queries derive their answers from it without storing anything. A
 * missing or inactive slot reads as 0, false or null.
 */
#include "engine/animation/hand_interaction.hpp"

#include <cmath>

namespace qf {
namespace {

// Eases with zero slope at both ends, so weights start and settle without a jerk: 0.25 gives
// 0.15625.
float smooth(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

} // namespace

bool HandInteraction::start(int effector, const HandReach& reach) {
    if (effector < 0 || effector >= kMaxEffectors || !isFinite(reach.position)) return false;
    if (static_cast<size_t>(effector) >= slots_.size()) slots_.resize(static_cast<size_t>(effector) + 1);
    Slot& s = slots_[static_cast<size_t>(effector)];
    s = Slot{};
    s.reach = reach;
    // The negated test also catches NaN. A duration of 0 means progress is 1 from the start.
    if (!(s.reach.duration > 0) || !std::isfinite(s.reach.duration)) s.reach.duration = 0;
    if (!std::isfinite(s.reach.pauseAt)) s.reach.pauseAt = -1;
    s.active = true;
    return true;
}

void HandInteraction::stop(int effector) {
    if (effector >= 0 && static_cast<size_t>(effector) < slots_.size())
        slots_[static_cast<size_t>(effector)] = Slot{};
}

void HandInteraction::stopAll() {
    slots_.clear();
}

void HandInteraction::resume(int effector) {
    if (effector < 0 || static_cast<size_t>(effector) >= slots_.size()) return;
    Slot& s = slots_[static_cast<size_t>(effector)];
    if (!s.paused) return;
    s.paused = false;
    // Time still sits on the pause point, so without this mark the next `update` would pause
    // again.
    s.pausePassed = true;
}

void HandInteraction::resumeAll() {
    for (size_t i = 0; i < slots_.size(); ++i)
        resume(static_cast<int>(i));
}

void HandInteraction::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    for (Slot& s : slots_) {
        if (!s.active || s.paused) continue;
        float pauseTime = s.reach.pauseAt * s.reach.duration;
        bool pauses = s.reach.pauseAt >= 0 && s.reach.pauseAt <= 1 && !s.pausePassed;
        s.time += dt;
        if (pauses && s.time >= pauseTime) {
            // A long step must not overshoot: with duration 2, `pauseAt` 0.5 and time 0.9, a step
            // of 0.3 stops at 1.0.
            s.time = pauseTime;
            s.paused = true;
            continue;
        }
        if (s.time >= s.reach.duration) {
            s.time = s.reach.duration;
            // Without release the slot stays active at its end, holding full weight.
            if (s.reach.release) s.active = false;
        }
    }
}

const HandInteraction::Slot* HandInteraction::slot(int effector) const {
    if (effector < 0 || static_cast<size_t>(effector) >= slots_.size()) return nullptr;
    return &slots_[static_cast<size_t>(effector)];
}

bool HandInteraction::isActive(int effector) const {
    const Slot* s = slot(effector);
    return s && s->active;
}

bool HandInteraction::isPaused(int effector) const {
    const Slot* s = slot(effector);
    return s && s->active && s->paused;
}

float HandInteraction::progress(int effector) const {
    const Slot* s = slot(effector);
    if (!s || !s->active) return 0;
    return s->reach.duration > 0 ? clamp01(s->time / s->reach.duration) : 1.0f;
}

float HandInteraction::weight(int effector) const {
    const Slot* s = slot(effector);
    if (!s || !s->active) return 0;
    float u = progress(effector);
    bool hasPause = s->reach.pauseAt >= 0 && s->reach.pauseAt <= 1;
    // The effector is fully on the target at the pause point, or half way through without one.
    float peak = hasPause ? s->reach.pauseAt : (s->reach.release ? 0.5f : 1.0f);
    // Releasing without a pause, progress 0.25 and 0.75 both give smooth(0.5) = 0.5.
    if (u <= peak) return peak > 0 ? smooth(u / peak) : 1.0f;
    if (!s->reach.release) return 1;
    return peak < 1 ? smooth((1 - u) / (1 - peak)) : 0.0f;
}

// Points into `slots_`: a later `start` may move it and `stopAll` destroys it, so do not keep it.
const HandReach* HandInteraction::reach(int effector) const {
    const Slot* s = slot(effector);
    return s && s->active ? &s->reach : nullptr;
}

} // namespace qf
