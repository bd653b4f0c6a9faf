#pragma once
// The hiding places' proving room with an enemy in it: the real room, locker, bed and players on
// one offline device or on several devices in one room, a navigation mesh baked from the room,
// and on every device the same enemy with its hub, senses, kill sequences, hiding-place scan and
// search, health and the states that use them, driven by a small animator of its own.

#include "game/world/hideouts.hpp"

#include <string>
#include <vector>

namespace qf {

class AIController;
class KillPlayer;
class HealthEnemy;
class HidePlaceCheck;
class taquilla;
class bed;

namespace test {

/// How the enemy is made.
struct EnemySetup {
    Vec3 at{4.3f, 0, 0.6f};
    float yaw = -90;
    bool sees = true;           // with sight of the players
    std::vector<int> kills{1};  // the kill sequences it carries, by class 1 to 4
    int attackClass = 0;        // 0: the spirit's chase, 1: the second enemy's
    std::vector<size_t> unseen; // devices whose own player the enemy cannot see
};

/// The state ids of the test enemy.
enum EnemyStateId {
    kWait = 0,
    kIdle = 1,
    kPatrol = 2,
    kAttack = 3,
    kFatality = 4,
    kStunned = 5,
    kSearch = 6
};

/// One device's enemy.
struct EnemyView {
    AIController* hub = nullptr;
    KillPlayer* kills = nullptr;
    HealthEnemy* health = nullptr;
    HidePlaceCheck* scan = nullptr;
    /// The name of the state it last applied, "" before any.
    std::string state() const;
};

class EnemyHideouts : public Hideouts {
public:
    using Hideouts::Hideouts;
    /// Builds the room (one offline device or one per name), then the enemy on every device.
    bool start(const std::vector<std::string>& names, const EnemySetup& setup = {});

    EnemyView enemy(size_t side);
    taquilla* locker(size_t side);
    bed* bedOf(size_t side);
    /// Every device still in the room shows the same applied state and owner.
    bool agree(std::string& why);
    /// Runs until every remaining device's enemy shows this state (and owner, unless "*").
    bool runUntilState(const std::string& state, double seconds, const std::string& owner = "*");
    /// Whether the enemy can see this device's own player.
    void setSeen(size_t side, bool seen);
    /// Puts a device's own avatar at a place, turned to a heading.
    void placePlayer(size_t side, Vec3 at, float yaw = 0);

private:
    void addEnemy(Side& side, const EnemySetup& setup);
};

} // namespace test
} // namespace qf
