/*
 * Runs a powered lever that one player pulls at a time, in step on the puller's device and on the
 * others. Interactuar asks for the use; a message carrying true then starts it, through ITurn for
 * the puller and ITurnClone or LagTurnClone for the copies, and one carrying false ends it in
 * endOfUse. On flips during the pull, while the list for the new position normally waits for the
 * end of the use. A late copy of a one-time lever completes at once instead.
 */
#include "game/world/lever.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

void palanca::describe(Schema<palanca>& s) {
    s.field("Energy", &palanca::Energy);
    s.field("On", &palanca::On);
    s.field("useOneTime", &palanca::useOneTime);
    s.field("icon", &palanca::icon);
    s.field("animPalanca", &palanca::animPalanca);
    s.field("PalancaOn", &palanca::PalancaOn);
    s.field("PalancaOff", &palanca::PalancaOff);
    s.field("localEvt", &palanca::localEvt);
    s.field("cloneEvt", &palanca::cloneEvt);
    s.field("NoEnergy", &palanca::NoEnergy);
    s.field("location", &palanca::location);
    s.field("MisionID", &palanca::MisionID);
    s.field("SubMisionID", &palanca::SubMisionID);
    s.action("Interactuar", &palanca::Interactuar);
    s.action("SetEnergy", &palanca::SetEnergy);
}

void palanca::onStart() {
    SharedInteractable::onStart();
    // Taken before any pull, so that On != originalState later means the lever has been moved.
    originalState = On;
    playHandle(On ? "palancaOn" : "palancaOff");
    executeMisionComplete = false;
    owner.clear();
    disponible = true;
}

void palanca::playHandle(const char* state) {
    if (AnimatorComponent* a = animPalanca.get()) a->play(state);
}

void palanca::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void palanca::freeLever() {
    freeObject();
    setIcon(true);
}

void palanca::firePosition() {
    fire(On ? PalancaOn : PalancaOff);
}

void palanca::Interactuar() {
    if (!mayRequest()) return;
    if (!Energy) {
        showText(NoEnergy, 3.1f);
        return;
    }
    askFor(icon);
}

void palanca::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        if (!claimOrWalkOn(who)) return;
        disponible = false;
        stopRoutine("ITurn");
        startRoutine("ITurn", ITurn());
        cancelPointer(location);
        return;
    }
    stopRoutine("ITurn");
    endOfUse(false);
}

Routine palanca::ITurn() {
    co_await takePlayer({.pitch = 5, .speed = 3, .cameraOffset = Vec3(0, 0, -0.1f)}, true);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    // Read before the flip, since GetAnimID expects the position being left: a lever that is off
    // gets palancaOn with code 22, and On then becomes true.
    const Pull pull = GetAnimID(On);
    On = !On;
    const std::string me = localName();
    setAccion(me, pull.accion);
    playHandle(pull.handle);
    fire(localEvt);
    co_await seconds(0.5f);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.3f, false, {0, 0}, {0, 0});
        look->ExitCinematica(0.2f, 0, 15);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    setAccion(me, 0);
    co_await seconds(0.3f);
    if (controlador* c = localController()) {
        c->Reset();
        c->fuerzaRootPosition = 1;
    }
    if (cam* look = camera()) look->Reset();
    if (Inventario* iv = inventory()) iv->BlockByMision(false);
    // The puller's routine sends the closing message; until it is handled, the new position's list
    // has not fired and the lever stays taken.
    SendData({Value(false)});
    Mostrar();
}

void palanca::endOfUse(bool mirror) {
    // Catches the closing message after LagTurnClone has already completed a one-time lever.
    // Started off and pulled once, On is true, originalState false and the flag set, so nothing
    // fires twice. In an ordinary first use the flag is still false and the code goes on.
    if (useOneTime && executeMisionComplete && On != originalState) return;
    executeMisionComplete = true;
    firePosition();
    log::debug("{}", On ? "palanca on" : "palanca off");
    if (mirror)
        if (AnimatorComponent* a = animPalanca.get()) a->setTrigger(On ? "on" : "off");
    if (useOneTime)
        missionComplete(MisionID, SubMisionID);
    else
        freeLever();
}

void palanca::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        // A second opening while the lever is taken must not reach the flip, or On would return to
        // its old value.
        if (!owner.empty()) return;
        claimFor(who);
        disponible = false;
        if (lag >= 0.4f) {
            LagTurnClone(who);
        } else {
            stopRoutine("ITurnClone");
            startRoutine("ITurnClone", ITurnClone());
        }
        return;
    }
    stopRoutine("ITurnClone");
    backToLocomotion(who);
    endOfUse(true);
}

Routine palanca::ITurnClone() {
    const Pull pull = GetAnimID(On);
    // Flips before the wait: if the closing message stops this routine while the copy is not
    // ready, endOfUse still reads the new position.
    On = !On;
    setIcon(false);
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorRpcClone(who);
    setAccion(who, pull.accion);
    playHandle(pull.handle);
    fire(cloneEvt);
    co_await seconds(0.5f);
    setAccion(who, 0);
}

void palanca::LagTurnClone(std::string who) {
    backToLocomotion(who);
    const Pull pull = GetAnimID(On);
    On = !On;
    playHandle(pull.handle);
    if (useOneTime && On != originalState) {
        completeOnce();
        return;
    }
    // A repeatable lever stays taken until the closing message (or its user's leaving) fires the
    // new position's list and frees it, as on every other device: once per pull.
}

void palanca::PosicionarJugadorRpc(const std::string&) {
    placeOnStandPoint(localName(), false);
}

void palanca::PosicionarJugadorRpcClone(const std::string& who) {
    placeOnStandPoint(who, true);
}

void palanca::PlayerLeft(const std::string& playerName) {
    if (playerName == owner) ResetPalanca();
}

void palanca::completeOnce() {
    if (executeMisionComplete) return;
    missionComplete(MisionID, SubMisionID);
    firePosition();
    executeMisionComplete = true;
}

void palanca::ResetPalanca() {
    // Leaving after a one-time lever has moved counts as a finished pull. Leaving before that
    // fires the list for the unchanged position and frees the lever for someone else.
    if (useOneTime && On != originalState) {
        completeOnce();
        return;
    }
    firePosition();
    freeLever();
}

// Losing power drops a lever that is on to off and fires PalancaOff. Getting power back leaves On
// alone, so the lever has to be pulled again.
void palanca::SetEnergy(bool energy) {
    const bool wasOn = On;
    Energy = energy;
    if (!energy && wasOn) {
        On = false;
        playHandle("palancaOff");
        fire(PalancaOff);
    }
}

} // namespace qf
