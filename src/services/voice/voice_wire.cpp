/*
 * Turns voice frames and drop notices into datagram bytes and back. The two frame decoders share
 * one checker, told apart by the kind byte, header length and payload limit passed in, and it
 * yields either a frame or an error text, never both. Sizes of voice packets are checked when
 * decoding, not when encoding.
 */
#include "services/voice/voice_wire.hpp"

#include <algorithm>

namespace qf::voice {
namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

DecodedFrame decode(std::span<const uint8_t> d, uint8_t kind, size_t header, size_t maxPayload) {
    DecodedFrame result;
    // The length test comes first because the later branches read the kind byte and the header
    // fields. A two-byte uplink is therefore reported as too short, whatever its kind.
    if (d.size() < header) {
        result.error = "voice datagram shorter than its header";
    } else if (d[0] != kind) {
        result.error = "unknown voice datagram kind " + std::to_string(d[0]);
    } else if (d.size() == header) {
        result.error = "voice datagram without a packet";
    } else if (d.size() - header > maxPayload) {
        result.error = "voice packet larger than allowed";
    } else {
        VoiceFrame f;
        size_t at = 1;
        if (kind == kDownlinkKind) {
            // Each byte is widened before its shift, so a top byte of 0x80 or more does not land
            // in the sign bit of an int.
            f.speaker = uint32_t(d[1]) | uint32_t(d[2]) << 8 | uint32_t(d[3]) << 16 | uint32_t(d[4]) << 24;
            at = 5;
        }
        // The offset is 1 going up and 5 coming down, past the speaker. Bytes 0x34, 0x12 read as
        // 0x1234.
        f.sequence = uint16_t(d[at] | d[at + 1] << 8);
        f.payload.assign(d.begin() + long(header), d.end());
        result.frame = std::move(f);
    }
    return result;
}

} // namespace

std::vector<uint8_t> encodeUplink(uint16_t sequence, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out{kUplinkKind};
    put16(out, sequence);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> encodeDownlink(uint32_t speaker, uint16_t sequence, std::span<const uint8_t> payload) {
    std::vector<uint8_t> out{kDownlinkKind};
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(speaker >> (8 * i)));
    put16(out, sequence);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

DecodedFrame decodeUplink(std::span<const uint8_t> datagram, size_t maxPayload) {
    return decode(datagram, kUplinkKind, kUplinkHeaderBytes, maxPayload);
}

DecodedFrame decodeDownlink(std::span<const uint8_t> datagram, size_t maxPayload) {
    return decode(datagram, kDownlinkKind, kDownlinkHeaderBytes, maxPayload);
}

std::vector<uint8_t> encodeDropped(std::string_view reason) {
    std::vector<uint8_t> out{kDroppedKind};
    // The smaller length keeps the end iterator inside a short reason; a 300-byte reason gives a
    // 257-byte datagram, kind included.
    out.insert(out.end(), reason.begin(), reason.begin() + long(std::min(reason.size(), kMaxReasonBytes)));
    return out;
}

std::optional<std::string> decodeDropped(std::span<const uint8_t> datagram) {
    // The empty test must precede the read of the first byte. A lone kind byte passes and gives an
    // empty reason, which differs from no notice.
    if (datagram.empty() || datagram[0] != kDroppedKind || datagram.size() - 1 > kMaxReasonBytes)
        return std::nullopt;
    return std::string(datagram.begin() + 1, datagram.end());
}

} // namespace qf::voice
