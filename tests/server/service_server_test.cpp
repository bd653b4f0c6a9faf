// The server's chat and voice trust no client: offenders lose that service with the reason while
// they and their room keep the rest; strays and silent connections end.

#include "services/room_world.hpp"
#include "services/voice/voice_wire.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qf::test {
namespace {

using ::testing::HasSubstr;

// Three players share one room, signed in to chat as well, so each test can let one misbehave and
// then check that the room, the chat and the voice still work for the others.
class ServiceTrust : public ::testing::Test {
protected:
    RoomWorld world{Backend{"perfect", false, net::LinkProfile::perfect()}};
    RoomWorld::Peer* ana = nullptr;
    RoomWorld::Peer* ben = nullptr;
    RoomWorld::Peer* cleo = nullptr;

    // The three pointers are kept across later add calls, so a peer must stay where it is once
    // added. A fatal failure here makes the framework skip the test body, which would otherwise
    // use null pointers.
    void SetUp() override {
        ASSERT_TRUE(world.startServer());
        ana = &world.add("ana");
        ben = &world.add("ben");
        cleo = &world.add("cleo");
        for (auto* p : {ana, ben, cleo}) {
            ASSERT_TRUE(world.enter(*p, "trust"));
            ASSERT_TRUE(world.joinChat(*p));
        }
        ASSERT_TRUE(world.runUntil([&] { return ana->client->players().size() == 3; }, 5));
    }

    /// Ana's tone reaches ben: the room's voice goes on.
    bool benHearsAna() {
        ana->tone.emplace(440);
        ana->voice->setMicrophoneEnabled(true);
        uint32_t actor = ana->client->localActor();
        // The size test comes before the span is cut: last(24000) on a shorter buffer is
        // undefined. Measuring just the newest 24000 samples leaves out the quiet start before the
        // tone arrives.
        return world.runUntil(
            [&] {
                auto it = ben->heard.find(actor);
                return it != ben->heard.end() && it->second.size() > 24000 &&
                       voice::test::powerAt(std::span(it->second).last(24000), 440) > 1e6;
            },
            5);
    }

    /// Cleo's room calls still reach the others.
    bool cleoStillPlays() {
        {
            // The device scope ends with this block, before the world runs the other devices
            // again.
            DeviceScope scope(*cleo->device);
            cleo->shared->rpc("Note", net::Target::Others, "still here");
        }
        // The wait ends on whatever note ana holds first, so this helper expects her log to be
        // empty when it is called. Checking for a note first also keeps back() off an empty list.
        return world.runUntil([&] { return !ana->sharedLog().notes.empty(); }, 5) &&
               ana->sharedLog().notes.back() == "cleo:still here" && cleo->client->inRoom();
    }
};

// The datagrams go out in order from cleo's voice link, and reason has to be found somewhere
// inside the text she is dropped with.
struct Offence {
    std::string name;
    std::vector<std::vector<uint8_t>> datagrams;
    std::string reason;
};

// The framework finds this by argument lookup and prints the short name instead of dumping every
// datagram byte.
void PrintTo(const Offence& o, std::ostream* os) {
    *os << o.name;
}

class VoiceOffence : public ServiceTrust, public ::testing::WithParamInterface<Offence> {};

TEST_P(VoiceOffence, DropsTheOffenderFromVoiceWithTheReason) {
    // The world does not run between sends, so the 120 datagrams of the flood case leave as one
    // burst.
    for (const auto& d : GetParam().datagrams)
        cleo->voiceLink->send(d);
    ASSERT_TRUE(world.runUntil([&] { return !cleo->voiceLink->droppedReason().empty(); }, 5));
    EXPECT_THAT(cleo->voiceLink->droppedReason(), HasSubstr(GetParam().reason));
    // One offender counts once, even when more of its datagrams follow the one that got it
    // dropped.
    EXPECT_EQ(world.services()->voiceDropped(), 1u);
    EXPECT_EQ(ben->heard.count(ben->client->localActor()), 0u) << "nothing went out in ben's name";
    EXPECT_TRUE(benHearsAna());
    EXPECT_TRUE(cleoStillPlays());
    EXPECT_TRUE(cleo->chat->isConnected());
    // What cleo says from now on goes nowhere.
    int anaGot = ana->voice->stats().packetsReceived;
    cleo->tone.emplace(440);
    ASSERT_TRUE(cleo->voice->setMicrophoneEnabled(true));
    world.run(1);
    // Proves that the microphone really produced frames; without it, the unchanged count below
    // would also hold for a silent cleo.
    EXPECT_GT(cleo->voice->stats().framesSent, 0);
    // The test leaves ben's microphone alone, so a higher count here could come just from cleo's
    // frames being passed on.
    EXPECT_EQ(ana->voice->stats().packetsReceived, anaGot);
}

std::vector<uint8_t> opus() {
    return std::vector<uint8_t>(40, 0x5a);
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits and
// underscores. The flood repeats one well-formed datagram: its rate is the offence, not its
// content.
INSTANTIATE_TEST_SUITE_P(
    Voice, VoiceOffence,
    ::testing::Values(
        Offence{"speaking_for_ben", {voice::encodeDownlink(2, 0, opus())}, "unknown voice datagram kind 2"},
        Offence{"oversized", {voice::encodeUplink(0, std::vector<uint8_t>(401, 1))}, "larger than allowed"},
        Offence{"no_packet", {{voice::kUplinkKind, 0, 0}}, "without a packet"},
        Offence{"flood", std::vector(120, voice::encodeUplink(0, opus())), "too fast"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServiceTrust, ChatOffendersAreDroppedFromChatWithTheReason) {
    // The client accepts all 40 without running the world, so the limit is the server's to
    // enforce.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(cleo->chat->publish(RoomWorld::kChannel, "spam " + std::to_string(i)));
    ASSERT_TRUE(world.runUntil([&] { return !cleo->chat->isConnected(); }, 5));
    EXPECT_THAT(cleo->chatLog.disconnectReason, HasSubstr("sending too fast"));
    EXPECT_TRUE(ana->chat->isConnected());
    ASSERT_TRUE(ben->chat->publish(RoomWorld::kChannel, "anyone?"));
    // Some of cleo's lines may have come through before the drop, so just the newest line is
    // compared.
    ASSERT_TRUE(world.runUntil([&] { return ana->chatLog.lines.back() == "ben: anyone?"; }, 5));
    EXPECT_TRUE(cleoStillPlays());
    EXPECT_TRUE(benHearsAna());
    // A device that leaves the chat itself keeps its room on the same connection.
    ana->chat->disconnect();
    // Cleo was dropped and ana has left, which leaves ben: 3 - 2 = 1.
    ASSERT_TRUE(world.runUntil([&] { return world.services()->chat().signedInCount() == 1; }, 5));
    EXPECT_EQ(ana->host->peerCount(), 1u);
    {
        DeviceScope scope(*ana->device);
        ana->shared->rpc("Note", net::Target::Others, "chat off");
    }
    ASSERT_TRUE(world.runUntil(
        [&] { return !ben->sharedLog().notes.empty() && ben->sharedLog().notes.back() == "ana:chat off"; },
        5));
    // Signing in again takes a connection of its own and works.
    ASSERT_TRUE(world.joinChat(*cleo));
    ASSERT_TRUE(cleo->chat->publish(RoomWorld::kChannel, "sorry"));
    ASSERT_TRUE(world.runUntil([&] { return ben->chatLog.lines.back() == "cleo: sorry"; }, 5));
}

TEST_F(ServiceTrust, StrayDatagramsAndSilentConnectionsEnd) {
    auto stray = world.sim()->open();
    auto silent = world.sim()->open();
    net::PeerId s = stray->connect("server", 5055);
    net::PeerId q = silent->connect("server", 5055);
    // Three players and these two connections make five peers.
    world.runUntil([&] { return world.services()->lanes().base().peerCount() == 5; }, 2);
    // Empties the whole event queue and remembers an ending seen on the way. Events are consumed
    // by reading, so callers must latch a true result, as the wait below does.
    auto drain = [](net::Host& h) {
        h.service();
        net::HostEvent ev;
        bool ended = false;
        while (h.poll(ev))
            ended = ended || ev.type == net::HostEvent::Type::Disconnected;
        return ended;
    };
    drain(*stray);
    drain(*silent);
    uint8_t junk[] = {0x07, 1, 2, 3};
    ASSERT_TRUE(stray->send(s, junk, sizeof junk, net::Delivery::Reliable));
    bool strayEnded = false, silentEnded = false;
    double start = world.now();
    world.runUntil(
        [&] {
            strayEnded = strayEnded || drain(*stray);
            silentEnded = silentEnded || drain(*silent);
            return strayEnded && silentEnded;
        },
        15);
    EXPECT_TRUE(strayEnded);
    EXPECT_TRUE(silentEnded);
    // The start is read once the connections already exist, so somewhat less than ten may be left
    // to measure; 9.0 allows for that.
    EXPECT_GT(world.now() - start, 9.0) << "the silent one had its ten seconds";
    // The silent connection ended too but does not count as a stray, and the three players are
    // untouched.
    EXPECT_EQ(world.services()->lanes().strays(), 1u);
    EXPECT_EQ(world.server()->playerCount(), 3u);
    (void)q;
}

} // namespace
} // namespace qf::test
