#pragma once
// What the UDP hosts have in common: starting the library, binding sockets that share a port,
// reading a socket dry, and turning the library's events into ours. Only this folder includes it.

#include "services/transport/host.hpp"

#include <enet/enet.h>
#include <functional>

namespace qf::net::enet {

constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
/// The disconnect data of a goodbye we sent; any other disconnect is a timeout.
constexpr enet_uint32 kGraceful = 0x51f;

bool start(std::string& error);
void tune(ENetHost* host, size_t maxPacket, size_t maxWaiting);
/// A host bound to no port, for connecting out; null when no socket can be made. A listening
/// host's shared port is no place for that: the answers may reach any socket sharing it.
ENetHost* openOutgoing(size_t maxPeers);

/// `count` hosts on ADDRESS:PORT, sharing the port (0: the one the first host got). Empty, with
/// `error` set, when one cannot be made.
std::vector<ENetHost*> bindShared(std::string_view address, uint16_t port, int count, size_t peersEach,
                                  const EnetOptions& options, std::string& error);

inline PeerId idOf(const ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}
/// Names a connection with our id and gives it our timeouts.
void adopt(ENetPeer* peer, PeerId id);
ENetPacket* packet(const uint8_t* data, size_t size, Delivery delivery);
/// Queues `packet` on `peer`, which then owns it; false (packet freed) when the peer refuses it.
bool queue(ENetPeer* peer, ENetPacket* packet);

/// Rounds of `serviceRound` that one service of a host may take before it flushes and returns.
constexpr int kDrainRounds = 64;
/// Services `host` once, handing each event of what it read to `take`; true when more datagrams
/// may be waiting. One service call of the library reads a bounded number of datagrams and stops
/// at an empty one, so a socket is drained in rounds.
bool serviceRound(ENetHost* host, const std::function<void(ENetEvent&)>& take);

/// Ends, as timed out, the connections of `host` whose oldest unanswered message has waited
/// longer than their timeout allows, handing `take` their disconnect. The library looks only when
/// a resend falls due, and resends space out from the measured round trip, so on a slow link it
/// could notice a vanished peer several seconds late. Walks the connections five times a second.
class SilenceWatch {
public:
    void check(ENetHost* host, const std::function<void(ENetEvent&)>& take);

private:
    enet_uint32 last_ = 0;
};

/// Our event for one of the library's, for a peer already adopted; false when there is nothing
/// to report. A received packet is freed, and a disconnected peer loses its id.
bool translate(ENetEvent& ev, HostEvent& out);

/// A host on real sockets; knows the port it got.
class BoundHost : public Host {
public:
    uint16_t port = 0;
};

/// The listening host that services its sockets on `threads` threads of its own.
std::unique_ptr<BoundHost> threadedHost(std::vector<ENetHost*> hosts, int threads);

} // namespace qf::net::enet
