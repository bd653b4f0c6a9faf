/*
 * Lets one player hide in a locker, climb out again or be pulled out. A message carrying true
 * takes the player in and one carrying false lets them out. The hiding player's device runs
 * IAccion, IEnterLocker, IIdleLocker and IExitLocker in turn, while other devices run shorter
 * Clone versions, or jump to the end state when the message is late. FindPlayer breaks into either
 * sequence to pull the player out. owner and block decide whether a message to enter is accepted.
 */
#include "game/world/locker.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/ai/hideplace.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

void taquilla::describe(Schema<taquilla>& s) {
    s.required("enterPoint", &taquilla::enterPoint);
    s.required("exitPoint", &taquilla::exitPoint);
    s.field("findPlayer", &taquilla::findPlayer);
    s.field("endExitPoint", &taquilla::endExitPoint);
    s.field("lockerAnim", &taquilla::lockerAnim);
    s.field("enterSnd", &taquilla::enterSnd);
    s.field("exitSnd", &taquilla::exitSnd);
    s.field("openSnd", &taquilla::openSnd);
    s.field("closeSnd", &taquilla::closeSnd);
    s.field("hidePlace", &taquilla::hidePlace);
    s.action("Interactuar", &taquilla::Interactuar);
    s.action("CheckLocker", &taquilla::CheckLocker);
    s.action("FindPlayer", &taquilla::FindPlayer);
}

void taquilla::play(const char* state) {
    if (AnimatorComponent* a = lockerAnim.get()) a->play(state);
}

// Silent without a ManageGame or a SoundManager; the clip plays at the locker's own position.
void taquilla::sound(const ClipRef& clip, float volume, float maxDistance, const char* effect) {
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        sm->PlayClipAtPoint(transform().position(), volume, 3, maxDistance, {}, effect, clip, 1);
}

Hideplace* taquilla::record() const {
    return hidePlace.get();
}

void taquilla::Interactuar() {
    if (!disponible || block || !mayRequest()) return;
    localController();
    lockPlayer(false); // the stick stays free: it is the way out
    SenData(true);
}

void taquilla::SenData(bool enter, net::Target target) {
    SendData({Value(enter)}, target);
}

void taquilla::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        // The request can lose to another player who got in first, or to a block set meanwhile; it
        // is then given back.
        if (!owner.empty() || block) {
            enterToLocker = false;
            releaseRequest(false);
            return;
        }
        // Routines left from an earlier use would go on moving the player or end this stay,
        // IIdleLocker by sending an exit.
        for (const char* r : {"IIdleLocker", "IExitLocker", "IAccion", "IFindPlayer", "IEnterLocker"})
            stopRoutine(r);
        object().setLayer(0);
        setHideOwner(who);
        disponible = false;
        enterToLocker = true;
        startRoutine("IAccion", IAccion());
        return;
    }
    stopRoutine("IIdleLocker");
    if (block) {
        // IIdleLocker ended itself when it sent the exit message, so a refused exit has to start
        // it again, or the player could no longer get out with the stick.
        startRoutine("IIdleLocker", IIdleLocker());
        return;
    }
    stopRoutine("IExitLocker");
    stopRoutine("IFindPlayer");
    startRoutine("IExitLocker", IExitLocker());
}

Routine taquilla::IAccion() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->CheckPlayerHide.raise(hidePlace.get(), owner);
        hub->BlindEnemy.raise(true);
    }
    setCanInteract(false);
    play("empty");
    co_await takePlayer({.pitch = 5, .speed = 3, .standPoint = enterPoint}, true);
    // Off for the whole stay; IExitLocker and IFindPlayer switch it on again.
    ColliderOnOff(false);
    co_await untilTrue([this] { return playerReady(); });
    stopRoutine("IEnterLocker");
    startRoutine("IEnterLocker", IEnterLocker());
}

Routine taquilla::IEnterLocker() {
    if (controlador* c = localController()) {
        c->conRotacion = true;
        c->fuerzaRootPosition = fuerzaAnim;
    }
    sound(enterSnd, 0.5f, 10, "global");
    setAccion(localName(), 2);
    play("enter");
    // The 1.5 s here and the 0.2 s below add up to the 1.7 s that IEnterLockerClone waits; change
    // them together.
    co_await seconds(1.5f);
    if (cam* look = camera()) {
        look->ExitCinematica(0.2f, 0, 5);
        look->ResetSecondCam(0.2f, true, {-20, 50}, {-30, 30});
    }
    co_await seconds(0.2f);
    co_await nextFrame();
    stopRoutine("IIdleLocker");
    startRoutine("IIdleLocker", IIdleLocker());
}

// Only a steady push gets the player out: the stick must stay above 0.2 until held reaches 0.2, so
// two frames of 0.1 s are enough, while letting go or a block starts the count again.
Routine taquilla::IIdleLocker() {
    setCanInteract(true);
    float held = 0;
    while (true) {
        co_await nextFrame();
        myJoystick* j = joystick();
        if (j && j->position1.y > 0.2f && !block) {
            held += frameTime();
            if (held >= 0.2f) {
                SenData(false);
                // The way out begins when the message is handled, not here.
                co_return;
            }
        } else {
            held = 0;
        }
    }
}

Routine taquilla::IExitLocker() {
    Apply = true;
    enterToLocker = false;
    setCanInteract(false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
        look->EnterCinematica(15, 3);
    }
    if (controlador* c = localController()) c->conRotacion = true;
    setAccion(localName(), 0);
    play("exit");
    sound(exitSnd, 0.5f, 7, "global");
    placeOn(exitPoint, owner, false);
    co_await seconds(1.1f);
    stopPlacing(owner, false);
    if (cam* look = camera()) look->ExitCinematica(0.2f, 0, 15);
    ColliderOnOff(true);
    co_await seconds(0.2f);
    co_await nextFrame();
    // Control comes back late on purpose of order: placement has ended and the collider is on
    // again before the player can walk.
    releasePlayer();
    freeIfApplied();
    // Counterpart of the BlindEnemy event that IAccion raised with true; FindPlayer makes the same
    // call before starting its own routines.
    blindEnemy(false);
}

void taquilla::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    catchUp(who);
    if (datos[0].asBool(false)) {
        if (!owner.empty() || block) return;
        for (const char* r : {"IExitLockerClone", "IEnterLockerClone", "IFindPlayerClone"})
            stopRoutine(r);
        object().setLayer(0);
        setHideOwner(who);
        disponible = false;
        enterToLocker = true;
        // Entering takes 1.7 s and leaving 1.3 s on a copy. The limits of 0.8 here and 0.6 for
        // leaving are about half of that, and from there on the animation is skipped.
        if (lag >= 0.8f)
            LagEnterLockerClone();
        else
            startRoutine("IEnterLockerClone", IEnterLockerClone());
        return;
    }
    enterToLocker = false;
    for (const char* r : {"IEnterLockerClone", "IExitLockerClone", "IFindPlayerClone"})
        stopRoutine(r);
    if (lag >= 0.6f)
        LagExitLockerClone(owner, true);
    else
        startRoutine("IExitLockerClone", IExitLockerClone());
}

Routine taquilla::IEnterLockerClone() {
    setCanInteract(false);
    // Copied because owner can change while the routine waits.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    placeOn(enterPoint, who, true);
    rootMotionFor(who, fuerzaAnim);
    setAccion(who, 2);
    play("enter");
    sound(enterSnd, 0.7f, 7, "local");
    co_await seconds(1.7f);
    setCanInteract(true);
}

void taquilla::LagEnterLockerClone() {
    setCanInteract(true);
    setAccion(owner, 2);
    jumpTo(exitPoint, owner, true);
    object().setLayer(0);
    disponible = false;
    enterToLocker = true;
    log::debug("enter by lag player clone locker");
}

Routine taquilla::IExitLockerClone() {
    isExit = true;
    setCanInteract(false);
    enterToLocker = false;
    const std::string who = owner;
    rootMotionFor(who, fuerzaAnim);
    setAccion(who, 0);
    play("exit");
    placeOn(exitPoint, who, true);
    sound(exitSnd, 0.6f, 7, "local");
    co_await seconds(1.1f);
    stopPlacing(who, true);
    co_await seconds(0.2f);
    // The locker becomes available only here, 1.3 s after the exit began; IFindPlayerClone makes
    // it available at its start instead.
    disponible = true;
    setCanInteract(true);
    object().setLayer(originalLayer);
    setHideOwner("");
    log::debug("exit clone locker sucess");
    isExit = false;
}

void taquilla::LagExitLockerClone(std::string who, bool isClone) {
    lagExitClone(who, isClone);
}

// Picks the full routines for the hidden player's own device and the Clone ones elsewhere. The
// sequence in progress is stopped first, since it would go on setting actions and positions for
// the same player.
void taquilla::FindPlayer(bool Toolag) {
    if (owner == localName()) {
        blindEnemy(false);
        for (const char* r : {"IAccion", "IEnterLocker", "IExitLocker", "IIdleLocker"})
            stopRoutine(r);
        if (Toolag)
            LagFindPlayer();
        else
            startRoutine("IFindPlayer", IFindPlayer());
        return;
    }
    stopRoutine("IEnterLockerClone");
    stopRoutine("IExitLockerClone");
    if (Toolag)
        LagFindPlayerClone(owner);
    else
        startRoutine("IFindPlayerClone", IFindPlayerClone());
}

void taquilla::CheckLocker() {
    play("check");
}

Routine taquilla::IFindPlayer() {
    Apply = true;
    isExitByEnemy = true;
    log::debug("sacar al jugador del casiller");
    ManageGame* mg = ManageGame::mg();
    // Clears a pause the hidden player may be in, as the pull-out does not wait for them.
    if (pausa* p = mg ? mg->ps.get() : nullptr) p->GamePaused = false;
    disponible = true;
    object().setLayer(originalLayer);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
        look->EnterCinematica(7, 3);
    }
    if (controlador* c = localController()) c->conRotacion = true;
    if (AnimatorComponent* a = animatorOf(localName())) a->setTrigger("findlocker");
    play("find");
    placeOn(findPlayer, owner, false);
    setAccion(localName(), 0);
    sound(openSnd, 0.7f, 7, "local");
    // These 3.5 s plus the 0.2 s below match the 3.7 s of IFindPlayerClone.
    co_await seconds(3.5f);
    stopPlacing(owner, false);
    if (cam* look = camera()) look->ExitCinematica(0.2f, 0, 10);
    ColliderOnOff(true);
    co_await seconds(0.2f);
    co_await nextFrame();
    endPullOut();
}

void taquilla::LagFindPlayer() {
    lagFindPlayer({"IEnterLocker", "IExitLocker", "IFindPlayer"}, endExitPoint);
}

Routine taquilla::IFindPlayerClone() {
    isExitByEnemy = true;
    disponible = true;
    object().setLayer(originalLayer);
    const std::string who = owner;
    if (controlador* c = controllerOf(who)) c->conRotacion = true;
    if (AnimatorComponent* a = animatorOf(who)) a->setTrigger("findlocker");
    play("find");
    placeOn(findPlayer, who, true);
    setAccion(who, 0);
    sound(openSnd, 0.7f, 7, "local");
    co_await seconds(3.7f);
    endPullOutClone(who);
}

void taquilla::LagFindPlayerClone(std::string who) {
    lagFindPlayerClone({"IFindPlayerClone", "IEnterLockerClone", "IExitLockerClone"}, who, &endExitPoint);
}

// Only the player inside matters; anyone else leaving changes nothing here.
void taquilla::PlayerLeft(const std::string& playerName) {
    if (playerName == owner) ResetLocker();
}

void taquilla::ResetLocker() {
    // The strings are the names the clone routines are started under, so renaming one there means
    // renaming it here too.
    resetPlace({"IEnterLockerClone", "IExitLockerClone", "IFindPlayerClone"});
    // The same state IAccion plays before an entry, so the next player starts from the usual pose.
    play("empty");
    setHideOwner("");
}

} // namespace qf
