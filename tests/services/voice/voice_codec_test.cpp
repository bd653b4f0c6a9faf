/*
 * Runs a sine tone, malformed audio and random bytes through the voice encoder and decoder, then
 * checks the datagram wrapping around their packets. Tone quality is judged from level and from
 * power at single frequencies, not sample by sample. The loss test feeds one packet stream to two
 * decoders and withholds a single packet from one of them.
 */
#include "engine/base/random.hpp"
#include "services/voice/voice_codec.hpp"
#include "services/voice/voice_wire.hpp"
#include "tone.hpp"

#include <gtest/gtest.h>

#include <array>

namespace qf::voice {
namespace {

using test::Tone;

TEST(VoiceCodec, ToneSurvivesEncodingAndCorrectionDataRebuildsALostFrame) {
    VoiceEncoder encoder;
    // Two decoders take the same stream; a shared one would already have heard frame 30 when asked
    // to rebuild it.
    VoiceDecoder decoder, lossy;
    Tone tone(440);
    std::vector<int16_t> clean, rebuilt;
    std::array<int16_t, kFrameSamples> frame;
    for (int i = 0; i < 50; ++i) {
        std::vector<uint8_t> packet = encoder.encode(tone.next(kFrameSamples));
        ASSERT_FALSE(packet.empty());
        EXPECT_LE(packet.size(), kMaxPacketBytes);
        ASSERT_TRUE(decoder.decode(packet, frame));
        // The first ten frames are left out, which leaves 40 for the level and spectrum checks.
        if (i >= 10) clean.insert(clean.end(), frame.begin(), frame.end());
        // The other decoder never gets frame 30 and rebuilds it from frame 31's correction data.
        if (i == 30) continue;
        // Packet 31 is used twice: first for the frame before it, then below for its own. Recovery
        // has to come first, while the decoder still stands at the end of frame 29.
        if (i == 31) {
            EXPECT_TRUE(lossy.recover(packet, frame));
            EXPECT_GT(test::rms(frame), 0.3 * tone.rms()) << "rebuilt frame";
            rebuilt.insert(rebuilt.end(), frame.begin(), frame.end());
        }
        ASSERT_TRUE(lossy.decode(packet, frame));
    }
    EXPECT_NEAR(test::rms(clean), tone.rms(), 0.25 * tone.rms());
    double at440 = test::powerAt(clean, 440);
    for (double other : {220.0, 330.0, 660.0, 880.0, 1500.0})
        EXPECT_GT(at440, 100 * test::powerAt(clean, other)) << other;
    EXPECT_GT(test::powerAt(rebuilt, 440), 10 * test::powerAt(rebuilt, 880));
}

TEST(VoiceCodec, BadInputIsRefusedWithSilence) {
    VoiceEncoder encoder;
    EXPECT_TRUE(encoder.encode(std::vector<int16_t>(kFrameSamples - 1)).empty());
    EXPECT_TRUE(encoder.encode(std::vector<int16_t>(2 * kFrameSamples)).empty());

    VoiceDecoder decoder;
    std::array<int16_t, kFrameSamples> out;
    // With a nonzero fill, a zero level below can only come from decode writing silence over it.
    out.fill(7);
    EXPECT_FALSE(decoder.decode({}, out));
    EXPECT_EQ(test::rms(out), 0);
    EXPECT_FALSE(decoder.decode(std::vector<uint8_t>(kMaxPacketBytes + 1, 0x08), out));
    Random random(3);
    int decoded = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> junk(size_t(random.range(1, 60)));
        for (uint8_t& b : junk)
            b = uint8_t(random.next());
        if (decoder.decode(junk, out))
            ++decoded;
        else
            EXPECT_EQ(test::rms(out), 0);
    }
    // Opus accepts many byte strings as packets; what matters is no crash and one frame each.
    RecordProperty("random packets that decoded", decoded);
}

TEST(VoiceWire, DatagramsRoundTripAndNonsenseIsRefused) {
    std::vector<uint8_t> payload = {1, 2, 3};
    // The sequence is the 16-bit maximum, and the speaker id further down has its top bit set, so
    // a narrowed field would change the value.
    DecodedFrame up = decodeUplink(encodeUplink(65535, payload));
    ASSERT_TRUE(up.frame);
    EXPECT_EQ(up.frame->sequence, 65535);
    EXPECT_EQ(up.frame->payload, payload);
    DecodedFrame down = decodeDownlink(encodeDownlink(0xdeadbeef, 7, payload));
    ASSERT_TRUE(down.frame);
    EXPECT_EQ(down.frame->speaker, 0xdeadbeefu);
    EXPECT_EQ(down.frame->sequence, 7);

    struct Case {
        const char* name;
        std::vector<uint8_t> datagram;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "shorter"},
        {"short header", {kUplinkKind, 1}, "shorter"},
        {"no packet", {kUplinkKind, 1, 0}, "without a packet"},
        {"downlink kind going up", encodeDownlink(1, 1, payload), "kind"},
        {"oversize", encodeUplink(1, std::vector<uint8_t>(kMaxPacketBytes + 1)), "larger"},
    };
    // Every case goes through the uplink decoder, so a well-formed downlink datagram has to fail
    // on its kind.
    for (const Case& c : cases) {
        DecodedFrame d = decodeUplink(c.datagram);
        EXPECT_FALSE(d.frame) << c.name;
        EXPECT_NE(d.error.find(c.error), std::string::npos) << c.name << ": " << d.error;
    }
}

} // namespace
} // namespace qf::voice
