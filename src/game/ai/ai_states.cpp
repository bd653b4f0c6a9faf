/*
 * Gives the behaviour states their shared steps: reading parameters, pausing, and asking the hub
 * for another state. A state does not switch itself; it builds a parameter array headed by the
 * wanted state's id and passes it to the hub's SetState. Most helpers do nothing when the hub or
 * the sibling they need is absent.
 */
#include "game/ai/ai_states.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/senses.hpp"

namespace qf {

void StateController::describe(Schema<StateController>& s) {
    s.field("idState", &StateController::idState);
    s.field("nameState", &StateController::nameState);
    s.field("AIController", &StateController::AIController);
}

// The result is kept in the member, so the parents are searched only until a hub is found. The
// member hides the class of the same name, hence the ::qf:: in front of the type.
AIController* StateController::hub() {
    // States may sit on children of the character, one object each.
    if (!AIController) AIController = object().getInParent<::qf::AIController>();
    return AIController.get();
}

void StateController::badParam(const Values& parametros, size_t index) const {
    std::string shown;
    for (const Value& v : parametros)
        shown += (shown.empty() ? "" : ", ") + v.toString();
    log::error("{}: state parameter {} is missing or of the wrong type in [{}]", nameState, index, shown);
}

// On failure `out` keeps the caller's value, so a default set beforehand survives.
bool StateController::paramFloat(const Values& parametros, size_t index, float& out) const {
    if (index < parametros.size() &&
        (parametros[index].is(Value::Kind::Float) || parametros[index].is(Value::Kind::Int))) {
        out = parametros[index].asFloat();
        return true;
    }
    badParam(parametros, index);
    return false;
}

// Without a hub it reports paused, so a caller that returns on true can use the hub afterwards.
bool StateController::walkPaused(bool started) {
    ::qf::AIController* h = hub();
    if (!h) return true;
    if (started && !h->killRunning() && !h->obstacleRunning() && !h->searchRunning()) return false;
    h->easeLocomotion(0);
    return true;
}

// Returns true even when there is no "stunned" state to request: the caller must stop acting at
// zero Health either way.
bool StateController::stunIfDown() {
    ::qf::AIController* h = hub();
    HealthEnemy* health = h ? h->healtEnemy.get() : nullptr;
    if (!health || health->Health > 0 || !h->IamControllingThis()) return false;
    if (StateController* stunned = h->GetState(-1, "stunned"))
        h->SetState(Values{stunned->idState, 0}, false, false);
    return true;
}

// On a device that does not decide, both outputs stay as the caller set them. On the deciding one
// both are written, with the point at the origin if there is no CanListen.
void StateController::hear(Transform& sound, bool& heard, Vec3& heardPoint) {
    ::qf::AIController* h = hub();
    if (!h || !h->IamControllingThis()) return;
    CanListen* ears = h->canListen.get();
    Vec3 at(0);
    heard = ears && ears->CanEnemyListen(sound, at);
    heardPoint = at;
}

void StateController::requestListen(Vec3 heardPoint) {
    ::qf::AIController* h = hub();
    if (!h) return;
    // forceEnter is true so that a new noise restarts a listen state already running, this time
    // with the new point.
    if (StateController* listen = h->GetState(-1, "listen"))
        h->SetState(Values{listen->idState, heardPoint, 6.0f, true}, false, true);
}

void StateController::requestIdle(float lo, float hi) {
    ::qf::AIController* h = hub();
    if (!h) return;
    if (StateController* idle = h->GetState(-1, "idle"))
        h->SetState(Values{idle->idState, device().random().range(lo, hi)}, false, false);
}

// With no waypoint list or no next point, nothing is requested and the current state goes on.
void StateController::requestNextPatrol() {
    ::qf::AIController* h = hub();
    Waypoints* list = h ? h->waypoints.get() : nullptr;
    Waypoint* next = list ? list->GetWaypoint(false) : nullptr;
    if (!next) return;
    if (StateController* patrol = h->GetState(-1, "patrol"))
        h->SetState(Values{patrol->idState, next->idPoint}, false, false);
}

// Works on the path the hub stored in its last MoveTo, so call it after moving in the same frame.
void StateController::handleObstacles() {
    ::qf::AIController* h = hub();
    ObstacleCheck* check = h ? h->obstacleCheck.get() : nullptr;
    if (!check) return;
    check->FindObstacleInPath(h->path);
    AIObstacle* found = nullptr;
    if (check->ShouldInteract(found) && found) h->SetObstacleInteraction(*found);
}

// Does not ask whether this device controls the enemy: a sighting is how a device becomes the
// owner.
bool StateController::claimIfSeen() {
    ::qf::AIController* h = hub();
    Vision* eyes = h ? h->vision.get() : nullptr;
    if (!eyes) return false;
    bool seen = false;
    Object* opponent = nullptr;
    eyes->VisionCheck(seen, opponent);
    if (!seen) return false;
    h->PlayerFound();
    return true;
}

// `picked` and the result differ when a place was chosen but the character has no
// "searchhideplace" state.
bool StateController::searchIfScanned(bool* picked) {
    ::qf::AIController* h = hub();
    EnemySearchSide* scan = h ? h->searchSide() : nullptr;
    Hideplace* place = scan ? scan->ShouldSearchHidePlace() : nullptr;
    if (picked) *picked = place != nullptr;
    if (!place) return false;
    log::debug("vamos a buscar");
    std::vector<Vec3> corners;
    if (NavMeshController* nav = h->navMeshController.get())
        nav->IsPathAvailable(place->transform().position(), corners);
    StateController* search = h->GetState(-1, "searchhideplace");
    if (!search) return false;
    // The third element is false for a place picked by the scan; the chase passes true there when
    // it follows a player it knows is hiding.
    h->SetState(Values{search->idState, place->id, false, scan->searchPositionFor(*place, corners)}, false,
                false);
    return true;
}

} // namespace qf
