#include "services/transport/host.hpp"

#include <cstring>
#include <deque>
#include <enet/enet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unordered_map>

namespace qf::net {
namespace {

constexpr int kBufferBytes = 4 * 1024 * 1024;
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
constexpr int kDrainRounds = 64;

bool startEnet(std::string& error) {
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

/// One or more ENet hosts (sharing one port) seen as one set of connections.
class EnetHost final : public Host {
public:
    static constexpr enet_uint32 kGraceful = 0x51f;

    ~EnetHost() override {
        for (auto& [id, peer] : peers_)
            enet_peer_reset(peer);
        for (ENetHost* h : hosts_)
            enet_host_destroy(h);
    }

    PeerId connect(std::string_view address, uint16_t port) override {
        ENetAddress a{};
        if (enet_address_set_host(&a, std::string(address).c_str()) != 0) return 0;
        a.port = port;
        ENetPeer* peer = enet_host_connect(hosts_[0], &a, 2, 0);
        if (!peer) return 0;
        return adopt(peer);
    }

    bool send(PeerId id, const uint8_t* data, size_t size, Delivery delivery) override {
        auto it = peers_.find(id);
        if (it == peers_.end()) return false;
        bool reliable = delivery == Delivery::Reliable;
        ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (!packet) return false;
        if (enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel, packet) != 0) {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void disconnect(PeerId id) override {
        auto it = peers_.find(id);
        if (it == peers_.end()) return;
        enet_peer_disconnect_later(it->second, kGraceful);
    }

    void service() override {
        for (ENetHost* h : hosts_) {
            // One service call reads a bounded number of datagrams; drain while the socket has more.
            for (int round = 0; round < kDrainRounds; ++round) {
                ENetEvent ev;
                while (enet_host_service(h, &ev, 0) > 0)
                    take(ev);
                pollfd fd{h->socket, POLLIN, 0};
                if (::poll(&fd, 1, 0) <= 0 || !(fd.revents & POLLIN)) break;
            }
            enet_host_flush(h);
        }
    }

    bool poll(HostEvent& out) override {
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    void flush() override {
        for (ENetHost* h : hosts_)
            enet_host_flush(h);
    }

    size_t peerCount() const override { return peers_.size(); }

    void wait(double seconds) override {
        std::vector<pollfd> fds;
        for (ENetHost* h : hosts_)
            fds.push_back(pollfd{h->socket, POLLIN, 0});
        ::poll(fds.data(), fds.size(), static_cast<int>(seconds * 1000));
    }

    std::vector<ENetHost*> hosts_;

private:
    PeerId adopt(ENetPeer* peer) {
        PeerId id = next_++;
        peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        peers_[id] = peer;
        enet_peer_timeout(peer, 32, 3000, static_cast<enet_uint32>(kTimeout * 1000));
        return id;
    }

    void take(ENetEvent& ev) {
        HostEvent out;
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            PeerId id = ev.peer->data ? static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data))
                                      : adopt(ev.peer);
            // Only once connected: the handshake checks that these did not change meanwhile.
            enet_peer_throttle_configure(ev.peer, 5000, 2, 0);
            out.type = HostEvent::Type::Connected;
            out.peer = id;
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
            auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
            out.type = HostEvent::Type::Received;
            out.peer = id;
            out.delivery = ev.channelID == kReliableChannel ? Delivery::Reliable : Delivery::Unreliable;
            out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            if (!id) return;
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            auto id = static_cast<PeerId>(reinterpret_cast<uintptr_t>(ev.peer->data));
            ev.peer->data = nullptr;
            if (!id) return;
            peers_.erase(id);
            out.type = HostEvent::Type::Disconnected;
            out.peer = id;
            // A disconnect we did not hear announced is a timeout (or an unreachable server).
            out.timedOut = ev.data != kGraceful;
            break;
        }
        default:
            return;
        }
        events_.push_back(std::move(out));
    }

    std::unordered_map<PeerId, ENetPeer*> peers_;
    std::deque<HostEvent> events_;
    PeerId next_ = 1;
};

} // namespace

std::unique_ptr<Host> listenEnet(std::string_view address, uint16_t port, const EnetOptions& options,
                                 std::string& error) {
    if (!startEnet(error)) return nullptr;
    auto host = std::make_unique<EnetHost>();
    int count = std::max(1, options.hosts);
    size_t perHost =
        std::min<size_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID, (options.maxPeers + count - 1) / count + 1);
    ENetAddress bind{};
    if (enet_address_set_host_ip(&bind, std::string(address).c_str()) != 0 &&
        enet_address_set_host(&bind, std::string(address).c_str()) != 0) {
        error = "cannot read the address " + std::string(address);
        return nullptr;
    }
    bind.port = port;
    for (int i = 0; i < count; ++i) {
        // Made unbound, so that the port can be shared before binding it.
        ENetHost* h = enet_host_create(nullptr, perHost, 2, 0, 0);
        if (!h) {
            error = "cannot make a UDP socket";
            return nullptr;
        }
        host->hosts_.push_back(h);
        int one = 1;
        setsockopt(h->socket, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
        if (enet_socket_bind(h->socket, &bind) != 0) {
            error = "cannot bind " + std::string(address) + ":" + std::to_string(bind.port) + ": " +
                    std::strerror(errno);
            return nullptr;
        }
        enet_socket_get_address(h->socket, &h->address);
        bind.port = h->address.port; // a port of 0 becomes the one the first host got
        tune(h, options.maxPacketSize, options.maxWaitingData);
    }
    return host;
}

std::unique_ptr<Host> openEnetClient(size_t maxPeers, std::string& error) {
    if (!startEnet(error)) return nullptr;
    auto host = std::make_unique<EnetHost>();
    ENetHost* h = enet_host_create(nullptr, std::max<size_t>(1, maxPeers), 2, 0, 0);
    if (!h) {
        error = "cannot make a UDP socket";
        return nullptr;
    }
    tune(h, 16 * 1024, 256 * 1024);
    host->hosts_.push_back(h);
    return host;
}

uint16_t enetPort(const Host& host) {
    auto* h = dynamic_cast<const EnetHost*>(&host);
    return h && !h->hosts_.empty() ? h->hosts_[0]->address.port : 0;
}

} // namespace qf::net
