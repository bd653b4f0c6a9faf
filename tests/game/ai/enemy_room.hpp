#pragma once
// The haunted wing with its enemy, from the real content and baked assets, on one offline device
// or on several devices in one room through the real server on the simulated network: the real
// physics, navigation mesh and animators.

#include "game/world/hideouts.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qf {

class AIController;
class StateController;

namespace test {

/// What one device's copy of the enemy is doing.
struct EnemyView {
    std::string state;    // the enabled state's name, "" with none
    std::string selected; // the state last applied
    std::string owner;
    Vec3 position{0};
    bool operator==(const EnemyView&) const = default;
};

class EnemyRoom {
public:
    explicit EnemyRoom(net::LinkProfile link = net::LinkProfile::perfect());
    ~EnemyRoom();
    bool startOffline();
    bool startOnline(const std::vector<std::string>& names);

    void run(double seconds);
    bool runUntil(const std::function<bool()>& done, double seconds);
    /// Gives one device's link this one-way delay from now on.
    void delayLink(size_t side, double seconds);
    /// Gives every link this profile from now on.
    void setLinks(net::LinkProfile profile);
    void leave(size_t side);

    template <typename F>
    auto on(size_t i, F f) {
        DeviceScope scope(*sides[i].device);
        return f(sides[i]);
    }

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

    HideoutsContent content;
    std::vector<Side> sides;

private:
    bool fail(const std::string& why);
    bool build(Device& device, bool online);
    void giveSight(Side& side);
    std::unique_ptr<RoomWorld> world_;
    std::unique_ptr<TestDevice> offline_;
    net::LinkProfile link_;
};

} // namespace test
} // namespace qf
