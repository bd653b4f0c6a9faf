#pragma once
// A device's voice chat: captures and sends this player's voice while the microphone is on and
// not muted, and turns each other speaker's packets into a stream of samples for the audio layer
// to play, unless deafened. Nothing is captured until the microphone is turned on; a device
// without one still hears everybody.

#include "services/voice/jitter_buffer.hpp"
#include "services/voice/voice_link.hpp"

#include <map>
#include <memory>

namespace qf {
class Clock;
}

namespace qf::voice {

class MicrophoneSource;

struct VoiceSessionSettings {
    int bitrate = 24000;
    int expectedLossPercent = 10;
    JitterSettings jitter;
    size_t maxSpeakers = 16;
    double forgetSpeakerAfter = 30; // seconds without a packet
};

struct VoiceSessionStats {
    int framesSent = 0;
    int packetsReceived = 0;
    int packetsIgnored = 0; // malformed, while deafened, or from a speaker past the bound
};

/// This device's end of the room's voice chat.
class VoiceSession {
public:
    /// `microphone` may be null: the device then only listens.
    VoiceSession(const Clock& clock, VoiceLink& link, MicrophoneSource* microphone,
                 VoiceSessionSettings settings = {});
    ~VoiceSession();
    VoiceSession(const VoiceSession&) = delete;
    VoiceSession& operator=(const VoiceSession&) = delete;

    bool hasMicrophone() const { return microphone_ != nullptr; }
    /// Starts or stops capture; false when turning on fails (no microphone, no permission).
    bool setMicrophoneEnabled(bool on);
    bool microphoneEnabled() const { return microphoneOn_; }
    /// A muted session captures nothing into the room: frames are not encoded or sent.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    /// A deafened session plays nothing it receives.
    void setDeafened(bool deafened);
    bool deafened() const { return deafened_; }
    bool isTransmitting() const { return microphoneOn_ && !muted_; }

    /// Sends what was captured and queues what arrived; call once a frame.
    void service();

    /// Speakers heard from, by the id the relay stamped on their packets.
    std::vector<uint32_t> speakers() const;
    /// Fills `out` with the next samples of one speaker; silence when quiet, deafened or unknown.
    void readSpeaker(uint32_t speaker, std::span<int16_t> out);
    bool isSpeaking(uint32_t speaker) const;
    void removeSpeaker(uint32_t speaker);
    const JitterBuffer* jitterBuffer(uint32_t speaker) const;
    const VoiceSessionStats& stats() const { return stats_; }

private:
    struct Speaker;
    void capture();

    const Clock& clock_;
    VoiceLink& link_;
    MicrophoneSource* microphone_;
    VoiceSessionSettings settings_;
    std::unique_ptr<VoiceEncoder> encoder_;
    std::vector<int16_t> pending_;
    uint16_t sequence_ = 0;
    bool microphoneOn_ = false;
    bool muted_ = false;
    bool deafened_ = false;
    std::map<uint32_t, std::unique_ptr<Speaker>> speakers_;
    VoiceSessionStats stats_;
};

} // namespace qf::voice
