/*
 * Carries out the shared steps of an object that one player holds at a time. A tap passes
 * mayRequest, askFor locks the local player and sends the claim, and claimOrWalkOn later either
 * records the owner or takes the lock off again. takePlayer and releasePlayer bracket the act on
 * the acting device, while the helpers that take a player's name work on that player's copy.
 * Whether the object is taken shows in both owner and the object's layer, which claimFor and
 * freeObject change together.
 */
#include "game/world/shared_interactable.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/hud_controls.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

void SharedInteractable::describe(Schema<SharedInteractable>& s) {
    s.field("botones", &SharedInteractable::botones);
    s.field("disponible", &SharedInteractable::disponible);
}

void SharedInteractable::onStart() {
    // Read before a claim can happen: claimFor overwrites the layer with 0, and freeObject puts
    // this value back.
    originalLayer = object().layer();
    localController();
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
}

void SharedInteractable::Ocultar() {
    hideControls(botones, botonesBol);
}

void SharedInteractable::Mostrar() {
    showControls(botones, botonesBol);
}

// A missing manager or LookBack counts as no gesture running, so disponible and owner then decide
// alone.
bool SharedInteractable::mayRequest() const {
    ManageGame* mg = ManageGame::mg();
    const LookBack* lb = mg ? mg->lb.get() : nullptr;
    return disponible && owner.empty() && !(lb && lb->isExecute);
}

// Each part is skipped on its own when its component is missing. releaseRequest clears the same
// flags, so its unlockJoystick has to match what was locked here.
void SharedInteractable::lockPlayer(bool lockJoystick) {
    if (controlador* c = localController()) c->haciendo = true;
    if (lockJoystick)
        if (myJoystick* j = joystick()) j->Lock();
    if (inputMobile* in = input()) {
        in->block = true;
        in->CancelLookBack();
    }
    if (Inventario* iv = inventory()) iv->BlockByMision(true);
}

// owner is not set here: the object still counts as free until a claim is handled, which is why
// two players can both get this far.
void SharedInteractable::askFor(const Ref<Object>& icon) {
    lockPlayer(true);
    if (Object* i = icon.get()) i->setActive(false);
    SendData({Value(true)});
}

void SharedInteractable::releaseRequest(bool unlockJoystick) {
    if (controlador* c = localController()) c->haciendo = false;
    if (inputMobile* in = input()) in->block = false;
    if (unlockJoystick)
        if (myJoystick* j = joystick()) j->Unlock();
    if (Inventario* iv = inventory()) iv->BlockByMision(false);
}

// Claims are settled in the order they are handled. If A's claim arrives first, owner is A; when
// B's own claim is then handled on B's device, owner is not empty, B's lock comes off and false
// tells the caller to skip the act. The test ignores `who`, so a repeated claim by the current
// owner is refused too.
bool SharedInteractable::claimOrWalkOn(const std::string& who) {
    if (!owner.empty()) {
        releaseRequest(true);
        return false;
    }
    claimFor(who);
    return true;
}

// Overwrites owner without a test; a caller that may meet a rival's claim goes through
// claimOrWalkOn.
void SharedInteractable::claimFor(const std::string& who) {
    object().setLayer(0);
    owner = who;
}

// Also turns disponible on, so an object that has to stay unavailable needs it cleared again
// afterwards.
void SharedInteractable::freeObject() {
    owner.clear();
    disponible = true;
    object().setLayer(originalLayer);
}

// `settings` is passed by value because the routine can suspend: a reference to a caller's
// temporary could dangle by the time it resumes.
Routine SharedInteractable::takePlayer(TakeSettings settings, bool putWeaponAway) {
    controlador* c = localController();
    Ocultar();
    if (c) c->haciendo = true;
    if (c && c->isWeapon && putWeaponAway)
        if (Inventario* iv = inventory()) iv->DeselectedAll();
    // The controller is fetched anew on each pass, so one that has gone ends the wait, and the
    // code below uses the current pointer. With putWeaponAway false nothing here lowers the
    // weapon, and the loop lasts until something else does.
    while ((c = localController()) && c->isWeapon)
        co_await nextFrame();
    if (inputMobile* in = input()) {
        in->block = true;
        in->CancelLookBack();
        if (settings.standUp) in->ForceToStand(true);
    }
    if (c && settings.stopBody)
        if (motor* m = c->motor_.get()) m->detenerRigibody = true;
    if (settings.place) {
        if (settings.standPoint)
            placeOn(settings.standPoint, owner, false);
        else
            placeOnStandPoint(owner, false);
    }
    if (cam* look = camera()) {
        if (settings.idlePose) look->forzarIdleAnim = true;
        look->EnterCinematica(settings.pitch, settings.speed);
        if (settings.cameraOffset) look->ChangePosCam(*settings.cameraOffset, settings.offsetTime);
    }
}

// Meant to be polled. By default the player must be still and in the standing idle state; with
// orCrouching any one of still, standing idle or crouched idle is enough.
bool SharedInteractable::playerReady(bool orCrouching) const {
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    controlador* c = avatar ? avatar->get<controlador>() : nullptr;
    if (!c) return true; // nobody to wait for
    AnimatorComponent* a = c->anim.get();
    const bool still = !c->isWeapon && !(a && a->isInTransition(0)) && !c->estaRotando;
    // Without an animator there is no state to compare, so only the weapon and turning flags
    // count.
    if (!a) return still;
    const AnimatorStateInfo state = a->currentState(0);
    if (orCrouching) return still || state.is(c->Reposo) || state.is(c->ReposoAgachado);
    return still && state.is(c->Reposo);
}

void SharedInteractable::releasePlayer() {
    Mostrar();
    if (controlador* c = localController()) {
        c->Reset();
        // Set after Reset, so the strength ends at 1 whatever the act or Reset left in it.
        c->fuerzaRootPosition = 1;
    }
    if (cam* look = camera()) look->Reset();
    if (Inventario* iv = inventory()) iv->BlockByMision(false);
}

Object* SharedInteractable::avatarOf(const std::string& who) const {
    ManageGame* mg = ManageGame::mg();
    Transform* t = mg ? mg->GetPlayerByName(who) : nullptr;
    return t ? &t->object() : nullptr;
}

controlador* SharedInteractable::controllerOf(const std::string& who) const {
    Object* o = avatarOf(who);
    return o ? o->get<controlador>() : nullptr;
}

// The controller's own animator reference wins, as the animator may sit on another object; the
// avatar's component is the fallback.
AnimatorComponent* SharedInteractable::animatorOf(const std::string& who) const {
    Object* o = avatarOf(who);
    if (!o) return nullptr;
    if (controlador* c = o->get<controlador>(); c && c->anim) return c->anim.get();
    return o->get<AnimatorComponent>();
}

// A missing copy or animator counts as ready, so a mirror waiting on this goes on instead of
// waiting forever. Layer 1 is read for the weapon, and an animator with no valid state there
// passes as empty-handed.
bool SharedInteractable::copyReady(const std::string& who) const {
    AnimatorComponent* a = animatorOf(who);
    if (!a) return true;
    const AnimatorStateInfo arms = a->currentState(1);
    return !a->isInTransition(0) && (!arms.valid() || arms.is("noWeapon"));
}

void SharedInteractable::setAccion(const std::string& who, int code) const {
    if (AnimatorComponent* a = animatorOf(who)) a->setInteger("accion", code);
}

void SharedInteractable::backToLocomotion(const std::string& who) const {
    if (AnimatorComponent* a = animatorOf(who)) {
        // Cleared before the trigger, so the animator does not still hold the old act's code when
        // it leaves for locomotion.
        a->setInteger("accion", 0);
        a->setTrigger("forceLocomotion");
    }
}

void SharedInteractable::rootMotionFor(const std::string& who, float strength) const {
    if (controlador* c = controllerOf(who)) {
        c->conRotacion = true;
        c->fuerzaRootPosition = strength;
    }
}

void SharedInteractable::showInHand(const std::string& who, int weaponId, bool shown) const {
    Object* o = avatarOf(who);
    DataMultiplayer* dm = o ? o->get<DataMultiplayer>() : nullptr;
    WeaponInHands* w = dm ? dm->GetWeaponInHand(weaponId) : nullptr;
    if (Object* model = w ? w->weapon.get() : nullptr) model->setActive(shown);
}

// With isClone false the avatar is the local one and `who` is not used to find it; only a copy is
// looked up by name. The helper is searched for again in case onStart found none.
void SharedInteractable::placeOnStandPoint(const std::string& who, bool isClone) {
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    PosHelper* helper = posHelper.get();
    ManageGame* mg = ManageGame::mg();
    Object* avatar = isClone ? avatarOf(who) : (mg ? mg->jugador.get() : nullptr);
    if (helper && avatar) helper->Posicionar(*avatar, isClone, true);
}

void SharedInteractable::placeOn(const Ref<Object>& point, const std::string& who, bool isClone) {
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    if (PosHelper* helper = posHelper.get()) helper->point = point;
    placeOnStandPoint(who, isClone);
}

void SharedInteractable::jumpTo(const Ref<Object>& point, const std::string& who, bool turn) const {
    Object* avatar = avatarOf(who);
    Object* p = point.get();
    if (!avatar || !p) return;
    if (turn)
        avatar->transform().setPositionAndRotation(p->transform().position(), p->transform().rotation());
    else
        avatar->transform().setPosition(p->transform().position());
}

void SharedInteractable::stopPlacing(const std::string& who, bool isClone) {
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    if (PosHelper* helper = posHelper.get()) helper->StopPosicionar(who, isClone);
}

void SharedInteractable::switchColliders(const std::vector<Ref<Collider>>& colliders, bool on) const {
    for (const Ref<Collider>& c : colliders)
        if (c) c->setEnabled(on);
}

void SharedInteractable::fire(const Ref<Eventos>& list) {
    if (Eventos* e = list.get()) e->Accion();
}

void SharedInteractable::showText(const std::vector<std::string>& perLanguage, float seconds) {
    if (perLanguage.empty()) return;
    if (ManageGame* mg = ManageGame::mg()) mg->ShowText(localized(perLanguage), seconds);
}

void SharedInteractable::missionComplete(const std::string& mision, const std::string& subMision) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->MisionComplete.raise(mision, subMision);
}

void SharedInteractable::cancelPointer(const Ref<Object>& location) {
    ManageEvent* hub = ManageEvent::eventos();
    if (Object* l = location.get(); l && hub) hub->CancelPointer.raise(l->transform());
}

void SharedInteractable::blindEnemy(bool blind) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->BlindEnemy.raise(blind);
}

// Returns a reference, so the fallback name has to be static to outlive the call.
const std::string& SharedInteractable::localName() {
    static const std::string nobody = "unknow";
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->playerName : nobody;
}

cam* SharedInteractable::camera() {
    ManageGame* mg = ManageGame::mg();
    Object* o = mg ? mg->MainCamara.get() : nullptr;
    return o ? o->get<cam>() : nullptr;
}

inputMobile* SharedInteractable::input() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->inputMobile.get() : nullptr;
}

Inventario* SharedInteractable::inventory() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->iv.get() : nullptr;
}

myJoystick* SharedInteractable::joystick() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->joystick.get() : nullptr;
}

// Only a found controller is kept: a call made before the avatar exists returns null, and the next
// one searches again.
controlador* SharedInteractable::localController() {
    if (!control) {
        ManageGame* mg = ManageGame::mg();
        Object* avatar = mg ? mg->jugador.get() : nullptr;
        if (avatar) control = Ref<controlador>(avatar->get<controlador>());
    }
    return control.get();
}

// Without a current device this is 0, so a timer that adds it up stands still.
float SharedInteractable::frameTime() {
    return Device::current() ? static_cast<float>(Device::current()->time().deltaTime) : 0.0f;
}

} // namespace qf
