#pragma once
// An enemy's sight and hearing, the noises its animations make, and the chase music.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class AIController;
class Collider;
class SetVolume;

/// Sight: a sphere around the enemy, a line to each candidate and a band of height, every so often.
class Vision : public Component {
public:
    static void describe(Schema<Vision>& s);
    LayerMask OpponentLayer;
    LayerMask LayersToHit;
    std::vector<std::string> TagsOpponent;
    Vec3 centerSphere{0};
    float DelayTime = 0.2f;
    float delayTimeCheck = 0;
    float Distance = 0.1f;
    float HeightRayOrigin = 0;
    float limitDown = 1, limitUp = 1;
    bool ciego = false;  // blinded by the game (the local player dead or hidden)
    bool ciego1 = false; // blinded by the enemy's own scene events
    bool isVisible = false;
    bool someOpponentVisible = false;

    /// Whether an opponent is in sight; the last answer between checks.
    void VisionCheck(bool& someOpponentIsVisible, Object*& opponent);
    /// A clear line from the eye to the collider's nearest point, within the band of height.
    bool OpponentIsVisible(Collider& opponent);
    bool IsInsideLimit(Vec3 pos) const;
    bool TagExist(const std::string& tag) const;
    void Ciego(bool blind) { ciego = blind; }
    void EnemigoCiego(bool blind) { ciego1 = blind; }
    bool CiegoRoot() const { return ciego || ciego1; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override { ciego1 = false; }
    void onFrame() override;

private:
    Vec3 eye() const;
};

/// Hearing: noises within range that the enemy can walk to.
class CanListen : public Component {
public:
    static void describe(Schema<CanListen>& s);
    bool useListen = true;
    float MaxRange = 8;
    Ref<::qf::AIController> AIController;
    LayerMask layerGround;

    /// Whether the noise at `SndPos` is heard; `finalPos` is where on the walkable floor.
    bool CanEnemyListen(const Transform& SndPos, Vec3& finalPos);
};

/// Lets an enemy's animation events and scene lists make a noise others hear.
class FireEventsEnemy : public Component {
public:
    static void describe(Schema<FireEventsEnemy>& s);
    /// A noise at the named child of the enemy (the enemy itself for "").
    void Noise(const std::string& point);
};

/// The chase music, and the fading of the level's other sounds around it.
class ChaseSound : public Component {
public:
    static void describe(Schema<ChaseSound>& s);
    ActionList startSound, restartSound, stopSound;
    std::vector<Ref<SetVolume>> ModifierVolumen;
    float tiempo = 0; // until then a new start counts as a restart
    bool isPlaySound = false;

    void StartSound(const std::string& namePlayer);
    void StopSound();
    bool isEnemyChasingMe(const std::string& playerName) const;

private:
    void fadeOthers(float seconds, float value);
};

} // namespace qf
