#pragma once
// A character's head turned toward a target by blending the look-at solver's weight in and out
// along curves; a new target while another is held first blends the head away.

#include "engine/base/curve.hpp"
#include "engine/scene/component.hpp"
#include "game/frontend/head_turn.hpp"

namespace qf {

class FullBodyIk;

/// Drives the look-at target and weight of a character's solver.
class LookAtTarget : public Component, public HeadTurn {
public:
    static void describe(Schema<LookAtTarget>& s);

    Ref<FullBodyIk> control;
    Ref<Object> target;
    float timeToApply = 1.3f;
    float timeToStop = 1;
    Curve EnterCurve = Curve::linear(0, 0, 1, 1);
    Curve ExitCurve = Curve::linear(0, 0, 1, 1);

    /// Times of 0 keep the stored ones.
    void SetNewTarget(Object* newTarget, float timeToApply, float timeToStop) override;
    void StopIK(float timeToStop);
    bool isUsingIk() const { return isUsingIk_; }

protected:
    void onCreate() override;

private:
    Routine IApplyIk();
    Routine IStopIk();
    bool isUsingIk_ = false;
};

} // namespace qf
