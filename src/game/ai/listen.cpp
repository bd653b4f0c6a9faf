/*
 * Sends an enemy to the place of a noise, has it look around there, then search a hiding place or
 * go idle. ExecuteState reads the point and the delay, onFrame walks and then waits, and StopState
 * gives back the sight range. While the component is enabled, another audible noise requests the
 * state again with the new point.
 */
#include "game/ai/listen.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/senses.hpp"
#include "game/core/manage_event.hpp"

namespace qf {

void Listen::describe(Schema<Listen>& s) {
    s.field("speedMove", &Listen::speedMove);
    s.field("speedRot", &Listen::speedRot);
    s.field("canModifierVisionRange", &Listen::canModifierVisionRange);
    s.field("MaxRangeVision", &Listen::MaxRangeVision);
    s.field("StartEvnt", &Listen::StartEvnt);
}

void Listen::onEnable() {
    if (ManageEvent* events = ManageEvent::eventos()) events->soundPos.subscribe(this, &Listen::ListenSound);
}
void Listen::onDisable() {
    if (ManageEvent* events = ManageEvent::eventos())
        events->soundPos.unsubscribe(this, &Listen::ListenSound);
    isInit = false;
}

void Listen::ExecuteState(const Values& parametros, float) {
    ::qf::AIController* h = hub();
    Vision* eyes = h ? h->vision.get() : nullptr;
    // Saved only while the range is not widened. If the state is entered again without a stop, a
    // Distance of 8 widened to 15 would otherwise be saved as 15 and never return to 8.
    if (eyes && !widened_) originalVisionRange = eyes->Distance;
    setEnabled(true);
    Vec3 heard(0);
    const bool readable = param(parametros, 1, heard) && paramFloat(parametros, 2, timeDelay) &&
                          param(parametros, 3, checkForHidePlace);
    playAnimSearch = false;
    endReach = false;
    if (!h) return;
    h->setAccion(0);
    h->setBool("alert", true);
    h->masterClientSwitch = false;
    h->useRoot = true;
    h->owner.clear();
    // Without a readable point there is nowhere to go, so the enemy rests instead.
    if (!readable) {
        requestIdle(2.0f, 5.0f);
        return;
    }
    h->setTarget(heard);
    timeCatch = h->now() + timeDelay;
    if (canModifierVisionRange && eyes) {
        eyes->Distance = MaxRangeVision;
        widened_ = true;
    }
    isInit = true;
    StartEvnt.invoke();
}

void Listen::onFrame() {
    ::qf::AIController* h = hub();
    if (!h || walkPaused(isInit) || stunIfDown()) return;
    if (!endReach) {
        const bool moving = h->MoveTo(h->targetPosition(), endReach, speedMove, speedRot, 1.5f, "front");
        h->easeLocomotion(moving ? speedMove : 0);
        handleObstacles();
    }
    if (claimIfSeen()) return;
    if (!endReach) {
        // Pushed forward on each walking frame, so the delay in effect counts from arrival:
        // reaching the point at 20 with a timeDelay of 6 means looking around until about 26.
        timeCatch = h->now() + timeDelay;
        return;
    }
    h->easeLocomotion(0);
    if (h->now() < timeCatch) {
        // Fires the look-around animation once per visit instead of on each waiting frame.
        if (!playAnimSearch) {
            playAnimSearch = true;
            h->setAccion(10);
            h->setTrigger("idle");
            h->useRoot = true;
        }
        return;
    }
    bool picked = false;
    if (checkForHidePlace) {
        searchIfScanned(&picked);
        if (picked) return; // without a search state the scan is asked again next frame
    }
    log::debug("llegamos");
    requestIdle(2.0f, 5.0f);
}

void Listen::ListenSound(Transform& positionSnd) {
    ::qf::AIController* h = hub();
    // Only the device in control of the enemy reacts to a noise.
    if (!h || !h->IamControllingThis()) return;
    CanListen* ears = h->canListen.get();
    Vec3 at(0);
    if (!ears || !ears->CanEnemyListen(positionSnd, at)) return;
    isInit = false;
    requestListen(at);
}

void Listen::StopState() {
    isInit = false;
    ::qf::AIController* h = hub();
    if (Vision* eyes = h ? h->vision.get() : nullptr; eyes && widened_) eyes->Distance = originalVisionRange;
    widened_ = false;
    setEnabled(false);
}

} // namespace qf
