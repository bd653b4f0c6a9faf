/*
 * Drives one enemy or friendly character: it holds the current state, knows which player owns it,
 * walks it along navigation paths and applies its animation's root motion. A state change goes
 * from SetState through the wait state to AIMultiplayer, which applies it here or sends it to
 * every device; each receiver then runs ApplyState. A sighting takes a similar way through
 * PlayerFound and SetOwner and ends in "attack". The owner's device decides for the character, or
 * the master client while there is no owner.
 */
#include "game/ai/enemy_ai.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/senses.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/player.hpp"
#include "services/rooms/room_client.hpp"

#include <algorithm>
#include <cmath>

namespace qf {

void AIController::describe(Schema<AIController>& s) {
    s.field("manageHidePlace", &AIController::manageHidePlace);
    s.field("target", &AIController::target);
    s.field("states", &AIController::states);
    s.field("obstacles", &AIController::obstacles);
    s.field("useSystemRoot", &AIController::useSystemRoot);
    s.field("useRootRotation", &AIController::useRootRotation);
    s.field("anim", &AIController::anim);
    s.field("fuerzaRootPosition", &AIController::fuerzaRootPosition);
    s.action("Posicionar", &AIController::Posicionar);
    s.action("ResetEnemy", &AIController::ResetEnemy);
    s.action("SetWaypoint", &AIController::SetWaypoint);
}

void AIController::onCreate() {
    takeSiblings();
    masterClientSwitch = false;
}

// Runs in onCreate, before states use the hub; the methods here treat a sibling that was not found
// as a feature the character lacks.
void AIController::takeSiblings() {
    Object& o = object();
    vision = o.get<Vision>();
    navMeshController = o.get<NavMeshController>();
    aiMultiplayer = o.get<AIMultiplayer>();
    waypoints = o.get<Waypoints>();
    obstacleCheck = o.get<ObstacleCheck>();
    healtEnemy = o.get<HealthEnemy>();
    canListen = o.get<CanListen>();
    // Several components may match these interfaces, in which case the last one found is kept.
    agent = o.get<NavMeshAgent>();
    // The siblings written against the seams are found by what they implement.
    for (Component* c : o.getAll<Component>()) {
        if (dynamic_cast<EnemyKillSide*>(c)) killPlayer = c;
        if (dynamic_cast<EnemySearchSide*>(c)) hidePlaceCheck = c;
        if (dynamic_cast<NpcStandMover*>(c)) setPositionNpc = c;
    }
    if (Component* c = o.getByTypeName("LookAtTarget")) lookAtTaget = c;
    // An animator set in the scene wins; otherwise the children are searched.
    if (!anim) anim = o.getInChildren<AnimatorComponent>(true);
}

void AIController::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerLeftRoom.subscribe(this, &AIController::PlayerLeft);
        hub->SwitchMasterClient.subscribe(this, &AIController::MasterClientSwitch);
    }
}

void AIController::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerLeftRoom.unsubscribe(this, &AIController::PlayerLeft);
        hub->SwitchMasterClient.unsubscribe(this, &AIController::MasterClientSwitch);
    }
}

// Enters the first state of the list for 2 to 4 random seconds. `local` is true, so each device
// starts its own copy without a message, and the random times may differ between devices.
void AIController::onStart() {
    if (states.empty() || !states.front()) {
        log::warning("no hay estados disponibles, por favor agrega uno");
        return;
    }
    SetState(Values{states.front()->idState, device().random().range(2.0f, 4.0f)}, true, false);
}

// Either match is enough, so callers searching by name pass -1, an id no state should have. The
// first match in list order wins, and a miss is logged and returns null.
StateController* AIController::GetState(int idState, std::string_view nameState) {
    for (const Ref<StateController>& s : states)
        if (s && (s->idState == idState || s->nameState == nameState)) return s.get();
    if (nameState.empty())
        log::warning("this state does not exist {}", idState);
    else
        log::warning("this state does not exist {}", nameState);
    return nullptr;
}

int AIController::StateId(std::string_view nameState) {
    StateController* s = GetState(-1, nameState);
    return s ? s->idState : -1;
}

// State 0 marks a change on its way, and PlayerFound uses this to refuse a claim in that time.
bool AIController::isWaiting() const {
    return actualState && actualState->idState == 0;
}

// Parameters and id are checked before anything is stopped, so a bad request leaves the current
// state running. `local` applies the change on this device only, without a message; `forceEnter`
// lets a running state be entered again with new parameters.
void AIController::SetState(const Values& parametros, bool local, bool forceEnter) {
    int id = 0;
    if (parametros.empty() || !parametros[0].get(id)) {
        log::warning("this state does not exist {}",
                     parametros.empty() ? std::string("(none)") : parametros[0].toString());
        return;
    }
    StateController* wanted = nullptr;
    for (const Ref<StateController>& s : states)
        if (s && s->idState == id) {
            wanted = s.get();
            break;
        }
    if (!wanted) {
        log::warning("this state does not exist {}", id);
        return;
    }
    if (StateController* current = actualState.get(); current && current->enabled()) {
        if (current->idState == id && !forceEnter) {
            log::debug("ya estamos ejecutando este estado");
            return;
        }
        current->StopState();
    }
    // The character waits between the request and its application. Alone this passes within the
    // call; in a room it lasts until the message comes back from the server.
    if (StateController* wait = GetState(0, "")) {
        actualState = wait;
        wait->ExecuteState(Values{0}, 0);
    }
    // Without AIMultiplayer the same rule holds directly: only the controlling device, or a local
    // request, applies the state.
    if (AIMultiplayer* net = aiMultiplayer.get())
        net->SetState(IamControllingThis(), local, parametros);
    else if (IamControllingThis() || local)
        ApplyState(parametros, 0);
    log::debug("tratando de cambiar estado a {}", wanted->nameState);
}

// The common end of local and received changes. It stops whatever runs, usually the wait state,
// and passes on `lag`, the seconds since the request was sent, so the state can catch up. An
// unknown id leaves no actual state, and SelectedState keeps its old value.
void AIController::ApplyState(const Values& parametros, float lag) {
    log::debug("buscando estado");
    if (StateController* current = actualState.get()) current->StopState();
    int id = -1;
    if (!parametros.empty()) parametros[0].get(id);
    actualState = Ref<StateController>();
    for (const Ref<StateController>& s : states)
        if (s && s->idState == id) {
            actualState = s;
            break;
        }
    StateController* next = actualState.get();
    if (!next) return;
    // Recorded before entering: a state that asks for another as it starts (no path, say) must
    // leave the later one recorded when this device applies that at once.
    SelectedState = next;
    log::debug("estado {}", next->nameState);
    next->ExecuteState(parametros, lag);
}

// Called on the device whose sight found its player. The character waits at once, so further
// sightings are ignored until the claim is applied.
void AIController::PlayerFound() {
    if (isWaiting()) {
        log::debug("ya estamos ejecutando el estado wait");
        return;
    }
    if (StateController* current = actualState.get()) current->StopState();
    if (StateController* wait = GetState(0, "")) {
        actualState = wait;
        wait->ExecuteState(Values{0}, 0);
    }
    ManageGame* mg = ManageGame::mg();
    const std::string name = mg ? mg->playerName : std::string();
    if (AIMultiplayer* net = aiMultiplayer.get())
        net->SetOwner(name);
    else
        SetOwner(name, 0);
}

void AIController::SetOwner(const std::string& namePlayer, float lag) {
    // The first claim wins: when two devices claim in the same moment, the second call finds an
    // owner and changes nothing.
    if (!owner.empty()) return;
    owner = namePlayer;
    ManageGame* mg = ManageGame::mg();
    // IamOwner compares the `owner` assigned just above, so this order is needed. The owner's
    // device uses its own player object; the others look the player up by name and may find none.
    if (IamOwner()) {
        log::debug("hemos detectado a un jugador");
        targetPlayer = mg ? mg->jugador.get() : nullptr;
    } else {
        Transform* t = mg ? mg->GetPlayerByName(namePlayer) : nullptr;
        targetPlayer = t ? &t->object() : nullptr;
    }
    // Uses ApplyState, not SetState, because this call already runs on each device that receives
    // the claim; a new request would send the change a second time. targetPlayer must be set by
    // now, since the chase copies it on entry.
    if (StateController* attack = GetState(-1, "attack")) ApplyState(Values{attack->idState, 0}, lag);
}

// Outside a room this device owns the character, even while `owner` is empty.
bool AIController::IamOwner() const {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return true;
    return owner == mg->playerName;
}

// Decides which device may request states, so that one device speaks for the character. When the
// owner is cleared, control goes to the master client.
bool AIController::IamControllingThis() const {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return true;
    if (WithOwner()) return IamOwner();
    RoomClient* client = RoomClient::of(device());
    return client && client->isMasterClient();
}

void AIController::ResetEnemy() {
    // Cleared before the request, because SetState asks who controls the character. After an owner
    // has left, this makes the master client the device that sends idle.
    owner.clear();
    if (StateController* idle = GetState(-1, "idle")) SetState(Values{idle->idState, 0.5f}, false, false);
}

void AIController::PlayerLeft(const Player& player) {
    if (owner.empty() || owner != player.nickname) return;
    // Ends a running kill before the reset, since its victim is gone.
    if (EnemyKillSide* kill = killSide()) kill->CancelFatality();
    ResetEnemy();
}

void AIController::MasterClientSwitch(const Player&) {
    // Only sets a flag for states to read; the chase clears it when it starts.
    masterClientSwitch = true;
}

void AIController::Posicionar() {
    if (StateController* s = actualState.get()) s->Posicionar();
}

void AIController::SetHidePlaceInteraction(bool local) {
    if (AIMultiplayer* net = aiMultiplayer.get()) net->SetHidePlaceInteraction(IamControllingThis(), local);
}

// Records the waypoint and moves the target to it, but does not change the state. The stop
// distance and speed that the lookup returns are not used here.
void AIController::SetWaypoint(int idWaypoint) {
    Waypoints* list = waypoints.get();
    float stopDistance = 0, speed = 0;
    Waypoint* w = list ? list->GetWaypointById(stopDistance, speed, idWaypoint) : nullptr;
    if (!w) {
        log::error("error no existe este waypoint con id: {}", idWaypoint);
        return;
    }
    SelectedWaypoint = *w;
    if (Object* p = w->point.get()) setTarget(p->transform().position());
}

// The target is a separate scene object, created on first use and named after the character, so it
// does not move along with the character.
void AIController::setTarget(Vec3 point) {
    if (!target) target = &scene().create(object().name() + "Target");
    target->transform().setPosition(point);
}

// Without a target the character's own position is the goal.
Vec3 AIController::targetPosition() const {
    return target ? target->transform().position() : transform().position();
}

// The sibling is stored as a plain component, so its interface is found again on each call; null
// means there is no such sibling, and the matching "running" tests then give false.
EnemyKillSide* AIController::killSide() const {
    return dynamic_cast<EnemyKillSide*>(killPlayer.get());
}
EnemySearchSide* AIController::searchSide() const {
    return dynamic_cast<EnemySearchSide*>(hidePlaceCheck.get());
}
bool AIController::killRunning() const {
    EnemyKillSide* k = killSide();
    return k && k->killRunning();
}
bool AIController::searchRunning() const {
    EnemySearchSide* s = searchSide();
    return s && s->searchRunning();
}
bool AIController::obstacleRunning() const {
    return obstacleCheck && obstacleCheck->isInteracting;
}

// --- movement -----------------------------------------------------------------------------

float AIController::now() const {
    return static_cast<float>(device().time().time);
}
float AIController::frameTime() const {
    return device().time().deltaTime;
}

// Moves one frame toward `location` and returns whether the character walks. False with `arraive`
// true means it is there; false with `arraive` false means it has no path or is still turning. The
// three side directions step without a path, turn or arrival test.
bool AIController::MoveTo(Vec3 location, bool& arraive, float moveSpeed, float turnSpeed, float StopDistance,
                          std::string_view direction) {
    arraive = false;
    NavMeshAgent* a = agent.get();
    const float dt = frameTime();
    const Transform& t = transform();
    if (direction == "back" || direction == "left" || direction == "right") {
        const Vec3 step = direction == "back" ? -t.forward() : direction == "left" ? -t.right() : t.right();
        if (a) a->move(step * moveSpeed * dt);
        return true;
    }
    std::vector<Vec3> corners;
    NavMeshController* nav = navMeshController.get();
    if (!nav || !nav->IsPathAvailable(location, corners)) {
        // The path is stored even on failure, since obstacle handling reads it in the same frame.
        if (nav) path = nav->path;
        log::warning("no hay camino");
        return false;
    }
    path = nav->path;
    QueueCorners.clear();
    // Corner 0 is where the path begins, so the first corner to walk to is number 1.
    for (size_t i = 1; i < path.corners.size(); ++i)
        QueueCorners.push_back(path.corners[i]);
    const float radius = a ? a->radius : 0;
    // The agent's body cannot get closer than its radius. With a radius of 0.5, a StopDistance of
    // 0.3 becomes 0.55.
    if (StopDistance < radius) StopDistance = radius * 1.1f;
    // Fast movers turn faster, so they do not circle a corner: at moveSpeed 4 a turnSpeed of 6
    // becomes 8.
    turnSpeed = std::max(turnSpeed, 2 * moveSpeed);
    float angle = 0;
    // Measured along the path, so a goal just behind a wall does not count as reached.
    if (DistancePath(path) < StopDistance) {
        RotateTo(location, turnSpeed, angle);
        arraive = true;
        return false;
    }
    GetNextCorner();
    RotateTo(pathCorner, turnSpeed, angle);
    // With the next corner behind it, the character turns on the spot first. The angle is taken
    // after this frame's turn, so a corner that started at 100 degrees may already be walkable.
    if (angle > 90 || angle < -90) return false;
    // The animation does the moving in this mode, in onAnimatorMove; moving here too would count
    // the step twice.
    if (useSystemRoot) return true;
    if (a) a->move(transform().forward() * moveSpeed * dt);
    return true;
}

void AIController::GetNextCorner() {
    // An empty queue keeps the previous pathCorner.
    if (QueueCorners.empty()) return;
    pathCorner = QueueCorners.front();
    QueueCorners.pop_front();
}

// Turns about the vertical axis only, by a share of the remaining angle. At speed 6 and a frame of
// 0.02 s the share is 0.12, so 100 degrees become 88. `angle` returns what is left in degrees.
void AIController::RotateTo(Vec3 point, float speed, float& angle) {
    Transform& t = transform();
    Vec3 direction = point - t.position();
    // A point at the character's own position gives a zero direction, because normalizing it would
    // divide by zero.
    direction = glm::length(direction) < 0.00001f ? Vec3(0) : glm::normalize(direction);
    // Dropping x and z and normalizing keeps only the heading, so a tilted character turns level.
    // A rotation with nothing left falls back to identity.
    const auto yawOnly = [](Quat q) {
        q.x = 0;
        q.z = 0;
        const float n = glm::length(q);
        return n > 0 ? q / n : kIdentity;
    };
    // A direction straight up or down has no heading to turn to.
    const Vec3 flat(direction.x, 0, direction.z);
    if (glm::length(flat) > 0.00001f) {
        const Quat wanted = yawOnly(lookRotation(flat));
        const Quat current = yawOnly(t.rotation());
        t.setRotation(glm::slerp(current, wanted, std::clamp(frameTime() * speed, 0.0f, 1.0f)));
    }
    angle = AngleAgentDesired(direction, false);
}

// Signed angle from the character's forward axis, positive toward its local x: a local direction
// of (1, 0, 1) gives 45 degrees.
float AIController::AngleAgentDesired(Vec3 direction, bool radian) const {
    const Vec3 local = transform().inverseTransformDirection(direction);
    const float a = std::atan2(local.x, local.z);
    return radian ? a : a * 57.29578f;
}

// A path with fewer than two corners has length 0, which MoveTo takes as arrived.
float AIController::DistancePath(const NavPath& p) const {
    float sum = 0;
    for (size_t i = 1; i < p.corners.size(); ++i)
        sum += glm::distance(p.corners[i - 1], p.corners[i]);
    return sum;
}

// Applies the animation's movement only when two tests agree: the running mode permits root
// motion, and the current animation's tag fits that mode. Without the tag test, a walk clip still
// playing as a kill begins would push the character.
void AIController::onAnimatorMove() {
    AnimatorComponent* a = anim.get();
    NavMeshAgent* ag = agent.get();
    if (!useSystemRoot || !a || !ag) return;
    const bool obstacle = obstacleRunning(), search = searchRunning(), kill = killRunning();
    // Normal movement, obstacle, search and kill each have their own switch; useRoot does not
    // count during an obstacle interaction or a search.
    const bool modeAllows = (useRoot && !obstacle && !search) || (obstacle && useRootInteraction) ||
                            (search && userRootHidecheck) || (kill && rootKillPlayer);
    if (!modeAllows) return;
    const AnimatorStateInfo info = a->currentState(0);
    const bool animAllows = ((info.hasTag("root") || info.hasTag("locomotion")) && !kill && !search) ||
                            (info.hasTag("kill") && kill) || (info.hasTag("hide") && search);
    if (!animAllows) return;
    // The animation's move is in the character's own frame.
    const Quat facing = transform().rotation();
    // deltaPosition is turned into world space by the facing taken before this frame's rotation,
    // then scaled by fuerzaRootPosition.
    ag->move(facing * a->deltaPosition() * fuerzaRootPosition);
    if ((useRootRotation && !search && !obstacle) || (userRootRotationHideCheck && search) ||
        (kill && rootRotationKillPlayer))
        transform().setRotation(facing * a->deltaRotation());
}

// --- animator helpers -----------------------------------------------------------------------

void AIController::setAccion(int value) {
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", value);
}
void AIController::setBool(std::string_view name, bool value) {
    if (AnimatorComponent* a = anim.get()) a->setBool(name, value);
}
void AIController::setTrigger(std::string_view name) {
    if (AnimatorComponent* a = anim.get()) a->setTrigger(name);
}
// Approaches the value over time, damped by `damp`, so callers repeat it each frame until it
// settles.
void AIController::easeLocomotion(float value, float damp) {
    if (AnimatorComponent* a = anim.get()) a->setFloat("locomotion", value, damp, frameTime());
}
bool AIController::animPlays(std::string_view stateName) const {
    AnimatorComponent* a = anim.get();
    return a && a->currentState(0).is(stateName);
}
bool AIController::animInTransition() const {
    AnimatorComponent* a = anim.get();
    return a && a->isInTransition(0);
}

// --- network ------------------------------------------------------------------------------

void AIMultiplayer::describe(Schema<AIMultiplayer>& s) {
    s.field("pv", &AIMultiplayer::pv);
    s.field("controller", &AIMultiplayer::controller);
}

// Searched on first use and then kept; while no view is found, requests are applied on this device
// only.
NetworkView* AIMultiplayer::view() {
    if (!pv) pv = object().getInParent<NetworkView>();
    return pv.get();
}

void AIMultiplayer::onCreate() {
    if (!controller) controller = object().get<AIController>();
    if (NetworkView* v = view()) {
        // These names must match the strings given to rpc below, or a message finds no receiver.
        v->remote("SetStateRpc", this, &AIMultiplayer::SetStateRpc);
        v->remote("SetOwnerRpc", this, &AIMultiplayer::SetOwnerRpc);
        v->remote("SetHidePlaceRpc", this, &AIMultiplayer::SetHidePlaceRpc);
        // Damage has its receiver on the enemy's points, registered there.
    }
    ManageGame* mg = ManageGame::mg();
    isMultiplayer = mg && mg->IsMultiplayer;
}

void AIMultiplayer::onStart() {
    ManageGame* mg = ManageGame::mg();
    // Read again here, so a ManageGame that appeared or changed after onCreate is taken into
    // account.
    isMultiplayer = mg && mg->IsMultiplayer;
}

float AIMultiplayer::lagOf(const CallInfo& info) const {
    RoomClient* client = RoomClient::of(device());
    return client ? static_cast<float>(std::fabs(client->time() - info.sentServerTime)) : 0.0f;
}

// In a room the sender does not apply the state at once; it goes through SetStateRpc like the
// other devices, so all of them enter by the same route. The trailing 0 fills a parameter the
// receiver ignores.
void AIMultiplayer::SetState(bool IamControllingThis, bool local, const Values& parametros) {
    AIController* c = controller.get();
    if (!c || (!IamControllingThis && !local)) return;
    NetworkView* v = view();
    if (!isMultiplayer || local || !v) {
        c->ApplyState(parametros, 0);
        return;
    }
    v->rpc("SetStateRpc", net::Target::AllViaServer, parametros, 0);
}

void AIMultiplayer::SetStateRpc(const Values& parametros, int, const CallInfo& info) {
    log::debug("receive state parameters");
    if (AIController* c = controller.get()) c->ApplyState(parametros, lagOf(info));
}

// Has no control test, unlike SetState: the device that sees a player must be able to claim the
// character while another one controls it.
void AIMultiplayer::SetOwner(const std::string& owner) {
    AIController* c = controller.get();
    NetworkView* v = view();
    if (!c) return;
    if (!isMultiplayer || !v) {
        c->SetOwner(owner, 0);
        return;
    }
    v->rpc("SetOwnerRpc", net::Target::AllViaServer, owner);
}

void AIMultiplayer::SetOwnerRpc(const std::string& owner, const CallInfo& info) {
    if (AIController* c = controller.get()) c->SetOwner(owner, lagOf(info));
}

// Starts the search action on all devices, or only here when `local` is set or there is no room or
// view.
void AIMultiplayer::SetHidePlaceInteraction(bool IamControllingThis, bool local) {
    if (!IamControllingThis && !local) return;
    NetworkView* v = view();
    if (isMultiplayer && !local && v) {
        v->rpc("SetHidePlaceRpc", net::Target::AllViaServer);
        return;
    }
    startSearchHere(0);
}

void AIMultiplayer::SetHidePlaceRpc(const CallInfo& info) {
    startSearchHere(lagOf(info));
}

void AIMultiplayer::startSearchHere(float lag) {
    AIController* c = controller.get();
    // SelectedState is the last state applied and does not change when the character goes into
    // wait, so the search is still found then. In another state the call is dropped.
    StateController* s = c ? c->SelectedState.get() : nullptr;
    if (s && s->nameState == "searchhideplace") s->Accion(Values{lag});
}

// Reaches the enemy's points through the controller's healtEnemy, which takeSiblings filled; a
// character without points takes no damage.
void AIMultiplayer::SetDamage(float damage) {
    if (AIController* c = controller.get())
        if (HealthEnemy* h = c->healtEnemy.get()) h->Damage(damage);
}

void AIMultiplayer::DamageRpc(float damage) {
    if (AIController* c = controller.get())
        if (HealthEnemy* h = c->healtEnemy.get()) h->DamageRpc(damage);
}

} // namespace qf
