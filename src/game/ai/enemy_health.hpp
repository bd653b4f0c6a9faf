#pragma once
// An enemy's points: shots take them off on every device; at none the enemy is stunned.

#include "engine/scene/component.hpp"

namespace qf {

class NetworkView;

/// The points of one enemy; hits are ignored while it is down or getting up.
class HealthEnemy : public Component {
public:
    static void describe(Schema<HealthEnemy>& s);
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
    Ref<HealthEnemy> enemyHealth;
    float intensifyDamage = 1;

    /// The shot's damage plus this collider's extra, never below 0.
    void HitDamage(float damage);
};

} // namespace qf
