// Feeds a room client, connected and in a room, arbitrary datagrams from its server. Input:
// chunks of [length byte][bytes], each delivered in its own frame.

#include "chunks.hpp"
#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "services/protocol/codec.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"
#include "services/rooms/transform_sync.hpp"
#include "services/transport/sim_network.hpp"

#include <cstddef>
#include <cstdint>

namespace {

// Target of the remote calls that make registers. Both handlers are empty, since the work under
// test is the way to them; their differing parameter lists give that way two shapes to handle.
class Sink : public qf::Component {
public:
    void Note(std::string, qf::CallInfo) {}
    void Ids(std::vector<int>, qf::Values) {}
};

// The object is created with its last argument false and switched on only at the end, so the view,
// its two handlers and whatever `before` sets are in place by setActive. The scene made the
// object, so callers get a plain pointer and never free it.
qf::Object* make(qf::Device& d, std::string_view name, const std::function<void(qf::Object&)>& before) {
    qf::Object& o = d.scene().create(std::string(name), nullptr, false);
    auto& view = o.add<qf::NetworkView>();
    auto& sink = o.add<Sink>();
    o.add<qf::TransformSync>();
    view.remote("Note", &sink, &Sink::Note);
    view.remote("Ids", &sink, &Sink::Ids);
    // Calling an empty std::function throws, hence the test.
    if (before) before(o);
    o.setActive(true);
    return &o;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qf;
    log::setLevel(log::Level::Off);
    // Time moves only when frame advances it, so a run does not depend on how fast the machine is.
    ManualClock clock(1);
    net::SimNetwork network(clock, 1);
    auto serverHost = network.listen("server", 1);
    auto clientHost = network.open();
    Device device(DeviceConfig{&clock, 1, nullptr, nullptr, "fuzz"});
    ClientSettings settings;
    settings.regions["us"] = {"server", 1};
    RoomClient client(device, *clientHost, settings);
    // Whatever name is asked for, the same kind of object is built, so no content has to be
    // loaded.
    client.setSpawner([&](std::string_view name, Vec3, Quat, const std::function<void(Object&)>& before) {
        return make(device, name, before);
    });
    {
        DeviceScope scope(device);
        make(device, "Shared", [](Object& o) { o.get<NetworkView>()->assign(5, 0, false, {}); });
    }
    client.connect();
    net::PeerId peer = 0;
    // The server host is serviced before the device's frame, and its event queue is emptied each
    // time. Only Connected is used: it gives the peer that say and the chunk loop send to.
    auto frame = [&] {
        clock.advance(0.02);
        serverHost->service();
        net::HostEvent ev;
        while (serverHost->poll(ev))
            if (ev.type == net::HostEvent::Type::Connected) peer = ev.peer;
        device.frame();
    };
    auto say = [&](const net::Message& m) {
        std::vector<uint8_t> b = net::encode(m);
        serverHost->send(peer, b.data(), b.size(), net::Delivery::Reliable);
    };
    // say needs the peer, which stays 0 until a frame sees the Connected event, so these frames
    // come before the first message.
    frame();
    frame();
    net::Message m;
    m.kind = net::Kind::Welcome;
    m.name = "me";
    say(m);
    // Clearing the message keeps fields of the one before, such as its name, out of the next.
    m = {};
    m.kind = net::Kind::Joined;
    m.name = "room";
    m.actor = 2;
    m.seq = 1;
    say(m);
    for (uint32_t actor : {1u, 2u}) {
        m = {};
        m.kind = net::Kind::PlayerEntered;
        m.actor = actor;
        m.name = "p" + std::to_string(actor);
        m.flags = 1;
        say(m);
    }
    frame();
    qf::fuzz::forEachChunk(data, size, [&](const uint8_t* bytes, size_t n) {
        // The delivery comes from the length, so it costs no input byte: 6 bytes go unreliably, 7
        // reliably. A zero length still sends an empty datagram.
        serverHost->send(peer, bytes, n, n % 3 ? net::Delivery::Reliable : net::Delivery::Unreliable);
        frame();
    });
    return 0;
}
