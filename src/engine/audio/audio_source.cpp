/*
 * Records what a source should be doing and leaves the output to the service. Play, stop, pause
 * and seek change only flags and time_, which the service's next step reads to start, pause or
 * release the voice. Enabling registers the source with the service and disabling removes it, so
 * only enabled sources are stepped.
 */
#include "engine/audio/audio_source.hpp"

#include "engine/audio/audio_service.hpp"
#include "engine/scene/schema.hpp"

#include <algorithm>

namespace qf {

void AudioSource::describe(Schema<AudioSource>& schema) {
    schema.field("clip", &AudioSource::clip);
    schema.field("volume", &AudioSource::volume);
    schema.field("pitch", &AudioSource::pitch);
    schema.field("loop", &AudioSource::loop);
    schema.field("playOnAwake", &AudioSource::playOnAwake);
    schema.field("mute", &AudioSource::mute);
    schema.field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
    schema.field("spatialBlend", &AudioSource::spatialBlend);
    schema.field("minDistance", &AudioSource::minDistance);
    schema.field("maxDistance", &AudioSource::maxDistance);
    schema.field("rolloff", &AudioSource::rolloff);
    schema.field("customRolloff", &AudioSource::customRolloff);
    schema.field("spread", &AudioSource::spread);
    schema.field("mixerGroup", &AudioSource::mixerGroup);
    schema.action("Play", &AudioSource::play);
    schema.action("Stop", &AudioSource::stop);
    schema.action("Pause", &AudioSource::pause);
    schema.action("UnPause", &AudioSource::unPause);
}

void AudioSource::play() {
    if (!clip) return;
    // A paused source carries on from time_; one already playing falls through and starts again
    // from 0.
    if (playing_ && paused_) {
        paused_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    restart_ = true;
}

// The voice is left alone here; the next step sees playing_ false and releases it.
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::setTime(float seconds) {
    // Without a clip the length is 0, so any seek ends at 0.
    double length = clip ? clip->length() : 0.0;
    time_ = std::clamp(static_cast<double>(seconds), 0.0, length);
    if (playing_) restart_ = true;
}

float AudioSource::rolloffGain(float distance) const {
    float d = std::max(distance, 0.0f);
    float lo = std::max(minDistance, 0.0f);
    float hi = std::max(maxDistance, lo);
    switch (rolloff) {
    case Rolloff::Logarithmic:
        if (d <= lo) return 1;
        // With distances 1 and 500, a listener 4 away gets 0.25, and one 1000 away gets 1/500 =
        // 0.002, the same as at 500.
        return std::max(lo, 1e-4f) / std::min(d, std::max(hi, 1e-4f));
    case Rolloff::Linear:
        if (d <= lo) return 1;
        if (d >= hi) return 0;
        // Here lo < d < hi, so the divisor is above 0. With distances 1 and 5, a listener 2 away
        // gets 3/4.
        return (hi - d) / (hi - lo);
    case Rolloff::Custom:
        if (customRolloff.length() == 0) return 1;
        return std::clamp(customRolloff.evaluate(hi > 0 ? d / hi : 1.0f), 0.0f, 1.0f);
    }
    return 1;
}

// The clip, playOnAwake and the playing state of this source stay as they are.
void AudioSource::copySettings(const AudioSource& from) {
    volume = from.volume;
    pitch = from.pitch;
    loop = from.loop;
    mute = from.mute;
    ignoreListenerPause = from.ignoreListenerPause;
    spatialBlend = from.spatialBlend;
    minDistance = from.minDistance;
    maxDistance = from.maxDistance;
    rolloff = from.rolloff;
    customRolloff = from.customRolloff;
    spread = from.spread;
    mixerGroup = from.mixerGroup;
}

void AudioSource::onCreate() {
    service_ = &AudioService::of(device());
}

void AudioSource::onEnable() {
    service_->add(*this);
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    // Resets the time as well, so a source enabled again does not resume where it was.
    stop();
    service_->remove(*this);
}

void AudioSource::onDestroy() {
    // service_ is null if onCreate has not run.
    if (service_) service_->remove(*this);
}

} // namespace qf
