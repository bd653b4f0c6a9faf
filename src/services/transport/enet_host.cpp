/*
 * Runs ENet connections on the caller's own thread and opens listening and client hosts. service()
 * reads the sockets and turns what came into queued events, which poll() then hands out one at a
 * time; send() only queues a packet, which leaves at the next service() or flush(). Nothing here
 * takes a lock, so one thread must make all calls on a host. When I/O threads are asked for,
 * listenEnet passes the bound sockets to the threaded host instead.
 */
#include "services/transport/enet_shared.hpp"

#include <cmath>
#include <deque>
#include <poll.h>
#include <unordered_map>

namespace qf::net {
namespace {

/// One or more ENet hosts (sharing one port) seen as one set of connections, serviced by the
/// thread that calls service().
class EnetHost final : public enet::BoundHost {
public:
    static constexpr size_t kOutgoingPeers = 64;

    // Needs at least one host, and owns them all from here on.
    explicit EnetHost(std::vector<ENetHost*> hosts)
        : hosts_(std::move(hosts)) {
        port = hosts_[0]->address.port;
    }

    ~EnetHost() override {
        // Peers live in their host's memory, so they are reset before the hosts are destroyed. A
        // reset sends the other side nothing.
        for (auto& [id, peer] : peers_)
            enet_peer_reset(peer);
        for (ENetHost* h : hosts_)
            enet_host_destroy(h);
    }

    PeerId connect(std::string_view address, uint16_t port) override {
        ENetAddress a{};
        if (enet_address_set_host(&a, std::string(address).c_str()) != 0) return 0;
        a.port = port;
        // A lone socket also serves for connecting out. With several on one port, a separate one
        // is opened at the first call and joins hosts_, so that it is serviced and destroyed like
        // the rest.
        if (!outgoing_) {
            if (hosts_.size() == 1) {
                outgoing_ = hosts_[0];
            } else {
                outgoing_ = enet::openOutgoing(kOutgoingPeers);
                if (!outgoing_) return 0;
                hosts_.push_back(outgoing_);
            }
        }
        ENetPeer* peer = enet_host_connect(outgoing_, &a, 2, 0);
        if (!peer) return 0;
        return adopt(peer);
    }

    bool send(PeerId id, const uint8_t* data, size_t size, Delivery delivery) override {
        auto it = peers_.find(id);
        if (it == peers_.end()) return false;
        ENetPacket* packet = enet::packet(data, size, delivery);
        // True means queued, not delivered.
        return packet && enet::queue(it->second, packet);
    }

    void disconnect(PeerId id) override {
        auto it = peers_.find(id);
        if (it == peers_.end()) return;
        // Packets already queued go out first. The id stays in peers_ until the disconnect event
        // is taken.
        enet_peer_disconnect_later(it->second, enet::kGraceful);
    }

    void service() override {
        for (ENetHost* h : hosts_) {
            auto take = [this](ENetEvent& ev) { this->take(ev); };
            // The cap keeps one busy socket from holding up the others; what is left waits for the
            // next service().
            for (int round = 0; round < enet::kDrainRounds; ++round)
                if (!enet::serviceRound(h, take)) break;
            // Checked after reading, so that answers already waiting in the socket count before a
            // peer is judged silent.
            silence_[h].check(h, take);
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

    int socket() const { return hosts_.size() == 1 ? static_cast<int>(hosts_[0]->socket) : -1; }

    void wait(double seconds) override {
        // Only sleeps until a socket is readable or the time is up; reading is left to service().
        // Fractions of a millisecond are dropped: 0.0125 s waits 12 ms.
        std::vector<pollfd> fds;
        for (ENetHost* h : hosts_)
            fds.push_back(pollfd{h->socket, POLLIN, 0});
        ::poll(fds.data(), fds.size(), static_cast<int>(seconds * 1000));
    }

private:
    // Ids start at 1, since 0 stands for a failed connect and for a peer without an id.
    PeerId adopt(ENetPeer* peer) {
        PeerId id = next_++;
        enet::adopt(peer, id);
        peers_[id] = peer;
        return id;
    }

    void take(ENetEvent& ev) {
        // A peer from connect() already has its id and must keep the one the caller was given;
        // only incoming ones are named here.
        if (ev.type == ENET_EVENT_TYPE_CONNECT && !enet::idOf(ev.peer)) adopt(ev.peer);
        HostEvent out;
        if (!enet::translate(ev, out)) return;
        // Forgotten at once, so send() to this id fails even before the caller polls the event.
        if (out.type == HostEvent::Type::Disconnected) peers_.erase(out.peer);
        events_.push_back(std::move(out));
    }

    std::vector<ENetHost*> hosts_;
    std::unordered_map<ENetHost*, enet::SilenceWatch> silence_;
    ENetHost* outgoing_ = nullptr; // the one socket, or one of its own beside a shared port
    std::unordered_map<PeerId, ENetPeer*> peers_;
    std::deque<HostEvent> events_;
    PeerId next_ = 1;
};

} // namespace

std::unique_ptr<Host> listenEnet(std::string_view address, uint16_t port, const EnetOptions& options,
                                 std::string& error) {
    if (!enet::start(error)) return nullptr;
    int threads = std::max(0, options.ioThreads);
    // At least one socket per I/O thread: 2 hosts with 4 threads makes 4 sockets.
    int count = std::max({1, options.hosts, threads});
    // The kernel spreads connections over the sockets by a hash of their address, not evenly,
    // so each socket takes more than its share: four times the spread of such a hash, and a
    // little. Not much more, since every service walks all of a socket's places.
    size_t share = (options.maxPeers + count - 1) / count + 1;
    auto spread = static_cast<size_t>(std::sqrt(static_cast<double>(share)));
    // For 1000 peers on 4 sockets, share is 251 and spread 15, giving 251 + 60 + 64 = 375 places
    // each.
    size_t peersEach = std::min<size_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID, share + 4 * spread + 64);
    std::vector<ENetHost*> hosts = enet::bindShared(address, port, count, peersEach, options, error);
    if (hosts.empty()) return nullptr;
    if (threads > 0) return enet::threadedHost(std::move(hosts), threads);
    return std::make_unique<EnetHost>(std::move(hosts));
}

std::unique_ptr<Host> openEnetClient(size_t maxPeers, std::string& error) {
    if (!enet::start(error)) return nullptr;
    ENetHost* h = enet::openOutgoing(maxPeers);
    if (!h) {
        error = "cannot make a UDP socket";
        return nullptr;
    }
    return std::make_unique<EnetHost>(std::vector<ENetHost*>{h});
}

uint16_t enetPort(const Host& host) {
    auto* h = dynamic_cast<const enet::BoundHost*>(&host);
    return h ? h->port : 0;
}

// Gives -1 for a threaded host too, as only EnetHost exposes its socket.
int enetClientSocket(const Host& host) {
    auto* h = dynamic_cast<const EnetHost*>(&host);
    return h ? h->socket() : -1;
}

} // namespace qf::net
