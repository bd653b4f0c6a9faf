#pragma once
// Voice datagrams. Up to the relay: kind 1, a 16-bit sequence number, then one Opus packet. Down
// from the relay: kind 2, the speaker the relay stamped (32 bits), the sequence number, the packet.
// Numbers are little-endian; the packet runs to the end of the datagram. Kind 3, sent reliably
// by the relay, says why it stopped forwarding a speaker: the reason's UTF-8 bytes follow.

#include "services/voice/voice_codec.hpp"

#include <optional>
#include <string>

namespace qf::voice {

constexpr uint8_t kUplinkKind = 1;
constexpr uint8_t kDownlinkKind = 2;
constexpr uint8_t kDroppedKind = 3;
constexpr size_t kMaxReasonBytes = 256;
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
/// The relay's notice; the reason is cut to kMaxReasonBytes.
std::vector<uint8_t> encodeDropped(std::string_view reason);
/// The reason of a notice, or none when `datagram` is not one.
std::optional<std::string> decodeDropped(std::span<const uint8_t> datagram);

} // namespace qf::voice
