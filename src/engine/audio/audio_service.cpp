/*
 * Turns the settings of the playing sources into voice calls on the output, once per frame. A step
 * brings the reverbs up to date, gives the playing sources voices with their gain, direction and
 * spread, mixes, and only then moves the sources' time on. Playback state (time, voice, pending
 * restart) sits in the sources and is written directly from here, so a sound keeps its place when
 * the output is swapped or has no voice to give. Voice and reverb ids belong to the current output
 * and are dropped before it is replaced.
 */
#include "engine/audio/audio_service.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"

#include <algorithm>
#include <cmath>

namespace qf {

// Each level is clamped before it is multiplied in: a group at 0.5 under a parent at 0.8 gives
// 0.4, and a volume of 1.5 counts as 1.
float AudioMixerGroup::effectiveVolume() const {
    float v = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        v *= std::clamp(g->volume, 0.0f, 1.0f);
    return v;
}

AudioService::AudioService(Scene& keptScene)
    : device_(keptScene.device())
    , output_(AudioDevice::openSilent()) {
    auto master = std::make_unique<AudioMixerGroup>();
    master->name_ = "Master";
    groups_.push_back(std::move(master));
}

AudioService::~AudioService() {
    for (AudioSource* s : sources_)
        s->voice_ = 0;
}

AudioService& AudioService::of(Device& device) {
    return device.keptScene().system<AudioService>();
}

void AudioService::setOutput(std::unique_ptr<AudioDevice> output) {
    // Voices must be destroyed while the old output still exists. With voice_ at 0, the next step
    // makes new ones and starts them at time_.
    for (AudioSource* s : sources_)
        releaseVoice(*s);
    for (auto& g : groups_)
        g->reverbId_ = 0;
    output_ = output ? std::move(output) : AudioDevice::openSilent();
    pushedReverbs_.clear();
}

void AudioService::setListenerVolume(float volume) {
    listenerVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

AudioMixerGroup& AudioService::addGroup(std::string name, std::string_view parent) {
    // The parent argument is ignored when the name is taken. A new group's parent is already in
    // the list, so parent chains cannot form a loop and walks up them end.
    if (AudioMixerGroup* g = group(name)) return *g;
    AudioMixerGroup* p = parent.empty() ? &master() : group(parent);
    if (!p) {
        log::warning("mixer group '{}': no parent group '{}'; it goes under the master group", name, parent);
        p = &master();
    }
    auto g = std::make_unique<AudioMixerGroup>();
    g->name_ = std::move(name);
    g->parent_ = p;
    groups_.push_back(std::move(g));
    return *groups_.back();
}

AudioMixerGroup* AudioService::group(std::string_view name) {
    for (auto& g : groups_)
        if (g->name_ == name) return g.get();
    return nullptr;
}

void AudioService::add(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

// Runs from both onDisable and onDestroy; a second call finds no voice and nothing to erase.
void AudioService::remove(AudioSource& source) {
    releaseVoice(source);
    std::erase(sources_, &source);
}

void AudioService::releaseVoice(AudioSource& source) {
    if (source.voice_ != 0) output_->destroyVoice(source.voice_);
    source.voice_ = 0;
    source.voiceClip_ = nullptr;
    source.voiceState_ = AudioSource::VoiceState::Stopped;
}

void AudioService::frameEnd(float) {
    // Unscaled time is used, so slow motion does not slow the sound.
    step(device_.time().unscaledDeltaTime);
}

void AudioService::step(double dt) {
    const bool timeHeld = pauseWithTimeScale && device_.time().timeScale == 0;
    auto held = [&](const AudioSource& s) {
        return s.paused_ || ((listenerPaused_ || timeHeld) && !s.ignoreListenerPause);
    };

    // Reverbs, pushed only when changed: attaching an effect again restarts its tail.
    for (auto& g : groups_) {
        bool wanted = g->reverbSend > 0 && output_->hasReverb();
        if (!wanted) {
            if (g->reverbId_ != 0) output_->destroyReverb(g->reverbId_);
            g->reverbId_ = 0;
            continue;
        }
        bool changed = g->reverbId_ == 0;
        if (changed) g->reverbId_ = output_->createReverb();
        auto& last = pushedReverbs_[g.get()];
        const ReverbSettings& r = g->reverb;
        changed = changed || last.send != g->reverbSend || last.settings.decayTime != r.decayTime ||
                  last.settings.density != r.density || last.settings.diffusion != r.diffusion ||
                  last.settings.gain != r.gain || last.settings.gainHF != r.gainHF ||
                  last.settings.reflectionsGain != r.reflectionsGain ||
                  last.settings.lateReverbGain != r.lateReverbGain;
        // When creation gave 0 there is nothing to set up, and the next step tries again.
        if (changed && g->reverbId_ != 0) {
            output_->setReverb(g->reverbId_, r, g->reverbSend);
            last = {r, g->reverbSend};
        }
    }

    output_->setMasterGain(listenerVolume_);
    Vec3 ears(0);
    Quat facing = kIdentity;
    if (!listeners_.empty()) {
        Transform& t = listeners_.front()->transform();
        ears = t.position();
        facing = t.rotation();
    }
    // Undoes the listener's rotation. With ears at (10, 0, 0) and no rotation, a source at (13, 0,
    // 4) is at (3, 0, 4) locally: distance 5, direction (0.6, 0, 0.8).
    const Quat toListener = glm::inverse(facing);

    // Destroying an object takes its source out of sources_, which would upset the loops over that
    // list, so objects are gathered here and destroyed last.
    std::vector<Ref<Object>> finished;
    for (AudioSource* s : sources_) {
        if (!s->playing_ || !s->clip) {
            s->playing_ = false;
            if (s->voice_ != 0) releaseVoice(*s);
            if (s->destroyWhenDone_ && !s->paused_) finished.emplace_back(s->object());
            continue;
        }
        if (s->voice_ == 0) s->voice_ = output_->createVoice();
        if (s->voice_ == 0) continue; // no output, or out of voices: time still runs below
        // A clip changed during play lands here: the new one is bound and, the state being
        // Stopped, starts at the current time_ rather than at 0.
        if (s->voiceClip_ != s->clip.get()) {
            output_->setClip(s->voice_, s->clip);
            s->voiceClip_ = s->clip.get();
            s->voiceState_ = AudioSource::VoiceState::Stopped;
        }

        AudioMixerGroup* group = s->mixerGroup.empty() ? &master() : this->group(s->mixerGroup);
        if (!group) {
            if (!s->warnedGroup_)
                log::warning("AudioSource on '{}': no mixer group '{}'; it plays to the master group",
                             s->object().path(), s->mixerGroup);
            s->warnedGroup_ = true;
            group = &master();
        }
        const AudioMixerGroup* reverbGroup = group;
        while (reverbGroup && reverbGroup->reverbSend <= 0)
            reverbGroup = reverbGroup->parent_;

        Vec3 local = toListener * (s->transform().position() - ears);
        float distance = glm::length(local);
        float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
        AudioDevice::VoiceParams p;
        // Blends between 1 and the roll-off gain: a gain of 0.25 at blend 0.5 gives 0.625.
        float attenuation = 1 + (s->rolloffGain(distance) - 1) * blend;
        p.gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f) * group->effectiveVolume() * attenuation;
        p.pitch = s->pitch;
        p.direction = distance > 1e-5f ? local / distance : Vec3(0);
        float pointSpread = std::clamp(s->spread, 0.0f, 180.0f) / 180.0f * 2 * kPi;
        // At blend 0 the sound is spread all around whatever its own spread is. A spread of 90
        // degrees gives pi at blend 1 and 1.5 pi at blend 0.5.
        p.spread = 2 * kPi + (pointSpread - 2 * kPi) * blend;
        p.loop = s->loop;
        p.reverb = reverbGroup ? reverbGroup->reverbId_ : 0;
        output_->update(s->voice_, p);

        using VS = AudioSource::VoiceState;
        // A restart_ asked for while held stays pending, so the sound starts from time_ once it is
        // released.
        if (held(*s)) {
            if (s->voiceState_ == VS::Playing) output_->pause(s->voice_);
            if (s->voiceState_ == VS::Playing) s->voiceState_ = VS::Paused;
        } else if (s->restart_ || s->voiceState_ == VS::Stopped) {
            output_->play(s->voice_, s->time_);
            s->voiceState_ = VS::Playing;
            s->restart_ = false;
        } else if (s->voiceState_ == VS::Paused) {
            output_->resume(s->voice_);
            s->voiceState_ = VS::Playing;
        }
    }

    output_->advance(dt);

    // Time moves after the mix, so a frame's sound is the clip from where it stood.
    for (AudioSource* s : sources_) {
        if (!s->playing_ || held(*s)) continue;
        s->time_ += dt * std::clamp(s->pitch, 0.0f, 10.0f);
        double length = s->clip->length();
        if (s->time_ < length) continue;
        // A loop keeps its overshoot: 2.3 seconds in a 2 second clip becomes 0.3. The length test
        // keeps fmod from dividing by zero, so an empty clip ends even when looping.
        if (s->loop && length > 0) {
            s->time_ = std::fmod(s->time_, length);
            continue;
        }
        s->playing_ = false;
        s->time_ = 0;
        releaseVoice(*s);
        if (s->destroyWhenDone_) finished.emplace_back(s->object());
    }
    for (Ref<Object>& o : finished)
        if (Object* obj = o.get()) obj->scene().destroyNow(*obj);
}

} // namespace qf
