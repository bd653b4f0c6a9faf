/*
 * Feeds encoded packets of a steady tone into a jitter buffer and checks its counters, its target
 * delay and the silence after the stream. Time is computed from the tick number, 20 ms per tick,
 * so nothing waits and each run is the same. In every tick the packets that are due are pushed
 * first and then one frame is popped. Two tests describe a stream as a list of arrivals and let
 * Playback run it; the one on changing jitter drives a single buffer by hand, because the buffer
 * must carry its state from phase to phase.
 */
#include "engine/base/random.hpp"
#include "services/voice/jitter_buffer.hpp"
#include "tone.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace qf::voice {
namespace {

struct Arrival {
    int index;   // which packet of the stream
    double time; // when it arrives
};

/// Plays a stream of real packets into a buffer at the given arrival times, one pop per 20 ms.
struct Playback {
    JitterBuffer buffer;
    std::vector<int16_t> played;
    int voicedFrames = 0;

    explicit Playback(JitterSettings settings = {})
        : buffer(settings) {}

    // Encodes the whole stream in order, including packets that never arrive, so a loss leaves a
    // gap in the sequence but does not alter the packets around it. An index in arrivals must be
    // below streamLength.
    void run(const std::vector<Arrival>& arrivals, int streamLength, uint16_t firstSequence = 0) {
        VoiceEncoder encoder;
        test::Tone tone(440);
        std::vector<std::vector<uint8_t>> packets;
        for (int i = 0; i < streamLength; ++i)
            packets.push_back(encoder.encode(tone.next(kFrameSamples)));
        std::vector<Arrival> pending = arrivals;
        // Arrivals may be listed in any order. Packets with equal times have no fixed order among
        // themselves.
        std::sort(pending.begin(), pending.end(), [](auto& a, auto& b) { return a.time < b.time; });
        size_t next = 0;
        std::array<int16_t, kFrameSamples> frame;
        // Forty ticks beyond the stream, 0.8 s, let the buffer run dry and fall quiet.
        for (int tick = 0; tick < streamLength + 40; ++tick) {
            double now = tick * kFrameSeconds;
            // A time such as i * kFrameSeconds + 0.02 can come out a rounding error above the tick
            // it belongs to; without the tolerance that packet would slip a whole frame.
            while (next < pending.size() && pending[next].time <= now + 1e-9) {
                int i = pending[next++].index;
                // The cast wraps the number: starting at 65510, packet 25 gets 65535 and packet 26
                // gets 0.
                buffer.push(uint16_t(firstSequence + i), packets[size_t(i)], now);
            }
            if (buffer.pop(frame)) ++voicedFrames;
            // Appended whether or not the pop gave voice, so played holds exactly one frame per
            // tick and its end shows the silence.
            played.insert(played.end(), frame.begin(), frame.end());
        }
    }
};

std::vector<Arrival> steady(int n, double delay = 0.0) {
    std::vector<Arrival> out;
    for (int i = 0; i < n; ++i)
        out.push_back({i, i * kFrameSeconds + delay});
    return out;
}

TEST(JitterBuffer, ReordersFillsGapsAndDropsWhatComesTooLate) {
    struct Case {
        const char* name;
        std::function<std::vector<Arrival>()> arrivals;
        JitterStats expected; // decoded, recovered, concealed, late, duplicates
        uint16_t firstSequence = 0;
    };
    // The remaining packets keep their index and time, so the loss shows as a hole in the sequence
    // numbers.
    auto without = [](std::set<int> lost) {
        std::vector<Arrival> out;
        for (Arrival a : steady(60))
            if (!lost.count(a.index)) out.push_back(a);
        return out;
    };
    const std::vector<Case> cases = {
        {"in order", [] { return steady(60); }, {.decoded = 60}},
        {"pairs swapped",
         [] {
             auto a = steady(60);
             // Swaps times only: packet 10 now arrives at 0.22 s and packet 11 at 0.20 s, and so
             // on up to 58 and 59.
             for (size_t i = 10; i + 1 < a.size(); i += 2)
                 std::swap(a[i].time, a[i + 1].time);
             return a;
         },
         {.decoded = 60}},
        {"one lost", [&] { return without({20}); }, {.decoded = 59, .recovered = 1}},
        // Nothing at all to play: the delay grows by a frame, and the second gap is rebuilt.
        {"two lost in a row",
         [&] {
             return without({20, 21});
         },
         {.decoded = 58, .recovered = 1, .concealed = 2, .stretched = 1}},
        {"one far too late",
         [] {
             auto a = steady(60);
             // Packet 30 arrives at 1.6 s instead of 0.6 s, after the last packet at 1.18 s. Its
             // place has been rebuilt by then, so it counts as both recovered and late, and it
             // must not start playback again.
             a[30].time += 1.0;
             return a;
         },
         {.decoded = 59, .recovered = 1, .late = 1}},
        {"a duplicate",
         [] {
             auto a = steady(60);
             // The copy at 0.501 s falls between two ticks, so it is pushed one tick after the
             // original.
             a.push_back({25, a[25].time + 0.001});
             return a;
         },
         {.decoded = 60, .duplicates = 1}},
        {"sequence numbers wrap", [] { return steady(60); }, {.decoded = 60}, 65510},
    };
    for (const Case& c : cases) {
        Playback p;
        p.run(c.arrivals(), 60, c.firstSequence);
        const JitterStats& s = p.buffer.stats();
        EXPECT_EQ(s.decoded, c.expected.decoded) << c.name;
        EXPECT_EQ(s.recovered, c.expected.recovered) << c.name;
        // Each stream ends with ten frames that count as both concealed and stretched, so they are
        // taken off here. For two lost in a row the raw counters read 12 and 11.
        EXPECT_EQ(s.concealed - 10, c.expected.concealed) << c.name << " (ten frames of tail before quiet)";
        EXPECT_EQ(s.stretched - 10, c.expected.stretched) << c.name;
        EXPECT_EQ(s.late, c.expected.late) << c.name;
        EXPECT_EQ(s.duplicates, c.expected.duplicates) << c.name;
        EXPECT_EQ(s.restarts, 0) << c.name;
        EXPECT_FALSE(p.buffer.isPlaying()) << c.name << ": quiet once the stream ended";
        EXPECT_EQ(test::rms(std::span(p.played).last(10 * kFrameSamples)), 0) << c.name;
    }
}

TEST(JitterBuffer, DelayFollowsJitterWithinBoundsAndShrinksWhenItCalms) {
    JitterSettings settings;
    Random random(11);
    struct Phase {
        double jitter; // arrival delays spread over [0, jitter]
        int minTarget, maxTarget;
    };
    // With 20 ms frames a jitter of 0.1 s spans five frames, hence a target of 5 to 7. Two seconds
    // would span a hundred, so the target must stop at its upper bound of 10. The last phase shows
    // that it comes back down to 2.
    const Phase phases[] = {{0.0, 2, 2}, {0.1, 5, 7}, {2.0, 10, 10}, {0.0, 2, 2}};
    JitterBuffer buffer(settings);
    VoiceEncoder encoder;
    test::Tone tone(440);
    std::array<int16_t, kFrameSamples> frame;
    int sequence = 0;
    for (const Phase& phase : phases) {
        // Sorted by arrival time, so the earliest packet is always at the front and random delays
        // reorder the stream by themselves.
        std::multimap<double, int> inFlight;
        int phaseStart = sequence;
        std::map<int, std::vector<uint8_t>> packets;
        for (int tick = 0; tick < 300; ++tick) {
            double now = (phaseStart + tick) * kFrameSeconds;
            // The last 50 ticks send nothing while delayed packets still come in. Those due after
            // the phase ends, possible only with the 2 s jitter, are dropped with the map.
            if (tick < 250) {
                packets[sequence] = encoder.encode(tone.next(kFrameSamples));
                inFlight.emplace(now + random.range(0.0f, float(phase.jitter)), sequence++);
            }
            while (!inFlight.empty() && inFlight.begin()->first <= now) {
                buffer.push(uint16_t(inFlight.begin()->second), packets[inFlight.begin()->second], now);
                inFlight.erase(inFlight.begin());
            }
            buffer.pop(frame);
        }
        // Matches the 50 silent ticks, so sequence numbers and clock stay in step: the second
        // phase starts at number 300 and at 6 s.
        sequence += 50; // a pause between phases
        EXPECT_GE(buffer.targetDelayFrames(), phase.minTarget) << "jitter " << phase.jitter;
        EXPECT_LE(buffer.targetDelayFrames(), phase.maxTarget) << "jitter " << phase.jitter;
    }
}

TEST(JitterBuffer, AnOverfullBufferPlaysPastFramesDownToItsTarget) {
    // Twenty frames arrive at once (a stalled path that caught up), then the stream runs steady.
    std::vector<Arrival> arrivals;
    // Packets 0 to 19 all come at 0.4 s, and packet 20 follows at 0.42 s on the regular schedule.
    for (int i = 0; i < 200; ++i)
        arrivals.push_back({i, i < 20 ? 0.4 : i * kFrameSeconds + 0.02});
    JitterSettings settings;
    settings.jitterWindow = 20;
    Playback p(settings);
    p.run(arrivals, 200);
    EXPECT_GT(p.buffer.stats().skipped, 3);
    // Playing past frames must not push the play position beyond packets that still arrive on
    // time.
    EXPECT_EQ(p.buffer.stats().late, 0);
}

} // namespace
} // namespace qf::voice
