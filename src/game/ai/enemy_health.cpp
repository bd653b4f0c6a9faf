#include "game/ai/enemy_health.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>

namespace qf {

void HealthEnemy::describe(Schema<HealthEnemy>& s) {
    s.field("Health", &HealthEnemy::Health);
    s.action("ResetHealth", &HealthEnemy::ResetHealth);
}

NetworkView* HealthEnemy::view() const {
    return object().getInParent<NetworkView>();
}

void HealthEnemy::onCreate() {
    defaultHealth = Health;
    if (NetworkView* v = view()) v->remote("DamageRpc", this, &HealthEnemy::DamageRpc);
}

void HealthEnemy::Damage(float damage) {
    if (Health <= 0 || isHealing) return;
    ManageGame* mg = ManageGame::mg();
    NetworkView* v = view();
    if (mg && mg->IsMultiplayer && mg->CantidadDeJugadores() >= 2 && v) {
        v->rpc("DamageRpc", net::Target::AllViaServer, damage);
        return;
    }
    DamageRpc(damage);
}

void HealthEnemy::DamageRpc(float damage) {
    Health = std::clamp(Health - damage, 0.0f, defaultHealth);
}

void HealthEnemy::ApplyDamage(float damage) {
    DamageRpc(damage);
}

void HealthEnemy::ResetHealth() {
    isHealing = false;
    Health = defaultHealth;
}

void HitDamageEnemy::describe(Schema<HitDamageEnemy>& s) {
    s.required("enemyHealth", &HitDamageEnemy::enemyHealth);
    s.field("intensifyDamage", &HitDamageEnemy::intensifyDamage);
}

void HitDamageEnemy::HitDamage(float damage) {
    if (HealthEnemy* h = enemyHealth.get()) h->Damage(std::max(0.0f, damage + intensifyDamage));
}

} // namespace qf
