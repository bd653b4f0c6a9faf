/*
 * Fires, reloads and dry-fires a gun on top of the common weapon base. A trigger press reaches
 * Disparar, which chooses between a shot through Fuego, a reload and the empty click; Recargar
 * starts one of two reload routines by `shellByShell` in the gun's row. The gun keeps no round
 * count of its own: it reads the amounts through `itemWeapon` and `itemAmmo`, which init takes
 * from the inventory database, so init has to come before any use. Both routines raise
 * `recargando`, which readyToUse checks, so no shot starts until the reload lowers it.
 */
#include "game/player/weapon_firearm.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_links.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

namespace {

Object* mainCamera() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->MainCamara.get() : nullptr;
}

void cancelAim() {
    if (inputMobile* in = touchButtons()) in->CancelAim();
}
} // namespace

void Firearm::describe(Schema<Firearm>& s) {
    s.field("muzzleFlash", &Firearm::muzzleFlash);
    s.field("boquilla", &Firearm::boquilla);
    s.field("reloadWeapon", &Firearm::reloadWeapon);
    s.field("emptyAmmoSound", &Firearm::emptyAmmoSound);
    s.field("reloadStartSnd", &Firearm::reloadStartSnd);
    s.field("reloadSnd", &Firearm::reloadSnd);
    s.field("reloadEndSnd", &Firearm::reloadEndSnd);
    s.field("volumenFire", &Firearm::volumenFire);
    s.field("volumenReload", &Firearm::volumenReload);
    s.field("volumenEmptyAmmo", &Firearm::volumenEmptyAmmo);
    s.field("fireRange", &Firearm::fireRange);
    s.field("fireRate", &Firearm::fireRate);
    s.field("maxAmmoInCharger", &Firearm::maxAmmoInCharger);
    s.field("reloadTime", &Firearm::reloadTime);
    s.field("randomFirePos", &Firearm::randomFirePos);
    s.field("hitBulletLayer", &Firearm::hitBulletLayer);
    s.action("ReloadSound", &Firearm::ReloadSound);
    s.action("ReloadEndSound", &Firearm::ReloadEndSound);
}

// The base fills `itemWeapon` and this adds `itemAmmo`. Without a game manager or database both
// stay null, and the gun then counts 0 rounds loaded and 0 spare.
void Firearm::init(WeaponManage& manager) {
    Weapon::init(manager);
    ManageGame* mg = ManageGame::mg();
    if (DataBaseInventory* db = mg ? mg->dataBaseIv.get() : nullptr)
        itemAmmo = db->GetObjFromList(AmmoIdDataBase);
}

int Firearm::magazine() const {
    return itemWeapon ? itemWeapon->amount : 0;
}

int Firearm::spare() const {
    return itemAmmo ? itemAmmo->amount : 0;
}

// With a magazine of 15, 14 loaded and 1 spare allow a reload; 15 loaded or 0 spare do not.
bool Firearm::WeCanReload() const {
    return spare() > 0 && magazine() < maxAmmoInCharger;
}

void Firearm::Apuntar() {
    if (WeaponMovement* m = weaponMovement.get()) m->CheckWeapon();
}

void Firearm::Disparar() {
    log::debug("disparando");
    if (!readyToUse()) return;
    if (magazine() > 0) {
        // With `fireRate` 0.6, a shot at time 10.0 holds off the next until 10.6, and a press in
        // between is dropped, not queued. `lastTimeShoot` starts at -1e9, so the first shot never
        // waits.
        if (device().time().time >= lastTimeShoot + fireRate) Fuego();
        return;
    }
    // A press on an empty magazine becomes a reload while spare rounds are left; the click below
    // is for when none can be loaded.
    if (WeCanReload()) {
        Recargar();
        return;
    }
    Object* camera = mainCamera();
    if (SoundManager* sm = gameSounds())
        sm->PlayClipAtPoint(camera ? camera->transform().position() : transform().position(),
                            volumenEmptyAmmo, 1, 5, {}, "global", emptyAmmoSound, 1);
}

// Checks nothing itself: Disparar has already tested readiness, the magazine and the fire rate.
// The round is spent whether or not the ray hits.
void Firearm::Fuego() {
    SoundManager* sm = gameSounds();
    playAtWeapon(fireWeapon, volumenFire, 6, 10);
    if (Object* muzzle = boquilla.get(); muzzle && !muzzleFlash.empty()) {
        if (Object* flash = copyTemplate(muzzleFlash, muzzle->transform().position(),
                                         muzzle->transform().rotation(), &muzzle->transform()))
            scene().destroy(*flash, 0.5f);
    }
    Shake("shoot");

    Vec2 spread{0};
    // The spread moves the start of the ray and not its direction, so a shot is off by the same
    // amount at any distance. Aimed shots keep it at zero.
    if (!apuntando) {
        spread.x = device().random().range(randomFirePos.x, randomFirePos.y);
        spread.y = device().random().range(randomFirePos.x, randomFirePos.y);
    }
    if (AnimatorComponent* a = anim.get()) a->setTrigger("fire");
    if (AnimatorComponent* body = bodyAnimator()) body->setTrigger("shoot");

    if (Object* camera = mainCamera()) {
        Transform& view = camera->transform();
        Vec3 origin = view.position() + Vec3(spread.x, spread.y, 0);
        if (auto hit = physicsOf(scene()).raycast(origin, view.forward(), fireRange, hitBulletLayer)) {
            Object& target = hit->object();
            log::info("{}", target.name());
            std::string hole = GetBulletHole(target.tag());
            // The impact sound depends on the mark, so a tag that no record lists gives neither.
            // The damage further down does not depend on it.
            if (!hole.empty()) {
                // Lifted slightly along the normal so that the mark does not flicker against the
                // surface it lies on.
                Vec3 at = hit->point + hit->normal * 0.001f;
                // The up vector must not be parallel to the facing direction. On a floor the
                // normal is (0, 1, 0), its y passes 0.99, and forward is used instead of up.
                if (Object* mark =
                        copyTemplate(hole, at,
                                     lookRotation(hit->normal, std::abs(hit->normal.y) > 0.99f ? axis::forward
                                                                                               : axis::up))) {
                    scene().destroy(*mark, 1.6f);
                    if (const SoundImpact* impact = sm ? sm->GetImpactSound(target.tag()) : nullptr)
                        sm->PlayClipAtPoint(at, impact->volumen, 0, 20, impact->soundPack, "local", {}, 1);
                }
            }
            if (HitDamageEnemy* enemy = target.get<HitDamageEnemy>()) enemy->HitDamage(damage);
        }
    }

    RestarBala(1);
    if (ManageEvent* hub = ManageEvent::eventos())
        if (controlador* c = control.get()) hub->soundPos.raise(c->transform());
    if (DataMultiplayer* dm = localAvatarLink()) dm->Shoot();
    lastTimeShoot = device().time().time;
}

// The amount of the weapon's own item is the magazine, so using up that item is what unloads a
// round.
void Firearm::RestarBala(int amount) {
    int given = 0;
    if (Inventario* iv = localInventory()) iv->UsedItem(WeaponIdDataBase, amount, given);
}

void Firearm::Recargar() {
    if (recargando || !WeCanReload() || block || !weaponManage || weaponManage->actualSelect.get() != this ||
        !object().activeSelf())
        return;
    // Both kinds of reload run under the one name, so Equipar and Desequipar can stop either
    // without knowing which it is.
    stopRoutine("IRecargar");
    startRoutine("IRecargar", row().shellByShell ? IRecargarShells() : IRecargar());
}

// Keeps the sounding object in `sonidoRef` so that IDesequipar can silence it. Each new clip
// replaces the reference, so just the latest one can be stopped.
void Firearm::playReloadClip(const ClipRef& clip) {
    if (SoundManager* sm = gameSounds()) {
        Object* o = sm->PlayClipAtPointOut(transform().position(), volumenReload, 5, 8, {}, "global", clip, 1,
                                           true, false);
        sonidoRef = o ? Ref<Object>(*o) : Ref<Object>();
    }
}

Routine Firearm::IRecargar() {
    if (DataMultiplayer* dm = localAvatarLink()) dm->Reload();
    apuntando = false;
    recargando = true;
    cancelAim();
    if (AnimatorComponent* a = anim.get()) a->setTrigger("reload");
    if (AnimatorComponent* body = bodyAnimator()) body->setTrigger("reload");
    playReloadClip(reloadWeapon);
    ItemControl* stack = ownStack();
    // Without a stack there is nowhere to load the rounds; the flag must drop here or the gun
    // would stay unusable.
    if (!stack) {
        recargando = false;
        co_return;
    }
    int given = 0;
    // Asks for just what is missing: 4 loaded of 15 asks for 11. The rounds move before the wait,
    // so a reload cut short during it has already loaded them.
    if (Inventario* iv = localInventory()) iv->UsedItem(AmmoIdDataBase, maxAmmoInCharger - magazine(), given);
    stack->OverrideItem(given, -1);
    co_await seconds(reloadTime);
    apuntando = false;
    recargando = false;
}

Routine Firearm::IRecargarShells() {
    apuntando = false;
    recargando = true;
    cancelAim();
    if (!ownStack()) {
        recargando = false;
        co_return;
    }
    playReloadClip(reloadStartSnd);
    if (DataMultiplayer* dm = localAvatarLink()) dm->Reload();
    if (AnimatorComponent* body = bodyAnimator()) body->setTrigger("reload");
    // The magazine is read again on each pass, and each round has its own wait, so stopping the
    // routine midway keeps the rounds already loaded.
    while (magazine() < maxAmmoInCharger) {
        if (AnimatorComponent* a = anim.get()) a->setBool("reload", true);
        co_await seconds(reloadTime);
        // Checked after the wait, since the spare stack may have run out in the meantime.
        if (spare() <= 0) break;
        int given = 0;
        if (Inventario* iv = localInventory()) iv->UsedItem(AmmoIdDataBase, 1, given);
        if (ItemControl* stack = ownStack()) stack->OverrideItem(given, -1);
    }
    if (AnimatorComponent* a = anim.get()) a->setBool("reload", false);
    // The wait holds a reference and not a raw pointer, so an animator that goes away ends it.
    // `recargando` stays up until the closing animation is back in "idle", which keeps the gun
    // from firing during it.
    Ref<AnimatorComponent> animator = anim;
    co_await untilTrue([animator] {
        AnimatorComponent* a = animator.get();
        return !a || (a->currentState().name == "idle" && !a->isInTransition());
    });
    apuntando = false;
    recargando = false;
}

void Firearm::ReloadSound() {
    playReloadClip(reloadSnd);
}

void Firearm::ReloadEndSound() {
    playReloadClip(reloadEndSnd);
}

} // namespace qf
