/*
 * Forwards a speaker's datagrams to the other members of the same room, with a token bucket for
 * each peer. join() files a peer with a full bucket; receive() refills it, checks the datagram and
 * charges one token before sending. A peer that breaks the rate or sends an undecodable datagram
 * is erased and reported through drop_, and its later datagrams are only counted until it joins
 * again.
 */
#include "services/voice/voice_relay_logic.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "services/voice/voice_wire.hpp"

#include <algorithm>

namespace qf::voice {

VoiceRelayLogic::VoiceRelayLogic(const Clock& clock, Send send, Drop drop, VoiceRelaySettings settings)
    : clock_(clock)
    , send_(std::move(send))
    , drop_(std::move(drop))
    , settings_(settings) {}

void VoiceRelayLogic::join(uint32_t peer, uint64_t room, uint32_t speaker) {
    Member& m = members_[peer];
    m.room = room;
    m.speaker = speaker ? speaker : peer;
    m.tokens = settings_.burst;
    m.refilledAt = clock_.now();
}

void VoiceRelayLogic::leave(uint32_t peer) {
    members_.erase(peer);
}

void VoiceRelayLogic::receive(uint32_t peer, std::span<const uint8_t> datagram) {
    auto it = members_.find(peer);
    if (it == members_.end()) {
        ++ignored_;
        return;
    }
    Member& m = it->second;
    double now = clock_.now();
    // With 50 packets per second, a peer at 10 tokens that waits 0.2 s has 20; burst caps the
    // total.
    m.tokens = std::min(settings_.burst, m.tokens + (now - m.refilledAt) * settings_.packetsPerSecond);
    m.refilledAt = now;
    std::string reason;
    DecodedFrame d = decodeUplink(datagram, settings_.maxPayloadBytes);
    if (m.tokens < 1)
        reason = "sending voice too fast";
    else if (!d.frame)
        reason = "bad voice datagram: " + d.error;
    if (!reason.empty()) {
        log::info("voice: dropping peer {}: {}", peer, reason);
        // Erasing ends the life of m, so nothing below may use it.
        members_.erase(it);
        drop_(peer, reason);
        return;
    }
    m.tokens -= 1;
    std::vector<uint8_t> out = encodeDownlink(m.speaker, d.frame->sequence, d.frame->payload);
    uint64_t room = m.room;
    for (const auto& [other, member] : members_)
        if (other != peer && member.room == room) send_(other, out);
}

size_t VoiceRelayLogic::memberCount(uint64_t room) const {
    return size_t(std::count_if(members_.begin(), members_.end(),
                                [&](const auto& e) { return e.second.room == room; }));
}

} // namespace qf::voice
