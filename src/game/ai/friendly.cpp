/*
 * Runs the states a friendly character moves between, each switched on by ExecuteState, driven by
 * onFrame and switched off by StopState. A state asks the AI hub for its successor by name,
 * sending the new state's id first and any further values after it. Idle hands over to patrol with
 * a waypoint id and patrol hands back to idle, while talk, give and scare return to idle once
 * their player or cause is gone. Talk and give need their target set before they are entered,
 * which FriendlyTrade does just ahead of the state change.
 */
#include "game/ai/friendly.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/npc_stand.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/senses.hpp"
#include "game/core/manage_game.hpp"

#include <algorithm>

namespace qf {

namespace {

/// Asks the hub for a state by name, with optional values after its id; not local, not forced.
/// Without such a state the character stays as it is.
void request(AIController& hub, std::string_view name, Values extra = {}) {
    StateController* next = hub.GetState(-1, name);
    if (!next) return;
    // The id takes slot 0, so extras start at slot 1: a patrol request for waypoint 4 sends
    // {patrol id, 4}, and Patrol reads the 4 back from slot 1.
    Values parametros{Value(next->idState)};
    for (Value& v : extra)
        parametros.push_back(std::move(v));
    hub.SetState(parametros, false, false);
}

// A character without a Vision counts as seeing nobody, so Idle keeps its calm pose and Scare ends
// on its first frame. Who was seen is dropped; callers need only the yes or no.
bool someoneInSight(AIController& hub) {
    Vision* eyes = hub.vision.get();
    if (!eyes) return false;
    bool seen = false;
    Object* who = nullptr;
    eyes->VisionCheck(seen, who);
    return seen;
}

// The hub's own mover comes first, then one on the hub's object. The result can be null, so
// callers test it before use.
SetPositionNpc* standMover(AIController& hub) {
    if (auto* mover = dynamic_cast<SetPositionNpc*>(hub.setPositionNpc.get())) return mover;
    return hub.object().get<SetPositionNpc>();
}

// The talk and the give pose: both face a player and go back to idle once the player is gone.

/// Entering: without anyone to face, idle again; else the pose. True when it started.
bool enterFacing(AIController& hub, const Ref<Object>& target, int pose, const char* nobody) {
    hub.masterClientSwitch = false;
    hub.owner.clear();
    hub.useRoot = true;
    // The caller stores the false result in isInit, which keeps its onFrame from running the
    // facing step while the idle request takes effect.
    if (!target) {
        log::debug("{}", nobody);
        request(hub, "idle");
        return false;
    }
    hub.setAccion(pose);
    return true;
}

/// A frame: stand, and turn toward the player while there is one.
void faceStep(AIController& hub, const Ref<Object>& target, const char* gone) {
    hub.easeLocomotion(0, 0.15f);
    // The target is looked up again each frame because the player's object can vanish or be
    // switched off in the middle of the pose.
    Object* who = target.get();
    if (!who || !who->activeInHierarchy()) {
        log::debug("{}", gone);
        request(hub, "idle");
        return;
    }
    float angle = 0;
    hub.RotateTo(who->transform().position(), 2.5f, angle);
}

} // namespace

// --- wait -----------------------------------------------------------------------------------

void Wait::describe(Schema<Wait>&) {}

void Wait::ExecuteState(const Values&, float) {
    setEnabled(true);
}

void Wait::StopState() {
    setEnabled(false);
}

void Wait::onFrame() {
    ::qf::AIController* h = hub();
    if (!h) return;
    h->easeLocomotion(0, 0.2f);
    if (h->masterClientSwitch) {
        // Cleared before the request, so one raised flag leads to one idle request and not one per
        // frame.
        h->masterClientSwitch = false;
        request(*h, "idle", {Value(0.5f)});
    }
}

// --- idle -----------------------------------------------------------------------------------

void Idle::describe(Schema<Idle>& s) {
    s.field("timeIdle", &Idle::timeIdle);
    s.field("point", &Idle::point);
    s.field("typeMove", &Idle::typeMove_);
}

void Idle::ExecuteState(const Values&, float) {
    setEnabled(true);
    ::qf::AIController* h = hub();
    if (!h) return;
    h->masterClientSwitch = false;
    h->owner.clear();
    h->useRoot = false;
    // A timeIdle of 0 means no deadline at all. Otherwise the deadline is an absolute time:
    // entering at 100 with timeIdle 20 gives 120.
    isInfinity = timeIdle == 0;
    if (!isInfinity) timeIdleCheck = h->now() + timeIdle;
    h->setTrigger("sit");
    h->setAccion(1);
    // Set last, since onFrame does nothing until the deadline and pose are in place.
    isInit = true;
}

void Idle::StopState() {
    isInit = false;
    // Posicionar may have left the mover still bringing the character to its point; it is halted
    // here so that it doesn't pull against the next state.
    if (::qf::AIController* h = hub())
        if (SetPositionNpc* mover = standMover(*h)) mover->ForceStop();
    setEnabled(false);
}

void Idle::onDisable() {
    isInit = false;
}

// Counts a full timeIdle again from now, for when the wait is over but there is nowhere to walk
// to.
void Idle::restartWait() {
    if (::qf::AIController* h = hub()) timeIdleCheck = h->now() + timeIdle;
}

void Idle::onFrame() {
    ::qf::AIController* h = hub();
    if (!isInit || !h) return;
    h->useRoot = true;
    h->easeLocomotion(0, 0.2f);
    if (!isInfinity && h->now() >= timeIdleCheck) {
        log::debug("vamos a pasar al estado patrol");
        StateController* patrol = h->GetState(-1, "patrol");
        // A waypoint is asked for only when a patrol state exists to walk to it; lacking either,
        // the wait simply starts over.
        Waypoint* next = patrol && h->waypoints ? h->waypoints->GetWaypoint(false) : nullptr;
        if (!next) {
            restartWait();
        } else {
            request(*h, "patrol", {Value(next->idPoint)});
            // The request can stop this state at once. Going on would then write an idle pose over
            // the one the new state has just set.
            if (!enabled()) return;
        }
    }
    // Chosen anew each frame: pose 3 while someone is in sight, pose 1 otherwise, so the character
    // reacts and settles again without leaving idle.
    h->setAccion(someoneInSight(*h) ? 3 : 1);
}

// The event comes from an animation and can arrive after the state was left, hence the enabled
// test. The move runs from where the character stands now to the point, ending on the point's yaw.
void Idle::Posicionar() {
    ::qf::AIController* h = hub();
    Object* spot = point.get();
    if (!enabled() || !h || !spot) return;
    SetPositionNpc* mover = standMover(*h);
    if (!mover) return;
    Transform& self = h->transform();
    mover->SetParameterAndStart(ParametrosPosNpc(typeMove_, &self, self.position(),
                                                 spot->transform().position(), 2.5f, 2.5f, true, false,
                                                 Vec2(0, spot->transform().eulerAngles().y)));
    log::debug("posicionando por animacion");
}

// --- patrol ---------------------------------------------------------------------------------

void Patrol::describe(Schema<Patrol>&) {}

void Patrol::ExecuteState(const Values& parametros, float) {
    setEnabled(true);
    ::qf::AIController* h = hub();
    if (!h) return;
    h->setAccion(1);
    h->masterClientSwitch = false;
    h->useRoot = true;
    h->owner.clear();
    int id = -1;
    // Slot 0 holds the state id, so the waypoint id is read from slot 1.
    if (!param(parametros, 1, id)) return;
    h->SetWaypoint(id);
    waypoint = h->SelectedWaypoint;
    if (!waypoint) return;
    Object* spot = waypoint->point.get();
    NavMeshController* nav = h->navMeshController.get();
    std::vector<Vec3> corners;
    if (spot && nav) {
        h->setTarget(nav->FixPositionNavMesh(spot->transform().position(), 10));
        // The corners serve only this test. isInit is set only when a path exists; with no point,
        // no navigation or no path the character asks for idle instead.
        if (nav->IsPathAvailable(h->targetPosition(), corners)) {
            isInit = true;
            return;
        }
    }
    request(*h, "idle");
}

void Patrol::StopState() {
    setEnabled(false);
}

void Patrol::onFrame() {
    ::qf::AIController* h = hub();
    if (!isInit || !h || !waypoint) return;
    ObstacleCheck* obstacles = h->obstacleCheck.get();
    // While an obstacle is being dealt with, steering and easing are both left alone so that they
    // don't fight that interaction.
    if (obstacles && obstacles->isInteracting) return;
    bool arrived = false;
    const bool moving = h->MoveTo(h->targetPosition(), arrived, 1, 6, 1, "front");
    // The waypoint's speed is held between 0 and 2: 3.5 eases toward 2, and -1 toward 0. When
    // MoveTo reports no movement the character eases to a stand.
    h->easeLocomotion(moving ? std::clamp(waypoint->speed, 0.0f, 2.0f) : 0, 0.2f);
    if (arrived) {
        log::debug("llegamos");
        request(*h, "idle");
        // Once the idle request has ended this state, the finished path is not searched for
        // obstacles.
        if (!enabled()) return;
    }
    if (obstacles) {
        obstacles->FindObstacleInPath(h->path);
        AIObstacle* ahead = nullptr;
        if (obstacles->ShouldInteract(ahead)) log::debug("debemos interactuar con algun obstaculo");
    }
}

// --- talk -----------------------------------------------------------------------------------

void Talk::describe(Schema<Talk>& s) {
    s.field("targetToTalk", &Talk::targetToTalk);
    s.field("idTalkAnim", &Talk::idTalkAnim);
}

// Must run before the state is entered, as ExecuteState goes back to idle on an empty target. Null
// clears it.
void Talk::SetTargetToTalk(Object* target) {
    targetToTalk = target ? Ref<Object>(*target) : Ref<Object>();
}

void Talk::ExecuteState(const Values&, float) {
    setEnabled(true);
    if (::qf::AIController* h = hub())
        isInit = enterFacing(*h, targetToTalk, idTalkAnim, "no hay con quien hablar");
}

void Talk::StopState() {
    if (::qf::AIController* h = hub())
        if (SetPositionNpc* mover = standMover(*h)) mover->ForceStop();
    // The target lasts for one talk, so each new one has to set it again.
    targetToTalk = {};
    isInit = false;
    setEnabled(false);
}

void Talk::onDisable() {
    isInit = false;
}

void Talk::onFrame() {
    ::qf::AIController* h = hub();
    if (isInit && h) faceStep(*h, targetToTalk, "no hay objetivo para charlar");
}

// --- give -----------------------------------------------------------------------------------

void Give::describe(Schema<Give>& s) {
    s.field("targetToGive", &Give::targetToGive);
    s.field("idAnimGive", &Give::idAnimGive);
    s.field("namePlayer", &Give::namePlayer);
}

// Turns the name into the player's object. When no such player is found the target stays empty,
// and entering the state leads back to idle.
void Give::SetTargetToGive(const std::string& playerName) {
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(playerName) : nullptr;
    targetToGive = avatar ? Ref<Object>(avatar->object()) : Ref<Object>();
    namePlayer = playerName;
}

void Give::ExecuteState(const Values&, float) {
    setEnabled(true);
    if (::qf::AIController* h = hub())
        isInit = enterFacing(*h, targetToGive, idAnimGive, "no hay a quien dar el objeto");
}

void Give::StopState() {
    // Only the target is dropped; namePlayer keeps the last name given.
    targetToGive = {};
    isInit = false;
    setEnabled(false);
}

void Give::onDisable() {
    isInit = false;
}

void Give::onFrame() {
    ::qf::AIController* h = hub();
    if (isInit && h) faceStep(*h, targetToGive, "no hay objetivo para dar");
}

// --- scare ----------------------------------------------------------------------------------

void Scare::describe(Schema<Scare>& s) {
    s.field("idScareAnim", &Scare::idScareAnim);
}

void Scare::ExecuteState(const Values&, float) {
    setEnabled(true);
    ::qf::AIController* h = hub();
    if (!h) return;
    h->owner.clear();
    h->useRoot = false;
    h->setAccion(idScareAnim);
    isInit = true;
}

void Scare::StopState() {
    isInit = false;
    setEnabled(false);
}

void Scare::onDisable() {
    isInit = false;
}

void Scare::onFrame() {
    ::qf::AIController* h = hub();
    if (!isInit || !h) return;
    h->easeLocomotion(0, 0.2f);
    // Sight is the only thing that holds this state, so entering it with nobody in view lasts no
    // longer than the next frame.
    if (!someoneInSight(*h)) {
        log::debug("se fue el bicho que nos asustaba");
        request(*h, "idle");
    }
}

// --- the trading character's way in ------------------------------------------------------

void FriendlyTrade::describe(Schema<FriendlyTrade>& s) {
    s.field("AIController", &FriendlyTrade::AIController);
}

bool FriendlyTrade::EnterLocalState(const std::string& nameState, const std::string& playerName) {
    // Looked up among the parents on first use and then kept. The type is written with its full
    // scope because the member of the same name hides it here.
    if (!AIController) AIController = Ref<::qf::AIController>(object().getInParent<::qf::AIController>());
    ::qf::AIController* h = AIController.get();
    StateController* state = h ? h->GetState(-1, nameState) : nullptr;
    if (!state) return false;
    // The target goes in before SetState, since entering talk or give reads it at once. Any other
    // state, such as idle, is entered without a player.
    if (auto* talk = dynamic_cast<Talk*>(state)) {
        ManageGame* mg = ManageGame::mg();
        Transform* avatar = mg ? mg->GetPlayerByName(playerName) : nullptr;
        talk->SetTargetToTalk(avatar ? &avatar->object() : nullptr);
    } else if (auto* give = dynamic_cast<Give*>(state)) {
        give->SetTargetToGive(playerName);
    }
    h->SetState(Values{Value(state->idState)}, true, false);
    // True means the state was found and asked for, not that the player was; with an unknown name
    // talk and give fall back to idle by themselves.
    return true;
}

} // namespace qf
