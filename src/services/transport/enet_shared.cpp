#include "services/transport/enet_shared.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace qf::net::enet {
namespace {

constexpr int kBufferBytes = 4 * 1024 * 1024;
/// Events in one round: enough for a batch of the library's reads, few enough that those who wait
/// for them get them while a burst is still being read.
constexpr int kRoundEvents = 1024;

} // namespace

bool start(std::string& error) {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    if (!ok) error = "the UDP library could not start";
    return ok;
}

void tune(ENetHost* host, size_t maxPacket, size_t maxWaiting) {
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, kBufferBytes);
    // At the defaults a few forged fragments reserve tens of megabytes.
    host->maximumPacketSize = maxPacket;
    host->maximumWaitingData = maxWaiting;
}

ENetHost* openOutgoing(size_t maxPeers) {
    ENetHost* h = enet_host_create(nullptr, std::max<size_t>(1, maxPeers), 2, 0, 0);
    if (h) tune(h, 16 * 1024, 256 * 1024);
    return h;
}

std::vector<ENetHost*> bindShared(std::string_view address, uint16_t port, int count, size_t peersEach,
                                  const EnetOptions& options, std::string& error) {
    std::vector<ENetHost*> hosts;
    auto fail = [&](std::string why) {
        error = std::move(why);
        for (ENetHost* h : hosts)
            enet_host_destroy(h);
        return std::vector<ENetHost*>();
    };
    ENetAddress bind{};
    if (enet_address_set_host_ip(&bind, std::string(address).c_str()) != 0 &&
        enet_address_set_host(&bind, std::string(address).c_str()) != 0)
        return fail("cannot read the address " + std::string(address));
    bind.port = port;
    for (int i = 0; i < count; ++i) {
        // Made unbound, so that the port can be shared before binding it.
        ENetHost* h = enet_host_create(nullptr, peersEach, 2, 0, 0);
        if (!h) return fail("cannot make a UDP socket");
        hosts.push_back(h);
        int one = 1;
        setsockopt(h->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        if (enet_socket_bind(h->socket, &bind) != 0)
            return fail("cannot bind " + std::string(address) + ":" + std::to_string(bind.port) + ": " +
                        std::strerror(errno));
        enet_socket_get_address(h->socket, &h->address);
        bind.port = h->address.port; // a port of 0 becomes the one the first host got
        tune(h, options.maxPacketSize, options.maxWaitingData);
    }
    return hosts;
}

void adopt(ENetPeer* peer, PeerId id) {
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
    enet_peer_timeout(peer, 32, 3000, static_cast<enet_uint32>(Host::kTimeout * 1000));
}

ENetPacket* packet(const uint8_t* data, size_t size, Delivery delivery) {
    return enet_packet_create(data, size, delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

bool queue(ENetPeer* peer, ENetPacket* packet) {
    bool reliable = packet->flags & ENET_PACKET_FLAG_RELIABLE;
    if (enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, packet) == 0) return true;
    enet_packet_destroy(packet);
    return false;
}

bool serviceRound(ENetHost* host, const std::function<void(ENetEvent&)>& take) {
    // One service sends, reads a batch and sends the acknowledgements, walking every connection
    // twice; the events that batch made are then taken without another service, whose walks
    // would find nothing to do and whose read would find the socket empty.
    ENetEvent ev;
    int got = enet_host_service(host, &ev, 0);
    for (int n = 0; got > 0 && n < kRoundEvents; ++n) {
        take(ev);
        got = enet_host_check_events(host, &ev);
    }
    if (got > 0) {
        take(ev);
        return true; // events of this batch are still queued
    }
    pollfd fd{host->socket, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

void SilenceWatch::check(ENetHost* host, const std::function<void(ENetEvent&)>& take) {
    const enet_uint32 now = enet_time_get();
    if (now - last_ < 200) return; // the library's clock counts milliseconds and wraps
    last_ = now;
    for (ENetPeer* p = host->peers; p < host->peers + host->peerCount; ++p) {
        if (p->state != ENET_PEER_STATE_CONNECTED && p->state != ENET_PEER_STATE_DISCONNECT_LATER) continue;
        // The library's own rule, the oldest unanswered message past the connection's longest
        // wait, taken now rather than at the next resend.
        if (p->earliestTimeout == 0 || now - p->earliestTimeout < p->timeoutMaximum) continue;
        ENetEvent ev{};
        ev.type = ENET_EVENT_TYPE_DISCONNECT;
        ev.peer = p;
        take(ev);
        enet_peer_reset(p);
    }
}

bool translate(ENetEvent& ev, HostEvent& out) {
    PeerId id = idOf(ev.peer);
    switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
        // Only once connected: the handshake checks that these did not change meanwhile.
        enet_peer_throttle_configure(ev.peer, 5000, 2, 0);
        out.type = HostEvent::Type::Connected;
        out.peer = id;
        return id != 0;
    case ENET_EVENT_TYPE_RECEIVE:
        out.type = HostEvent::Type::Received;
        out.peer = id;
        out.delivery = ev.channelID == kReliableChannel ? Delivery::Reliable : Delivery::Unreliable;
        out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        return id != 0;
    case ENET_EVENT_TYPE_DISCONNECT:
        ev.peer->data = nullptr;
        out.type = HostEvent::Type::Disconnected;
        out.peer = id;
        // A disconnect we did not hear announced is a timeout (or an unreachable server).
        out.timedOut = ev.data != kGraceful;
        return id != 0;
    default:
        return false;
    }
}

} // namespace qf::net::enet
