/*
 * Gives an enemy sight and hearing, sends out its noises and switches the chase music. VisionCheck
 * and CanEnemyListen answer when asked: sight keeps its last answer between timed checks, while
 * hearing works each noise out afresh. Noise raises the shared soundPos event with the place it
 * came from. ChaseSound keeps a playing flag and a time limit that together choose between a
 * start, a restart and no change.
 */
#include "game/ai/senses.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/navigation_steering.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/value_tweens.hpp"

#include <algorithm>

namespace qf {

// --- sight --------------------------------------------------------------------------------

void Vision::describe(Schema<Vision>& s) {
    s.field("OpponentLayer", &Vision::OpponentLayer);
    s.field("LayersToHit", &Vision::LayersToHit);
    s.field("TagsOpponent", &Vision::TagsOpponent);
    s.field("centerSphere", &Vision::centerSphere);
    s.field("DelayTime", &Vision::DelayTime);
    s.field("Distance", &Vision::Distance);
    s.field("HeightRayOrigin", &Vision::HeightRayOrigin);
    s.field("limitDown", &Vision::limitDown);
    s.field("limitUp", &Vision::limitUp);
    s.action("EnemigoCiego", &Vision::EnemigoCiego);
}

// The event drives ciego, while the scene action EnemigoCiego drives ciego1. Either one blinds, so
// clearing one does not give sight back while the other is set.
void Vision::onEnable() {
    if (ManageEvent* events = ManageEvent::eventos()) events->BlindEnemy.subscribe(this, &Vision::Ciego);
}
void Vision::onDisable() {
    if (ManageEvent* events = ManageEvent::eventos()) events->BlindEnemy.unsubscribe(this, &Vision::Ciego);
}

void Vision::onFrame() {
    // The key press goes through the same timed check, so it can use up the interval that other
    // callers share.
    if (Input::of(device()).getKeyDown("c")) {
        Object* seen = nullptr;
        VisionCheck(isVisible, seen);
    }
}

Vec3 Vision::eye() const {
    return transform().position() + Vec3(0, HeightRayOrigin, 0);
}

bool Vision::TagExist(const std::string& tag) const {
    return std::find(TagsOpponent.begin(), TagsOpponent.end(), tag) != TagsOpponent.end();
}

bool Vision::IsInsideLimit(Vec3 pos) const {
    const float y = eye().y;
    return pos.y >= y - limitDown && pos.y <= y + limitUp;
}

// Between checks the answer may be true with a null opponent, because only the yes or no is
// remembered. Callers must test the pointer before using it.
void Vision::VisionCheck(bool& someOpponentIsVisible, Object*& opponent) {
    opponent = nullptr;
    someOpponentIsVisible = someOpponentVisible;
    // Blindness answers at once and leaves the timer and the remembered answer as they were.
    if (ciego || ciego1) {
        someOpponentIsVisible = false;
        return;
    }
    const float now = static_cast<float>(device().time().time);
    if (now < delayTimeCheck) return;
    const Vec3 centre = transform().transformPoint(centerSphere);
    bool found = false;
    for (Collider* c : physicsOf(scene()).overlapSphere(centre, Distance, OpponentLayer)) {
        // Neither a part of the enemy nor what the enemy is a part of.
        const Transform& t = c->transform();
        if (&t == &transform() || t.isChildOf(transform()) || transform().isChildOf(t)) continue;
        if (TagExist(c->object().tag()) && OpponentIsVisible(*c)) {
            opponent = &c->object();
            found = true;
            // The first visible opponent in the overlap order wins, not the nearest.
            break;
        }
    }
    someOpponentVisible = someOpponentIsVisible = found;
    // The interval counts from this check, found or not: with DelayTime 0.2, a check at 10.0 is
    // followed by the next from 10.2.
    delayTimeCheck = now + DelayTime;
}

bool Vision::OpponentIsVisible(Collider& opponent) {
    if (ciego || ciego1) return false;
    const Vec3 from = eye();
    PhysicsSystem& physics = physicsOf(scene());
    // Aiming at the nearest point rather than the centre lets a partly covered opponent be seen
    // when that point is clear.
    const Vec3 aim = physics.closestPoint(opponent, from);
    const Vec3 toAim = aim - from;
    // The eye touches the collider, so there is no direction to cast along and nothing can stand
    // between; the height band alone decides.
    if (glm::length(toAim) < 1e-5f) return IsInsideLimit(aim);
    auto hit = physics.raycast(from, glm::normalize(toAim), INFINITY, LayersToHit);
    return hit && TagExist(hit->object().tag()) && IsInsideLimit(aim);
}

// --- hearing ------------------------------------------------------------------------------

void CanListen::describe(Schema<CanListen>& s) {
    s.field("useListen", &CanListen::useListen);
    s.field("MaxRange", &CanListen::MaxRange);
    s.field("AIController", &CanListen::AIController);
    s.field("layerGround", &CanListen::layerGround);
}

// A noise counts as heard when it is in range and the enemy can walk to its place on the floor. On
// false finalPos is the origin and must not be used as a target.
bool CanListen::CanEnemyListen(const Transform& SndPos, Vec3& finalPos) {
    finalPos = Vec3(0);
    if (!useListen) return false;
    const Vec3 sound = SndPos.position();
    // Straight-line distance, height included; a noise exactly at MaxRange still counts.
    if (glm::distance(transform().position(), sound) > MaxRange) return false;
    Vec3 heard = sound;
    // The ray starts slightly above the sound, so that one lying exactly on the floor still meets
    // it. With no ground within 10 below, the sound's own position is kept.
    if (auto hit = physicsOf(scene()).raycast(sound + Vec3(0, 0.01f, 0), Vec3(0, -1, 0), 10, layerGround))
        heard = hit->point;
    if (!AIController) AIController = object().get<::qf::AIController>();
    NavMeshController* nav = AIController ? AIController->navMeshController.get() : nullptr;
    if (!nav) return false;
    heard = nav->FixPositionNavMesh(heard, 10);
    std::vector<Vec3> corners;
    // Tests that a path exists, not how long it is, so a close noise may mean a long walk.
    if (!nav->IsPathAvailable(heard, corners)) return false;
    finalPos = heard;
    return true;
}

void FireEventsEnemy::describe(Schema<FireEventsEnemy>& s) {
    s.action("Noise", &FireEventsEnemy::Noise);
}

void FireEventsEnemy::Noise(const std::string& point) {
    ManageEvent* events = ManageEvent::eventos();
    // A name that matches no child gives null, and no noise is made.
    Transform* at = point.empty() ? &transform() : transform().find(point);
    if (events && at) events->soundPos.raise(*at);
}

// --- chase music --------------------------------------------------------------------------

void ChaseSound::describe(Schema<ChaseSound>& s) {
    s.field("startSound", &ChaseSound::startSound);
    s.field("restartSound", &ChaseSound::restartSound);
    s.field("stopSound", &ChaseSound::stopSound);
    s.field("ModifierVolumen", &ChaseSound::ModifierVolumen);
    s.action("StartSound", &ChaseSound::StartSound);
    s.action("StopSound", &ChaseSound::StopSound);
}

// Without a game manager nobody counts as the local player.
bool ChaseSound::isEnemyChasingMe(const std::string& playerName) const {
    ManageGame* mg = ManageGame::mg();
    return mg && playerName == mg->playerName;
}

// Takes the fade time in seconds and the level to reach; unset entries are skipped.
void ChaseSound::fadeOthers(float seconds, float value) {
    for (const Ref<SetVolume>& v : ModifierVolumen)
        if (SetVolume* s = v.get()) {
            s->SetTimeToReachModifier(seconds);
            s->SetModifierValue(value);
        }
}

void ChaseSound::StartSound(const std::string& namePlayer) {
    if (isPlaySound) return;
    if (!namePlayer.empty() && !isEnemyChasingMe(namePlayer)) {
        StopSound();
        return;
    }
    const float now = static_cast<float>(device().time().time);
    // A chase of the local player resumed within the window left by StopSound restarts the music.
    // Stopped at 60, the limit is 70: a start at 65 is a restart, one at 71 a fresh start.
    if (isEnemyChasingMe(namePlayer) && now <= tiempo)
        restartSound.invoke();
    else
        startSound.invoke();
    fadeOthers(1.5f, 0);
    isPlaySound = true;
}

void ChaseSound::StopSound() {
    if (!isPlaySound) return;
    // The window for a restart is as long as the 10 second fade that brings the other sounds back.
    tiempo = static_cast<float>(device().time().time) + 10;
    stopSound.invoke();
    fadeOthers(10, 1);
    isPlaySound = false;
}

} // namespace qf
