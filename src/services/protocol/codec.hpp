#pragma once
// MessagePack encoding of messages, with strict bounded decoding: anything malformed, oversized,
// of the wrong type or not finite is refused with a reason, never half read.

#include "services/protocol/message.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace qf::net {

/// Appends the encoding of `message` to `out`.
void encode(const Message& message, std::vector<uint8_t>& out);
std::vector<uint8_t> encode(const Message& message);

/// Reads one message. False with `error` set when the bytes are not a valid message within
/// `limits`; `out` is then unspecified.
bool decode(const uint8_t* data, size_t size, Message& out, std::string& error, const Limits& limits = {});

/// True when `text` is well-formed UTF-8.
bool validUtf8(std::string_view text);

} // namespace qf::net
