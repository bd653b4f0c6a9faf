/*
 * Carries voice datagrams over the voice lane of a shared connection. Both send() and receive()
 * call attach() first, so the link connects on first use and again after a disconnect has zeroed
 * peer_. receive() filters the lane's events down to this peer's datagrams and turns a drop notice
 * into dropped_, after which attach() makes no new connection.
 */
#include "services/voice/host_voice_link.hpp"

#include "engine/base/log.hpp"
#include "services/voice/voice_wire.hpp"

namespace qf::voice {

HostVoiceLink::HostVoiceLink(net::ServiceLanes& lanes, std::string address, uint16_t port)
    : lanes_(lanes)
    , lane_(lanes.lane(net::Lane::Voice))
    , address_(std::move(address))
    , port_(port) {}

HostVoiceLink::~HostVoiceLink() {
    if (peer_) lane_.disconnect(peer_);
}

bool HostVoiceLink::attach() {
    if (!peer_ && dropped_.empty()) peer_ = lanes_.attach(net::Lane::Voice, address_, port_);
    return peer_ != 0;
}

void HostVoiceLink::send(std::span<const uint8_t> datagram) {
    if (attach()) lane_.send(peer_, datagram.data(), datagram.size(), net::Delivery::Unreliable);
}

std::optional<std::vector<uint8_t>> HostVoiceLink::receive() {
    attach();
    net::HostEvent ev;
    for (;;) {
        if (!lane_.poll(ev)) {
            // Read the host once per drain, so that a caller's loop ends.
            if (pumped_) {
                pumped_ = false;
                return std::nullopt;
            }
            // pumped_ outlives the call: datagrams from one pump are returned over several calls,
            // and the next empty poll ends the drain.
            pumped_ = true;
            lanes_.pump();
            continue;
        }
        if (ev.peer != peer_) continue;
        if (ev.type == net::HostEvent::Type::Disconnected) {
            peer_ = 0;
            continue;
        }
        if (ev.type != net::HostEvent::Type::Received) continue;
        if (std::optional<std::string> reason = decodeDropped(ev.data)) {
            log::warning("voice: the relay stopped forwarding this device: {}", *reason);
            // attach() stays off while dropped_ is non-empty, so a notice without a reason still
            // needs some text.
            dropped_ = reason->empty() ? std::string("dropped") : *reason;
            lane_.disconnect(peer_);
            peer_ = 0;
            continue;
        }
        return std::move(ev.data);
    }
}

} // namespace qf::voice
