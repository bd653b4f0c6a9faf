/*
 * Runs the chase from the moment the hub enters it with a target player until that player is
 * caught, lost or followed into a hiding place. Each frame every device refreshes the goal and
 * walks toward it through the hub's MoveTo; only the controlling device goes on to test sight and
 * request other states, and only the owner's device tries a catch. The pose, the hearing of hiding
 * players and the sight condition come from the ChaseStyle row the subclass returns.
 */
#include "game/ai/attack.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/head_look.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/kills.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/ai/senses.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/player_health.hpp"
#include "game/player/player_links.hpp"
#include "game/player/touch_buttons.hpp"

#include <glm/geometric.hpp>

namespace qf {

namespace {
constexpr ChaseStyle kSpirit{
    .attackPose = true, .hearsHiding = true, .needsSightToPullOut = true, .logsPullOut = false};
constexpr ChaseStyle kGrelvina{
    .attackPose = false, .hearsHiding = false, .needsSightToPullOut = false, .logsPullOut = true};

// The player of this device, not the hunted one; the two are the same only on the owner's device,
// which is why tryCatch runs there alone.
controlador* localControl() {
    ManageGame* mg = ManageGame::mg();
    Object* me = mg ? mg->jugador.get() : nullptr;
    return me ? me->get<controlador>() : nullptr;
}
} // namespace

void ChaseState::describe(Schema<ChaseState>& s) {
    s.field("minDistanceToAttack", &ChaseState::minDistanceToAttack);
    s.field("maxDistanceToPursuit", &ChaseState::maxDistanceToPursuit);
    s.field("delayTimeToUpdatePos", &ChaseState::delayTimeToUpdatePos);
    s.field("timeAfterInvisible", &ChaseState::timeAfterInvisible);
    s.action("SetAnimation", &ChaseState::SetAnimation);
}

void ChaseState::SetAnimation(int idAnim) {
    if (::qf::AIController* h = hub()) h->setAccion(idAnim);
}

// The style with the attack pose clears "alert" on the way in, so the two flags are not both set;
// the other style uses "alert" alone.
void ChaseState::poseOn(bool on) {
    ::qf::AIController* h = hub();
    if (!h) return;
    if (style().attackPose) {
        if (on) h->setBool("alert", false);
        h->setBool("attack", on);
    } else {
        h->setBool("alert", on);
    }
}

void ChaseState::lookAtPlayer(float timeToApply, float timeToStop) {
    ::qf::AIController* h = hub();
    auto* head = h ? dynamic_cast<LookAtTarget*>(h->lookAtTaget.get()) : nullptr;
    ManageGame* mg = ManageGame::mg();
    if (head && mg) head->SetNewTarget(mg->MainCamara.get(), timeToApply, timeToStop);
}

void ChaseState::stopLooking(float timeToStop) {
    ::qf::AIController* h = hub();
    if (auto* head = h ? dynamic_cast<LookAtTarget*>(h->lookAtTaget.get()) : nullptr)
        head->StopIK(timeToStop);
}

// Puts the hub's target at the player's position moved onto the navigation mesh, or at the raw
// position when there is no NavMeshController.
void ChaseState::moveGoal() {
    ::qf::AIController* h = hub();
    Object* prey = playerToPursuit.get();
    if (!h || !prey) return;
    NavMeshController* nav = h->navMeshController.get();
    Vec3 at = prey->transform().position();
    if (nav) at = nav->FixPositionNavMesh(at, 10);
    h->setTarget(at);
}

// Expects the hub's targetPlayer to be set already: SetOwner fills it just before it applies this
// state. The event subscription made here is undone in onDisable.
void ChaseState::ExecuteState(const Values&, float) {
    setEnabled(true);
    tryKillPlayer = false;
    useIK = false;
    if (style().hearsHiding)
        if (ManageEvent* ev = ManageEvent::eventos())
            ev->CheckPlayerHide.subscribe(this, &ChaseState::PlayerHide);
    ::qf::AIController* h = hub();
    if (!h) return;
    stopDistance = minDistanceToAttack;
    playerToPursuit = h->targetPlayer;
    poseOn(true);
    h->setAccion(0);
    h->masterClientSwitch = false;
    playerLost = false;
    h->useRoot = true;
    moveGoal();
    // Opens onFrame, so it comes after the target, the goal and the stop distance are in place.
    isInit = true;
    timeStore = h->now() + delayTimeToUpdatePos;
    if (h->IamControllingThis() && h->IamOwner()) lookAtPlayer(1.2f, 0.8f);
    started();
}

// Pauses while a kill, a search or an obstacle interaction runs, since those move the character
// themselves.
void ChaseState::onFrame() {
    ::qf::AIController* h = hub();
    if (!h || !isInit || h->killRunning() || h->searchRunning() || h->obstacleRunning()) return;
    if (stunIfDown()) return;
    const float now = h->now();
    // The goal follows the player in steps of delayTimeToUpdatePos, 0.2 s by default, while the
    // walk toward it runs every frame.
    if (now >= timeStore) {
        moveGoal();
        timeStore = now + delayTimeToUpdatePos;
    }
    bool arrived = false;
    if (h->MoveTo(h->targetPosition(), arrived, 1, 6, stopDistance, "front")) {
        // Two distances keep the enemy from flickering between walking and standing. With the
        // defaults it walks until the path is shorter than 1, then stands until the path reaches
        // 1.5.
        stopDistance = minDistanceToAttack;
        h->useRoot = true;
        h->easeLocomotion(2);
        tryKillPlayer = false;
    } else {
        // MoveTo also returns false while turning on the spot or without a path; `arrived`
        // separates those from a real arrival, the only case in which a catch is tried.
        if (arrived) {
            stopDistance = maxDistanceToPursuit;
            // A successful catch has already asked the hub for another state, so the rest of this
            // frame must not request idle or a search on top of it.
            if (h->IamControllingThis() && h->IamOwner() && tryCatch()) return;
        }
        h->useRoot = false;
        h->easeLocomotion(0);
    }
    handleObstacles();
    if (!h->IamControllingThis()) return;
    Object* prey = playerToPursuit.get();
    if (!prey) {
        requestIdle(2, 5);
        return;
    }
    Collider* body = prey->getInChildren<Collider>();
    if (!body) {
        log::error("el objetivo no tiene collider");
        return;
    }
    Vision* eyes = h->vision.get();
    if (eyes && eyes->OpponentIsVisible(*body)) {
        canSeePlayerHide = true;
        timeAfterStore = now + timeAfterInvisible;
        // useIK is true while the head look is dropped, so the look starts once when sight returns
        // and stops once when it is lost, not every frame.
        if (useIK) {
            lookAtPlayer(1, 0);
            useIK = false;
        }
        return;
    }
    canSeePlayerHide = false;
    if (!useIK) {
        stopLooking(0);
        useIK = true;
    }
    // With the default of 2 s, a player last seen at 10 s is given up after 12 s. playerLost
    // limits this to one request per chase.
    if (now > timeAfterStore && !playerLost) {
        playerLost = true;
        requestIdle(2, 5);
    }
}

bool ChaseState::tryCatch() {
    ::qf::AIController* h = hub();
    controlador* c = localControl();
    if (!h || !c) return false;
    // On arrival stopDistance is 1.5 by default, so the player must be within 1.8 in a straight
    // line. The arrival test used path length to a goal up to 0.2 s old; this one uses the
    // player's current position.
    if (glm::length(c->transform().position() - transform().position()) > stopDistance + 0.3f) return false;
    ManageGame* mg = ManageGame::mg();
    // A busy player is not taken. If forceDamage is set, PlayerIsDead is raised instead, once
    // until the enemy walks again, because onFrame clears tryKillPlayer when it moves.
    if (c->haciendo) {
        playerHealth* ph = mg ? mg->ph.get() : nullptr;
        if (ph && ph->forceDamage && !tryKillPlayer) {
            tryKillPlayer = true;
            if (ManageEvent* ev = ManageEvent::eventos()) ev->PlayerIsDead.raise();
        }
        return false;
    }
    inputMobile* input = touchButtons();
    if (c->mascara || (input && (input->jump || input->jumpObstacle))) return false;
    // Locks the player before the kill is requested, so they cannot act while the request travels.
    // It also sets haciendo, which turns a further tryCatch away from a second kill.
    StopPlayer();
    auto* killer = dynamic_cast<KillPlayer*>(h->killPlayer.get());
    // -1 is passed when there is no killer component or no target to choose a kill for.
    const int kill =
        killer && playerToPursuit ? killer->SelectFatality(transform(), playerToPursuit->transform()) : -1;
    if (StateController* fatality = h->GetState(-1, "fatality"))
        h->SetState(Values{fatality->idState, kill}, false, false);
    return true;
}

void ChaseState::StopPlayer() {
    if (controlador* c = localControl()) c->haciendo = true;
    inputMobile* input = touchButtons();
    if (input) input->block = true;
    if (Inventario* iv = localInventory()) iv->BlockByMision(true);
    if (input) {
        input->CancelLookBack();
        input->ForceToStand(true);
    }
}

// Ignores players other than the owner. canSeePlayerHide holds the last sight test of onFrame, so
// with needsSightToPullOut a player who hid unseen is not followed.
void ChaseState::PlayerHide(Hideplace* placePlayerHide, const std::string& playerName) {
    ::qf::AIController* h = hub();
    if (!h || !placePlayerHide || h->owner.empty() || playerName != h->owner) return;
    if (style().needsSightToPullOut && !canSeePlayerHide) return;
    if (style().logsPullOut) log::debug("sacamos al jugador de su escondite");
    std::vector<Vec3> corners;
    if (NavMeshController* nav = h->navMeshController.get())
        nav->IsPathAvailable(placePlayerHide->transform().position(), corners);
    // The third element is true here, marking a known hiding player; the position id is chosen
    // using the corners of the path to the place.
    if (StateController* search = h->GetState(-1, "searchhideplace"))
        h->SetState(Values{search->idState, placePlayerHide->id, true, placePlayerHide->GetPosId(corners)},
                    false, false);
}

// Clears isInit first, so the chase stays idle even if onFrame is called before the next
// ExecuteState.
void ChaseState::StopState() {
    isInit = false;
    poseOn(false);
    setEnabled(false);
    stopLooking(0.5f);
}

void ChaseState::onDisable() {
    if (::qf::AIController* h = hub()) h->setBool("attack", false);
    // The style test matters for attackGrelvina: its subscription made in onCreate must outlast
    // the end of a chase.
    if (style().hearsHiding)
        if (ManageEvent* ev = ManageEvent::eventos())
            ev->CheckPlayerHide.unsubscribe(this, &ChaseState::PlayerHide);
}

void AttackSpirit::describe(Schema<AttackSpirit>& s) {
    s.field("StartEvnt", &AttackSpirit::StartEvnt);
}

const ChaseStyle& AttackSpirit::style() const {
    return kSpirit;
}

void AttackSpirit::started() {
    StartEvnt.invoke();
}

void attackGrelvina::describe(Schema<attackGrelvina>& s) {
    s.field("bindPlayerHide", &attackGrelvina::bindPlayerHide);
}

const ChaseStyle& attackGrelvina::style() const {
    return kGrelvina;
}

// The style of this class does not subscribe in ExecuteState, so this is its only subscription,
// held until onDestroy. The cast to ChaseState gives the same object and method pair when
// subscribing and unsubscribing.
void attackGrelvina::onCreate() {
    if (bindPlayerHide)
        if (ManageEvent* ev = ManageEvent::eventos())
            ev->CheckPlayerHide.subscribe(static_cast<ChaseState*>(this), &ChaseState::PlayerHide);
}

void attackGrelvina::onDestroy() {
    if (ManageEvent* ev = ManageEvent::eventos())
        ev->CheckPlayerHide.unsubscribe(static_cast<ChaseState*>(this), &ChaseState::PlayerHide);
}

} // namespace qf
