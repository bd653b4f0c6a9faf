/*
 * Lets a player hide under a bed, lie there and leave, with one path for the device of the player
 * who acts and a Clone path that replays the act on the other devices. Interactuar sends a
 * request, and its answer starts IAccion, IEnterBed and IIdleBed one after another. IIdleBed sends
 * the request to leave, which starts IExitBed. FindPlayer cuts into either path when the player is
 * pulled out. The paths share owner, enterBed, isLeft and the point held by PosHelper, so these
 * must be set before the steps that read them.
 */
#include "game/world/bed.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

void bed::describe(Schema<bed>& s) {
    s.field("hidePlace", &bed::hidePlace);
    s.required("enterPointL", &bed::enterPointL);
    s.required("enterPointR", &bed::enterPointR);
    s.required("exitPoint", &bed::exitPoint);
    s.field("useFLeft", &bed::useFLeft);
    s.field("useFRight", &bed::useFRight);
    s.field("useBLeft", &bed::useBLeft);
    s.field("useBRight", &bed::useBRight);
    s.field("useForwardSide", &bed::useForwardSide);
    s.field("useBackwardSide", &bed::useBackwardSide);
    s.field("exitFRight", &bed::exitFRight);
    s.field("exitFLeft", &bed::exitFLeft);
    s.field("exitBRight", &bed::exitBRight);
    s.field("exitBLeft", &bed::exitBLeft);
    s.field("enterEvt", &bed::enterEvt);
    s.field("exitEvt", &bed::exitEvt);
    s.action("Interactuar", &bed::Interactuar);
    s.action("SetAvailable", &bed::SetAvailable);
    s.action("CheckBed", &bed::CheckBed);
}

void bed::setUseRotation(bool b) {
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    if (PosHelper* h = posHelper.get()) h->useRotation = b;
}

void bed::Interactuar() {
    if (!disponible || block || !mayRequest()) return;
    localController();
    lockPlayer(false);
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    if (!avatar) return;
    float dot = 0;
    const Vec3 at = avatar->transform().position();
    const bool front = Metodos::GetAngleForwardBackward(at, transform(), dot) == 1;
    const bool left = Metodos::GetAngleLeftRight(at, transform(), dot) == 1;
    // The use flags can force the side. With front true, a player on the left gets isLeft =
    // useFRight and one on the right gets !useFLeft, so with both flags true isLeft follows the
    // side the player stands on. With useFRight false, a player on the left gets isLeft false as
    // well.
    if (front)
        isLeft = left ? useFRight : !useFLeft;
    else
        isLeft = left ? useBLeft : !useBRight;
    // Order of values: enter, front, isLeft. A request to leave carries false and the exit id
    // instead.
    SendData({Value(true), Value(front), Value(isLeft)});
}

void bed::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    log::debug("interactuando");
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        // Interactuar checked before sending, but the bed may have been taken or blocked since, so
        // it is checked again and the request given back.
        if (!owner.empty() || block) {
            enterBed = false;
            releaseRequest(false);
            return;
        }
        const bool front = datos.size() > 1 && datos[1].asBool(false);
        isLeft = datos.size() > 2 && datos[2].asBool(false);
        isFoward = front;
        if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
        // placeForAct leaves this point alone while enterBed is true, so the entry side chosen
        // here is the one the player is put on.
        if (PosHelper* h = posHelper.get()) h->point = front ? enterPointR : enterPointL;
        for (const char* r : {"IExitBed", "IEnterBed", "IIdleBed", "IFindPlayer", "IAccion"})
            stopRoutine(r);
        object().setLayer(0);
        setHideOwner(who);
        disponible = false;
        enterBed = true;
        // The variant is true when front and isLeft differ: front with isLeft false gives true and
        // action 4 in IEnterBed, front with isLeft true gives false and action 3.
        startRoutine("IAccion", IAccion(front != isLeft));
        return;
    }
    // IIdleBed ended itself when it sent this request. With the bed blocked the player stays, so
    // it is started anew; otherwise no later push could ask to leave.
    if (block) {
        stopRoutine("IIdleBed");
        startRoutine("IIdleBed", IIdleBed());
        return;
    }
    for (const char* r : {"IExitBed", "IIdleBed", "IFindPlayer"})
        stopRoutine(r);
    startRoutine("IExitBed", IExitBed(datos.size() > 1 ? datos[1].asInt(kExitRight) : kExitRight));
}

Routine bed::IAccion(bool variant) {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->CheckPlayerHide.raise(hidePlace.get(), owner);
        hub->BlindEnemy.raise(true);
    }
    setCanInteract(false);
    setUseRotation(true);
    co_await takePlayer({.pitch = 10, .speed = 3, .standUp = false}, true);
    ColliderOnOff(false);
    co_await untilTrue([this] { return playerReady(true); });
    stopRoutine("IEnterBed");
    startRoutine("IEnterBed", IEnterBed(variant));
}

Routine bed::IEnterBed(bool variant) {
    if (controlador* c = localController()) {
        c->conRotacion = true;
        c->fuerzaRootPosition = fuerzaAnim;
    }
    setAccion(localName(), variant ? 4 : 3);
    if (cam* look = camera()) look->ChangePosCam({0, 0.1f, -0.15f}, 1);
    fire(enterEvt);
    // This wait and the 0.3 s below add up to the 1.6 s that IEnterBedClone waits, which keeps the
    // devices roughly in step.
    co_await seconds(1.3f);
    if (cam* look = camera()) {
        look->ExitCinematica(0.3f, 0, 35);
        look->ResetSecondCam(0.2f, true, {-20, 50}, {-50, 50});
        look->ChangePosCam({0, 0.1f, -0.2f}, 1);
    }
    co_await seconds(0.3f);
    if (inputMobile* in = input()) in->ForceToStand(false);
    co_await nextFrame();
    stopRoutine("IIdleBed");
    startRoutine("IIdleBed", IIdleBed());
}

// Watches the stick each frame until the player pushes toward an allowed exit for 0.2 s, then
// sends the request and ends. The sign of rotarSec picks the side, and zero or a missing animator
// allows no exit.
Routine bed::IIdleBed() {
    setCanInteract(true);
    float held = 0;
    while (true) {
        co_await nextFrame();
        AnimatorComponent* a = animatorOf(localName());
        const float side = a ? a->getFloat("rotarSec") : 0;
        myJoystick* j = joystick();
        const Vec2 raw = j ? j->position1 : Vec2(0);
        const Vec2 gated = j ? j->position : Vec2(0);
        int exitId = 0;
        bool pushed = false;
        // isLeft, not isFoward, chooses between the exitF and exitB flags. For a side above 0, a
        // stick at (0.1, 0.5) counts as a push while (-0.1, 0.5) does not, because an upward push
        // must not lean to the other side.
        if (side > 0 && (isLeft ? exitFRight : exitBRight)) {
            exitId = kExitRight;
            pushed = (raw.y > 0.2f && raw.x >= 0) || raw.x > 0.2f;
        } else if (side < 0 && (isLeft ? exitFLeft : exitBLeft)) {
            exitId = kExitLeft;
            pushed = (gated.y > 0.2f && raw.x <= 0) || raw.x < -0.2f;
        }
        if (exitId != 0 && pushed && !block) {
            // Frame times add up only while the push lasts. Letting go, a block or a lost side
            // sets held back to 0, so a short flick does not leave the bed. At 30 frames a second
            // this takes about six frames.
            held += frameTime();
            if (held >= 0.2f) {
                SendData({Value(false), Value(exitId)});
                co_return;
            }
        } else {
            held = 0;
        }
    }
}

Routine bed::IExitBed(int exitId) {
    Apply = true;
    // Must come before PosicionarJugadorRpc: placeForAct moves the point to exitPoint only when
    // enterBed is false.
    enterBed = false;
    setCanInteract(false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
        look->EnterCinematica(15, 3);
    }
    if (controlador* c = localController()) c->conRotacion = true;
    setAccion(localName(), exitId);
    setUseRotation(false);
    PosicionarJugadorRpc(owner);
    fire(exitEvt);
    co_await seconds(0.5f);
    setAccion(localName(), 0);
    co_await seconds(1);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ExitCinematica(0.2f, 0, 20);
        look->ChangePosCam({0, 0, 0}, 0.5f);
    }
    ColliderOnOff(true);
    co_await seconds(0.2f);
    co_await nextFrame();
    releasePlayer();
    freeIfApplied();
    blindEnemy(false);
}

void bed::PosicionarJugadorRpc(const std::string&) {
    placeForAct(localName(), false);
}

void bed::PosicionarJugadorRpcClone(const std::string& who) {
    placeForAct(who, true);
}

void bed::placeForAct(const std::string& who, bool isClone) {
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    if (!enterBed)
        if (PosHelper* h = posHelper.get()) h->point = exitPoint;
    placeOnStandPoint(who, isClone);
}

void bed::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    catchUp(who);
    if (datos[0].asBool(false)) {
        if (!owner.empty() || block) return;
        const bool front = datos.size() > 1 && datos[1].asBool(false);
        isLeft = datos.size() > 2 && datos[2].asBool(false);
        isFoward = front;
        if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
        if (PosHelper* h = posHelper.get()) h->point = front ? enterPointR : enterPointL;
        object().setLayer(0);
        setHideOwner(who);
        disponible = false;
        enterBed = true;
        for (const char* r : {"IExitBedClone", "IEnterBedClone", "IFindPlayerClone"})
            stopRoutine(r);
        // The enter act lasts 1.6 s. With a lag of 0.8 or more at least half of it is already
        // over, so the end state is set at once instead of playing the act late.
        if (lag >= 0.8f)
            LagEnterBedClone(front != isLeft);
        else
            startRoutine("IEnterBedClone", IEnterBedClone(front != isLeft));
        return;
    }
    enterBed = false;
    for (const char* r : {"IEnterBedClone", "IExitBedClone", "IFindPlayerClone"})
        stopRoutine(r);
    if (lag >= 0.7f)
        LagExitBedClone(owner, true);
    else
        startRoutine("IExitBedClone",
                     IExitBedClone(datos.size() > 1 ? datos[1].asInt(kExitRight) : kExitRight));
}

Routine bed::IEnterBedClone(bool variant) {
    setCanInteract(false);
    // Copied before the waits, so a change of owner meanwhile can't turn the later steps on
    // another player.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    setUseRotation(true);
    PosicionarJugadorRpcClone(who);
    rootMotionFor(who, fuerzaAnim);
    setAccion(who, variant ? 4 : 3);
    co_await seconds(1.6f);
    setCanInteract(true);
}

void bed::LagEnterBedClone(bool variant) {
    setCanInteract(true);
    setAccion(owner, variant ? 4 : 3);
    // Goes straight to exitPoint, the lying place, without passing the entry point.
    jumpTo(exitPoint, owner, false);
    object().setLayer(0);
    disponible = false;
    enterBed = true;
}

Routine bed::IExitBedClone(int exitId) {
    isExit = true;
    setCanInteract(false);
    enterBed = false;
    const std::string who = owner;
    rootMotionFor(who, fuerzaAnim);
    setAccion(who, exitId);
    setUseRotation(false);
    PosicionarJugadorRpcClone(who);
    co_await seconds(0.5f);
    setAccion(who, 0);
    co_await seconds(1);
    stopPlacing(who, true);
    co_await seconds(0.2f);
    // Interactuar refuses while disponible is false, so the bed can't be requested on this device
    // until the exit has played for its 1.7 s.
    disponible = true;
    setCanInteract(true);
    object().setLayer(originalLayer);
    setHideOwner("");
    isExit = false;
}

void bed::LagExitBedClone(std::string who, bool isClone) {
    lagExitClone(who, isClone);
}

void bed::FindPlayer(bool Toolag, bool npcForward, const PosCheckPlace& info) {
    posInfo = info;
    // npcForward flips the side: isLeft true with npcForward true becomes false and triggers
    // findbedR. The result is kept in isLeft because the routines use it again to pick between
    // posPlayerFind and posPlayerFindR.
    isLeft = isLeft != npcForward;
    const std::string trigger = isLeft ? "findbedL" : "findbedR";
    if (owner == localName()) {
        blindEnemy(false);
        for (const char* r : {"IAccion", "IEnterBed", "IExitBed", "IIdleBed", "IFindPlayer"})
            stopRoutine(r);
        if (Toolag)
            LagFindPlayer(posInfo);
        else
            startRoutine("IFindPlayer", IFindPlayer(trigger));
        return;
    }
    stopRoutine("IEnterBedClone");
    stopRoutine("IExitBedClone");
    if (Toolag)
        LagFindPlayerClone(owner);
    else
        startRoutine("IFindPlayerClone", IFindPlayerClone(trigger));
}

Routine bed::IFindPlayer(std::string trigger) {
    Apply = true;
    isExitByEnemy = true;
    ManageGame* mg = ManageGame::mg();
    if (pausa* p = mg ? mg->ps.get() : nullptr) p->GamePaused = false;
    // Set before the pull-out plays. While owner is still set, InteractuarRpcWithData goes on
    // refusing new requests to enter.
    disponible = true;
    object().setLayer(originalLayer);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
        look->EnterCinematica(7, 3);
    }
    if (controlador* c = localController()) c->conRotacion = true;
    if (AnimatorComponent* a = animatorOf(localName())) a->setTrigger(trigger);
    placeOn(isLeft ? posInfo.posPlayerFind : posInfo.posPlayerFindR, owner, false);
    setAccion(localName(), 0);
    co_await seconds(4.5f);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ExitCinematica(0.2f, 0, 10);
        look->ChangePosCam({0, 0, 0}, 0.5f);
    }
    ColliderOnOff(true);
    co_await seconds(0.2f);
    co_await nextFrame();
    endPullOut();
}

void bed::LagFindPlayer(const PosCheckPlace& info) {
    lagFindPlayer({"IEnterBed", "IExitBed", "IFindPlayer"}, info.posEndPlayerFind);
}

Routine bed::IFindPlayerClone(std::string trigger) {
    isExitByEnemy = true;
    disponible = true;
    object().setLayer(originalLayer);
    const std::string who = owner;
    if (controlador* c = controllerOf(who)) c->conRotacion = true;
    if (AnimatorComponent* a = animatorOf(who)) a->setTrigger(trigger);
    placeOn(isLeft ? posInfo.posPlayerFind : posInfo.posPlayerFindR, who, true);
    setAccion(who, 0);
    co_await seconds(3.7f);
    endPullOutClone(who);
}

void bed::LagFindPlayerClone(std::string who) {
    lagFindPlayerClone({"IFindPlayerClone", "IEnterBedClone", "IExitBedClone"}, who, nullptr);
}

void bed::SetAvailable(bool b) {
    // Changes just the tag; disponible, which Interactuar checks, is left as it is.
    object().setTag(b ? "pickup" : "Untagged");
}

void bed::PlayerLeft(const std::string& playerName) {
    // Another player leaving must not disturb the one in the bed, so the names are compared first.
    if (playerName == owner) ResetBed();
}

void bed::ResetBed() {
    resetPlace({"IEnterBedClone", "IExitBedClone", "IFindPlayerClone"});
    setHideOwner("");
}

} // namespace qf
