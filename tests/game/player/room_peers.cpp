/*
 * Brings several clients into one room in turn, the first name creating it and the others joining
 * once that client is inside with its player.
 */
#include "game/player/room_peers.hpp"

namespace qf::test {

bool joinOneRoom(RoomWorld& world, const std::vector<std::string>& names, std::function<void(Object&)> dress,
                 std::vector<RoomWorld::Peer*>& peers, int maxPlayers) {
    if (!world.startServer()) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        RoomWorld::Peer& p = world.add(names[i]);
        Device* device = p.device.get();
        // The spawner is kept by the client beyond this loop step, so device and dress are
        // captured by value. The network's own before step runs ahead of dress.
        p.client->setSpawner([device, dress](std::string_view name, Vec3 pos, Quat rot,
                                             const std::function<void(Object&)>& before) {
            return makeNetObject(*device, name, pos, rot, [&](Object& o) {
                if (before) before(o);
                dress(o);
            });
        });
        if (!world.connect(p)) return false;
        if (i == 0)
            p.client->createRoom("house", {maxPlayers, true, {{"G", 0}, {"R", 1}, {"E", 0}}});
        else
            p.client->joinRoom("house");
        if (!world.runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 20)) return false;
        peers.push_back(&p);
    }
    // Half a second more gives the devices time to exchange news of the last arrival.
    world.run(0.5);
    return true;
}

} // namespace qf::test
