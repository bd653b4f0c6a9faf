/*
 * Wraps an Opus encoder and decoder so that callers deal in whole mono frames of 960 samples. If
 * Opus cannot create its state, the object still exists with a null handle: encode() then returns
 * an empty packet, and the decoding methods give silence. The decoder carries state from one frame
 * to the next, so decode(), recover() and conceal() have to be called in playback order, with
 * reset() between unrelated streams.
 */
#include "services/voice/voice_codec.hpp"

#include "engine/base/log.hpp"

#include <algorithm>
#include <opus/opus.h>

namespace qf::voice {

// Owns the Opus handle; defining it here keeps the Opus header out of voice_codec.hpp.
struct VoiceEncoder::Impl {
    OpusEncoder* encoder = nullptr;
    ~Impl() {
        if (encoder) opus_encoder_destroy(encoder);
    }
};

VoiceEncoder::VoiceEncoder(int bitrate, int expectedLossPercent)
    : impl_(std::make_unique<Impl>()) {
    int error = 0;
    impl_->encoder = opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK || !impl_->encoder) {
        log::error("voice: cannot create an encoder: {}", opus_strerror(error));
        impl_->encoder = nullptr;
        return;
    }
    opus_encoder_ctl(impl_->encoder, OPUS_SET_BITRATE(std::clamp(bitrate, 6000, 64000)));
    opus_encoder_ctl(impl_->encoder, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    // Opus adds correction data only when it also expects some loss, so with an
    // expectedLossPercent of 0 recover() would have nothing to rebuild from.
    opus_encoder_ctl(impl_->encoder, OPUS_SET_INBAND_FEC(1));
    opus_encoder_ctl(impl_->encoder, OPUS_SET_PACKET_LOSS_PERC(std::clamp(expectedLossPercent, 0, 100)));
}

VoiceEncoder::~VoiceEncoder() = default;

std::vector<uint8_t> VoiceEncoder::encode(std::span<const int16_t> frame) {
    if (!impl_->encoder || frame.size() != kFrameSamples) return {};
    std::vector<uint8_t> packet(kMaxPacketBytes);
    opus_int32 n = opus_encode(impl_->encoder, frame.data(), int(kFrameSamples), packet.data(),
                               opus_int32(packet.size()));
    // Opus reports an error as a negative count; that and 0 both become the empty packet.
    if (n <= 0) return {};
    packet.resize(size_t(n));
    return packet;
}

struct VoiceDecoder::Impl {
    OpusDecoder* decoder = nullptr;
    ~Impl() {
        if (decoder) opus_decoder_destroy(decoder);
    }
};

VoiceDecoder::VoiceDecoder()
    : impl_(std::make_unique<Impl>()) {
    int error = 0;
    impl_->decoder = opus_decoder_create(kSampleRate, 1, &error);
    if (error != OPUS_OK || !impl_->decoder) {
        log::error("voice: cannot create a decoder: {}", opus_strerror(error));
        impl_->decoder = nullptr;
    }
}

VoiceDecoder::~VoiceDecoder() = default;

bool VoiceDecoder::decode(std::span<const uint8_t> packet, std::span<int16_t, kFrameSamples> out) {
    // Silence goes in first, so each early return below leaves a defined frame.
    std::fill(out.begin(), out.end(), int16_t(0));
    if (!impl_->decoder || packet.empty() || packet.size() > kMaxPacketBytes) return false;
    // Refuse before decoding anything that is not exactly one frame, so the decoder state stays in step.
    if (opus_decoder_get_nb_samples(impl_->decoder, packet.data(), opus_int32(packet.size())) !=
        int(kFrameSamples))
        return false;
    int n = opus_decode(impl_->decoder, packet.data(), opus_int32(packet.size()), out.data(),
                        int(kFrameSamples), 0);
    if (n == int(kFrameSamples)) return true;
    std::fill(out.begin(), out.end(), int16_t(0));
    return false;
}

bool VoiceDecoder::recover(std::span<const uint8_t> nextPacket, std::span<int16_t, kFrameSamples> out) {
    std::fill(out.begin(), out.end(), int16_t(0));
    if (!impl_->decoder) return false;
    if (!nextPacket.empty() && nextPacket.size() <= kMaxPacketBytes &&
        opus_decoder_get_nb_samples(impl_->decoder, nextPacket.data(), opus_int32(nextPacket.size())) ==
            int(kFrameSamples)) {
        // The final 1 asks Opus for the correction data about the frame before nextPacket. The
        // packet's own frame is not produced by this call, so the same packet still has to go
        // through decode() afterwards.
        int n = opus_decode(impl_->decoder, nextPacket.data(), opus_int32(nextPacket.size()), out.data(),
                            int(kFrameSamples), 1);
        if (n == int(kFrameSamples)) return true;
    }
    conceal(out);
    return false;
}

void VoiceDecoder::conceal(std::span<int16_t, kFrameSamples> out) {
    std::fill(out.begin(), out.end(), int16_t(0));
    if (!impl_->decoder) return;
    // A null packet tells Opus that a frame was lost, and it extrapolates one from its current
    // state.
    if (opus_decode(impl_->decoder, nullptr, 0, out.data(), int(kFrameSamples), 0) != int(kFrameSamples))
        std::fill(out.begin(), out.end(), int16_t(0));
}

void VoiceDecoder::reset() {
    if (impl_->decoder) opus_decoder_ctl(impl_->decoder, OPUS_RESET_STATE);
}

} // namespace qf::voice
