/*
 * Plays clips and streamed samples through OpenAL, with optional reverb, handing out numeric ids
 * for voices and reverbs. open() and openLoopback() fall back to a silent device, which has no
 * Impl, so calls on it return early. A voice either gets a clip from setClip() or stays without
 * one and is fed by queueSamples(); update() sets its gain, direction and reverb. Impl owns the
 * context, the voices, the reverbs and one shared buffer per clip, and public methods call bind()
 * before touching OpenAL.
 */
#include "engine/audio/audio_device.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/base/log.hpp"

#include <alsa/asoundlib.h>
#include <cstdlib>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace qf {

struct AudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool efx = false;

    struct Voice {
        ALuint source = 0;
        std::shared_ptr<const AudioClip> clip; // keeps the buffer's clip alive while bound
        // The slot this voice was last routed to; update() compares against it and skips the call
        // when nothing changed.
        ALuint slot = AL_EFFECTSLOT_NULL;
        bool looping = false;
        /// A streaming voice's buffers in the order queued, with their lengths in samples.
        std::deque<std::pair<ALuint, ALint>> queued;
        // Played buffers taken off the source, which queueSamples() refills before it generates
        // new ones.
        std::vector<ALuint> spare;
        int streamRate = 0;
    };
    std::unordered_map<uint32_t, Voice> voices;
    // Ids start at 1 because createVoice() returns 0 when it has no voice to give.
    uint32_t nextVoice = 1;

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };
    // Keyed by the clip's address. The weak pointer tells when the clip is gone without keeping it
    // alive.
    std::unordered_map<const AudioClip*, Buffer> buffers;

    struct Reverb {
        ALuint slot = 0;
        ALuint effect = 0;
    };
    std::unordered_map<uint32_t, Reverb> reverbs;
    uint32_t nextReverb = 1;

    // Several devices may each have a context; calls go to this one's.
    void bind() const {
        if (alcGetThreadContext() != context) alcSetThreadContext(context);
    }

    ~Impl() {
        if (context) {
            bind();
            // OpenAL refuses to delete buffers and effect slots that are in use, so the sources go
            // first, then the slots they fed and the clip buffers they had bound.
            for (auto& [id, v] : voices) {
                freeStream(v);
                alDeleteSources(1, &v.source);
            }
            for (auto& [id, r] : reverbs) {
                alDeleteAuxiliaryEffectSlots(1, &r.slot);
                alDeleteEffects(1, &r.effect);
            }
            for (auto& [clip, b] : buffers)
                alDeleteBuffers(1, &b.buffer);
            // The context is released from this thread, and from the process if it is current
            // there, before being destroyed. The device can close only once its context is gone.
            alcSetThreadContext(nullptr);
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    /// Takes back the buffers a streaming voice has played, for reuse.
    static void reclaim(Voice& v) {
        ALint played = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &played);
        // Buffers come off in the order they were queued, so the front of `queued` is the one just
        // removed. For a voice with a clip `queued` is empty and the loop does nothing.
        while (played-- > 0 && !v.queued.empty()) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            v.queued.pop_front();
            v.spare.push_back(b);
        }
    }

    static void freeStream(Voice& v) {
        // A playing source does not accept a new AL_BUFFER, so it is stopped first; setting 0 then
        // detaches a clip's buffer or the whole queue, after which the stream's buffers can be
        // deleted. A clip's buffer is in neither list and stays in `buffers` for reuse.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        for (auto& [b, n] : v.queued)
            alDeleteBuffers(1, &b);
        if (!v.spare.empty()) alDeleteBuffers(static_cast<ALsizei>(v.spare.size()), v.spare.data());
        v.queued.clear();
        v.spare.clear();
    }

    Voice* voice(uint32_t id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // Gives the clip's buffer, uploading the samples on first use, or 0 on failure. The caller
    // must have bound the context.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        // Buffers of clips that are gone are no longer bound to any voice.
        std::erase_if(buffers, [](auto& entry) {
            if (!entry.second.clip.expired()) return false;
            alDeleteBuffers(1, &entry.second.buffer);
            return true;
        });
        // The sweep has to come before this lookup: a new clip can be allocated at the address of
        // one that is gone, and would otherwise be given the old sound.
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.buffer;
        ALuint b = 0;
        // Clears any earlier error, so the checks below report only on the calls made here.
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(b, format, clip->samples().data(),
                     static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            log::error("{}: the sound output refused the clip", clip->name());
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[clip.get()] = {clip, b};
        return b;
    }
};

AudioDevice::AudioDevice(Kind kind, std::unique_ptr<Impl> impl, int sampleRate)
    : kind_(kind)
    , impl_(std::move(impl))
    , sampleRate_(sampleRate) {}

AudioDevice::~AudioDevice() = default;

namespace {

ALCcontext* makeContext(ALCdevice* device, bool efx, bool loopback, int sampleRate) {
    // A list of attribute and value pairs closed by a 0. Loopback asks for stereo floats, the
    // layout advance() renders into, with HRTF and the limiter off so neither alters the samples.
    std::vector<ALCint> attrs;
    if (loopback) {
        attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                   ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE,
                                   ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    }
    // A single send per source is enough, as a voice feeds at most one reverb.
    if (efx) attrs.insert(attrs.end(), {ALC_MAX_AUXILIARY_SENDS, 1});
    attrs.push_back(0);
    return alcCreateContext(device, attrs.data());
}

void setUpContext(ALCcontext* context) {
    alcSetThreadContext(context);
    // Distance, Doppler and panning laws are the service's own; the mixer only pans by direction.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0);
}

} // namespace

namespace {
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
} // namespace

std::unique_ptr<AudioDevice> AudioDevice::open() {
    // The libraries' own error lines would say the same as our one warning, less plainly.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(quietAlsa);
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    // On this and the later failure, leaving the function destroys `impl`, which closes whatever
    // was opened.
    if (!impl->device) {
        log::warning("no sound device could be opened: the game runs silent");
        return openSilent();
    }
    impl->efx = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
    impl->context = makeContext(impl->device, impl->efx, false, 0);
    if (!impl->context) {
        log::warning("the sound device refused a context: the game runs silent");
        return openSilent();
    }
    setUpContext(impl->context);
    ALCint rate = 48000;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Speakers, std::move(impl), rate));
}

std::unique_ptr<AudioDevice> AudioDevice::openLoopback(int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000) {
        log::error("loopback sound output: sample rate {} is outside 8000..192000", sampleRate);
        return openSilent();
    }
    auto impl = std::make_unique<Impl>();
    // Asked of a null device, because the extension is needed before there is a device to ask.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE)
        impl->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!impl->device) {
        log::error("no loopback sound output: the device runs silent");
        return openSilent();
    }
    impl->efx = alcIsExtensionPresent(impl->device, "ALC_EXT_EFX") == ALC_TRUE;
    impl->context = makeContext(impl->device, impl->efx, true, sampleRate);
    if (!impl->context) {
        log::error("the loopback sound output refused stereo floats at {} Hz", sampleRate);
        return openSilent();
    }
    setUpContext(impl->context);
    return std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Loopback, std::move(impl), sampleRate));
}

std::unique_ptr<AudioDevice> AudioDevice::openSilent() {
    // With a null Impl there is nothing to bind or free; the rate is only a nominal figure.
    return std::unique_ptr<AudioDevice>(new AudioDevice(Kind::Silent, nullptr, 48000));
}

bool AudioDevice::hasReverb() const {
    return impl_ && impl_->efx;
}

void AudioDevice::advance(double seconds) {
    // Written as !(seconds > 0) so that NaN is turned away along with zero and negative times.
    if (kind_ != Kind::Loopback || !(seconds > 0)) return;
    // The fraction of a frame is carried to the next call: at 48000 Hz a step of 1/144 s is 333.33
    // frames, so 333 are rendered and about 0.33 waits. Without this the output would drift behind
    // the game's time.
    pendingFrames_ += seconds * sampleRate_;
    auto frames = static_cast<int64_t>(pendingFrames_);
    pendingFrames_ -= static_cast<double>(frames);
    impl_->bind();
    constexpr int64_t kChunk = 4096;
    while (frames > 0) {
        // Long steps are rendered in pieces: 10000 frames go as 4096, 4096 and 1808.
        int64_t n = std::min(frames, kChunk);
        size_t at = rendered_.size();
        // Two floats per frame, left and right.
        rendered_.resize(at + static_cast<size_t>(n) * 2);
        alcRenderSamplesSOFT(impl_->device, rendered_.data() + at, static_cast<ALCsizei>(n));
        frames -= n;
    }
}

uint32_t AudioDevice::createVoice() {
    if (!impl_) return 0;
    impl_->bind();
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0; // out of voices: the source keeps time silently
    // The position is relative to the listener and distance does not weaken it, so what update()
    // sets acts purely as a direction.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    uint32_t id = impl_->nextVoice++;
    impl_->voices[id] = {source, nullptr, AL_EFFECTSLOT_NULL, false};
    return id;
}

void AudioDevice::destroyVoice(uint32_t voice) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v) return;
    impl_->bind();
    Impl::freeStream(*v);
    alDeleteSources(1, &v->source);
    impl_->voices.erase(voice);
}

void AudioDevice::setClip(uint32_t voice, const std::shared_ptr<const AudioClip>& clip) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v) return;
    impl_->bind();
    // Detaches the old buffer while v->clip still holds its clip. The order matters because
    // bufferFor() deletes the buffers of expired clips, which fails for one still bound to a
    // source.
    Impl::freeStream(*v);
    v->clip.reset();
    // A null clip leaves the voice empty and ready for queueSamples().
    if (!clip) return;
    ALuint buffer = impl_->bufferFor(clip);
    // v->clip stays null after a failed upload, so play() and resume() ignore the voice.
    if (buffer == 0) return;
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->clip = clip;
}

void AudioDevice::update(uint32_t voice, const VoiceParams& p) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v) return;
    impl_->bind();
    alSourcef(v->source, AL_GAIN, std::clamp(p.gain, 0.0f, 1.0f));
    alSourcef(v->source, AL_PITCH, std::clamp(p.pitch, 0.0f, 10.0f));
    Vec3 dir = p.direction;
    float spread = std::clamp(p.spread, 0.0f, 2 * kPi);
    // A direction of almost no length cannot be normalized, so the sound is spread over the full
    // circle instead, and the direction chosen hardly matters.
    if (glm::dot(dir, dir) < 1e-8f) {
        dir = axis::forward;
        spread = 2 * kPi;
    }
    dir = glm::normalize(dir);
    // The mixer is right-handed with -z forward; the sound sits at unit distance, and its radius
    // sets the spread: 2 asin(r) up to a half turn, then 2 pi - pi / r.
    alSource3f(v->source, AL_POSITION, dir.x, dir.y, -dir.z);
    // A spread of 60 degrees gives sin(30) = 0.5 and one of 270 degrees gives 2; both formulas
    // give 1 at a half turn, so there is no jump. At a full turn the divisor reaches zero, hence
    // the cap.
    float radius = spread <= kPi ? std::sin(spread / 2) : std::min(kPi / (2 * kPi - spread), 1e4f);
    alSourcef(v->source, AL_SOURCE_RADIUS, radius);
    if (p.loop != v->looping) {
        alSourcei(v->source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        v->looping = p.loop;
    }
    if (impl_->efx) {
        // No reverb, or an id that no longer exists, leaves the voice without a send.
        ALuint slot = AL_EFFECTSLOT_NULL;
        if (p.reverb != 0)
            if (auto it = impl_->reverbs.find(p.reverb); it != impl_->reverbs.end()) slot = it->second.slot;
        if (slot != v->slot) {
            alSource3i(v->source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0, AL_FILTER_NULL);
            v->slot = slot;
        }
    }
}

void AudioDevice::play(uint32_t voice, double offset) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v || !v->clip) return;
    impl_->bind();
    // Stopping first makes this a restart even when the voice is already playing; the offset then
    // applies from the next play.
    alSourceStop(v->source);
    alSourcef(v->source, AL_SEC_OFFSET, static_cast<float>(std::clamp(offset, 0.0, v->clip->length())));
    alSourcePlay(v->source);
}

void AudioDevice::resume(uint32_t voice) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v || !v->clip) return;
    impl_->bind();
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Only a paused source is continued, since playing one that already plays would start it again
    // from the beginning.
    if (state == AL_PAUSED) alSourcePlay(v->source);
}

void AudioDevice::pause(uint32_t voice) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v) return;
    impl_->bind();
    alSourcePause(v->source);
}

void AudioDevice::stop(uint32_t voice) {
    if (!impl_) return;
    auto* v = impl_->voice(voice);
    if (!v) return;
    impl_->bind();
    // Stopping counts every queued buffer as played, so on a streaming voice the next reclaim()
    // removes the samples not yet heard.
    alSourceStop(v->source);
}

void AudioDevice::queueSamples(uint32_t voice, std::span<const int16_t> mono, int sampleRate) {
    if (!impl_ || mono.empty() || sampleRate <= 0) return;
    auto* v = impl_->voice(voice);
    // A source holding a clip's buffer cannot also take a queue; setClip() with null has to come
    // first.
    if (!v || v->clip) return;
    impl_->bind();
    // Done before queueing, both to reuse buffers and because a source that ran dry restarts at
    // the head of its queue and would repeat old samples still there.
    Impl::reclaim(*v);
    ALuint b = 0;
    if (!v->spare.empty()) {
        b = v->spare.back();
        v->spare.pop_back();
    } else {
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return;
    }
    alBufferData(b, AL_FORMAT_MONO16, mono.data(), static_cast<ALsizei>(mono.size_bytes()), sampleRate);
    alSourceQueueBuffers(v->source, 1, &b);
    v->queued.emplace_back(b, static_cast<ALint>(mono.size()));
    v->streamRate = sampleRate;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Starts the stream on its first samples and again after it ran dry. A paused voice is also
    // set going by this.
    if (state != AL_PLAYING) alSourcePlay(v->source);
}

double AudioDevice::queuedSeconds(uint32_t voice) {
    if (!impl_) return 0;
    auto* v = impl_->voice(voice);
    if (!v || v->queued.empty() || v->streamRate <= 0) return 0;
    impl_->bind();
    // Played buffers are removed first, so the sum below and the source's offset both count from
    // the same buffer.
    Impl::reclaim(*v);
    ALint samples = 0;
    for (const auto& [b, n] : v->queued)
        samples += n;
    ALint at = 0;
    alGetSourcei(v->source, AL_SAMPLE_OFFSET, &at);
    // Two buffers of 480 samples with the source at 240 leave 720, which is 0.015 s at 48000 Hz.
    return std::max(0, samples - at) / static_cast<double>(v->streamRate);
}

uint32_t AudioDevice::createReverb() {
    if (!impl_ || !impl_->efx) return 0;
    impl_->bind();
    Impl::Reverb r;
    alGetError();
    alGenAuxiliaryEffectSlots(1, &r.slot);
    if (alGetError() != AL_NO_ERROR) return 0;
    alGenEffects(1, &r.effect);
    if (alGetError() != AL_NO_ERROR) {
        // Without an effect the slot is of no use, so it is given back rather than left behind.
        alDeleteAuxiliaryEffectSlots(1, &r.slot);
        return 0;
    }
    alEffecti(r.effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    uint32_t id = impl_->nextReverb++;
    impl_->reverbs[id] = r;
    return id;
}

void AudioDevice::setReverb(uint32_t reverb, const ReverbSettings& s, float send) {
    if (!impl_) return;
    auto it = impl_->reverbs.find(reverb);
    if (it == impl_->reverbs.end()) return;
    impl_->bind();
    ALuint e = it->second.effect;
    alEffectf(e, AL_REVERB_DECAY_TIME,
              std::clamp(s.decayTime, AL_REVERB_MIN_DECAY_TIME, AL_REVERB_MAX_DECAY_TIME));
    alEffectf(e, AL_REVERB_DENSITY, std::clamp(s.density, 0.0f, 1.0f));
    alEffectf(e, AL_REVERB_DIFFUSION, std::clamp(s.diffusion, 0.0f, 1.0f));
    alEffectf(e, AL_REVERB_GAIN, std::clamp(s.gain, 0.0f, 1.0f));
    alEffectf(e, AL_REVERB_GAINHF, std::clamp(s.gainHF, 0.0f, 1.0f));
    alEffectf(e, AL_REVERB_REFLECTIONS_GAIN,
              std::clamp(s.reflectionsGain, 0.0f, AL_REVERB_MAX_REFLECTIONS_GAIN));
    alEffectf(e, AL_REVERB_LATE_REVERB_GAIN,
              std::clamp(s.lateReverbGain, 0.0f, AL_REVERB_MAX_LATE_REVERB_GAIN));
    // A slot copies its effect when attached, so it is attached again after every change.
    alAuxiliaryEffectSloti(it->second.slot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(e));
    // The send level belongs to the slot, so it applies alike to every voice feeding this reverb.
    alAuxiliaryEffectSlotf(it->second.slot, AL_EFFECTSLOT_GAIN, std::clamp(send, 0.0f, 1.0f));
}

void AudioDevice::destroyReverb(uint32_t reverb) {
    if (!impl_) return;
    auto it = impl_->reverbs.find(reverb);
    if (it == impl_->reverbs.end()) return;
    impl_->bind();
    // A slot still fed by a source cannot be deleted, so its voices are detached first. Resetting
    // v.slot matters too: OpenAL may give the same name to a later slot, and update() would then
    // think the voice already routed there.
    for (auto& [id, v] : impl_->voices)
        if (v.slot == it->second.slot) {
            alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
            v.slot = AL_EFFECTSLOT_NULL;
        }
    alDeleteAuxiliaryEffectSlots(1, &it->second.slot);
    alDeleteEffects(1, &it->second.effect);
    impl_->reverbs.erase(it);
}

void AudioDevice::setMasterGain(float gain) {
    if (!impl_) return;
    impl_->bind();
    // The listener's gain scales all voices of this context together. Negative values become 0,
    // and there is no upper limit here.
    alListenerf(AL_GAIN, std::max(gain, 0.0f));
}

} // namespace qf
