/*
 * Finds a door or low obstacle on an enemy's path and runs the animation that gets past it. The
 * check casts along the path to pick a marker, then waits until the ground ahead names that
 * marker's id. The hub then picks the handler for the marker's type, gives it the marker and
 * enables it, which starts the interaction. The handler's routine places the enemy, plays the
 * animation, holds for the marker's duration and ends by disabling the handler. The isInteracting
 * flags on check and handler are set and cleared together by begin and finish.
 */
#include "game/ai/obstacles.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/metodos.hpp"
#include "game/world/door.hpp"

#include <algorithm>

namespace qf {

// --- markers ------------------------------------------------------------------------------

void AIObstacle::describe(Schema<AIObstacle>& s) {
    s.field("typeObstacle", &AIObstacle::typeObstacle);
    s.field("dinamico", &AIObstacle::dinamico);
    s.required("forwardPos", &AIObstacle::forwardPos);
    s.required("backwardPos", &AIObstacle::backwardPos);
    s.field("fuerzaAnim", &AIObstacle::fuerzaAnim);
    s.field("LimitSidePos", &AIObstacle::LimitSidePos);
    s.field("id", &AIObstacle::id);
    s.field("duration", &AIObstacle::duration);
    s.field("door", &AIObstacle::door);
}

// Door events are heard just while the marker is enabled; ignoreObstacle keeps its last value in
// between.
void AIObstacle::onEnable() {
    if (ManageEvent* events = ManageEvent::eventos())
        events->IgnoreObstacle.subscribe(this, &AIObstacle::IgnorarObstaculo);
}
void AIObstacle::onDisable() {
    if (ManageEvent* events = ManageEvent::eventos())
        events->IgnoreObstacle.unsubscribe(this, &AIObstacle::IgnorarObstaculo);
}

namespace {
// The mover interface is not itself a component, so each component is cross-cast to it. The
// component is returned because that is what posHelperNpc can hold.
Component* standMoverOn(Object& o) {
    for (Component* c : o.getAll<Component>())
        if (dynamic_cast<NpcStandMover*>(c)) return c;
    return nullptr;
}
} // namespace

// Taken before GetPos slides a point for the first time; their y and z are what it restores on
// each slide.
void AIObstacle::onStart() {
    if (Object* f = forwardPos.get()) posForward = f->transform().localPosition();
    if (Object* b = backwardPos.get()) posBackward = b->transform().localPosition();
    posHelperNpc = standMoverOn(object());
}

Object* AIObstacle::GetPos(const Transform& target) {
    float dot = 0;
    const bool front = Metodos::GetAngleForwardBackward(target.position(), transform(), dot) == 1;
    Object* point = front ? forwardPos.get() : backwardPos.get();
    // The point is put at the target in world space to read the target's sideways offset in local
    // space, then pulled back. With LimitSidePos 0.5, a target at local x 1.2 gives x 0.5, while y
    // and z stay those from the start. The limit must not be negative, since std::clamp needs its
    // lower bound not above the upper one.
    if (point && dinamico && LimitSidePos != 0) {
        const Vec3 kept = front ? posForward : posBackward;
        Transform& p = point->transform();
        p.setPosition(target.position());
        p.setLocalPosition(
            Vec3(std::clamp(p.localPosition().x, -LimitSidePos, LimitSidePos), kept.y, kept.z));
    }
    return point;
}

void AIObstacle::Posicionar(Object& npc) {
    Object* point = GetPos(npc.transform());
    if (!point) {
        log::warning("there is not point");
        return;
    }
    // Covers a call that comes before onStart, or a mover added after it.
    if (!posHelperNpc) posHelperNpc = standMoverOn(object());
    if (auto* mover = dynamic_cast<NpcStandMover*>(posHelperNpc.get()))
        mover->PosicionarNpc(npc, *point);
    else
        log::warning("{}: no stand-point mover to place the enemy", object().name());
}

void AIObstacle::StopPosition() {
    if (auto* mover = dynamic_cast<NpcStandMover*>(posHelperNpc.get())) mover->StopPosition();
}

// Every marker hears every door, so the id decides whom it concerns. A short or unreadable message
// changes nothing.
void AIObstacle::IgnorarObstaculo(const Values& parametros) {
    bool open = false;
    std::string doorId;
    if (parametros.size() < 2 || !parametros[0].get(open) || !parametros[1].get(doorId)) return;
    if (doorId == id) ignoreObstacle = open;
}

void GroundObstacle::describe(Schema<GroundObstacle>& s) {
    s.field("typeInteraction", &GroundObstacle::typeInteraction);
    s.field("ids", &GroundObstacle::ids);
}

// --- finding one on the path --------------------------------------------------------------

void ObstacleCheck::describe(Schema<ObstacleCheck>& s) {
    s.field("obstacleTags", &ObstacleCheck::obstacleTags);
    s.field("obstacleLayers", &ObstacleCheck::obstacleLayers);
    s.field("obstacleGroundLayers", &ObstacleCheck::obstacleGroundLayers);
    s.required("startDetectGround", &ObstacleCheck::startDetectGround);
    s.required("endDetectGround", &ObstacleCheck::endDetectGround);
}

void ObstacleCheck::onCreate() {
    // The member has the same name as the class and hides it, hence the fully qualified type.
    AIController = object().get<::qf::AIController>();
}

// Casts along each stretch between neighbouring corners, so four corners give three casts and
// fewer than two give none. The list is emptied first and the search stops at the first match: it
// holds one marker at most, and a clear path forgets the previous one.
void ObstacleCheck::FindObstacleInPath(const NavPath& path) {
    listObstacles.clear();
    PhysicsSystem& physics = physicsOf(scene());
    for (size_t i = 1; i < path.corners.size(); ++i) {
        auto hit = physics.linecast(path.corners[i - 1], path.corners[i], obstacleLayers);
        if (!hit) continue;
        // The marker may sit on the collider's object or above it (a door's leaf).
        AIObstacle* marker = hit->object().getInParent<AIObstacle>();
        // The tag is that of the collider that was hit, not of the marker above it. A hit that
        // fails either test ends its own stretch, and the search goes on with the next.
        const std::string& tag = hit->object().tag();
        if (marker && std::find(obstacleTags.begin(), obstacleTags.end(), tag) != obstacleTags.end()) {
            listObstacles.push_back(marker);
            return;
        }
    }
}

bool ObstacleCheck::IsGroundObstacle(GroundObstacle*& ground) {
    ground = nullptr;
    Object* from = startDetectGround.get();
    Object* to = endDetectGround.get();
    if (!from || !to) return false;
    auto hit = physicsOf(scene()).linecast(from->transform().position(), to->transform().position(),
                                           obstacleGroundLayers);
    if (!hit) return false;
    // May be null although the result is true: true means that some ground was hit, not that it
    // names obstacles.
    ground = hit->object().get<GroundObstacle>();
    return true;
}

// Needs the list from FindObstacleInPath. Being on the path is not enough: the ground under the
// probe must be of the obstacle kind and list the marker's id, so an enemy far from a door on its
// path keeps walking.
bool ObstacleCheck::ShouldInteract(AIObstacle*& obstacleToInteract) {
    obstacleToInteract = nullptr;
    if (listObstacles.empty()) return false;
    GroundObstacle* ground = nullptr;
    if (!IsGroundObstacle(ground) || !ground || ground->typeInteraction != TypeInteraction::Obstacle)
        return false;
    for (const Ref<AIObstacle>& m : listObstacles) {
        AIObstacle* marker = m.get();
        // A marker may have been destroyed since the path was checked, or its door opened.
        if (!marker || marker->ignoreObstacle) continue;
        if (std::find(ground->ids.begin(), ground->ids.end(), marker->id) == ground->ids.end()) continue;
        groundObstacle = ground;
        obstacleToInteract = marker;
        return true;
    }
    return false;
}

void ObstacleCheck::CancelAllInteraction() {
    if (!AIController) AIController = object().get<::qf::AIController>();
    if (!AIController) return;
    for (const Ref<ObstacleController>& h : AIController->obstacles)
        if (ObstacleController* handler = h.get(); handler && handler->isInteracting)
            handler->CancelInteraction();
}

// --- the hub's side -----------------------------------------------------------------------

ObstacleController* AIController::GetObstacle(const AIObstacle& obstacle) {
    // The first handler of the marker's type wins, so a second one of the same type would not be
    // reached.
    for (const Ref<ObstacleController>& h : obstacles)
        if (h && h->typeObstacle == obstacle.typeObstacle) return h.get();
    log::warning("this obstacle not exist in list {}", obstacle.object().name());
    return nullptr;
}

void AIController::SetObstacleInteraction(AIObstacle& obstacle) {
    // A running interaction is left to finish; the new request is dropped, not queued.
    if (obstacleRunning()) return;
    for (const Ref<ObstacleController>& h : obstacles)
        if (h && h->enabled()) h->EndInteraction();
    ObstacleController* handler = GetObstacle(obstacle);
    if (!handler) {
        log::warning("this obstacle does not exist");
        return;
    }
    // The marker must be set before enabling, because onEnable enters the interaction at once and
    // reads it.
    handler->aiObstacle = &obstacle;
    handler->setEnabled(true);
}

// --- handlers -----------------------------------------------------------------------------

void ObstacleController::describe(Schema<ObstacleController>& s) {
    s.field("AIController", &ObstacleController::AIController);
    s.field("typeObstacle", &ObstacleController::typeObstacle);
}

void ObstacleController::onCreate() {
    if (!AIController) AIController = object().getInParent<::qf::AIController>();
    setEnabled(false); // the hub enables a handler when its obstacle is reached
}

// The root motion flag stays off until IPlay sees the animation playing, so the approach is not
// driven by it.
void ObstacleController::begin() {
    ::qf::AIController* h = AIController.get();
    if (h && h->obstacleCheck) h->obstacleCheck->isInteracting = true;
    isInteracting = true;
    if (h) h->useRootInteraction = false;
    isInit = true;
}

void ObstacleController::finish() {
    if (AIObstacle* marker = aiObstacle.get()) marker->StopPosition();
    ::qf::AIController* h = AIController.get();
    if (h && h->obstacleCheck) h->obstacleCheck->isInteracting = false;
    isInteracting = false;
    isInit = false;
    // Comes last, since disabling also runs onDisable. The marker reference is kept and is
    // replaced by the next interaction.
    setEnabled(false);
}

// The name is taken by value: the routine outlives the call, and a reference could dangle across
// its waits.
Routine ObstacleController::IPlay(int accion, std::string animName, float kickAfter, bool kicks) {
    ::qf::AIController* h = AIController.get();
    AIObstacle* marker = aiObstacle.get();
    if (!h || !marker) {
        EndInteraction();
        co_return;
    }
    // Lets an earlier run of the same animation end first; otherwise the wait further down would
    // take the old run for the new one.
    while (h->animInTransition() || h->animPlays(animName))
        co_await nextFrame();
    h->fuerzaRootPosition = marker->fuerzaAnim;
    h->setAccion(accion);
    marker->Posicionar(h->object());
    while (!h->animPlays(animName))
        co_await nextFrame();
    // The code is held until the animation is seen playing, then cleared, and from here root
    // motion may carry the character.
    h->setAccion(0);
    h->useRootInteraction = true;
    float hold = marker->duration;
    if (kicks) {
        co_await seconds(kickAfter);
        if (ManageEvent* events = ManageEvent::eventos())
            events->DoorRemote.raise(Values{true, true, h->transform().position(), marker->id, 0.8f});
        // The kick lies inside the marker's duration. With duration 1 and a kick after 0.7 s, 0.3
        // s remain. If the kick comes later than the duration, the rest is negative and the
        // interaction ends right after it.
        hold = marker->duration - kickAfter;
    }
    const float until = h->now() + hold;
    while (h->now() < until)
        co_await nextFrame();
    // Has to be the last step, because it stops this very routine by name.
    EndInteraction();
}

void DoorObstacle::describe(Schema<DoorObstacle>& s) {
    s.field("timeToKickDoor", &DoorObstacle::timeToKickDoor);
    s.field("animName", &DoorObstacle::animName);
}

void DoorObstacle::EnterInteraction() {
    // Paired with Bloquear(false) in EndInteraction, so each way out of the interaction must pass
    // through there.
    if (AIObstacle* marker = aiObstacle.get())
        if (Door* d = marker->door.get()) d->Bloquear(true);
    kickDoor = false;
    begin();
    stopRoutine("IKickDoor");
    startRoutine("IKickDoor", IPlay(13, animName, timeToKickDoor, true));
}

void DoorObstacle::EndInteraction() {
    stopRoutine("IKickDoor");
    AIObstacle* marker = aiObstacle.get();
    finish();
    if (marker)
        if (Door* d = marker->door.get()) d->Bloquear(false);
}

void DoorObstacle::CancelInteraction() {
    // An idle handler must not run finish, which would clear the check's shared flag while another
    // handler is at work.
    if (isInteracting && enabled()) EndInteraction();
}

void JumpObstacle::describe(Schema<JumpObstacle>& s) {
    s.field("animName", &JumpObstacle::animName);
}

void JumpObstacle::EnterInteraction() {
    begin();
    stopRoutine("IJumpObstacle");
    // No kick, so the hold is the marker's whole duration, counted from when the animation is seen
    // playing.
    startRoutine("IJumpObstacle", IPlay(1, animName, 0, false));
}

void JumpObstacle::EndInteraction() {
    stopRoutine("IJumpObstacle");
    finish();
}

void JumpObstacle::CancelInteraction() {
    if (isInteracting && enabled()) EndInteraction();
}

} // namespace qf
