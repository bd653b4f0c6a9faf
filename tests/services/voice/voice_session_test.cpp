/*
 * Plays sine tones through the whole voice path in simulated time: microphone, session, uplink
 * pipe, relay, downlink pipe and the listener's output for each speaker. A fixture owns the clock,
 * the relay and the devices, and run moves them forward together in fixed steps, appending what
 * each listener plays to a recording per speaker. Because a step adds one frame whether or not
 * anything was heard, sample positions in a recording stand for time, and the tests cut windows
 * out of it by seconds. A session changed between two runs therefore changes at a known position.
 */
#include "engine/base/clock.hpp"
#include "services/voice/lossy_voice_link.hpp"
#include "services/voice/microphone_source.hpp"
#include "services/voice/voice_relay_logic.hpp"
#include "services/voice/voice_session.hpp"
#include "tone.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace qf::voice {
namespace {

/// Devices in a room around a real relay, over simulated lossy paths, on a manual clock.
class VoiceRoom : public ::testing::Test {
protected:
    // The session is handed a pointer to the microphone and a link built from the two pipes, so
    // those members come first and a Device must not move once built; the fixture holds each one
    // through a unique_ptr.
    struct Device {
        uint32_t peer;
        std::optional<PushMicrophone> microphone;
        std::optional<test::Tone> tone;
        LossyPipe up, down;
        PipeVoiceLink link;
        VoiceSession session;
        std::map<uint32_t, std::vector<int16_t>> heard; // every sample played, per speaker

        Device(VoiceRoom& room, uint32_t id, bool withMicrophone, PathConditions path)
            : peer(id)
            , microphone(withMicrophone ? std::optional<PushMicrophone>(std::in_place) : std::nullopt)
            , up(room.clock, 100 + id, path)
            , down(room.clock, 200 + id, path)
            , link(up, down)
            , session(room.clock, link, microphone ? &*microphone : nullptr) {}
    };

    // Uses the fixture's current path, so a test sets path before it adds devices. The reference
    // stays valid while more devices are added.
    Device& device(uint32_t peer, bool withMicrophone = true, uint32_t room = 1) {
        devices.emplace_back(std::make_unique<Device>(*this, peer, withMicrophone, path));
        relay.join(peer, room);
        return *devices.back();
    }
    Device* find(uint32_t peer) {
        for (auto& d : devices)
            if (d->peer == peer) return d.get();
        return nullptr;
    }

    /// Runs 20 ms steps: speak into microphones, service, relay, then play every speaker's stream.
    void run(double seconds) {
        // Rounding instead of truncating keeps the step count right when the division lands just
        // under a whole number; 4.0 seconds gives 200 steps.
        for (int step = 0; step < int(std::lround(seconds / kFrameSeconds)); ++step) {
            for (auto& d : devices)
                if (d->microphone && d->tone) d->microphone->push(d->tone->next(kFrameSamples));
            // All sessions are serviced before any uplink pipe is emptied, and the relay fills the
            // down pipes before playback reads from the sessions.
            for (auto& d : devices)
                d->session.service();
            for (auto& d : devices)
                while (auto datagram = d->up.take())
                    relay.receive(d->peer, *datagram);
            for (auto& d : devices)
                for (auto& other : devices) {
                    if (other == d) continue;
                    // A frame is read and stored for every other device on every step, even one in
                    // another room, which keeps the recordings aligned with the clock.
                    std::vector<int16_t> out(kFrameSamples);
                    d->session.readSpeaker(other->peer, out);
                    auto& heard = d->heard[other->peer];
                    heard.insert(heard.end(), out.begin(), out.end());
                }
            clock.advance(kFrameSeconds);
        }
    }
    // from must lie inside the recording; only the end is clamped. At 48 kHz, 0.5 to 3.9 seconds
    // is samples 24000 up to 187200.
    static std::span<const int16_t> window(const std::vector<int16_t>& samples, double from, double to) {
        size_t a = size_t(from * kSampleRate), b = std::min(samples.size(), size_t(to * kSampleRate));
        return std::span(samples).subspan(a, b > a ? b - a : 0);
    }
    /// The quietest 20 ms of a stretch, relative to the tone's level.
    static double quietestFrame(std::span<const int16_t> samples, double toneRms) {
        // A stretch shorter than one frame leaves this huge value in place, and a partial frame at
        // the end is not measured.
        double lowest = 1e9;
        for (size_t i = 0; i + kFrameSamples <= samples.size(); i += kFrameSamples)
            lowest = std::min(lowest, test::rms(samples.subspan(i, kFrameSamples)));
        return lowest / toneRms;
    }

    ManualClock clock;
    PathConditions path;
    std::deque<std::unique_ptr<Device>> devices;
    VoiceRelayLogic relay{
        clock,
        [this](uint32_t peer, std::span<const uint8_t> datagram) {
            if (Device* d = find(peer)) d->down.put(datagram);
        },
        [this](uint32_t peer, const std::string& reason) { dropped.emplace_back(peer, reason); }};
    std::vector<std::pair<uint32_t, std::string>> dropped;
};

TEST_F(VoiceRoom, ToneSpokenOnOneDeviceIsHeardOnAnotherAndStaysContinuousUnderLoss) {
    struct Case {
        const char* name;
        PathConditions path;
        double minQuietest;  // quietest 20 ms frame over the tone's level
        double maxWeakShare; // share of frames under half the tone's level
    };
    // Loss applies on both legs: 5% up and 5% down leave 0.95 * 0.95 = 0.9025 of the frames, hence
    // the 10% in the name.
    const Case cases[] = {
        {"clean", {0.0f, 0.02, 0.02}, 0.9, 0.0},
        // Concealment never leaves a frame silent; the codec fades a concealed frame and the next.
        {"10% loss, 20-80 ms delay each way", {0.05f, 0.02, 0.08}, 0.03, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock and relay carry on from the previous case, while recordings, pipes and
        // sessions start afresh with the new devices.
        devices.clear();
        path = c.path;
        Device& ana = device(1);
        Device& bo = device(2);
        ana.tone.emplace(440);
        ASSERT_TRUE(ana.session.setMicrophoneEnabled(true));
        run(4.0);
        // The opening half second is left out while the stream starts up. What remains is 3.4
        // seconds, or 170 frames, so a weak share of 0.3 allows about 51 of them.
        std::span<const int16_t> heard = window(bo.heard[1], 0.5, 3.9);
        ASSERT_GT(heard.size(), 0u);
        double level = test::rms(heard) / ana.tone->rms();
        double at440 = test::powerAt(heard, 440);
        double worstOther = 0;
        for (double hz : {220.0, 330.0, 550.0, 660.0, 880.0, 1320.0})
            worstOther = std::max(worstOther, test::powerAt(heard, hz));
        double quietest = quietestFrame(heard, ana.tone->rms());
        int weak = 0; // frames under half the tone's level: a loss and the frame after it
        for (size_t i = 0; i + kFrameSamples <= heard.size(); i += kFrameSamples)
            if (test::rms(heard.subspan(i, kFrameSamples)) < 0.5 * ana.tone->rms()) ++weak;
        double weakShare = double(weak) / double(heard.size() / kFrameSamples);
        const JitterStats& s = bo.session.jitterBuffer(1)->stats();
        RecordProperty(std::string(c.name) + " level", std::to_string(level));
        RecordProperty(std::string(c.name) + " 440 over others", std::to_string(at440 / worstOther));
        RecordProperty(std::string(c.name) + " quietest frame", std::to_string(quietest));
        std::printf("%s: level %.2f, 440 Hz over the strongest other bin %.0fx, quietest frame %.2f, weak "
                    "frames %.0f%%, "
                    "decoded %d recovered %d concealed %d late %d, target delay %d frames\n",
                    c.name, level, at440 / worstOther, quietest, 100 * weakShare, s.decoded, s.recovered,
                    s.concealed, s.late, bo.session.jitterBuffer(1)->targetDelayFrames());
        EXPECT_GT(level, 0.6);
        EXPECT_GT(at440, 100 * worstOther);
        EXPECT_GT(quietest, c.minQuietest) << "no gap in the tone";
        EXPECT_LE(weakShare, c.maxWeakShare);
        EXPECT_TRUE(bo.session.isSpeaking(1));
        EXPECT_TRUE(ana.heard[2].empty() || test::rms(ana.heard[2]) == 0) << "the speaker hears nobody";
        EXPECT_TRUE(dropped.empty());
    }
}

TEST_F(VoiceRoom, NothingIsCapturedOrSentUntilTheMicrophoneIsOn) {
    Device& ana = device(1);
    Device& bo = device(2);
    ana.tone.emplace(440);
    run(1.0);
    EXPECT_EQ(ana.microphone->startCount(), 0);
    EXPECT_EQ(ana.microphone->pushedWhileCapturing(), 0u);
    EXPECT_EQ(ana.up.sent(), 0u);
    EXPECT_EQ(test::rms(bo.heard[1]), 0);

    ASSERT_TRUE(ana.session.setMicrophoneEnabled(true));
    run(1.0);
    EXPECT_GE(ana.up.sent(), 49u);
    EXPECT_GT(test::rms(window(bo.heard[1], 1.3, 2.0)), 0.5 * ana.tone->rms());

    ana.session.setMicrophoneEnabled(false);
    // Read after the switch, so anything the call itself sends belongs to the baseline.
    size_t sent = ana.up.sent();
    run(1.0);
    EXPECT_FALSE(ana.microphone->isCapturing());
    EXPECT_EQ(ana.up.sent(), sent);
    EXPECT_EQ(test::rms(window(bo.heard[1], 2.5, 3.0)), 0);
}

TEST_F(VoiceRoom, MutedSendsNothingAndDeafenedPlaysNothing) {
    Device& ana = device(1);
    Device& bo = device(2);
    ana.tone.emplace(440);
    ana.session.setMicrophoneEnabled(true);
    run(1.0);

    ana.session.setMuted(true);
    size_t sent = ana.up.sent();
    run(1.0);
    EXPECT_EQ(ana.up.sent(), sent) << "muted sends nothing";
    EXPECT_EQ(test::rms(window(bo.heard[1], 1.4, 2.0)), 0) << "after the concealed tail, silence";
    EXPECT_FALSE(bo.session.isSpeaking(1));

    // The microphone is not enabled again here: unmuting alone must bring the voice back.
    ana.session.setMuted(false);
    run(1.0);
    EXPECT_GT(test::rms(window(bo.heard[1], 2.3, 3.0)), 0.5 * ana.tone->rms()) << "unmuted, heard again";
    EXPECT_GT(test::powerAt(window(bo.heard[1], 2.3, 3.0), 440),
              100 * test::powerAt(window(bo.heard[1], 2.3, 3.0), 880));

    bo.session.setDeafened(true);
    // A second brings about 50 packets, so a rise of more than 40 shows that they keep arriving
    // and still leaves room for delay.
    int ignored = bo.session.stats().packetsIgnored;
    run(1.0);
    EXPECT_GT(bo.session.stats().packetsIgnored, ignored + 40) << "packets still arrive";
    // The window opens at the very moment of deafening, with no grace as there is for muting, so
    // frames already buffered must not play out.
    EXPECT_EQ(test::rms(window(bo.heard[1], 3.0, 4.0)), 0) << "deafened plays nothing, at once";
    EXPECT_FALSE(bo.session.isSpeaking(1));

    bo.session.setDeafened(false);
    run(1.0);
    EXPECT_GT(test::rms(window(bo.heard[1], 4.3, 5.0)), 0.5 * ana.tone->rms()) << "undeafened, heard again";
}

TEST_F(VoiceRoom, ADeviceWithoutMicrophoneStillHearsEverySpeakerApart) {
    Device& ana = device(1);
    Device& cy = device(3);
    Device& quiet = device(4, false);
    Device& elsewhere = device(5, true, 2);
    ana.tone.emplace(440);
    cy.tone.emplace(660);
    elsewhere.tone.emplace(550);
    EXPECT_FALSE(quiet.session.hasMicrophone());
    EXPECT_FALSE(quiet.session.setMicrophoneEnabled(true));
    EXPECT_FALSE(quiet.session.isTransmitting());
    for (Device* d : {&ana, &cy, &elsewhere})
        ASSERT_TRUE(d->session.setMicrophoneEnabled(true));
    run(2.0);

    EXPECT_EQ(quiet.session.speakers(), (std::vector<uint32_t>{1, 3})) << "only its own room";
    struct Stream {
        uint32_t speaker;
        double own, other;
    };
    for (Stream s : {Stream{1, 440, 660}, Stream{3, 660, 440}}) {
        std::span<const int16_t> heard = window(quiet.heard[s.speaker], 0.5, 2.0);
        // A full tone at amplitude 8000 has a level of about 5657, so this asks for more than
        // about 2828.
        EXPECT_GT(test::rms(heard), 0.5 * 8000 / std::sqrt(2.0)) << s.speaker;
        EXPECT_GT(test::powerAt(heard, s.own), 100 * test::powerAt(heard, s.other)) << "streams kept apart";
    }
    // run stored frames for peer 5 as well, so this measures two seconds of output, not an empty
    // recording.
    EXPECT_EQ(test::rms(quiet.heard[5]), 0);
    EXPECT_EQ(test::rms(ana.heard[5]), 0);
    EXPECT_EQ(test::rms(elsewhere.heard[1]), 0);
    EXPECT_EQ(quiet.up.sent(), 0u);
}

} // namespace
} // namespace qf::voice
