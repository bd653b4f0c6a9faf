#pragma once
// How voice datagrams leave and reach a device: unreliable and unordered, like the network's
// unreliable channel. The room connection provides one; tests use a simulated lossy one.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qf::voice {

/// A device's unreliable datagram path to and from the voice relay.
class VoiceLink {
public:
    virtual ~VoiceLink() = default;
    virtual void send(std::span<const uint8_t> datagram) = 0;
    virtual std::optional<std::vector<uint8_t>> receive() = 0;
};

} // namespace qf::voice
