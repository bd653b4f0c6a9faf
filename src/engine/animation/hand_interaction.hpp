#pragma once
// Effectors (hands, feet) reaching for interaction targets over time, with optional pauses.

#include "engine/base/math.hpp"

#include <vector>

namespace qf {

/// One reach: the target, how long the whole reach takes, and where (if anywhere) it waits.
struct HandReach {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    float duration = 1;
    /// Fraction of the duration at which the effector holds until resumed; negative: no pause.
    float pauseAt = -1;
    /// Let go after reaching (the weight falls back to 0 by the end); otherwise hold at full weight.
    bool release = true;
};

/// The reaches of a character's effectors, stepped by `update`; the weights feed the IK goals.
class HandInteraction {
public:
    static constexpr int kMaxEffectors = 16;

    /// Starts a reach on an effector, replacing one that runs; false for a bad effector.
    bool start(int effector, const HandReach& reach);
    void stop(int effector);
    void stopAll();
    /// Lets a paused effector go on; nothing when it is not paused.
    void resume(int effector);
    void resumeAll();
    void update(float dt);

    bool isActive(int effector) const;
    bool isPaused(int effector) const;
    /// 0 to 1: how much the effector is on its target.
    float weight(int effector) const;
    /// 0 to 1: how far through its reach it is.
    float progress(int effector) const;
    const HandReach* reach(int effector) const;

private:
    struct Slot {
        HandReach reach;
        float time = 0;
        bool active = false;
        bool paused = false;
        bool pausePassed = false;
    };
    const Slot* slot(int effector) const;
    std::vector<Slot> slots_;
};

} // namespace qf
