#pragma once
// An enemy's points: shots take them off on every device; at none the enemy is stunned, falls,
// gets up and is back at full points.

#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"

namespace qf {

class Eventos;
class NetworkView;

/// The points of one enemy; hits are ignored while it is down or getting up.
class HealthEnemy : public Component {
public:
    static void describe(Schema<HealthEnemy>& s);
    Ref<::qf::AIController> AIController;
    float Health = 100;
    float defaultHealth = 100;
    bool isHealing = false;

    /// A hit: sent to every device when several players are online, else applied here.
    void Damage(float damage);
    bool ShouldHeal() const { return Health <= 0; }
    void ResetHealth();
    void ApplyDamage(float damage);
    /// The receiver of a hit, on every device.
    void DamageRpc(float damage);

protected:
    void onCreate() override;

private:
    NetworkView* view() const;
};

/// One hit collider of an enemy, passing shots on to its points.
class HitDamageEnemy : public Component {
public:
    static void describe(Schema<HitDamageEnemy>& s);
    /// The points hits go to; when the scene names none, those of the enemy this collider is a
    /// part of (the nearest above it), whatever the enemy is called.
    Ref<HealthEnemy> enemyHealth;
    float intensifyDamage = 1;

    HealthEnemy* health();
    /// The shot's damage plus this collider's extra, never below 0.
    void HitDamage(float damage);
};

/// The "stunned" state: on the ground, then getting up, hits ignored throughout.
class Stunned : public StateController {
public:
    static void describe(Schema<Stunned>& s);

    float timeStunned = 5;
    float timeCatch = 0, timeExtraCatch = 0;
    bool isInit = false, playAnimation = false;
    float extraTime = 4;
    bool setExtraTime = false;
    ActionList StartEvnt;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onFrame() override;
    void onDisable() override;
};

} // namespace qf
