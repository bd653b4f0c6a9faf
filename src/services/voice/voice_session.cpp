/*
 * Runs a device's side of a voice conversation. service() is the regular step: it cuts microphone
 * samples into frames, encodes and sends them, then sorts incoming packets into one jitter buffer
 * per speaker. readSpeaker() is the other half, pulling frames out of a buffer at whatever pace
 * and block size the caller plays them. Speakers appear with their first accepted packet and go
 * through removeSpeaker() or after a long silence.
 */
#include "services/voice/voice_session.hpp"

#include "engine/base/clock.hpp"
#include "services/voice/microphone_source.hpp"
#include "services/voice/voice_wire.hpp"

#include <algorithm>
#include <array>

namespace qf::voice {

struct VoiceSession::Speaker {
    explicit Speaker(const JitterSettings& settings)
        : buffer(settings) {}
    JitterBuffer buffer;
    std::array<int16_t, kFrameSamples> frame{};
    // Starts as fully used, so the first read pops a frame instead of playing the initial zeros.
    size_t frameUsed = kFrameSamples; // samples of `frame` already handed out
    bool speaking = false;
    double lastPacket = 0;
};

VoiceSession::VoiceSession(const Clock& clock, VoiceLink& link, MicrophoneSource* microphone,
                           VoiceSessionSettings settings)
    : clock_(clock)
    , link_(link)
    , microphone_(microphone)
    , settings_(settings) {}

VoiceSession::~VoiceSession() {
    if (microphoneOn_ && microphone_) microphone_->stop();
}

bool VoiceSession::setMicrophoneEnabled(bool on) {
    if (on == microphoneOn_) return true;
    if (!on) {
        // microphone_ cannot be null here, since microphoneOn_ is set only after start() succeeded
        // on it.
        microphone_->stop();
        microphoneOn_ = false;
        // A leftover part of a frame would otherwise be joined to the first samples of the next
        // capture.
        pending_.clear();
        return true;
    }
    if (!microphone_ || !microphone_->start()) return false;
    // The encoder is made on first use, so a device that never talks never holds one.
    if (!encoder_)
        encoder_ = std::make_unique<VoiceEncoder>(settings_.bitrate, settings_.expectedLossPercent);
    microphoneOn_ = true;
    return true;
}

void VoiceSession::setMuted(bool muted) {
    muted_ = muted;
    if (muted) pending_.clear();
}

void VoiceSession::setDeafened(bool deafened) {
    deafened_ = deafened;
    if (!deafened) return;
    for (auto& [id, s] : speakers_) {
        s->buffer.reset();
        // Marks the held frame as used up, so undeafening does not play the rest of an old one.
        s->frameUsed = kFrameSamples;
        s->speaking = false;
    }
}

void VoiceSession::capture() {
    if (!microphoneOn_) return;
    std::array<int16_t, kFrameSamples> chunk;
    for (;;) {
        size_t n = microphone_->read(chunk);
        if (n == 0) break;
        if (muted_) continue; // drained, so unmuting does not send what was said while muted
        pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + long(n));
        // Reads need not line up with frames: two reads of 700 samples make 1400, which gives one
        // packet and leaves 440 waiting.
        while (pending_.size() >= kFrameSamples) {
            std::vector<uint8_t> packet = encoder_->encode(std::span(pending_).first(kFrameSamples));
            pending_.erase(pending_.begin(), pending_.begin() + long(kFrameSamples));
            // A frame that gave no packet takes no sequence number, so receivers do not see a gap
            // for it.
            if (packet.empty()) continue;
            link_.send(encodeUplink(sequence_++, packet));
            ++stats_.framesSent;
        }
    }
}

void VoiceSession::service() {
    capture();
    double now = clock_.now();
    while (std::optional<std::vector<uint8_t>> datagram = link_.receive()) {
        DecodedFrame d = decodeDownlink(*datagram);
        // Datagrams are still taken off the link while deafened, so old voice does not pile up
        // there and play later.
        if (!d.frame || deafened_) {
            ++stats_.packetsIgnored;
            continue;
        }
        auto it = speakers_.find(d.frame->speaker);
        if (it == speakers_.end()) {
            // The limit holds back new speakers only; those already known keep being heard.
            if (speakers_.size() >= settings_.maxSpeakers) {
                ++stats_.packetsIgnored;
                continue;
            }
            it = speakers_.emplace(d.frame->speaker, std::make_unique<Speaker>(settings_.jitter)).first;
        }
        ++stats_.packetsReceived;
        it->second->buffer.push(d.frame->sequence, d.frame->payload, now);
        it->second->lastPacket = now;
    }
    // A buffer that is still playing is kept whatever its age. It turns quiet through the pops in
    // readSpeaker(), and a later call then removes it.
    std::erase_if(speakers_, [&](const auto& entry) {
        return !entry.second->buffer.isPlaying() &&
               now - entry.second->lastPacket > settings_.forgetSpeakerAfter;
    });
}

std::vector<uint32_t> VoiceSession::speakers() const {
    std::vector<uint32_t> ids;
    for (const auto& [id, s] : speakers_)
        ids.push_back(id);
    return ids;
}

void VoiceSession::readSpeaker(uint32_t speaker, std::span<int16_t> out) {
    auto it = speakers_.find(speaker);
    if (deafened_ || it == speakers_.end()) {
        std::fill(out.begin(), out.end(), int16_t(0));
        return;
    }
    Speaker& s = *it->second;
    size_t written = 0;
    // For a new speaker and a block of 1024 samples, the first pass copies a whole frame of 960
    // and the second copies 64 from the next one. frameUsed stays at 64, where the following call
    // carries on.
    while (written < out.size()) {
        if (s.frameUsed == kFrameSamples) {
            s.speaking = s.buffer.pop(s.frame);
            s.frameUsed = 0;
        }
        size_t n = std::min(out.size() - written, kFrameSamples - s.frameUsed);
        std::copy_n(s.frame.begin() + long(s.frameUsed), n, out.begin() + long(written));
        s.frameUsed += n;
        written += n;
    }
}

// Reports the result of the latest pop, so it changes only as readSpeaker() moves to a new frame
// or the session is deafened.
bool VoiceSession::isSpeaking(uint32_t speaker) const {
    auto it = speakers_.find(speaker);
    return !deafened_ && it != speakers_.end() && it->second->speaking;
}

void VoiceSession::removeSpeaker(uint32_t speaker) {
    speakers_.erase(speaker);
}

// The pointer lasts only until the speaker is removed, which service() may also do.
const JitterBuffer* VoiceSession::jitterBuffer(uint32_t speaker) const {
    auto it = speakers_.find(speaker);
    return it == speakers_.end() ? nullptr : &it->second->buffer;
}

} // namespace qf::voice
