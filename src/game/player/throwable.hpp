#pragma once
// A thrown object that breaks on what it first touches and makes a noise enemies hear.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "game/player/weapons.hpp"

#include <string>

namespace qf {

/// A thrown bottle or brick: breaks on its first contact.
class HitThrow : public Component {
public:
    static void describe(Schema<HitThrow>& s);
    std::string name;       // "botella" breaks as glass, anything else as a brick
    Vec3 direccion{0};      // the throw direction, set at release
    std::string particulas; // template of the break particles
    int amount = 0;         // contacts handled

    void onCollisionEnter(const Collision& collision) override;
};

/// The throwable weapon (a bottle or a brick): one object per press along the look, with a spin.
/// Its stack counts the objects carried.
class Throw : public Weapon {
public:
    static void describe(Schema<Throw>& s);
    int idObjInHand = 3;
    Ref<Object> objThrow; // shown in the hand
    std::string thrown;   // template of the object that flies
    Ref<Object> pointToThrow;
    float throwForce = 9, throwUpwardForce = 2, throwRate = 1;

    void init(WeaponManage& manager) override;
    void Disparar() override;
    void RestarObj(int amount);
    bool WeCanReload() const;
    /// Animation events.
    void ThrowObject(const std::string& idshake);
    void SetActiveObj(int active);

protected:
    EquipStyle equipStyle() const override { return {.gunId = 3, .missionLock = true, .pack = 3}; }
    void beforeShowOrHide() override;

private:
    Routine IThrowObj();
};

} // namespace qf
