/*
 * Blends a character's head toward a target and away again by moving the solver's look weight
 * between 0 and 1. SetNewTarget starts a fade-in that waits for any fade-out still needed, and
 * StopIK runs the fade-out alone. The two routines meet through isUsingIk_, which stays true from
 * the start of a fade-in until a fade-out ends.
 */
#include "game/ai/head_look.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/tween.hpp"
#include "game/player/hand_ik.hpp"

namespace qf {

void LookAtTarget::describe(Schema<LookAtTarget>& s) {
    s.field("control", &LookAtTarget::control);
    s.field("timeToApply", &LookAtTarget::timeToApply);
    s.field("timeToStop", &LookAtTarget::timeToStop);
    s.field("EnterCurve", &LookAtTarget::EnterCurve);
    s.field("ExitCurve", &LookAtTarget::ExitCurve);
    s.action("StopIK", &LookAtTarget::StopIK);
}

void LookAtTarget::onCreate() {
    if (!control) control = Ref<FullBodyIk>(object().getInChildren<FullBodyIk>(true));
}

void LookAtTarget::SetNewTarget(Object* newTarget, float applyTime, float stopTime) {
    target = newTarget ? Ref<Object>(*newTarget) : Ref<Object>();
    if (stopTime != 0) timeToStop = stopTime;
    if (applyTime != 0) timeToApply = applyTime;
    // Both old blends stop first, or two routines would write the same weight.
    stopRoutine("IStopIk");
    stopRoutine("IApplyIk");
    FullBodyIk* solver = control.get();
    // A different target held now is faded out first. Otherwise the flag is cleared so the fade-in
    // below doesn't wait, and it continues from the current weight.
    if (isUsingIk_ && solver && solver->lookTarget.get() != newTarget)
        startRoutine("IStopIk", IStopIk());
    else
        isUsingIk_ = false;
    startRoutine("IApplyIk", IApplyIk());
}

void LookAtTarget::StopIK(float stopTime) {
    if (stopTime != 0) timeToStop = stopTime;
    stopRoutine("IStopIk");
    stopRoutine("IApplyIk");
    startRoutine("IStopIk", IStopIk());
}

Routine LookAtTarget::IApplyIk() {
    co_await nextFrame();
    co_await whileTrue([this] { return isUsingIk_; });
    FullBodyIk* solver = control.get();
    if (!solver) co_return;
    solver->lookTarget = target;
    isUsingIk_ = true;
    const float start = solver->lookWeight;
    co_await tweenSteps(timeToApply, [this, start](float t) {
        if (FullBodyIk* s = control.get())
            s->lookWeight = start + (1 - start) * clamp01(EnterCurve.evaluate(t));
    });
    if (FullBodyIk* s = control.get()) s->lookWeight = 1;
}

Routine LookAtTarget::IStopIk() {
    FullBodyIk* solver = control.get();
    if (!solver || solver->lookWeight == 0) {
        // Clearing the flag here too matters, because a waiting fade-in would otherwise never go
        // on.
        isUsingIk_ = false;
        co_return;
    }
    isUsingIk_ = true;
    const float start = solver->lookWeight;
    co_await tweenSteps(timeToStop, [this, start](float t) {
        // Scales down from the starting weight: from 0.8, a curve value of 0.25 gives 0.6.
        if (FullBodyIk* s = control.get()) s->lookWeight = start * (1 - clamp01(ExitCurve.evaluate(t)));
    });
    if (FullBodyIk* s = control.get()) s->lookWeight = 0;
    isUsingIk_ = false;
}

} // namespace qf
