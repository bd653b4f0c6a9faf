// Feeds the whole server (rooms, chat and voice over shared connections) arbitrary datagrams
// from three players who are in one room and signed in to the chat. Input: chunks of
// [sender byte][length byte][bytes], each sent as it is, lane byte and all.

#include "engine/base/log.hpp"
#include "server/service_server.hpp"
#include "services/chat/chat_wire.hpp"
#include "services/protocol/codec.hpp"
#include "services/transport/sim_network.hpp"
#include "services/voice/voice_wire.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qf;
    log::setLevel(log::Level::Off);
    ManualClock clock(1);
    net::SimNetwork network(clock, 1);
    auto host = network.listen("server", 1);
    server::ServiceServer server(*host, clock);
    std::vector<std::unique_ptr<net::Host>> players;
    std::vector<net::PeerId> peers;
    // Entry p of players and entry p of peers belong together: a peer is only meaningful to the
    // host that connected it.
    for (int p = 0; p < 3; ++p) {
        players.push_back(network.open());
        peers.push_back(players.back()->connect("server", 1));
    }
    // The server is pumped first, then each player's host is serviced. Their events are drained
    // and dropped, so replies do not pile up over a long input.
    auto frame = [&] {
        clock.advance(0.01);
        server.pump();
        for (auto& h : players) {
            h->service();
            net::HostEvent ev;
            while (h->poll(ev)) {
            }
        }
    };
    // Takes the bytes by value so that it can put the lane byte in front. A lane of 0 adds
    // nothing, which is how the room messages below are sent.
    auto send = [&](size_t p, std::vector<uint8_t> bytes, uint8_t lane) {
        if (lane) bytes.insert(bytes.begin(), lane);
        players[p]->send(peers[p], bytes.data(), bytes.size(), net::Delivery::Reliable);
    };
    frame();
    // Player 0 creates the room and the others join it. The frame closing each pass gives the
    // server a pump in between, so the creation is not left waiting alongside the joins.
    for (size_t p = 0; p < 3; ++p) {
        net::Message m;
        m.kind = net::Kind::Hello;
        m.code = net::kProtocolVersion;
        m.name = "p" + std::to_string(p);
        m.text = "us";
        send(p, net::encode(m), 0);
        // Clears the greeting's code and text before the message is used again.
        m = {};
        m.kind = p == 0 ? net::Kind::CreateRoom : net::Kind::JoinRoom;
        m.name = "room";
        send(p, net::encode(m), 0);
        send(p, chat::encode(chat::ClientMessage{chat::Hello{"app", "1", "p" + std::to_string(p)}}),
             net::laneByte(net::Lane::Chat));
        send(p, chat::encode(chat::ClientMessage{chat::Subscribe{{"Quillfen"}}}),
             net::laneByte(net::Lane::Chat));
        frame();
    }
    size_t i = 0;
    while (i + 2 <= size) {
        // The remainder is always one of the three open connections. For example 0x85 is 133,
        // which picks player 1, and its top bit makes the delivery unreliable.
        size_t p = data[i] % 3;
        auto delivery = data[i] & 0x80 ? net::Delivery::Unreliable : net::Delivery::Reliable;
        size_t n = std::min<size_t>(data[i + 1], size - i - 2);
        // Goes around send on purpose of the format: no lane byte is added, and the delivery
        // varies by chunk.
        players[p]->send(peers[p], data + i + 2, n, delivery);
        i += 2 + n;
        frame();
    }
    return 0;
}
