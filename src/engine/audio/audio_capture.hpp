#pragma once
// The system's default microphone: 16-bit mono samples, taken only between start() and stop().
// The device is opened by start() and closed by stop(), so nothing listens while capture is off.

#include <cstddef>
#include <cstdint>
#include <span>

struct ALCdevice_struct; // the sound library's capture device

namespace qf {

class AudioCapture {
public:
    explicit AudioCapture(int sampleRate = 48000)
        : sampleRate_(sampleRate) {}
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    /// Whether the system names any microphone at all.
    static bool available();

    /// False, with a line in the log, when no microphone opens.
    bool start();
    void stop();
    bool capturing() const { return device_ != nullptr; }
    /// Moves up to out.size() captured samples into `out`; returns how many.
    size_t read(std::span<int16_t> out);

private:
    int sampleRate_;
    ALCdevice_struct* device_ = nullptr;
};

} // namespace qf
