/*
 * Drives the voice relay's rules without sockets: a fixture records what the relay sends and whom
 * it drops, and a manual clock makes arrival times exact. Tests join peers to rooms, hand encoded
 * datagrams to receive and read the two records afterwards. Time moves only where a test advances
 * the clock, which is what separates a flood from steady speech.
 */
#include "engine/base/clock.hpp"
#include "services/voice/voice_relay_logic.hpp"
#include "services/voice/voice_wire.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

namespace qf::voice {
namespace {

struct RelayFixture {
    ManualClock clock;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sent;
    std::vector<std::pair<uint32_t, std::string>> dropped;
    // The relay is declared last because it is built from the clock and its callbacks write to
    // both vectors, which must exist first and outlive it.
    VoiceRelayLogic relay{
        clock,
        [this](uint32_t peer, std::span<const uint8_t> d) {
            sent.emplace_back(peer, std::vector<uint8_t>(d.begin(), d.end()));
        },
        [this](uint32_t peer, const std::string& reason) { dropped.emplace_back(peer, reason); }};
};

TEST(VoiceRelay, ForwardsToTheOthersInTheSameRoomStampedWithTheSpeaker) {
    RelayFixture f;
    f.relay.join(1, 10);
    f.relay.join(2, 10);
    f.relay.join(3, 10);
    f.relay.join(4, 20);
    std::vector<uint8_t> payload = {9, 8, 7};
    f.relay.receive(2, encodeUplink(42, payload));
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[0].first, 1u);
    EXPECT_EQ(f.sent[1].first, 3u);
    DecodedFrame d = decodeDownlink(f.sent[0].second);
    ASSERT_TRUE(d.frame);
    EXPECT_EQ(d.frame->speaker, 2u);
    EXPECT_EQ(d.frame->sequence, 42);
    EXPECT_EQ(d.frame->payload, payload);

    f.sent.clear();
    f.relay.leave(3);
    f.relay.join(1, 20); // moving rooms leaves the old one
    f.relay.receive(2, encodeUplink(43, payload));
    EXPECT_TRUE(f.sent.empty());
    f.relay.receive(4, encodeUplink(1, payload));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0].first, 1u);
    // Peer 3 left above, so its datagram is counted as ignored and is no reason for a drop.
    f.relay.receive(3, encodeUplink(44, payload));
    EXPECT_EQ(f.relay.ignored(), 1u) << "a peer in no room is not heard";
    EXPECT_TRUE(f.dropped.empty());
}

TEST(VoiceRelay, OffendersAreDroppedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(RelayFixture&)> offend;
        const char* reason;
    };
    // The datagram is captured by value because the returned function runs after once has
    // returned.
    auto once = [](std::vector<uint8_t> d) { return [d](RelayFixture& f) { f.relay.receive(1, d); }; };
    const std::vector<Case> cases = {
        {"garbage", once({0x55, 1, 2, 3}), "bad voice datagram"},
        {"header only", once({kUplinkKind, 0, 0}), "without a packet"},
        {"oversize", once(encodeUplink(1, std::vector<uint8_t>(401, 1))), "larger than allowed"},
        {"forged speaker", once(encodeDownlink(2, 1, std::vector<uint8_t>{1})), "kind"},
        {"flood",
         [](RelayFixture& f) {
             // The clock stands still, so all 80 arrive in one instant. Exactly one drop may be
             // recorded, even if datagrams keep coming after it.
             for (int i = 0; i < 80; ++i)
                 f.relay.receive(1, encodeUplink(uint16_t(i), std::vector<uint8_t>{1}));
         },
         "too fast"},
    };
    for (const Case& c : cases) {
        RelayFixture f;
        test::LogCapture log(log::Level::Info);
        f.relay.join(1, 10);
        f.relay.join(2, 10);
        c.offend(f);
        ASSERT_EQ(f.dropped.size(), 1u) << c.name;
        EXPECT_EQ(f.dropped[0].first, 1u) << c.name;
        EXPECT_NE(f.dropped[0].second.find(c.reason), std::string::npos)
            << c.name << ": " << f.dropped[0].second;
        EXPECT_EQ(f.relay.memberCount(10), 1u) << c.name;
        EXPECT_TRUE(log.contains("dropping peer 1")) << c.name;
    }
}

TEST(VoiceRelay, SteadySpeechAndBunchedArrivalsStayWithinTheRate) {
    RelayFixture f;
    f.relay.join(1, 10);
    f.relay.join(2, 10);
    // Ten seconds at the frame rate, with the network holding half a second back now and then.
    int frame = 0;
    for (int second = 0; second < 10; ++second) {
        for (int i = 0; i < 50; ++i) {
            if (i % 25 != 0) {
                f.relay.receive(1, encodeUplink(uint16_t(frame++), std::vector<uint8_t>{1}));
            } else {
                // One frame is added at the start of each second but the first. With the burst of
                // 24 that makes 75 frames per 1.5 seconds, the same 50 per second as live speech,
                // though 26 of them land in one instant.
                for (int k = 0; k < (i == 0 && second > 0 ? 2 : 1); ++k)
                    f.relay.receive(1, encodeUplink(uint16_t(frame++), std::vector<uint8_t>{1}));
            }
            f.clock.advance(kFrameSeconds);
        }
        // Half a second of nothing, then all of it at once.
        f.clock.advance(0.5);
        for (int k = 0; k < 24; ++k)
            f.relay.receive(1, encodeUplink(uint16_t(frame++), std::vector<uint8_t>{1}));
    }
    // front is evaluated only when the check fails, and then dropped has an entry.
    EXPECT_TRUE(f.dropped.empty()) << f.dropped.front().second;
    // Peer 2 is the only listener, so each frame is sent once: 74 in the first round and 75 in
    // each of the other nine, 749 in all.
    EXPECT_EQ(f.sent.size(), size_t(frame));
}

} // namespace
} // namespace qf::voice
