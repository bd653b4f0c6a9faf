/*
 * Records the default microphone through OpenAL's capture calls. start() opens the device, read()
 * drains what has gathered without waiting for more, and stop() or the destructor closes it;
 * `device_` is null whenever capture is off.
 */
#include "engine/audio/audio_capture.hpp"

#include "engine/base/log.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>

namespace qf {

AudioCapture::~AudioCapture() {
    stop();
}

bool AudioCapture::available() {
    const ALCchar* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    // The names come as one block ended by an empty name, so an empty list starts with a zero
    // byte.
    return names && *names;
}

bool AudioCapture::start() {
    if (device_) return true;
    // Half a second of room: the game reads it every frame.
    device_ = alcCaptureOpenDevice(nullptr, static_cast<ALCuint>(sampleRate_), AL_FORMAT_MONO16,
                                   static_cast<ALCsizei>(sampleRate_ / 2));
    if (!device_) {
        log::warning("no microphone could be opened");
        return false;
    }
    alcCaptureStart(device_);
    return true;
}

void AudioCapture::stop() {
    if (!device_) return;
    alcCaptureStop(device_);
    alcCaptureCloseDevice(device_);
    device_ = nullptr;
}

size_t AudioCapture::read(std::span<int16_t> out) {
    if (!device_ || out.empty()) return 0;
    ALCint ready = 0;
    alcGetIntegerv(device_, ALC_CAPTURE_SAMPLES, 1, &ready);
    // A negative count becomes 0 before the cast, which would otherwise make it huge.
    size_t n = std::min(out.size(), static_cast<size_t>(std::max(ready, 0)));
    if (n > 0) alcCaptureSamples(device_, out.data(), static_cast<ALCsizei>(n));
    return n;
}

} // namespace qf
