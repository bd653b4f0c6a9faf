#include "engine/audio/audio_service.hpp"
#include "engine/base/clock.hpp"
#include "game/network/voice_devices.hpp"
#include "services/voice/lossy_voice_link.hpp"
#include "services/voice/voice_codec.hpp"
#include "services/voice/voice_relay_logic.hpp"
#include "services/voice/voice_session.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace qf {
namespace {

/// Mean power at `hz` of the left channel of a stereo mix.
double powerAt(const std::vector<float>& stereo, double hz) {
    double re = 0, im = 0;
    size_t n = stereo.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        double w = 2 * std::numbers::pi * hz * double(i) / voice::kSampleRate;
        re += stereo[2 * i] * std::cos(w);
        im -= stereo[2 * i] * std::sin(w);
    }
    return n ? (re * re + im * im) / (double(n) * double(n)) : 0;
}

/// Ana speaks a tone into her session; Bea's session goes through the real relay to her
/// playback, which mixes into a loopback output frame by frame, as the game does.
struct VoiceOut : ::testing::Test {
    test::TestDevice bea;
    AudioService& audio = AudioService::of(bea.device());
    voice::LossyPipe anaUp{bea.clock(), 1}, anaDown{bea.clock(), 2}, beaUp{bea.clock(), 3},
        beaDown{bea.clock(), 4};
    voice::PipeVoiceLink anaLink{anaUp, anaDown}, beaLink{beaUp, beaDown};
    voice::PushMicrophone microphone;
    voice::VoiceSession ana{bea.clock(), anaLink, &microphone};
    voice::VoiceSession beaSession{bea.clock(), beaLink, nullptr};
    voice::VoiceRelayLogic relay{
        bea.clock(),
        [this](uint32_t peer, std::span<const uint8_t> d) { (peer == 1 ? anaDown : beaDown).put(d); },
        [](uint32_t, const std::string&) {}};
    VoicePlayback playback{audio, beaSession};
    uint64_t t = 0;

    VoiceOut() {
        audio.setOutput(AudioDevice::openLoopback(voice::kSampleRate));
        relay.join(1, 7);
        relay.join(2, 7);
    }

    /// Frames of 20 ms; returns what Bea's output mixed.
    std::vector<float> run(double seconds) {
        audio.output().takeRendered();
        for (int f = 0; f < int(std::lround(seconds / voice::kFrameSeconds)); ++f) {
            std::vector<int16_t> tone(voice::kFrameSamples);
            for (int16_t& s : tone)
                s = int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * double(t++) / 48000)));
            microphone.push(tone);
            ana.service();
            beaSession.service();
            while (auto d = anaUp.take())
                relay.receive(1, *d);
            while (auto d = beaUp.take())
                relay.receive(2, *d);
            playback.step();
            bea.run(voice::kFrameSeconds, voice::kFrameSeconds);
        }
        return audio.output().takeRendered();
    }
};

TEST_F(VoiceOut, ASpeakerIsPlayedThroughTheOutputAtItsPaceAndNotWhenDeafened) {
    ASSERT_TRUE(ana.setMicrophoneEnabled(true));
    run(1.0);
    std::vector<float> heard = run(2.0);
    ASSERT_EQ(playback.playing(), 1u);
    const double at440 = powerAt(heard, 440);
    EXPECT_GT(at440, 100 * powerAt(heard, 660)) << "the tone, not noise";
    EXPECT_GT(at440, 1e-3) << "loud enough to hear";
    // Taken at the output's pace: the queue stays a few frames long, it neither runs dry nor piles up.
    size_t quiet = 0;
    for (size_t i = 0; i + 1920 <= heard.size(); i += 1920) {
        double sum = 0;
        for (size_t k = i; k < i + 1920; k += 2)
            sum += heard[k] * heard[k];
        if (sum < 1e-6) ++quiet;
    }
    EXPECT_EQ(quiet, 0u) << "no 20 ms without the tone";

    beaSession.setDeafened(true);
    run(0.5);
    EXPECT_LT(powerAt(run(1.0), 440), at440 * 1e-4) << "a deafened device plays nothing it hears";

    beaSession.setDeafened(false);
    ana.setMicrophoneEnabled(false);
    run(0.1); // what was on its way arrives
    beaSession.removeSpeaker(1);
    run(0.1);
    EXPECT_EQ(playback.playing(), 0u) << "a speaker who is gone has no voice";
}

} // namespace
} // namespace qf
