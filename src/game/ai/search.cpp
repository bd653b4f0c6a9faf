/*
 * Runs an enemy's search of a hiding place as a state with a walk and then the search itself.
 * ExecuteState reads the parameters, sets the target and raises isInit when a path exists; onFrame
 * walks there and, once arrived, asks a single time for the search to start. Accion then hands
 * over to the hiding place's record, and when finishSearch is set onFrame asks for the next
 * patrol. Noises come in through Listen and are acted on in onFrame while walking.
 */
#include "game/ai/search.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/scan.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"

#include <algorithm>

namespace qf {

// A blend between two walking poses does not count, since the transition test comes first.
bool enemyWalks(const AIController& npc) {
    return !npc.animInTransition() && (npc.animPlays("locomotion") || npc.animPlays("locomotion-alert") ||
                                       npc.animPlays("locomotion-attack"));
}

// Prefers the animator the player's controller names and falls back to one on the avatar's own
// object. Null when there is no game manager or no player of that name.
AnimatorComponent* avatarAnimator(const std::string& nickname) {
    ManageGame* mg = ManageGame::mg();
    Transform* t = mg ? mg->GetPlayerByName(nickname) : nullptr;
    if (!t) return nullptr;
    if (controlador* c = t->object().get<controlador>(); c && c->anim) return c->anim.get();
    return t->object().get<AnimatorComponent>();
}

void SearchHidePlace::describe(Schema<SearchHidePlace>& s) {
    s.field("StartEvnt", &SearchHidePlace::StartEvnt);
    s.action("SetAnimation", &SearchHidePlace::SetAnimation);
}

void SearchHidePlace::onEnable() {
    SetAnimation(0);
    if (ManageEvent* ev = ManageEvent::eventos()) ev->soundPos.subscribe(this, &SearchHidePlace::Listen);
}

// Undoes onEnable's subscription, so that noises no longer reach a disabled state, and drops the
// alert pose however the state was left.
void SearchHidePlace::onDisable() {
    isInit = false;
    if (::qf::AIController* h = hub()) h->setBool("alert", false);
    if (ManageEvent* ev = ManageEvent::eventos()) ev->soundPos.unsubscribe(this, &SearchHidePlace::Listen);
}

void SearchHidePlace::SetAnimation(int idAnim) {
    if (::qf::AIController* h = hub()) h->setAccion(idAnim);
    log::debug("search hide place anim {}", idAnim);
}

void SearchHidePlace::Listen(Transform& soundPos) {
    hear(soundPos, canListen, sndPos);
}

void SearchHidePlace::ExecuteState(const Values& parametros, float) {
    setEnabled(true);
    ::qf::AIController* h = hub();
    if (!h) return;
    int placeId = 0, posId = 0;
    // Reading stops at the first parameter that fails, and those after it keep their defaults;
    // valid then sends the state to idle below.
    bool alert = false;
    const bool valid =
        param(parametros, 1, placeId) && param(parametros, 2, alert) && param(parametros, 3, posId);
    alertMode = alert;
    h->setBool("alert", alertMode);
    // The flags of an earlier search must be reset, or this one would count as finished, as
    // arrived or as already sent.
    finishSearch = false;
    sendMsm = true;
    reachTarget = false;
    canListen = false;
    auto* places = dynamic_cast<ManageHidePlace*>(h->manageHidePlace.get());
    // Looked up only with valid parameters, so a default id of 0 never selects a place by
    // accident.
    hidePlace = Ref<Hideplace>(valid && places ? places->GetPlace(placeId) : nullptr);
    h->setAccion(0);
    h->masterClientSwitch = false;
    h->useRoot = true;
    h->owner = "";
    if (!valid) {
        requestIdle(1.5f, 4);
        return;
    }
    if (!hidePlace) {
        // A search of a place this enemy does not know would stand here for ever.
        log::error("{}: no hiding place with id {}", nameState, placeId);
        requestIdle(1.5f, 4);
        return;
    }
    Object* point = hidePlace->GetPointById(posId);
    if (!point) {
        log::error("{}: hiding place {} has no search position", nameState, placeId);
        requestIdle(1.5f, 4);
        return;
    }
    NavMeshController* nav = h->navMeshController.get();
    // The search position is moved onto the walkable surface where there is a navigation
    // controller. Without one the raw position is stored, but the path test below fails and the
    // state goes idle.
    h->setTarget(nav ? nav->FixPointNavMesh(point->transform(), 10) : point->transform().position());
    std::vector<Vec3> corners;
    if (nav && nav->IsPathAvailable(h->targetPosition(), corners)) {
        isInit = true;
        StartEvnt.invoke();
    } else {
        requestIdle(1.5f, 4);
    }
}

void SearchHidePlace::onFrame() {
    ::qf::AIController* h = hub();
    if (!h) return;
    // A kill or a running search owns the enemy, so no walking happens here meanwhile. The patrol
    // request is repeated each frame while finishSearch and isInit both stay set.
    if (h->killRunning() || h->searchRunning() || !isInit || finishSearch) {
        if (h->searchRunning()) h->easeLocomotion(0);
        if (finishSearch && isInit) requestNextPatrol();
        return;
    }
    if (stunIfDown()) return;
    // Arrival is handled from the frame after MoveTo reports it. The enemy is eased to a stand
    // each frame, while sendMsm lets the start of the search through once per ExecuteState.
    if (reachTarget) {
        h->useRoot = false;
        h->easeLocomotion(0);
        if (sendMsm) {
            h->SetHidePlaceInteraction(false);
            sendMsm = false;
        }
        return;
    }
    bool arrived = false;
    const float stop = hidePlace ? hidePlace->stopDistance : 1.5f;
    const bool moving = h->MoveTo(h->targetPosition(), arrived, 1, 6, stop, "front");
    // The record's speed is held within 0 to 2, so 3 plays as 2; a blocked walk or a lost record
    // eases to 0.
    h->easeLocomotion(moving && hidePlace ? std::clamp(hidePlace->speed, 0.0f, 2.0f) : 0.0f);
    reachTarget = arrived;
    handleObstacles();
    // Sight comes before hearing: a claimed player ends the frame, and the noise is not looked at.
    if (claimIfSeen()) return;
    if (canListen) requestListen(sndPos);
}

void SearchHidePlace::Accion(const Values& parametros) {
    float lag = 0;
    // A missing or unreadable lag counts as none, so the search still starts.
    if (!paramFloat(parametros, 0, lag)) lag = 0;
    ::qf::AIController* h = hub();
    if (!h) return;
    // Running interactions with obstacles and hiding places are cancelled before the new search
    // starts, so that the cancelling does not hit the new one.
    if (ObstacleCheck* obstacles = h->obstacleCheck.get()) obstacles->CancelAllInteraction();
    if (HidePlaceCheck* scan = HidePlaceCheck::of(*h)) scan->CancelAllHidePlace();
    if (Hideplace* place = hidePlace.get())
        place->Accion(h, this, lag);
    else
        log::error("{}: the search starts with no hiding place", nameState);
}

void SearchHidePlace::StopState() {
    isInit = false;
    if (::qf::AIController* h = hub()) h->setBool("alert", false);
    setEnabled(false);
}

} // namespace qf
