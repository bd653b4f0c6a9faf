#pragma once
// The haunted wing with the enemy the match chose (0 the drowned girl, 1 the old woman), from the
// real content and baked assets, on one offline device or on several devices in one room through
// the real server on the simulated network: the real physics, navigation mesh and animators. The
// room fixture of the hiding places, played in the wing, with what the enemy tests ask of it.

#include "game/world/hideouts.hpp"

#include <string>
#include <vector>

namespace qf {

class AIController;

namespace test {

/// What one device's copy of the enemy is doing.
struct EnemyView {
    std::string state;    // the enabled state's name, "" with none
    std::string selected; // the state last applied
    std::string owner;
    Vec3 position{0};
    bool operator==(const EnemyView&) const = default;
};

class EnemyRoom : public Hideouts {
public:
    explicit EnemyRoom(int kind = 0, net::LinkProfile link = net::LinkProfile::perfect());
    /// One offline device, whose player chose this room's enemy kind.
    bool startOffline();

    /// The scene path of the chosen enemy.
    std::string enemyPath() const;

    /// The enemy on that device.
    AIController& enemy(size_t side);
    EnemyView view(size_t side);
    /// Every device still in the room has the same state enabled, the same last state and owner.
    bool agree();
    std::string describe();
    /// Puts that device's player at a point, facing along `yaw`.
    void placePlayer(size_t side, Vec3 at, float yaw = 0);
    /// Sends the enemy to a state on the device that controls it, as its own decision would.
    void request(const Values& parametros, bool forceEnter = false);
    /// The device that controls the enemy now.
    size_t controller();

private:
    int kind_;
};

} // namespace test
} // namespace qf
