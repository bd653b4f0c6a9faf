#pragma once
// The firearms: one hit-scan implementation, and a row of values for each gun.

#include "engine/base/math.hpp"
#include "engine/scene/field_io.hpp"
#include "game/player/weapons.hpp"

namespace qf {

/// What sets one gun apart from the other.
struct FirearmRow {
    int gunId = 1;             // what the other players are told it is
    int maxAmmoInCharger = 15; // the default magazine
    bool shellByShell = false; // one round per wait, the end told by the animator
};

/// A gun that fires one ray from the look camera and keeps its magazine in the inventory: the
/// weapon's own stack holds the rounds loaded, its ammunition's stack the spare ones.
class Firearm : public Weapon {
public:
    static void describe(Schema<Firearm>& s);

    std::string muzzleFlash; // template
    Ref<Object> boquilla;
    ClipRef reloadWeapon, emptyAmmoSound, reloadStartSnd, reloadSnd, reloadEndSnd;
    float volumenFire = 0.5f, volumenReload = 0.5f, volumenEmptyAmmo = 0.5f;
    float fireRange = 100, fireRate = 0.6f;
    int maxAmmoInCharger = 15;
    float reloadTime = 1;
    Vec2 randomFirePos{-0.05f, 0.05f}; // bounds of each spread offset when not aiming
    LayerMask hitBulletLayer = LayerMask::everything();
    Item* itemAmmo = nullptr;

    void init(WeaponManage& manager) override;
    void Recargar() override;
    void Disparar() override;
    void Apuntar() override;

    bool WeCanReload() const;
    void Fuego();
    void RestarBala(int amount);
    /// Animation events of a shell-by-shell reload.
    void ReloadSound();
    void ReloadEndSound();

    /// This gun's row of values.
    virtual FirearmRow row() const = 0;

protected:
    EquipStyle equipStyle() const override { return {.gunId = row().gunId, .missionLock = false, .pack = 2}; }

private:
    int magazine() const;
    int spare() const;
    void playReloadClip(const ClipRef& clip);
    Routine IRecargar();
    Routine IRecargarShells();
};

class Pistol final : public Firearm {
public:
    Pistol() { maxAmmoInCharger = row().maxAmmoInCharger; }
    FirearmRow row() const override { return {.gunId = 1, .maxAmmoInCharger = 15, .shellByShell = false}; }
};

class Shotgun final : public Firearm {
public:
    Shotgun() { maxAmmoInCharger = row().maxAmmoInCharger; }
    FirearmRow row() const override { return {.gunId = 0, .maxAmmoInCharger = 6, .shellByShell = true}; }
};

} // namespace qf
