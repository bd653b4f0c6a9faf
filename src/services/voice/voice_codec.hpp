#pragma once
// Voice frames to and from Opus packets: 48 kHz mono, 20 ms a frame. Packets carry in-band
// forward error correction, so a lost frame can be rebuilt from the one after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qf::voice {

constexpr int kSampleRate = 48000;
constexpr size_t kFrameSamples = 960;
constexpr double kFrameSeconds = 0.02;
constexpr size_t kMaxPacketBytes = 400;

/// Encodes 20 ms frames of microphone samples.
class VoiceEncoder {
public:
    explicit VoiceEncoder(int bitrate = 24000, int expectedLossPercent = 10);
    ~VoiceEncoder();
    VoiceEncoder(const VoiceEncoder&) = delete;
    VoiceEncoder& operator=(const VoiceEncoder&) = delete;

    /// One packet for one frame of exactly kFrameSamples samples; empty when the frame is refused.
    std::vector<uint8_t> encode(std::span<const int16_t> frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Decodes packets back into 20 ms frames, and fills in for lost ones.
class VoiceDecoder {
public:
    VoiceDecoder();
    ~VoiceDecoder();
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;

    /// False (and silence in `out`) for a packet that does not decode to one frame.
    bool decode(std::span<const uint8_t> packet, std::span<int16_t, kFrameSamples> out);
    /// Rebuilds the frame before `nextPacket` from the correction data it carries, or conceals it.
    bool recover(std::span<const uint8_t> nextPacket, std::span<int16_t, kFrameSamples> out);
    /// A plausible continuation for a frame that never came.
    void conceal(std::span<int16_t, kFrameSamples> out);
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qf::voice
