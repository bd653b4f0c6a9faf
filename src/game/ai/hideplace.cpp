/*
 * Plays an enemy's search of a bed or locker, from picking the search position to releasing the
 * place. GetPointById must have stored the chosen position in actualPos before Accion starts,
 * because the later steps read their points from it. Accion then blocks the place and either ends
 * a late search at once or waits until the place can be used and plays one of two routines,
 * depending on whether owner names a hidden player. Beds and lockers supply their own poses,
 * timings and events, while finish, CancelInteraction and PlayerLeft end the search and clear what
 * it stored.
 */
#include "game/ai/hideplace.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/scan.hpp"
#include "game/ai/search.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/sound_manager.hpp"
#include "game/player/controlador.hpp"
#include "game/world/bed.hpp"
#include "game/world/locker.hpp"
#include "services/rooms/player.hpp"

namespace qf {

void PosCheckPlace::describe(Record<PosCheckPlace>& r) {
    r.field("name", &PosCheckPlace::name);
    r.field("idPos", &PosCheckPlace::idPos);
    r.field("pointToMove", &PosCheckPlace::pointToMove);
    r.field("posCheck", &PosCheckPlace::posCheck);
    r.field("posFind", &PosCheckPlace::posFind);
    r.field("posFinR", &PosCheckPlace::posFinR);
    r.field("posPlayerFind", &PosCheckPlace::posPlayerFind);
    r.field("posPlayerFindR", &PosCheckPlace::posPlayerFindR);
    r.field("posEndPlayerFind", &PosCheckPlace::posEndPlayerFind);
    r.field("typePos", &PosCheckPlace::typePos);
}

void Hideplace::describe(Schema<Hideplace>& s) {
    s.field("defaultPointIDToMove", &Hideplace::defaultPointIDToMove);
    s.field("toUseDefault", &Hideplace::toUseDefault);
    s.field("typeHidePlace", &Hideplace::typeHidePlace);
    s.field("id", &Hideplace::id);
    s.field("stopDistance", &Hideplace::stopDistance);
    s.field("speed", &Hideplace::speed);
    s.required("points", &Hideplace::points);
}

void Hideplace::onStart() {
    canInteract = true;
    mover();
}

// NpcStandMover is not a Component by type, so it is cast across to be kept in the Ref and cast
// back on each call. Null when the object has no such mover.
NpcStandMover* Hideplace::mover() {
    if (!posHelperNpc)
        if (auto* m = object().get<NpcStandMover>())
            posHelperNpc = Ref<Component>(dynamic_cast<Component*>(m));
    return dynamic_cast<NpcStandMover*>(posHelperNpc.get());
}

Object* Hideplace::GetPointById(int idPos) {
    if (points.empty()) return nullptr;
    // The first position is the fallback, so an unknown id still yields a point. With a single
    // position the id is not looked at.
    actualPos = points.front();
    if (points.size() > 1) {
        for (const PosCheckPlace& p : points) {
            if (p.idPos != idPos) continue;
            actualPos = p;
            break;
        }
    }
    return actualPos.posCheck.get();
}

int Hideplace::GetPosId(const std::vector<Vec3>& path) const {
    log::debug(" corner path count? {}", path.size());
    // The size test also protects the index below, which needs at least two corners.
    if (toUseDefault || points.size() <= 1 || path.size() <= 1) return defaultPointIDToMove;
    float dot = 0;
    // The corner before the last shows which side the enemy comes from; in a path of five corners
    // that is index 3. The result is id 1 or 2, so a place with several positions should use those
    // ids.
    return Metodos::GetAngleForwardBackward(path[path.size() - 2], transform(), dot) == 1 ? 1 : 2;
}

void Hideplace::Accion(AIController*, SearchHidePlace*, float) {}

void SearchedPlace::describe(Schema<SearchedPlace>& s) {
    s.field("fuerzaAnim", &SearchedPlace::fuerzaAnim);
    s.field("maleVoice", &SearchedPlace::maleVoice);
    s.field("femaleVoice", &SearchedPlace::femaleVoice);
}

void SearchedPlace::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.subscribe(this, &SearchedPlace::PlayerLeft);
}

void SearchedPlace::onDisable() {
    // Undoes the subscription made in onEnable, so a disabled place gets no more calls about
    // leaving players.
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.unsubscribe(this, &SearchedPlace::PlayerLeft);
}

AnimatorComponent* SearchedPlace::enemyAnimator() const {
    AIController* npc = npcController.get();
    return npc ? npc->anim.get() : nullptr;
}

void SearchedPlace::setAccion(int code) const {
    if (AIController* npc = npcController.get()) npc->setAccion(code);
}

// With the enemy gone this answers true, so a routine waiting on it moves on to its end and
// doesn't hang.
bool SearchedPlace::enemyWalking() const {
    AIController* npc = npcController.get();
    return !npc || enemyWalks(*npc);
}

void SearchedPlace::setBlock(bool b) const {
    if (HidingPlace* p = place()) p->block = b;
}

void SearchedPlace::Posicionar(const Ref<Object>& point) {
    NpcStandMover* m = mover();
    AIController* npc = npcController.get();
    if (m && npc && point) m->PosicionarNpc(npc->object(), *point);
}

// The enemy must not be null here, unlike in the later steps, which look it up again and tolerate
// its loss.
void SearchedPlace::Accion(AIController* npc, SearchHidePlace* searcher, float lag) {
    log::debug("{}", startLine());
    isThisExecute = true;
    state = Ref<SearchHidePlace>(searcher);
    npcController = Ref<AIController>(npc);
    HidePlaceCheck::setSearching(*npc, true);
    npc->userRootHidecheck = false;
    setBlock(true);
    stopRoutine("ICheck");
    // The limit is the place's own: a lag of 2 seconds ends a locker search at once (limit 1.8)
    // but still plays a bed search (limit 2.8). A lag equal to the limit is played.
    if (lag > lateAfter())
        LagSearch();
    else
        startRoutine("ICheck", ICheck());
}

void SearchedPlace::stopSearches() {
    stopRoutine("ISearchNoPlayer");
    stopRoutine("ISearchPlayerInside");
}

Routine SearchedPlace::ICheck() {
    // The owner is read only after this wait, because someone may get in or out before the place
    // can be searched.
    co_await untilTrue([this] { return canInteract; });
    stopSearches();
    if (!owner.empty())
        startRoutine("ISearchPlayerInside", ISearchPlayerInside());
    else
        startRoutine("ISearchNoPlayer", ISearchNoPlayer());
}

Routine SearchedPlace::ISearchNoPlayer() {
    co_await untilTrue([this] { return enemyWalking(); });
    if (AIController* npc = npcController.get()) npc->fuerzaRootPosition = fuerzaAnim;
    beginLook();
    // The action code goes back to 0 only once the search animation is seen on layer 0. Without an
    // animator the wait ends at once.
    co_await untilTrue([this] {
        AnimatorComponent* a = enemyAnimator();
        return !a || a->currentState(0).is("search");
    });
    setAccion(0);
    co_await afterLook();
    finish(true);
}

Routine SearchedPlace::ISearchPlayerInside() {
    // Kept as a copy so that the pull-out still knows its player if owner changes while it runs.
    searched_ = owner;
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(searched_) : nullptr;
    Ref<controlador> hider(avatar ? avatar->object().get<controlador>() : nullptr);
    // Two conditions hold the pull-out back: the enemy has to be walking and the hidden player's
    // animator must not be in a transition on layer 0.
    co_await untilTrue([this] {
        AnimatorComponent* a = avatarAnimator(searched_);
        return enemyWalking() && (!a || !a->isInTransition(0));
    });
    if (AIController* npc = npcController.get()) {
        npc->userRootHidecheck = true;
        npc->fuerzaRootPosition = fuerzaAnim;
        npc->userRootRotationHideCheck = true;
    }
    beginPullOut();
    // In multiplayer the found event and the voice fire only on the device of the player being
    // pulled out; in single player they fire straight away.
    if (!(mg && mg->IsMultiplayer) || (mg && searched_ == mg->playerName)) {
        fire(foundList());
        const controlador* c = hider.get();
        // The male voice is also the choice when the hider's controller can't be found.
        fire(c && c->genero == Genero::Female ? femaleVoice : maleVoice);
    }
    co_await untilTrue([this] {
        AnimatorComponent* a = enemyAnimator();
        return !a || pullOutPlaying(a->currentState(0));
    });
    setAccion(0);
    co_await seconds(3.7f);
    // The place stays blocked after a pull-out, whereas a search that found nobody opens it again.
    finish(false);
}

void SearchedPlace::forget() {
    isThisExecute = false;
    npcController = {};
    state = {};
    searched_.clear();
}

// The mover, the waiting search state and the enemy are all told before forget clears the
// references to them.
void SearchedPlace::finish(bool unblock) {
    if (NpcStandMover* m = mover()) m->StopPosition();
    if (SearchHidePlace* s = state.get()) s->finishSearch = true;
    if (AIController* npc = npcController.get()) HidePlaceCheck::setSearching(*npc, false);
    forget();
    if (unblock) setBlock(false);
}

void SearchedPlace::LagSearch() {
    // With somebody inside, the place runs its late pull-out and stays blocked. An empty place is
    // unblocked here, since finish is told not to do it.
    if (!owner.empty())
        latePullOut();
    else
        setBlock(false);
    // Has to come before finish, which drops the enemy this code is sent to.
    setAccion(0);
    finish(false);
}

void SearchedPlace::CancelInteraction() {
    if (finishOnCancel()) log::debug("Cancel interacion {}", object().name());
    // A place that isn't being searched is left untouched, including its block.
    if (!isThisExecute) return;
    setBlock(false);
    stopRoutine("ICheck");
    stopSearches();
    // A bed reports the search as finished when cancelled; a locker does not.
    if (finishOnCancel())
        if (SearchHidePlace* s = state.get()) s->finishSearch = true;
    if (AIController* npc = npcController.get()) {
        npc->userRootHidecheck = false;
        npc->userRootRotationHideCheck = false;
        HidePlaceCheck::setSearching(*npc, false);
    }
    forget();
}

void SearchedPlace::PlayerLeft(const Player& player) {
    // The player searched for is gone: nothing is left to pull out, so the search ends and the
    // place is open again rather than waiting on an avatar that no longer exists.
    if (!isThisExecute || (player.nickname != owner && player.nickname != searched_)) return;
    stopRoutine("ICheck");
    stopSearches();
    setAccion(0);
    if (AIController* npc = npcController.get()) {
        npc->userRootHidecheck = false;
        npc->userRootRotationHideCheck = false;
    }
    finish(true);
}

void LockerPlace::describe(Schema<LockerPlace>& s) {
    s.required("locker", &LockerPlace::locker);
    s.field("localStart", &LockerPlace::localStart);
}

HidingPlace* LockerPlace::place() const {
    return locker.get();
}

void LockerPlace::sound(bool open) const {
    taquilla* l = locker.get();
    SoundManager* sm = ManageGame::mg() ? ManageGame::mg()->sm.get() : nullptr;
    if (l && sm)
        sm->PlayClipAtPoint(transform().position(), 0.7f, 3, 10, {}, "local", open ? l->openSnd : l->closeSnd,
                            1);
}

void LockerPlace::beginLook() {
    setAccion(2);
    Posicionar(actualPos.posCheck);
    if (taquilla* l = locker.get()) l->CheckLocker();
    sound(true);
}

// The closing sound plays 2.4 seconds in and the place is free after 3.7.
Routine LockerPlace::afterLook() {
    co_await seconds(2.4f);
    sound(false);
    co_await seconds(1.3f);
}

void LockerPlace::beginPullOut() {
    setAccion(3);
    Posicionar(actualPos.posFind);
    if (taquilla* l = locker.get()) l->FindPlayer(false);
}

bool LockerPlace::pullOutPlaying(const AnimatorStateInfo& s) const {
    return s.is("find");
}

void LockerPlace::latePullOut() {
    if (taquilla* l = locker.get()) l->FindPlayer(true);
}

void BedPlace::describe(Schema<BedPlace>& s) {
    s.required("bed", &BedPlace::bed_);
    s.field("searchEvt", &BedPlace::searchEvt);
    s.field("findEvt", &BedPlace::findEvt);
}

HidingPlace* BedPlace::place() const {
    return bed_.get();
}

void BedPlace::beginLook() {
    setAccion(5);
    fire(searchEvt);
    Posicionar(actualPos.posCheck);
}

Routine BedPlace::afterLook() {
    co_await seconds(6);
}

void BedPlace::beginPullOut() {
    bed* b = bed_.get();
    const bool facesFront = actualPos.typePos == TypePos::forward;
    // True when isLeft and facing forward agree, whether both hold or neither does. A bed with
    // isLeft set, searched from a forward position, gives code 8 and posFinR; the same bed from a
    // backward one gives 7 and posFind.
    const bool right = b && b->isLeft == facesFront;
    setAccion(right ? 8 : 7);
    Posicionar(right ? actualPos.posFinR : actualPos.posFind);
    if (b) b->FindPlayer(false, facesFront, actualPos);
}

bool BedPlace::pullOutPlaying(const AnimatorStateInfo& s) const {
    // Either animation counts, because beginPullOut chooses between two codes.
    return s.is("findBedL") || s.is("findBedR");
}

void BedPlace::latePullOut() {
    // The same call as in beginPullOut but with the late flag set, and without posing or placing
    // the enemy.
    if (bed* b = bed_.get()) b->FindPlayer(true, actualPos.typePos == TypePos::forward, actualPos);
}

void ManageHidePlace::describe(Schema<ManageHidePlace>& s) {
    s.field("hidePlace", &ManageHidePlace::hidePlace);
}

// Empty entries are skipped and the first match wins, so of two places sharing an id the later is
// never returned. Null when no place has the id.
Hideplace* ManageHidePlace::GetPlace(int id) const {
    for (const Ref<Hideplace>& h : hidePlace)
        if (h && h->id == id) return h.get();
    return nullptr;
}

} // namespace qf
