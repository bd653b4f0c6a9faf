/*
 * Frees a hiding place and returns its player to normal play, on the player's own device and on
 * the mirrors. Freeing is spread over several pieces of state: `disponible`, `owner`, the object's
 * layer, and the owner and `canInteract` kept again in the enemy-side record. Messages that come
 * late skip the animation and go through the lag functions, which set the end state directly.
 */
#include "game/world/hiding_place.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/ai/hideplace.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

namespace {
/// Puts an avatar at a point's place, keeping its own height.
void standBeside(Object* avatar, const Ref<Object>& point) {
    // With the point at (4, 0, 7) and the avatar at height 1.2, the avatar lands at (4, 1.2, 7).
    // If either is gone, nothing moves.
    Object* p = point.get();
    if (!avatar || !p) return;
    Vec3 at = p->transform().position();
    at.y = avatar->transform().position().y;
    avatar->transform().setPosition(at);
}
} // namespace

void HidingPlace::describe(Schema<HidingPlace>& s) {
    s.field("fuerzaAnim", &HidingPlace::fuerzaAnim);
    s.field("col", &HidingPlace::col);
    s.field("block", &HidingPlace::block);
}

void HidingPlace::ColliderOnOff(bool b) {
    switchColliders(col, b);
}

// Each flag goes down once its way out is finished, so a second call does nothing.
void HidingPlace::catchUp(const std::string& who) {
    if (isExit) {
        lagExitClone(who, true);
        isExit = false;
    }
    if (isExitByEnemy) {
        latePullOutClone(who);
        isExitByEnemy = false;
    }
}

void HidingPlace::setHideOwner(const std::string& who) {
    // The record may be null; the place then still keeps its own owner.
    owner = who;
    if (Hideplace* h = record()) h->owner = who;
}

void HidingPlace::setCanInteract(bool b) {
    if (Hideplace* h = record()) h->canInteract = b;
}

void HidingPlace::freeIfApplied() {
    if (!Apply) return;
    disponible = true;
    setCanInteract(true);
    setHideOwner("");
    object().setLayer(originalLayer);
}

void HidingPlace::lagExitClone(const std::string& who, bool isClone) {
    // Lowered first, so that a way out reaching `freeIfApplied` later leaves the place alone.
    Apply = false;
    // Needs `owner`, so it must come before `setHideOwner` empties it. `who` is used after that
    // point, so it must not be a reference to `owner` itself.
    stopPlacing(owner, isClone);
    disponible = true;
    setCanInteract(true);
    object().setLayer(originalLayer);
    setHideOwner("");
    setEntered(false);
    rootMotionFor(who, fuerzaAnim);
    backToLocomotion(who);
}

void HidingPlace::lagFindPlayer(std::initializer_list<const char*> routines, const Ref<Object>& end) {
    // Stopped first, or a routine could go on changing the player after the release below.
    for (const char* r : routines)
        stopRoutine(r);
    disponible = true;
    object().setLayer(originalLayer);
    if (cam* look = camera()) look->ExitCinematica(0.01f, 0, 10);
    setAccion(localName(), 0);
    ManageGame* mg = ManageGame::mg();
    standBeside(mg ? mg->jugador.get() : nullptr, end);
    ColliderOnOff(true);
    releasePlayer();
    setHideOwner("");
    setCanInteract(true);
    block = false;
}

void HidingPlace::lagFindPlayerClone(std::initializer_list<const char*> routines, const std::string& who,
                                     const Ref<Object>* end) {
    for (const char* r : routines)
        stopRoutine(r);
    disponible = true;
    object().setLayer(originalLayer);
    stopPlacing(owner, true);
    setHideOwner("");
    setCanInteract(true);
    block = false;
    // A null `end` leaves the copy where it stands.
    if (end) standBeside(avatarOf(who), *end);
    backToLocomotion(who);
}

void HidingPlace::endPullOut() {
    releasePlayer();
    // With `Apply` down the place was already freed, and clearing the owner could wipe the name of
    // somebody who has come in since.
    if (Apply) {
        setHideOwner("");
        setCanInteract(true);
    }
    isExitByEnemy = false;
    block = false;
}

void HidingPlace::endPullOutClone(const std::string& who) {
    stopPlacing(who, true);
    setHideOwner("");
    setCanInteract(true);
    isExitByEnemy = false;
    block = false;
}

void HidingPlace::resetPlace(std::initializer_list<const char*> routines) {
    for (const char* r : routines)
        stopRoutine(r);
    // A routine stopped halfway may have left the colliders off.
    ColliderOnOff(true);
    disponible = true;
    setCanInteract(true);
    object().setLayer(originalLayer);
}

} // namespace qf
