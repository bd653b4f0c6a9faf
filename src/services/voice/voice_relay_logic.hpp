#pragma once
// The server's voice relay, apart from any network: a speaker's packets go to everybody else in
// the same room, stamped with the speaker's id. Packets are bounded in size and rate; a peer that
// sends nonsense or too much is dropped with the reason.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

namespace qf {
class Clock;
}

namespace qf::voice {

struct VoiceRelaySettings {
    size_t maxPayloadBytes = 400;
    double packetsPerSecond = 50; // one 20 ms frame each
    double burst = 50;            // a second's worth, for packets the network bunched up
};

/// Forwards voice within rooms.
class VoiceRelayLogic {
public:
    using Send = std::function<void(uint32_t peer, std::span<const uint8_t> datagram)>;
    using Drop = std::function<void(uint32_t peer, const std::string& reason)>;

    VoiceRelayLogic(const Clock& clock, Send send, Drop drop, VoiceRelaySettings settings = {});

    /// Puts a peer into a room (leaving any other); the room service says who is where.
    /// `speaker` is the id stamped on its packets (0: the peer's own id), the actor in the room.
    void join(uint32_t peer, uint64_t room, uint32_t speaker = 0);
    void leave(uint32_t peer);
    /// Handles one datagram from a peer. Datagrams from peers in no room are ignored.
    void receive(uint32_t peer, std::span<const uint8_t> datagram);

    size_t memberCount(uint64_t room) const;
    size_t ignored() const { return ignored_; }

private:
    struct Member {
        uint64_t room = 0;
        uint32_t speaker = 0;
        double tokens = 0;
        double refilledAt = 0;
    };

    const Clock& clock_;
    Send send_;
    Drop drop_;
    VoiceRelaySettings settings_;
    std::map<uint32_t, Member> members_;
    size_t ignored_ = 0;
};

} // namespace qf::voice
