// Feeds the room server arbitrary datagrams from players in a room. Input: chunks of
// [sender byte][length byte][bytes]; the sender picks one of three connections.

#include "server/room_server.hpp"
#include "services/protocol/codec.hpp"
#include "services/transport/sim_network.hpp"

#include <cstddef>
#include <cstdint>

namespace {

// Hands the encoded bytes straight to the server's receive method, so no client host or network
// delay is involved; the peer numbers are simply made up by the caller.
void say(qf::server::RoomServer& server, qf::net::PeerId peer, const qf::net::Message& m) {
    std::vector<uint8_t> b = qf::net::encode(m);
    server.received(peer, b.data(), b.size(), qf::net::Delivery::Reliable);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qf;
    ManualClock clock(1);
    net::SimNetwork network(clock, 1);
    auto host = network.listen("server", 1);
    server::ServerConfig config;
    config.keptCallsPerPlayer = 16;
    server::RoomServer server(*host, clock, config);
    for (net::PeerId p = 1; p <= 3; ++p) {
        server.connected(p);
        net::Message hello;
        hello.kind = net::Kind::Hello;
        hello.code = net::kProtocolVersion;
        hello.name = "p" + std::to_string(p);
        say(server, p, hello);
        net::Message join;
        // Player 1 creates the room, so it has been asked for before 2 and 3 join it by the same
        // name.
        join.kind = p == 1 ? net::Kind::CreateRoom : net::Kind::JoinRoom;
        join.name = "room";
        join.flags = 2;
        say(server, p, join);
    }
    size_t i = 0;
    // Both header bytes must be there, which also keeps size - i - 2 from wrapping below zero. A
    // single byte left over is ignored.
    while (i + 2 <= size) {
        net::PeerId peer = 1 + data[i] % 4; // 4: a connection nobody opened
        // One byte gives both choices: 0x83 is 131, so the peer is 1 + 3 = 4 and the top bit makes
        // it unreliable.
        auto delivery = data[i] & 0x80 ? net::Delivery::Unreliable : net::Delivery::Reliable;
        size_t n = std::min<size_t>(data[i + 1], size - i - 2);
        server.received(peer, data + i + 2, n, delivery);
        i += 2 + n;
        clock.advance(0.01);
        server.tick();
        // i has already moved on, so this is the chunk's last byte. With an empty payload it is
        // the length byte, which can be 0xee only at the very end of the input.
        if (data[i - 1] == 0xee) server.disconnected(peer, true);
    }
    return 0;
}
