// The weapon each player holds, as their copies on the other devices show it.

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/throwable.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {

namespace {
/// The shotgun, the pistol and the throwable; the other ids name props.
bool isWeaponId(int id) {
    return id == 0 || id == 1 || id == 3;
}
} // namespace

void WeaponInHands::describe(Record<WeaponInHands>& r) {
    r.field("name", &WeaponInHands::name);
    r.field("weapon", &WeaponInHands::weapon);
    r.field("idWeapon", &WeaponInHands::idWeapon);
    r.field("flash", &WeaponInHands::flash);
    r.field("thrown", &WeaponInHands::thrown);
}

void DataMultiplayer::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->UpdatePlayerProperties.subscribe(this, &DataMultiplayer::PlayerPropertiesChange);
}

void DataMultiplayer::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->UpdatePlayerProperties.unsubscribe(this, &DataMultiplayer::PlayerPropertiesChange);
}

// True only for another player's avatar in an online game; offline, on the player's own avatar or
// without a network view it is false.
bool DataMultiplayer::isCopyOnline() const {
    ManageGame* mg = ManageGame::mg();
    return mg && mg->IsMultiplayer && pv && !pv->isMine();
}

// Travels as a player property, which the copies pick up in PlayerPropertiesChange. The whole map
// is sent, so any other keys in it go along again.
void DataMultiplayer::publishWeapon(int id) {
    if (!maySend()) return;
    _myCustomProperties["Weapon"] = Value(id);
    if (RoomClient* client = RoomClient::of(device())) client->setPlayerProperties(_myCustomProperties);
}

void DataMultiplayer::SetGun(int idGun) {
    publishWeapon(idGun);
}

// Shares the Weapon property with SetGun, so the later call wins, and the id of a prop makes the
// copies put their gun away.
void DataMultiplayer::ObjOnHand(int index) {
    publishWeapon(index);
}

void DataMultiplayer::Shoot() {
    if (maySend()) pv->rpc("ShootRpc", net::Target::Others);
}

void DataMultiplayer::Reload() {
    if (maySend()) pv->rpc("ReloadRpc", net::Target::Others);
}

// Not sent when the player is alone. The values must be in the order IThrowRpc reads them: weapon
// id, position, rotation, force, torque, direction.
void DataMultiplayer::ThrowObj(const Values& parametros) {
    ManageGame* mg = ManageGame::mg();
    if (maySend() && mg->CantidadDeJugadores() > 1) pv->rpc("ThrowRpc", net::Target::Others, parametros);
}

void DataMultiplayer::PlayerPropertiesChange(const Player& player, const net::Properties& props) {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer) return;
    if (!pv) pv = Ref<NetworkView>(object().get<NetworkView>());
    // Each avatar's component hears the changes of all players, so it keeps only those whose
    // nickname matches its view's owner, and skips the local player's own avatar.
    if (!pv || pv->isMine() || !pv->owner() || pv->owner()->nickname != player.nickname) return;
    if (auto it = props.find("Weapon"); it != props.end()) SetWeapon(it->second.asInt(-1));
}

void DataMultiplayer::SetWeapon(int idWeapon) {
    log::info("update properties {} {}", actualWeapon, idWeapon);
    if (idWeapon == actualWeapon) return;
    // Props count as no gun. Going from 1 to 2 sets "gun" to -1 and hides the weapon models, yet
    // actualWeapon becomes 2, so a return to 1 is seen as a change.
    if (AnimatorComponent* a = anim.get()) a->setInteger("gun", isWeaponId(idWeapon) ? idWeapon : -1);
    actualWeapon = idWeapon;
    // The model in the copy's hand goes with it; the props of the item-use acts are theirs to show.
    for (WeaponInHands& w : weaponsInHands)
        if (isWeaponId(w.idWeapon) && w.weapon) w.weapon->setActive(w.idWeapon == idWeapon);
}

// Points into weaponsInHands, so the result holds only while that list is not resized. The first
// entry with the id wins; null if there is none.
WeaponInHands* DataMultiplayer::GetWeaponInHand(int id) {
    for (WeaponInHands& w : weaponsInHands)
        if (w.idWeapon == id) return &w;
    return nullptr;
}

// Changes neither actualWeapon nor the animator, so a repeated SetWeapon with the same id does not
// undo it.
void DataMultiplayer::ActivarArmas(int id) {
    if (!isCopyOnline()) return;
    if (WeaponInHands* w = GetWeaponInHand(id); w && w->weapon) w->weapon->setActive(true);
}

void DataMultiplayer::DesactivarArmas(int id) {
    if (!isCopyOnline()) return;
    if (WeaponInHands* w = GetWeaponInHand(id); w && w->weapon) w->weapon->setActive(false);
}

// Has no test for an online copy, so it works on the player's own avatar too, and it hides props
// as well as weapons.
void DataMultiplayer::DisableAllWeapon() {
    for (WeaponInHands& w : weaponsInHands)
        if (w.weapon) w.weapon->setActive(false);
}

// Despite its name the parameter picks one of four sounds, each with its own volume; a number
// outside 0 to 3 plays nothing.
void DataMultiplayer::ChainSound(int failed) {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    if (!sm) return;
    ClipRef clip;
    float volume = 0;
    switch (failed) {
    case 0:
        clip = sm->chain, volume = 0.48f;
        break;
    case 1:
        clip = sm->failChain, volume = 0.48f;
        break;
    case 2:
        clip = sm->startMotor, volume = 0.25f;
        break;
    case 3:
        clip = sm->enterGenerator, volume = 0.45f;
        break;
    default:
        return;
    }
    // Plays from the avatar's first camera point if its controller has one, otherwise from the
    // avatar's own position.
    Vec3 at = transform().position();
    if (controlador* c = control.get(); c && !c->posCamara.empty() && c->posCamara[0])
        at = c->posCamara[0]->transform().position();
    sm->PlayClipAtPoint(at, volume, 2, 8, {}, "local", clip, 1);
}

void DataMultiplayer::ShootRpc(CallInfo) {
    // Each shot runs its own routine, so quick shots overlap without cancelling one another.
    startRoutine(IShootRpc());
}

Routine DataMultiplayer::IShootRpc() {
    // Raised before the weapon lookup, so listeners learn of the shot even when no matching weapon
    // is found.
    if (ManageEvent* hub = ManageEvent::eventos()) hub->soundPos.raise(transform());
    AnimatorComponent* a = anim.get();
    if (a) a->setTrigger("shoot");
    // The message carries no weapon id; it is read from the "gun" value that SetWeapon last gave
    // the animator.
    WeaponInHands* w = GetWeaponInHand(a ? a->getInteger("gun") : -1);
    if (!w) co_return;
    Object* flash = w->flash.get();
    int id = w->idWeapon;
    if (flash) {
        flash->setActive(true);
        Vec3 e = flash->transform().localEulerAngles();
        // A random roll about z keeps successive flashes from looking alike.
        e.z = static_cast<float>(device().random().range(0, 360));
        flash->transform().setLocalEulerAngles(e);
    }
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr; sm && (id == 0 || id == 1)) {
        Vec3 at = flash ? flash->transform().position() : transform().position();
        sm->PlayClipAtPoint(at, 1, 5, 20, id == 0 ? sm->shotgun : sm->pistol, "local", {}, 1);
    }
    co_await seconds(0.08f);
    // Read again after the wait, because the flash object may have been destroyed in the meantime.
    if (Object* f = w->flash.get()) f->setActive(false);
}

void DataMultiplayer::ReloadRpc(CallInfo) {
    if (AnimatorComponent* a = anim.get()) a->setTrigger("reload");
}

void DataMultiplayer::ThrowRpc(Values parametros) {
    // A new throw replaces one still waiting, whose object then never appears.
    stopRoutine("IThrowRpc");
    startRoutine("IThrowRpc", IThrowRpc(std::move(parametros)));
}

Routine DataMultiplayer::IThrowRpc(Values parametros) {
    // All six values are needed, the last being read at index 5; a shorter list is dropped before
    // the animation starts.
    if (parametros.size() < 6) co_return;
    WeaponInHands* w = GetWeaponInHand(parametros[0].asInt(-1));
    if (AnimatorComponent* a = anim.get()) a->setTrigger("shoot");
    if (!w) co_return;
    // The object appears 0.55 s after the trigger, giving the arm's animation time to play first.
    co_await seconds(0.55f);
    Quat rotation{1, 0, 0, 0};
    parametros[2].get(rotation);
    Object* thrown = w->thrown.empty() ? nullptr : copyTemplate(w->thrown, parametros[1].asVec3(), rotation);
    if (!thrown) co_return;
    if (Rigidbody* body = thrown->get<Rigidbody>()) {
        // Force and torque are the sender's own values, so the copy starts with the same push;
        // from there this device's physics moves it, as no later position is sent here.
        body->addForce(parametros[3].asVec3(), ForceMode::Impulse);
        body->addTorque(parametros[4].asVec3(), ForceMode::Impulse);
    }
    thrown->setActive(true);
    if (HitThrow* hit = thrown->get<HitThrow>()) hit->direccion = parametros[5].asVec3();
}

} // namespace qf
