#include "game/network/voice_devices.hpp"

#include "engine/audio/audio_service.hpp"
#include "services/voice/voice_codec.hpp"
#include "services/voice/voice_session.hpp"

#include <algorithm>
#include <vector>

namespace qf {
namespace {

/// How far ahead of the output a speaker is kept: enough for a slow frame, little enough to talk.
constexpr double kAheadSeconds = 0.08;
constexpr int kMostFramesAStep = 8;

} // namespace

VoicePlayback::VoicePlayback(AudioService& audio, voice::VoiceSession& session)
    : audio_(audio)
    , session_(session) {}

VoicePlayback::~VoicePlayback() {
    forget();
}

void VoicePlayback::forget() {
    if (output_ && output_ == &audio_.output())
        for (auto& [speaker, v] : voices_)
            output_->destroyVoice(v);
    voices_.clear();
    output_ = nullptr;
}

void VoicePlayback::step() {
    // A new output (the sound card came or went) holds none of the old voices.
    if (output_ != &audio_.output()) {
        voices_.clear();
        output_ = &audio_.output();
    }
    AudioDevice& out = *output_;
    if (out.silent()) return;
    std::vector<uint32_t> speakers = session_.speakers();
    for (auto it = voices_.begin(); it != voices_.end();)
        if (std::find(speakers.begin(), speakers.end(), it->first) == speakers.end()) {
            out.destroyVoice(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    int16_t frame[voice::kFrameSamples];
    for (uint32_t speaker : speakers) {
        auto [it, fresh] = voices_.try_emplace(speaker, 0);
        if (fresh) {
            it->second = out.createVoice();
            out.update(it->second, {}); // all around the listener, at full gain
        }
        if (it->second == 0) continue; // out of voices
        for (int n = 0; n < kMostFramesAStep && out.queuedSeconds(it->second) < kAheadSeconds; ++n) {
            session_.readSpeaker(speaker, frame);
            out.queueSamples(it->second, frame, voice::kSampleRate);
        }
    }
}

} // namespace qf
