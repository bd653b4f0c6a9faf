#pragma once
// One speaker's incoming voice: packets in by sequence number as they arrive, 20 ms frames out
// at the playback pace. It reorders, drops what comes too late, holds a delay that follows the
// measured arrival jitter within bounds, and fills gaps from the next packet's correction data
// or by concealment.

#include "services/voice/voice_codec.hpp"

#include <deque>
#include <map>

namespace qf::voice {

struct JitterSettings {
    int minDelayFrames = 2;
    int maxDelayFrames = 10;
    int startDelayFrames = 3;
    size_t capacityFrames = 50;  // a packet further ahead than this restarts the stream
    int quietAfterFrames = 10;   // missing frames in a row, with nothing queued, before the speaker is quiet
    size_t jitterWindow = 100;   // arrivals the delay estimate looks back over
    double newStreamAfter = 2.0; // seconds of silence after which older numbers start a new stream
};

struct JitterStats {
    int decoded = 0;
    int recovered = 0; // decoded from the next packet: its correction data, or concealment if it has none
    int concealed = 0;
    int late = 0;
    int duplicates = 0;
    int skipped = 0;   // played past to shrink the delay
    int stretched = 0; // concealed without moving on, to lengthen the delay
    int restarts = 0;
    int bad = 0; // packets that did not decode
};

/// A reordering, adaptive buffer with loss concealment for one speaker.
class JitterBuffer {
public:
    explicit JitterBuffer(JitterSettings settings = {});

    void push(uint16_t sequence, std::span<const uint8_t> payload, double arrivalTime);
    /// The next 20 ms; false, with silence, while the speaker is quiet or the buffer is filling.
    bool pop(std::span<int16_t, kFrameSamples> out);
    /// Forgets everything queued; the next packet starts a new stream.
    void reset();

    bool isPlaying() const { return state_ == State::Playing; }
    int targetDelayFrames() const { return target_; }
    /// Frames from the next one to play up to the newest queued.
    int bufferedFrames() const;
    const JitterStats& stats() const { return stats_; }

private:
    enum class State { Quiet, Filling, Playing };

    int64_t unwrap(uint16_t sequence) const;
    void start(int64_t sequence);
    void noteArrival(int64_t sequence, double arrivalTime);

    JitterSettings settings_;
    VoiceDecoder decoder_;
    State state_ = State::Quiet;
    std::map<int64_t, std::vector<uint8_t>> queued_;
    int64_t next_ = 0;    // sequence to play next
    int64_t newest_ = -1; // newest sequence seen, unwrapped; -1 before the first
    double lastArrival_ = 0;
    int target_;
    int missing_ = 0; // frames in a row that had no packet
    int fillingPops_ = 0;
    int overTarget_ = 0; // pops in a row with more buffered than needed
    std::deque<double> transits_;
    JitterStats stats_;
};

} // namespace qf::voice
