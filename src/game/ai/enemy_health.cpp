/*
 * Takes a hit from a collider to the enemy's points and runs the stun that refills them. HitDamage
 * adds the collider's extra and calls Damage, which either sends the hit out or applies it
 * directly, both ending in DamageRpc. Stunned raises isHealing while it plays, so Damage drops
 * further hits, and its onDisable restores the points.
 */
#include "game/ai/enemy_health.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/core/manage_game.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>

namespace qf {

void HealthEnemy::describe(Schema<HealthEnemy>& s) {
    s.field("AIController", &HealthEnemy::AIController);
    s.field("Health", &HealthEnemy::Health);
    s.action("ResetHealth", &HealthEnemy::ResetHealth);
}

NetworkView* HealthEnemy::view() const {
    return object().getInParent<NetworkView>();
}

void HealthEnemy::onCreate() {
    // The configured Health becomes both the ceiling in DamageRpc and the value ResetHealth
    // restores.
    defaultHealth = Health;
    if (NetworkView* v = view()) v->remote("DamageRpc", this, &HealthEnemy::DamageRpc);
}

void HealthEnemy::Damage(float damage) {
    if (Health <= 0 || isHealing) return;
    ManageGame* mg = ManageGame::mg();
    NetworkView* v = view();
    if (mg && mg->IsMultiplayer && mg->CantidadDeJugadores() >= 2 && v) {
        v->rpc("DamageRpc", net::Target::AllViaServer, damage);
        // The sender also receives this call, so applying the hit here too would take it off
        // twice.
        return;
    }
    DamageRpc(damage);
}

void HealthEnemy::DamageRpc(float damage) {
    // With 30 points left, a hit of 50 gives -20, stored as 0, which makes ShouldHeal true.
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
    s.field("enemyHealth", &HitDamageEnemy::enemyHealth);
    s.field("intensifyDamage", &HitDamageEnemy::intensifyDamage);
}

HealthEnemy* HitDamageEnemy::health() {
    if (!enemyHealth)
        if (HealthEnemy* found = object().getInParent<HealthEnemy>()) enemyHealth = Ref<HealthEnemy>(*found);
    return enemyHealth.get();
}

void HitDamageEnemy::HitDamage(float damage) {
    if (HealthEnemy* h = health()) h->Damage(std::max(0.0f, damage + intensifyDamage));
}

void Stunned::describe(Schema<Stunned>& s) {
    s.field("timeStunned", &Stunned::timeStunned);
    s.field("extraTime", &Stunned::extraTime);
    s.field("StartEvnt", &Stunned::StartEvnt);
}

void Stunned::ExecuteState(const Values&, float) {
    setEnabled(true);
    setExtraTime = false;
    playAnimation = false;
    ::qf::AIController* h = hub();
    if (!h) return;
    h->owner = "";
    h->masterClientSwitch = false;
    h->setBool("alert", false);
    h->setBool("attack", false);
    h->setAccion(0);
    h->useRoot = true;
    h->useRootRotation = true;
    isInit = true;
    // The countdown starts on entry, so time onFrame spends waiting for a kill, obstacle or search
    // to end counts toward it.
    timeCatch = h->now() + timeStunned;
    StartEvnt.invoke();
}

void Stunned::onFrame() {
    ::qf::AIController* h = hub();
    if (!h) return;
    h->easeLocomotion(0);
    if (!isInit || h->killRunning() || h->obstacleRunning() || h->searchRunning()) return;
    if (!playAnimation) {
        playAnimation = true;
        h->setAccion(11);
        h->setTrigger("stunned");
    }
    if (HealthEnemy* health = h->healtEnemy.get()) health->isHealing = true;
    const float now = h->now();
    if (now < timeCatch) return;
    // Sets the second deadline only once; otherwise it would move ahead every frame. With the
    // default times, a stun entered at 10 starts action 12 at about 15 and requests idle at about
    // 19.
    if (!setExtraTime) {
        setExtraTime = true;
        h->setAccion(12);
        timeExtraCatch = now + extraTime;
    }
    if (now < timeExtraCatch) return;
    requestIdle(1, 1.7f);
}

void Stunned::StopState() {
    isInit = false;
    if (::qf::AIController* h = hub()) h->setAccion(0);
    setEnabled(false);
}

void Stunned::onDisable() {
    ::qf::AIController* h = hub();
    // Also clears isHealing, so the enemy can be hit again once the state is off.
    if (HealthEnemy* health = h ? h->healtEnemy.get() : nullptr) health->ResetHealth();
    isInit = false;
}

} // namespace qf
