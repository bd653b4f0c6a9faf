#pragma once
// A device's voice path over its connection to the server: the voice lane of the connection the
// room service made. Datagrams go unreliably; the relay's notice that it dropped this device is
// kept, not handed on.

#include "services/transport/service_lanes.hpp"
#include "services/voice/voice_link.hpp"

#include <string>

namespace qf::voice {

class HostVoiceLink final : public VoiceLink {
public:
    /// Rides on whichever connection to ADDRESS:PORT the room service has; it follows a new one
    /// when the room service reconnects.
    HostVoiceLink(net::ServiceLanes& lanes, std::string address, uint16_t port);
    ~HostVoiceLink() override;

    void send(std::span<const uint8_t> datagram) override;
    std::optional<std::vector<uint8_t>> receive() override;

    /// On a connection now.
    bool isAttached() const { return peer_ != 0; }
    /// Why the relay stopped forwarding this device; empty while it has not.
    const std::string& droppedReason() const { return dropped_; }

private:
    bool attach();

    net::ServiceLanes& lanes_;
    net::Host& lane_;
    std::string address_;
    uint16_t port_;
    net::PeerId peer_ = 0;
    bool pumped_ = false;
    std::string dropped_;
};

} // namespace qf::voice
