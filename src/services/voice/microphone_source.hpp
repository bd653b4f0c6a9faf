#pragma once
// Where a voice session gets its samples: 48 kHz mono, taken only between start() and stop().

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace qf::voice {

/// A source of captured voice samples.
class MicrophoneSource {
public:
    virtual ~MicrophoneSource() = default;
    /// Begins capturing; false when it cannot (no device, no permission).
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool isCapturing() const = 0;
    /// Moves up to out.size() captured samples into `out`; returns how many.
    virtual size_t read(std::span<int16_t> out) = 0;
};

/// A microphone whose samples are handed in by whoever captures them: the audio layer's capture
/// callback, or a test. Samples handed in while it is not capturing are discarded.
class PushMicrophone final : public MicrophoneSource {
public:
    explicit PushMicrophone(size_t capacitySamples = 48000)
        : capacity_(capacitySamples) {}

    bool start() override;
    void stop() override;
    bool isCapturing() const override { return capturing_; }
    size_t read(std::span<int16_t> out) override;

    /// Keeps at most the capacity, dropping the oldest samples.
    void push(std::span<const int16_t> samples);
    /// Lets start() fail, as a device without permission does.
    void setAvailable(bool available) { available_ = available; }
    int startCount() const { return starts_; }
    size_t pushedWhileCapturing() const { return accepted_; }

private:
    std::deque<int16_t> samples_;
    size_t capacity_;
    size_t accepted_ = 0;
    bool capturing_ = false;
    bool available_ = true;
    int starts_ = 0;
};

} // namespace qf::voice
