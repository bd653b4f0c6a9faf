#pragma once
// Voice datagrams. Up to the relay: kind 1, a 16-bit sequence number, then one Opus packet. Down
// from the relay: kind 2, the speaker the relay stamped (32 bits), the sequence number, the packet.
// Numbers are little-endian; the packet runs to the end of the datagram.

#include "services/voice/voice_codec.hpp"

#include <optional>
#include <string>

namespace qf::voice {

constexpr uint8_t kUplinkKind = 1;
constexpr uint8_t kDownlinkKind = 2;
constexpr size_t kUplinkHeaderBytes = 3;
constexpr size_t kDownlinkHeaderBytes = 7;

struct VoiceFrame {
    uint32_t speaker = 0; // set by the relay; ignored going up
    uint16_t sequence = 0;
    std::vector<uint8_t> payload;
};

struct DecodedFrame {
    std::optional<VoiceFrame> frame;
    std::string error;
};

std::vector<uint8_t> encodeUplink(uint16_t sequence, std::span<const uint8_t> payload);
std::vector<uint8_t> encodeDownlink(uint32_t speaker, uint16_t sequence, std::span<const uint8_t> payload);
/// Refuses a wrong kind, a short header, an empty payload or one over `maxPayload`.
DecodedFrame decodeUplink(std::span<const uint8_t> datagram, size_t maxPayload = kMaxPacketBytes);
DecodedFrame decodeDownlink(std::span<const uint8_t> datagram, size_t maxPayload = kMaxPacketBytes);

} // namespace qf::voice
