// Feeds a device's chat client and voice session, signed in and listening on one connection,
// arbitrary datagrams from its server. Input: chunks of [length byte][bytes], each sent as it is,
// lane byte and all, and handled in a frame of its own.

#include "chunks.hpp"
#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "services/chat/chat_client.hpp"
#include "services/chat/host_chat_links.hpp"
#include "services/transport/service_lanes.hpp"
#include "services/transport/sim_network.hpp"
#include "services/voice/host_voice_link.hpp"
#include "services/voice/voice_session.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qf;
    log::setLevel(log::Level::Off);
    ManualClock clock(1);
    net::SimNetwork network(clock, 1);
    auto serverHost = network.listen("server", 1);
    auto clientHost = network.open();
    // Chat and voice both sit on clientHost through these lanes, so one fuzzed connection reaches
    // either of them.
    net::ServiceLanes lanes(*clientHost);
    chat::HostChatLinks links(lanes.lane(net::Lane::Chat));
    links.setPumpOnReceive(true);
    chat::ChatListener listener;
    // The connector refers to links, which is declared earlier and so destroyed after chat.
    chat::ChatClient chat(listener, [&] { return links.connect("server", 1); });
    voice::HostVoiceLink voiceLink(lanes, "server", 1);
    // The null argument is the microphone: this session has none and only plays what others say.
    voice::VoiceSession session(clock, voiceLink, nullptr);
    chat.connect("app", "1", "me");
    net::PeerId peer = 0;
    std::array<int16_t, 480> played{};
    // After both services have run, every speaker the session lists is read into the same buffer.
    // The samples are overwritten unused; the reading itself is what gets exercised.
    auto frame = [&] {
        clock.advance(0.01);
        serverHost->service();
        net::HostEvent ev;
        while (serverHost->poll(ev))
            if (ev.type == net::HostEvent::Type::Connected) peer = ev.peer;
        chat.service();
        session.service();
        for (uint32_t speaker : session.speakers())
            session.readSpeaker(speaker, played);
    };
    frame();
    frame();
    auto say = [&](const chat::ServerMessage& m) {
        std::vector<uint8_t> b = chat::encode(m);
        // serverHost is the bare host, without lanes of its own, so the lane byte is put in front
        // by hand. Fuzzed chunks skip this step, and their own first byte stands in that place.
        b.insert(b.begin(), net::laneByte(net::Lane::Chat));
        serverHost->send(peer, b.data(), b.size(), net::Delivery::Reliable);
    };
    // The frame after it lets the client take in the welcome before it subscribes.
    say(chat::Welcome{"me"});
    frame();
    chat.subscribe("Quillfen");
    // The answer is sent without reading the client's request, so the subscription is confirmed
    // whatever the client sent.
    say(chat::SubscribeResult{"Quillfen", true});
    frame();
    qf::fuzz::forEachChunk(data, size, [&](const uint8_t* bytes, size_t n) {
        // Lengths divisible by three, zero included, go unreliably.
        serverHost->send(peer, bytes, n, n % 3 ? net::Delivery::Reliable : net::Delivery::Unreliable);
        frame();
    });
    return 0;
}
