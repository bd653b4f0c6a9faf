#pragma once
// The weapons the local player holds: the common base with its equip and put-away, the manager on
// the avatar that creates them and dispatches the buttons, and the sway of the held weapon.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class AnimatorComponent;
class Camera;
class ItemControl;
class NetworkView;
class ShakeSetting;
class cam;
class controlador;
struct Item;
class WeaponManage;
class WeaponMovement;

/// The mark a bullet leaves on surfaces with these tags.
struct BulletHole {
    static void describe(Record<BulletHole>& r);
    std::string name;
    std::vector<std::string> tags;
    std::string bulletHole; // template
};

/// How a weapon is taken out and put away: what the other players are told it is, which
/// inventory lock holds while it comes out, and which button pack it shows.
struct EquipStyle {
    int gunId = 1;
    bool missionLock = false;
    int pack = 2;
};

/// The base of every weapon object: equip and put away, and the operations the buttons reach.
class Weapon : public Component {
public:
    static void describe(Schema<Weapon>& s);

    float damage = 10;
    int WeaponIdDataBase = 0;
    int AmmoIdDataBase = 0;
    std::vector<BulletHole> bulletHolePack;
    std::vector<ClipRef> showWeapon, hideWeapon, fireWeapon;
    float volumen = 0.5f;

    bool haciendo = false, apuntando = false, recargando = false, block = false;
    Ref<AnimatorComponent> anim;
    Ref<WeaponManage> weaponManage;
    Ref<controlador> control;
    Ref<WeaponMovement> weaponMovement;
    Ref<ShakeSetting> shake;
    Item* itemWeapon = nullptr;
    Ref<Object> sonidoRef;
    double lastTimeShoot = -1e9;

    virtual void Equipar();
    virtual void Desequipar();
    virtual void Recargar() {}
    virtual void Disparar() {}
    virtual void Apuntar() {}
    virtual void DropWeapon() {}

    /// Takes what the weapon works with; the manager calls it once the copy exists.
    virtual void init(WeaponManage& manager);
    /// The template of the first record whose tags contain `tag`; empty when none.
    std::string GetBulletHole(const std::string& tag) const;
    /// Shown, not being put away, not reloading, not mid-equip, and the one the manager holds.
    bool readyToUse() const;
    /// Sends one of the weapon's camera-shake presets (bound to animation events).
    void Shake(const std::string& name);

protected:
    virtual EquipStyle equipStyle() const = 0;
    /// Called as the weapon is taken out or put away, before anything else changes.
    virtual void beforeShowOrHide() {}
    void onEnable() override;
    Routine IEquipar();
    Routine IDesequipar();
    void lockInventory(bool lock) const;
    void coupleCamera(Vec3 link) const;
    void playAtWeapon(const std::vector<ClipRef>& clips, float volume, float minD, float maxD) const;
    Object* playAtWeaponOut(const std::vector<ClipRef>& clips, float volume, float minD, float maxD) const;
    ItemControl* ownStack() const;
    bool anotherWeaponShown() const;
    /// The holder's body animator, whose arms layer shows what the weapon does.
    AnimatorComponent* bodyAnimator() const;
};

/// On the avatar: creates the weapons in the look camera's socket and reaches the held one.
class WeaponManage : public Component {
public:
    static void describe(Schema<WeaponManage>& s);
    std::vector<std::string> weapons; // templates
    Ref<Weapon> actualSelect;
    std::vector<Ref<Weapon>> listWeapon;
    Ref<cam> Cam;
    Ref<controlador> control;
    Ref<NetworkView> pv;

    void SetWeapon(bool equipar, ItemControl* icon);
    void Disparar();
    void Recargar();
    void Apuntar();
    Weapon* GetWeapon(int idweapon) const;
    bool isOriginalPlayer() const;
    void UnequipAllWeapon();

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    Weapon* held() const;
};

/// On each weapon object: sway with the look, the look-back pose, and the aim move and zoom.
class WeaponMovement : public Component {
public:
    static void describe(Schema<WeaponMovement>& s);
    float posX = 0, posY = 0, posZ = 0, posAimX = 0, posAimY = 0, posAimZ = 0;
    float aimSpeed = 0.1f;
    float zoom = 40;

    Quat originalRotation{kIdentity};
    Vec3 originalPos{0}, actualPos{0}, defaultPos{0}, aimPos{0};
    float originalZoom = 60;
    Vec2 inputAxis{0};
    Quat targetRotation{kIdentity};
    Vec3 moveVelocity{0};
    float zoomVelocity = 0;
    Ref<Camera> camara;
    Ref<cam> Cam;
    Ref<Weapon> weaponController;
    Ref<controlador> control;

    /// The aim toggle: never aiming while reloading.
    void CheckWeapon();
    void Reset();

protected:
    void onStart() override;
    void onFrame() override;

private:
    bool lookingBack() const;
};

} // namespace qf
