/*
 * Plays the opening hang for the local player and mirrors it on the other devices. WakeUp places
 * the player and calls SendHang(true), which tells the others and starts the IWakeUp routine here.
 * That routine waits for a resting pose, holds the player until the mash button fills up, then
 * sends SendHang(false) and plays the way out. On the other devices InteractuarRpcCloneWithData
 * hangs and releases the player's copy.
 */
#include "game/world/wake_up.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/controlador.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_links.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/act_helpers.hpp"
#include "game/world/mash_button.hpp"

namespace qf {

void wakeup::describe(Schema<wakeup>& s) {
    s.field("idPointPlayer", &wakeup::idPointPlayer);
    s.field("fuerzaAnim", &wakeup::fuerzaAnim);
    s.field("StartEvt", &wakeup::StartEvt);
    s.field("ButtonPressingEvt", &wakeup::ButtonPressingEvt);
    s.field("StopButtonPressingEvt", &wakeup::StopButtonPressingEvt);
    s.field("Free", &wakeup::Free);
    s.field("MaleVoice", &wakeup::MaleVoice);
    s.field("FemaleVoice", &wakeup::FemaleVoice);
    s.field("freeMaleVoice", &wakeup::freeMaleVoice);
    s.field("freeFemaleVoice", &wakeup::freeFemaleVoice);
    s.action("WakeUp", &wakeup::WakeUp);
}

namespace {
AnimatorComponent* animatorOf(Object* avatar) {
    controlador* c = avatar ? avatar->get<controlador>() : nullptr;
    return c ? c->anim.get() : nullptr;
}
} // namespace

// May be called on the component of each start point; only the one matching this device's own
// point goes on, so a device runs a single hang.
void wakeup::WakeUp() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || mg->ourPointId != idPointPlayer) return;
    ControlRising* cr = mg->cr.get();
    if (cr)
        if (Points* slot = cr->GetPointById(mg->ourPointId)) owner = slot->owner;
    player = mg->jugador;
    Object* avatar = player.get();
    // The avatar is moved to its start point before the camera and controller begin, and before
    // the others hear of the hang.
    if (avatar && cr)
        if (RisingPoint* start = cr->GetPointByID("start", mg->ourPointId))
            avatar->transform().setPositionAndRotation(start->place().position(), start->place().rotation());
    control = Ref<controlador>(avatar ? avatar->get<controlador>() : nullptr);
    if (cam* c = lookCamera()) c->Comenzar();
    if (controlador* c = control.get()) c->Comenzar();
    lockLocalPlayer();
    SendHang(true);
}

void wakeup::SendHang(bool hanging) {
    const Values datos{hanging};
    ManageGame* mg = ManageGame::mg();
    if (goesThroughNetwork(SendRule::SeveralPlayers))
        mg->dataMultiplayerMine->PickUpWithData(idPool, idView, net::Target::Others, datos);
    InteractuarRpcWithData(localPlayerName(), datos, 0);
}

// Only the start of a hang acts here. The release is sent from inside IWakeUp, so it must return
// without touching the routine, or the running sequence would be stopped and begun again.
void wakeup::InteractuarRpcWithData(const std::string&, const Values& datos, float) {
    if (datos.empty() || !datos[0].asBool()) return;
    lockLocalPlayer(false);
    stopRoutine("IWakeUp");
    startRoutine("IWakeUp", IWakeUp());
}

// Pointers taken before the first wait are not reused after it: control, camera and animator are
// fetched again after each pause, since any of them may be gone by then.
Routine wakeup::IWakeUp() {
    freed_ = false;
    controlador* c = control.get();
    cam* camera = lookCamera();
    inputMobile* in = touchButtons();
    if (c) c->haciendo = true;
    if (AnimatorComponent* a = animatorOf(player.get())) a->setInteger("accion", 0);
    if (in) {
        in->block = true;
        in->CancelLookBack();
        in->ForceToStand(true);
    }
    if (Object* avatar = player.get())
        if (motor* m = avatar->get<motor>()) m->detenerRigibody = true;
    if (camera) {
        camera->forzarIdleAnim = true;
        camera->EnterCinematica(10, 3);
        camera->ChangePosCam({0, 0, -0.1f}, 0.4f);
    }
    co_await nextFrame();

    // Holds pose 23 back until the weapon is away, the turning is over and the animator has
    // settled in its rest state. A missing controller or animator ends the wait at once, so the
    // sequence cannot get stuck here.
    co_await untilTrue([this] {
        controlador* k = control.get();
        AnimatorComponent* a = animatorOf(player.get());
        if (!k || !a) return true;
        return !k->isWeapon && !a->isInTransition(0) && !k->estaRotando && a->currentState(0).is(k->Reposo);
    });
    runList(StartEvt);
    if (controlador* k = control.get()) runList(k->genero == Genero::Male ? MaleVoice : FemaleVoice);
    if (AnimatorComponent* a = animatorOf(player.get())) a->setInteger("accion", 23);
    co_await seconds(7.5f);

    if (cam* k = lookCamera()) k->ResetSecondCam(0.3f, true, {-20, 35}, {-30, 30});
    co_await seconds(0.5f);

    ManageGame* mg = ManageGame::mg();
    Ref<BotonTimeEvents> button = mg ? mg->botonEvent : Ref<BotonTimeEvents>();
    if (BotonTimeEvents* b = button.get()) b->HandleEjecutarBotonEvento();
    // Remembers the last frame's state so that each list runs once per change, not on every frame
    // the button is held.
    bool wasPressed = false;
    float progress = 0;
    while (true) {
        BotonTimeEvents* b = button.get();
        const bool pressed = b && b->ejecutarEvento;
        if (pressed && !wasPressed) runList(ButtonPressingEvt);
        if (!pressed && wasPressed) runList(StopButtonPressingEvt);
        wasPressed = pressed;
        // A value of 5 completes the escape: 3 gives a hang of 0.6, while 5 gives 1 and leaves the
        // loop.
        progress = b ? b->value / 5 : 0;
        if (AnimatorComponent* a = animatorOf(player.get())) a->setFloat("hang", progress);
        if (progress >= 1) break;
        co_await nextFrame();
    }

    runList(Free);
    if (controlador* k = control.get()) runList(k->genero == Genero::Male ? freeMaleVoice : freeFemaleVoice);
    if (cam* k = lookCamera()) {
        k->ChangePosCam({0, 0, -0.2f}, 0.4f);
        k->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
        k->EnterCinematica(8, 3);
    }
    if (AnimatorComponent* a = animatorOf(player.get())) {
        a->setFloat("hang", 1);
        a->setInteger("accion", 0);
    }
    // Sent as soon as the player breaks free, so the others let go of their copy while this device
    // still plays its closing camera moves.
    SendHang(false);
    co_await seconds(6.5f);

    if (cam* k = lookCamera()) {
        k->ExitCinematica(0.2f, 0, 15);
        k->ChangePosCam({0, 0, 0}, 0.4f);
    }
    co_await seconds(0.2f);
    co_await nextFrame();

    if (controlador* k = control.get()) {
        k->Reset();
        k->fuerzaRootPosition = 1;
    }
    if (cam* k = lookCamera()) k->Reset();
    // Set last, so freed() turns true about 6.7 seconds after the escape, once controller and
    // camera have been reset.
    freed_ = true;
}

void wakeup::InteractuarRpcCloneWithData(const std::string& sender, const Values& datos, float lag) {
    if (datos.empty()) return;
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(sender) : nullptr;
    // A controller is found only if the game and the avatar were, so both are used below without
    // another check once c is known.
    controlador* c = avatar ? avatar->object().get<controlador>() : nullptr;
    AnimatorComponent* a = c ? c->anim.get() : nullptr;
    if (datos[0].asBool()) {
        // A hang for a point that already has an owner is ignored. Since the release also records
        // the owner, a hang arriving after it cannot put the copy back.
        if (!owner.empty()) return;
        owner = sender;
        if (!c) return;
        // Both flags stay off while the copy hangs at its start point; the release turns them on
        // again.
        c->transmitirRot = false;
        c->transmitirPos = false;
        if (ControlRising* cr = mg->cr.get())
            if (RisingPoint* start = cr->GetPointByOwner("start", sender))
                avatar->setPositionAndRotation(start->place().position(), start->place().rotation());
        if (a) {
            a->setTrigger("forceLocomotion");
            a->setInteger("accion", 23);
        }
        return;
    }
    owner = sender;
    if (!c) return;
    if (a) a->setInteger("accion", 0);
    c->transmitirRot = true;
    c->transmitirPos = true;
    // With a lag of 1 second the copy leaves the hang through accion 0 alone; at 3 seconds or more
    // the trigger is fired as well.
    if (lag >= kLateFree && a) a->setTrigger("forceLocomotion");
}

} // namespace qf
