/*
 * Runs the two resting states of an enemy, standing and walking to a waypoint, which hand over to
 * each other through the hub. ExecuteState reads the request, resets the hub's flags and sets
 * isInit once the state may act; onFrame does the work from then on. Idle asks for patrol with the
 * next waypoint's id when its time is up, and patrol asks for idle on arrival or when it has no
 * usable path. Both can leave early for a target seen or a sound heard, and sounds reach them just
 * while they are enabled.
 */
#include "game/ai/patrol_states.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/core/manage_event.hpp"

#include <algorithm>

namespace qf {

namespace {
// Takes the concrete state type so that its own Listen is named. Subscribing and unsubscribing
// must use the same object and method pair, which is why both go through here.
void subscribeHearing(auto* state, bool on) {
    ManageEvent* events = ManageEvent::eventos();
    if (!events) return;
    if (on)
        events->soundPos.subscribe(state, &std::remove_pointer_t<decltype(state)>::Listen);
    else
        events->soundPos.unsubscribe(state, &std::remove_pointer_t<decltype(state)>::Listen);
}
} // namespace

// --- idle ---------------------------------------------------------------------------------

void EnemyIdle::describe(Schema<EnemyIdle>&) {}
void IdleSpirit::describe(Schema<IdleSpirit>& s) {
    s.field("StartEvnt", &IdleSpirit::StartEvnt);
}
void IdleGrelvina::describe(Schema<IdleGrelvina>& s) {
    s.field("evento", &IdleGrelvina::evento);
}

void EnemyIdle::onEnable() {
    subscribeHearing(this, true);
}
void EnemyIdle::onDisable() {
    subscribeHearing(this, false);
    // Enabling the component alone does not resume idling; onFrame waits for a new ExecuteState.
    isInit = false;
}

void EnemyIdle::Listen(Transform& soundPos) {
    // Nothing is decided inside the event: onFrame looks at canListen and turns to the sound in
    // its own order of priorities.
    hear(soundPos, canListen, sndPos);
}

void EnemyIdle::ExecuteState(const Values& parametros, float) {
    ::qf::AIController* h = hub();
    setEnabled(true);
    canListen = false;
    playAnim = false;
    if (h) {
        h->setAccion(0);
        log::debug("idle anim {}", 0);
        h->setBool("alert", false);
        h->setBool("attack", false);
        h->masterClientSwitch = false;
        h->useRoot = true;
        h->owner.clear();
    }
    timeIdle = 0;
    paramFloat(parametros, 1, timeIdle); // unreadable: idle for ever, still looking and listening
    // A requested time of 0 also means no end. Otherwise the end is kept as a point on the hub's
    // clock: 3 s asked for at 10 gives 13.
    isInfinity = timeIdle == 0;
    if (!isInfinity) timeIdleCheck = h ? h->now() + timeIdle : timeIdle;
    isInit = true;
    startEvent().invoke();
}

void EnemyIdle::onFrame() {
    ::qf::AIController* h = hub();
    if (!h || !isInit || h->killRunning() || h->searchRunning()) return;
    h->useRoot = false;
    h->easeLocomotion(0);
    if (stunIfDown()) return;
    if (!isInfinity && h->now() >= timeIdleCheck) {
        log::debug("vamos a pasar al estado patrol");
        if (StateController* patrol = h->GetState(-1, "patrol")) {
            Waypoints* list = h->waypoints.get();
            // With a patrol state but no waypoint to go to, the timer stays expired and this is
            // tried again on the next frame, while looking and listening go on below.
            if (Waypoint* next = list ? list->GetWaypoint(false) : nullptr) {
                h->SetState(Values{patrol->idState, next->idPoint}, false, false);
                return;
            }
        } else {
            // Without a patrol state, another full idle period is waited before asking again.
            timeIdleCheck = h->now() + timeIdle;
        }
    }
    // The order is the priority: hiding places, then a target in sight, then a sound. Each hit
    // leaves the frame, so one state change at most is asked for.
    if (scansHidePlaces() && searchIfScanned()) return;
    if (claimIfSeen()) return;
    if (canListen) {
        requestListen(sndPos);
        return;
    }
    // Once per idle, as ExecuteState clears the flag; firing the trigger each frame would keep
    // asking for the animation.
    if (!playAnim) {
        playAnim = true;
        h->setAccion(10);
        log::debug("idle anim {}", 10);
        h->setTrigger("idle");
    }
}

void EnemyIdle::StopState() {
    isInit = false;
    if (::qf::AIController* h = hub()) h->setAccion(0);
    setEnabled(false);
}

// --- patrol -------------------------------------------------------------------------------

void EnemyPatrol::describe(Schema<EnemyPatrol>& s) {
    s.field("stopDistance", &EnemyPatrol::stopDistance);
    s.field("speed", &EnemyPatrol::speed);
}
void PatrolSpirit::describe(Schema<PatrolSpirit>& s) {
    s.field("StartEvnt", &PatrolSpirit::StartEvnt);
}
void PatrolGrelvina::describe(Schema<PatrolGrelvina>& s) {
    s.field("startPatrol", &PatrolGrelvina::startPatrol);
    s.field("endPatrol", &PatrolGrelvina::endPatrol);
}

void PatrolGrelvina::started() {
    startPatrol.invoke();
    log::debug("patrol ejecutando grelvina");
}

void EnemyPatrol::onEnable() {
    subscribeHearing(this, true);
}
void EnemyPatrol::onDisable() {
    subscribeHearing(this, false);
}

void EnemyPatrol::Listen(Transform& soundPos) {
    hear(soundPos, canListen, sndPos);
}

void EnemyPatrol::ExecuteState(const Values& parametros, float) {
    ::qf::AIController* h = hub();
    setEnabled(true);
    if (!h) return;
    int idWaypoint = 0;
    Vec3 point(0);
    bool haveGoal = false;
    bool readable = true;
    isUseRandomPos = false;
    waypoint.reset();
    // Value 1 is a waypoint id, or -1 for a free point given in value 2.
    if (!param(parametros, 1, idWaypoint)) {
        readable = false;
    } else if (idWaypoint == -1) {
        readable = param(parametros, 2, point);
        if (readable) {
            isUseRandomPos = true;
            h->setTarget(point);
            haveGoal = true;
        }
    } else {
        h->SetWaypoint(idWaypoint);
        // A copy, so this walk keeps its own speed and stop distance if the hub selects another
        // waypoint.
        waypoint = h->SelectedWaypoint;
        if (waypoint && waypoint->point) h->setTarget(waypoint->point->transform().position());
        haveGoal = waypoint.has_value();
    }
    h->setAccion(0);
    h->setBool("alert", false);
    h->setBool("attack", false);
    h->masterClientSwitch = false;
    canListen = false;
    h->useRoot = true;
    h->owner.clear();
    if (!readable) {
        requestIdle(1.5f, 4.0f); // a request this state cannot read must not leave it standing for good
        return;
    }
    if (!haveGoal) return;
    NavMeshController* nav = h->navMeshController.get();
    std::vector<Vec3> corners;
    // Moves the target itself onto the mesh, within 10 units, so that the path test here and the
    // walking in onFrame use the corrected position.
    if (nav && h->target) nav->FixPointNavMesh(h->target->transform(), 10);
    // Just the answer matters, and the corners are dropped. Walking and the start event need a
    // complete path; without one the enemy goes back to idle.
    if (nav && nav->IsPathAvailable(h->targetPosition(), corners)) {
        isInit = true;
        started();
    } else {
        requestIdle(1.5f, 4.0f);
    }
}

void EnemyPatrol::onFrame() {
    ::qf::AIController* h = hub();
    if (!h || walkPaused(isInit) || stunIfDown()) return;
    // A free point has no settings of its own and uses those of the state.
    const float stop = isUseRandomPos || !waypoint ? stopDistance : waypoint->stopDistance;
    const float walk = isUseRandomPos || !waypoint ? speed : waypoint->speed;
    bool arrived = false;
    const bool moving = h->MoveTo(h->targetPosition(), arrived, 1, 6, stop, "front");
    // The pace is held between 0 and 2: a speed of 3 gives 2, while a negative speed or a step
    // without movement gives 0.
    h->easeLocomotion(!moving || walk < 0 ? 0 : std::min(walk, 2.0f));
    // Arrival ends the frame before obstacles, sight and sound are looked at, so none of them can
    // compete with the idle request.
    if (arrived) {
        log::debug("llegamos");
        requestIdle(2.0f, 5.0f);
        return;
    }
    handleObstacles();
    if (claimIfSeen()) return;
    if (canListen) requestListen(sndPos);
}

void EnemyPatrol::StopState() {
    isInit = false;
    setEnabled(false);
    // Runs on each stop, so the end event fires when a patrol is broken off too, not just on
    // arrival.
    stopped();
}

} // namespace qf
