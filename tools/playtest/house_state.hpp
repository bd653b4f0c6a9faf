#pragma once
// What every device must agree on once the network has healed: the missions' steps, the doors,
// the machines, where each of the route's items is, and the enemy.

#include <map>
#include <string>
#include <vector>

namespace qf {
class Device;
}

namespace qf::playtest {

/// Named facts of one device's house ("door /RouteUpper/ClosetDoor/Hinge" -> "open unlocked").
using HouseState = std::map<std::string, std::string>;

/// The device's house as it stands; empty outside the house.
HouseState readHouse(Device& device);

/// Every fact on which the devices differ, one line each, naming the devices' values.
std::vector<std::string> differences(const std::vector<std::string>& names,
                                     const std::vector<HouseState>& states);

/// Items that are in two places at once on one device (in a hand and lying in the house, or in
/// two hands), one line each.
std::vector<std::string> doubledItems(Device& device);

} // namespace qf::playtest
