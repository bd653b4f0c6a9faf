#pragma once
// Where one device's sound goes: the speakers, memory (the loopback output that tests listen to),
// or nowhere. The silent output keeps no voices; timing lives with the sources, so play runs the
// same on all three.

#include "engine/audio/reverb.hpp"
#include "engine/base/math.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace qf {

class AudioClip;

/// An opened sound output and the voices, buffers and reverbs it mixes.
class AudioDevice {
public:
    enum class Kind { Speakers, Loopback, Silent };

    /// The system's default output. When none opens (no sound card) says so once and is silent.
    static std::unique_ptr<AudioDevice> open();
    /// Renders stereo floats into memory on `advance`; silent, with an error, when unavailable.
    static std::unique_ptr<AudioDevice> openLoopback(int sampleRate = 48000);
    static std::unique_ptr<AudioDevice> openSilent();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Kind kind() const { return kind_; }
    bool silent() const { return kind_ == Kind::Silent; }
    int sampleRate() const { return sampleRate_; }
    bool hasReverb() const;

    /// Moves the output on by `seconds`. The loopback output mixes that many frames (keeping the
    /// fraction for the next call) and appends them to `rendered()`; the others do nothing.
    void advance(double seconds);
    /// Loopback: the frames mixed so far, left and right interleaved.
    const std::vector<float>& rendered() const { return rendered_; }
    std::vector<float> takeRendered() { return std::exchange(rendered_, {}); }

    // --- voices (the audio service drives these; ids are never 0, and 0 means none) ----------
    struct VoiceParams {
        float gain = 1;
        float pitch = 1;
        /// Unit direction from the listener, in the listener's space (x right, y up, z forward),
        /// or zero for a sound with no direction.
        Vec3 direction{0};
        /// Radians over which the sound is spread, 0 (a point) to 2 pi (all around).
        float spread = 0;
        bool loop = false;
        uint32_t reverb = 0;
    };
    uint32_t createVoice();
    void destroyVoice(uint32_t voice);
    /// Binds a clip (none unbinds); the voice is stopped.
    void setClip(uint32_t voice, const std::shared_ptr<const AudioClip>& clip);
    void update(uint32_t voice, const VoiceParams& params);
    /// Starts at `offset` seconds into the clip; `resume` goes on from where `pause` stopped.
    void play(uint32_t voice, double offset);
    void resume(uint32_t voice);
    void pause(uint32_t voice);
    void stop(uint32_t voice);

    /// Streams a voice that plays samples as they come instead of a clip (a speaker of the voice
    /// chat): mono 16-bit samples are played after those queued before, and the voice starts, or
    /// starts again after running dry, by itself. A voice streams or plays clips, not both.
    void queueSamples(uint32_t voice, std::span<const int16_t> mono, int sampleRate);
    /// Seconds of queued samples still to be played.
    double queuedSeconds(uint32_t voice);

    /// A reverb that voices send to; 0 when the output has none.
    uint32_t createReverb();
    void setReverb(uint32_t reverb, const ReverbSettings& settings, float send);
    void destroyReverb(uint32_t reverb);

    /// The listener's overall gain.
    void setMasterGain(float gain);

private:
    struct Impl;
    AudioDevice(Kind kind, std::unique_ptr<Impl> impl, int sampleRate);
    Kind kind_;
    std::unique_ptr<Impl> impl_;
    int sampleRate_;
    double pendingFrames_ = 0;
    std::vector<float> rendered_;
};

} // namespace qf
