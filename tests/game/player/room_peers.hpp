#pragma once
// Players joining one room through the real server on the simulated network.

#include "services/room_world.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qf::test {

/// Starts the world's server and connects one device per name to the room "house", the first
/// creating it for `maxPlayers`; `dress` completes every avatar any device spawns. A scene with a
/// lobby starts its match once the room is full. False when any step fails.
bool joinOneRoom(RoomWorld& world, const std::vector<std::string>& names, std::function<void(Object&)> dress,
                 std::vector<RoomWorld::Peer*>& peers, int maxPlayers = 4);

} // namespace qf::test
