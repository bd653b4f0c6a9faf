/*
 * Lets one player at a time push an object along, with matching handling for that player's copy on
 * other devices. A request travels as a list whose first value says begin or end. A begin sets
 * owner and leads through IAccion to IEnterPush, whose loop moves the object until something stops
 * it and then sends the end; IExitPush gives the player back and CompletePushCheck decides between
 * finished and reusable. The clone handlers follow the same two messages with shorter routines, or
 * jump straight to the result when the message is late. The flags owner, destruir and completePush
 * tie these steps together.
 */
#include "game/world/pushable.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/value_tweens.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/set_pos.hpp"
#include "services/rooms/network_view.hpp"

namespace qf {

void push::describe(Schema<push>& s) {
    s.required("pickup", &push::pickup);
    s.required("posObj", &push::posObj);
    s.field("enterPushEvt", &push::enterPushEvt);
    s.field("ExitPushEvt", &push::ExitPushEvt);
    s.field("ReachEvt", &push::ReachEvt);
    s.field("block", &push::block);
    s.field("col", &push::col);
    s.field("pushClip", &push::pushClip);
    s.field("icon", &push::icon);
    s.action("Interactuar", &push::Interactuar);
    s.action("ReachLimit", &push::ReachLimit);
}

void PushHandle::describe(Schema<PushHandle>& s) {
    s.field("owner", &PushHandle::owner);
    s.action("Interactuar", &PushHandle::Interactuar);
}

void PushHandle::onCreate() {
    // An owner set beforehand is kept; otherwise the nearest ancestor with a push is taken.
    for (Transform* t = transform().parent(); t && !owner; t = t->parent())
        if (push* p = t->object().get<push>()) owner = Ref<push>(*p);
}

void PushHandle::Interactuar() {
    if (push* p = owner.get()) p->Interactuar();
}

push::Scrape push::scrapeFor(float stick) {
    // The limits are exclusive: 0.6 asks for volume 0.5 over half a second, exactly 0.5 falls to
    // the 0.25 band, and 0.2 or less, including a stick pulled back, fades to silence.
    if (stick > 0.5f) return {0.5f, 0.5f};
    if (stick > 0.2f) return {0.25f, 0.8f};
    return {0, 0.2f};
}

void push::onStart() {
    SharedInteractable::onStart();
    completePush = false;
    // Remembered now because a push moves the pickup to layer 0, and ResetPush needs the first
    // layer to restore it.
    if (Object* p = pickup.get()) originalLayer = p->layer();
    if (!pv) pv = Ref<NetworkView>(object().get<NetworkView>());
    if (!pv)
        if (Object* p = pickup.get()) pv = Ref<NetworkView>(p->get<NetworkView>());
}

void push::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerIsDead.subscribe(this, &push::KillPlayer);
}

void push::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerIsDead.unsubscribe(this, &push::KillPlayer);
}

void push::KillPlayer() {
    // Death just raises a flag; the loop in IEnterPush sees it and goes through its ordinary
    // ending, so camera, sound and carrier are all handled there.
    endInteracion = true;
}

void push::setPickupActive(bool active) {
    if (Object* p = pickup.get()) p->setActive(active);
}

void push::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void push::Interactuar() {
    if (block || !mayRequest()) return;
    lockPlayer(false); // the stick is what pushes
    setIcon(false);
    SenData({Value(true)});
}

void push::SenData(const Values& parametros, net::Target target) {
    SendData(parametros, target);
}

void push::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    // The first value is true for a begin and false for an end. A list that is empty has already
    // been dropped.
    if (!datos[0].asBool(false)) {
        enterPush = false;
        stopRoutine("IExitPush");
        startRoutine("IExitPush", IExitPush());
        return;
    }
    // When two players ask at nearly the same time, the first message sets owner and a later one
    // is turned away here, giving its request back.
    if (!owner.empty()) {
        enterPush = false;
        releaseRequest(false);
        return;
    }
    // An exit still waiting on its timers would otherwise reach CompletePushCheck and reset the
    // push that is starting now.
    for (const char* r : {"IAccion", "IEnterPush", "IExitPush"})
        stopRoutine(r);
    ManageGame* mg = ManageGame::mg();
    if (NetworkView* view = pv.get(); view && mg && mg->IsMultiplayer) view->requestOwnership();
    if (Object* p = pickup.get()) p->setLayer(0);
    owner = who;
    disponible = false;
    enterPush = true;
    startRoutine("IAccion", IAccion());
}

Routine push::IAccion() {
    co_await takePlayer({.pitch = 5, .speed = 3}, true);
    ColliderOnOff(false);
    // The pushing pose and the camera change wait until the player is ready, because IEnterPush
    // builds on that position.
    co_await untilTrue([this] { return playerReady(); });
    stopRoutine("IEnterPush");
    startRoutine("IEnterPush", IEnterPush());
}

Routine push::IEnterPush() {
    const std::string me = localName();
    setAccion(me, kPushing);
    fire(enterPushEvt);
    co_await seconds(0.3f);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.4f, true, {-20, 40}, {-20, 25});
        look->ChangePosCam({0, 0, -0.1f}, 0.4f);
    }
    co_await seconds(0.4f);
    stopPlacing(owner, false);
    ManageGame* mg = ManageGame::mg();
    controlador* c = localController();
    motor* mover = c ? c->motor_.get() : nullptr;
    if (mover) {
        mover->empujar = true;
        mover->detenerRigibody = false;
    }
    Object* carrier = posObj.get();
    Object* pushed = pickup.get();
    if (carrier && mg && mg->jugador) {
        // The carrier becomes a child of the player and is then put exactly on the pushed object.
        // From there the loop copies the carrier's position to the object each frame, so the
        // object follows the player without being parented and keeps its own rotation.
        carrier->transform().setParent(&mg->jugador->transform(), true);
        if (pushed) carrier->transform().setPosition(pushed->transform().position());
    }
    SetVolume* scrape = nullptr;
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr) {
        const Vec3 at = pushed ? pushed->transform().position() : transform().position();
        if (Object* o = sm->PlayClipAtPointOut(at, 0.5f, 2, 8, {}, "local", pushClip, 1, false, false)) {
            scrape_ = Ref<Object>(*o);
            // Silent and looping before the tween takes the source's volume as its start.
            if (AudioSource* source = o->get<AudioSource>()) {
                source->volume = 0;
                source->loop = true;
            }
            // Stays false during the push, where silence is just a pause in the scrape; the
            // closing fade sets it to true.
            o->add<SetVolume>().destruir = false;
        }
    }
    endInteracion = false;
    // No band has a volume of -1, so the first pass makes its request whatever the stick does.
    float target = -1;
    // Three things end the loop: empujar lowered, as ReachLimit does, endInteracion raised by
    // KillPlayer, or the player's motor gone.
    while (mover && mover->empujar && !endInteracion) {
        if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = true;
        const myJoystick* j = joystick();
        const Scrape want = scrapeFor(j ? j->position.y : 0);
        // A new request restarts the fade from where it is, so only a change of band asks again.
        if (want.volume != target && (scrape = scrape_ ? scrape_->get<SetVolume>() : nullptr)) {
            scrape->SetTimeToReach(want.seconds);
            scrape->SetVolumeTo(want.volume);
            target = want.volume;
        }
        if (carrier && pushed) pushed->transform().setPosition(carrier->transform().position());
        co_await nextFrame();
        // The controller and its motor are looked up again after each wait, since they may have
        // gone in the meantime.
        c = localController();
        mover = c ? c->motor_.get() : nullptr;
    }
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = false;
    // Whatever ended the push (a catch, the end of the track), the mover stops pushing with it
    // rather than when the stick is next pulled back.
    if (mover) mover->empujar = false;
    if ((scrape = scrape_ ? scrape_->get<SetVolume>() : nullptr)) {
        scrape->destruir = true;
        scrape->SetTimeToReach(0.2f);
        scrape->SetVolumeTo(0);
    }
    // The reference is dropped while the sound still fades, so the next push stores a source of
    // its own.
    scrape_ = {};
    if (carrier) carrier->transform().setParent(&transform(), true);
    // The end goes out as a message instead of a direct call, and its handler starts IExitPush. It
    // carries destruir because copies learn from that second value whether the track was finished.
    SenData({Value(false), Value(destruir)});
}

Routine push::IExitPush() {
    // Lets CompletePushCheck reset the object at the end of this routine, where isClone is false.
    Apply = true;
    fire(ExitPushEvt);
    setAccion(localName(), 0);
    if (cam* look = camera()) look->ResetSecondCam(0.2f, false, {0, 0}, {0, 0});
    co_await seconds(0.2f);
    if (cam* look = camera()) {
        look->ExitCinematica(0.2f, 0, 15);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    co_await seconds(0.3f);
    if (controlador* c = localController()) c->fuerzaRootPosition = 1;
    if (cam* look = camera()) look->Reset();
    if (controlador* c = localController()) c->Reset();
    Mostrar();
    if (Inventario* iv = inventory()) iv->BlockByMision(false);
    co_await seconds(0.5f);
    CompletePushCheck(destruir, false);
}

void push::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    // The copy is still waiting out its last exit, so that exit is finished at once. Without this,
    // owner would still be set and a new begin would be dropped by the check below.
    if (isExit) {
        LagExitPushClone(owner, true);
        isExit = false;
    }
    if (datos[0].asBool(false)) {
        if (!owner.empty()) return;
        stopRoutine("IEnterPushclone");
        stopRoutine("IExitPushClone");
        if (Object* p = pickup.get()) p->setLayer(0);
        owner = who;
        disponible = false;
        enterPush = true;
        // A message this late skips the waits and puts the copy directly into the pushing state.
        if (lag >= kLate)
            LagEnterPushClone(who);
        else
            startRoutine("IEnterPushclone", IEnterPushclone());
        return;
    }
    enterPush = false;
    // An end without a second value counts as a push that stopped before the limit.
    destruir = datos.size() > 1 && datos[1].asBool(false);
    stopRoutine("IEnterPushclone");
    stopRoutine("IExitPushClone");
    if (lag >= kLate)
        LagExitPushClone(owner, true);
    else
        startRoutine("IExitPushClone", IExitPushClone());
}

Routine push::IEnterPushclone() {
    setIcon(false);
    // The name is copied because owner may be cleared while this routine waits for the copy to be
    // ready.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorRpcClone(who);
    setAccion(who, kPushing);
}

void push::LagEnterPushClone(std::string who) {
    setIcon(false);
    setAccion(who, kPushing);
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    if (PosHelper* helper = posHelper.get()) jumpTo(helper->point, who, true);
    object().setLayer(0);
    disponible = false;
    enterPush = true;
}

Routine push::IExitPushClone() {
    isExit = true;
    setAccion(owner, 0);
    // One second equals the 0.2, 0.3 and 0.5 second waits of IExitPush, so both sides settle at
    // about the same time.
    co_await seconds(1.0f);
    CompletePushCheck(destruir, true);
    isExit = false;
}

void push::LagExitPushClone(std::string who, bool isClone) {
    Apply = false;
    stopPlacing(who, isClone);
    enterPush = false;
    if (controlador* c = controllerOf(who)) c->conRotacion = true;
    backToLocomotion(who);
    CompletePushCheck(destruir, true);
}

void push::CompletePushCheck(bool isComplete, bool isClone) {
    // A finished push leaves disponible false and the pickup hidden, so the object is not offered
    // again. Otherwise it is reset, for a copy regardless of Apply.
    if (isComplete) {
        setIcon(false);
        object().setLayer(0);
        setPickupActive(false);
        owner.clear();
        completePush = true;
        fire(ReachEvt);
        return;
    }
    if (Apply || isClone) ResetPush();
}

void push::ResetPush() {
    // A push already completed just stays hidden, which keeps ReachEvt from firing again through
    // this path.
    if (completePush) {
        setPickupActive(false);
        return;
    }
    // The limit was reached but the completion not yet recorded, for instance because the owner
    // left in between, so it is completed here.
    if (destruir) {
        setPickupActive(false);
        completePush = true;
        object().setLayer(0);
        owner.clear();
        setIcon(false);
        fire(ReachEvt);
        return;
    }
    setIcon(true);
    disponible = true;
    if (Object* p = pickup.get()) p->setLayer(originalLayer);
    owner.clear();
    // A push that ends before the end of its track gives its colliders back.
    ColliderOnOff(true);
}

void push::PosicionarJugadorRpc(const std::string&) {
    placeOnStandPoint(localName(), false);
}

void push::PosicionarJugadorRpcClone(const std::string& who) {
    placeOnStandPoint(who, true);
}

void push::PlayerLeft(const std::string& playerName) {
    // Another player leaving changes nothing; without the owner, no end message can be expected to
    // free the object.
    if (playerName == owner) ResetPush();
}

void push::ColliderOnOff(bool b) {
    switchColliders(col, b);
}

void push::ReachLimit() {
    setPickupActive(false);
    if (controlador* c = localController())
        if (motor* m = c->motor_.get()) m->empujar = false;
    // Set before the loop in IEnterPush resumes. It finds empujar lowered, ends, and sends this
    // value as true, which takes CompletePushCheck to ReachEvt.
    destruir = true;
}

} // namespace qf
