#pragma once
// The two ends of the voice chat on this machine: the system's microphone as the session's
// source, and each speaker of the session played through the device's sound output.

#include "engine/audio/audio_capture.hpp"
#include "services/voice/microphone_source.hpp"

#include <cstdint>
#include <map>

namespace qf {

class AudioDevice;
class AudioService;

namespace voice {
class VoiceSession;
}

/// The default microphone, opened only while the session captures.
class SystemMicrophone final : public voice::MicrophoneSource {
public:
    bool start() override { return capture_.start(); }
    void stop() override { capture_.stop(); }
    bool isCapturing() const override { return capture_.capturing(); }
    size_t read(std::span<int16_t> out) override { return capture_.read(out); }

private:
    AudioCapture capture_;
};

/// Plays every speaker of a session through one streaming voice of the output, kept a few frames
/// ahead of it. The output's own pace sets how fast the speakers' samples are taken.
class VoicePlayback {
public:
    VoicePlayback(AudioService& audio, voice::VoiceSession& session);
    ~VoicePlayback();
    VoicePlayback(const VoicePlayback&) = delete;
    VoicePlayback& operator=(const VoicePlayback&) = delete;

    /// Once a frame, after the session's service.
    void step();
    /// Speakers being played now.
    size_t playing() const { return voices_.size(); }

private:
    void forget();

    AudioService& audio_;
    voice::VoiceSession& session_;
    AudioDevice* output_ = nullptr;       // the output the voices belong to
    std::map<uint32_t, uint32_t> voices_; // speaker, voice
};

} // namespace qf
