#include "services/transport/enet_shared.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace qf::net::enet {
namespace {

/// How long an I/O thread sleeps with nothing to read or send; the library's own timers
/// (resends, pings, timeouts) run at its next service.
constexpr int kIdleMilliseconds = 5;
/// The shortest time between two services of a socket. Each service walks every connection of
/// the socket twice, whatever came; gathering two milliseconds' datagrams for one service costs
/// that much latency and saves most of the walks (with 2,000 connections a socket, at one
/// millisecond the library's sending, walks included, took about a tenth of the server's time).
constexpr auto kGatherTime = std::chrono::milliseconds(2);
constexpr size_t kOutgoingPeers = 64;

/// The bytes of one message, made once on the logic thread however many connections it goes to.
/// Those may belong to different I/O threads, each of which wraps the same bytes in a packet of
/// its own (the library's packets are not safe to share between threads); the last packet to go
/// frees them.
class Payload {
public:
    static Payload* make(const uint8_t* data, size_t size, Delivery delivery, uint32_t users) {
        void* memory = ::operator new(sizeof(Payload) + size);
        auto* p = new (memory) Payload(size, delivery, users);
        std::memcpy(p->bytes(), data, size);
        return p;
    }
    void release() {
        if (users_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Payload();
            ::operator delete(this);
        }
    }
    /// A packet of the library that reads these bytes in place and lets go of them when it goes.
    ENetPacket* packet() {
        const enet_uint32 flags = delivery_ == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* p = enet_packet_create(bytes(), size_, flags | ENET_PACKET_FLAG_NO_ALLOCATE);
        if (!p) return nullptr;
        p->userData = this;
        p->freeCallback = [](ENetPacket* gone) { static_cast<Payload*>(gone->userData)->release(); };
        return p;
    }

private:
    Payload(size_t size, Delivery delivery, uint32_t users)
        : users_(users)
        , size_(size)
        , delivery_(delivery) {}
    uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this + 1); }

    std::atomic<uint32_t> users_;
    size_t size_;
    Delivery delivery_;
};

/// A listening host whose sockets are serviced by threads of their own, while the one thread
/// that uses it (the server's logic) only exchanges queues with them. Each I/O thread owns its
/// sockets and their connections; a connection belongs to one thread for life, so what it sends
/// and receives keeps its order.
class ThreadedHost final : public BoundHost {
public:
    ThreadedHost(std::vector<ENetHost*> hosts, int threads) {
        port = hosts[0]->address.port;
        for (int t = 0; t < threads; ++t)
            workers_.push_back(std::make_unique<Worker>());
        for (size_t i = 0; i < hosts.size(); ++i)
            workers_[i % workers_.size()]->hosts.push_back(hosts[i]);
        for (size_t t = 0; t < workers_.size(); ++t) {
            Worker& w = *workers_[t];
            w.index = static_cast<uint32_t>(t);
            // Without one the thread still comes round at its idle timeout, only later.
            w.wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            w.thread = std::thread([this, &w] { run(w); });
        }
    }

    ~ThreadedHost() override {
        stopping_ = true;
        for (auto& w : workers_)
            wake(*w);
        for (auto& w : workers_)
            w->thread.join();
        for (auto& w : workers_) {
            for (auto* list : {&w->pending, &w->inbox})
                for (Command& c : *list)
                    if (c.payload) c.payload->release();
            for (ENetHost* h : w->hosts)
                enet_host_destroy(h);
            if (w->wake >= 0) ::close(w->wake);
        }
    }

    PeerId connect(std::string_view address, uint16_t port) override {
        ENetAddress a{};
        if (enet_address_set_host(&a, std::string(address).c_str()) != 0) return 0;
        a.port = port;
        Worker& w = *workers_[0];
        PeerId id = allocate(w);
        peers_.insert(id);
        w.pending.push_back(Command{Command::Kind::Connect, id, nullptr, a});
        return id;
    }

    bool send(PeerId id, const uint8_t* data, size_t size, Delivery delivery) override {
        return sendEach(std::span<const PeerId>(&id, 1), data, size, delivery) == 1;
    }

    size_t sendEach(std::span<const PeerId> ids, const uint8_t* data, size_t size,
                    Delivery delivery) override {
        known_.clear();
        for (PeerId id : ids)
            if (peers_.contains(id)) known_.push_back(id);
        if (known_.empty()) return 0;
        Payload* payload = Payload::make(data, size, delivery, static_cast<uint32_t>(known_.size()));
        for (PeerId id : known_)
            owner(id).pending.push_back(Command{Command::Kind::Send, id, payload, {}});
        return known_.size();
    }

    void disconnect(PeerId id) override {
        if (peers_.contains(id))
            owner(id).pending.push_back(Command{Command::Kind::Disconnect, id, nullptr, {}});
    }

    void service() override {
        handOver();
        {
            std::lock_guard lock(arrivedMutex_);
            taken_.swap(arrived_);
        }
        for (HostEvent& ev : taken_) {
            if (ev.type == HostEvent::Type::Connected) peers_.insert(ev.peer);
            if (ev.type == HostEvent::Type::Disconnected) peers_.erase(ev.peer);
            events_.push_back(std::move(ev));
        }
        taken_.clear();
    }

    bool poll(HostEvent& out) override {
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    void flush() override { handOver(); }

    size_t peerCount() const override { return peers_.size(); }

    void wait(double seconds) override {
        handOver();
        if (!events_.empty()) return;
        std::unique_lock lock(arrivedMutex_);
        arrivedReady_.wait_for(lock, std::chrono::duration<double>(seconds),
                               [this] { return !arrived_.empty(); });
    }

private:
    struct Command {
        enum class Kind : uint8_t { Send, Disconnect, Connect };
        Kind kind;
        PeerId peer;
        Payload* payload; // one use of it, until the I/O thread queues it
        ENetAddress address;
    };

    struct Worker {
        uint32_t index = 0;
        std::vector<ENetHost*> hosts;
        ENetHost* outgoing = nullptr; // made at the first connection out, and then one of `hosts`
        int wake = -1;
        std::atomic<uint32_t> nextSerial{0};
        std::thread thread;
        std::mutex mutex;
        std::vector<Command> inbox;                  // under `mutex`
        std::vector<Command> pending;                // the logic thread's, until handed over
        std::unordered_map<PeerId, ENetPeer*> peers; // the I/O thread's
        std::unordered_map<ENetHost*, SilenceWatch> silence;
    };

    // Ids tell their thread: thread t gives out t + 1, t + 1 + n, t + 1 + 2n, ...
    PeerId allocate(Worker& w) {
        auto n = static_cast<PeerId>(workers_.size());
        return 1 + w.index + n * w.nextSerial.fetch_add(1);
    }
    Worker& owner(PeerId id) { return *workers_[(id - 1) % workers_.size()]; }

    static void wake(Worker& w) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(w.wake, &one, sizeof one);
    }

    void handOver() {
        for (auto& w : workers_) {
            if (w->pending.empty()) continue;
            {
                std::lock_guard lock(w->mutex);
                if (w->inbox.empty())
                    w->inbox.swap(w->pending);
                else
                    w->inbox.insert(w->inbox.end(), w->pending.begin(), w->pending.end());
            }
            w->pending.clear();
            wake(*w);
        }
    }

    void run(Worker& w) {
        std::vector<pollfd> fds;
        std::vector<Command> commands;
        std::vector<HostEvent> out;
        auto watch = [&] {
            fds.clear();
            for (ENetHost* h : w.hosts)
                fds.push_back(pollfd{h->socket, POLLIN, 0});
            fds.push_back(pollfd{w.wake, POLLIN, 0});
        };
        auto take = [&](ENetEvent& ev) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT && !idOf(ev.peer)) {
                PeerId id = allocate(w);
                adopt(ev.peer, id);
                w.peers[id] = ev.peer;
            }
            HostEvent e;
            if (!translate(ev, e)) return;
            if (e.type == HostEvent::Type::Disconnected) w.peers.erase(e.peer);
            out.push_back(std::move(e));
        };
        auto lastService = std::chrono::steady_clock::now();
        while (!stopping_) {
            if (fds.size() != w.hosts.size() + 1) watch();
            std::this_thread::sleep_until(lastService + kGatherTime);
            ::poll(fds.data(), fds.size(), kIdleMilliseconds);
            lastService = std::chrono::steady_clock::now();
            if (fds.back().revents & POLLIN) {
                uint64_t count;
                [[maybe_unused]] ssize_t n = ::read(w.wake, &count, sizeof count);
            }
            // Round by round over the sockets, so that what came in reaches the logic, and its
            // answers go out, while a burst is still being read.
            bool more = true;
            for (int round = 0; more && round < kDrainRounds; ++round) {
                applyInbox(w, commands, out);
                more = false;
                for (ENetHost* h : w.hosts)
                    more = serviceRound(h, take) || more;
                publish(out);
            }
            for (ENetHost* h : w.hosts)
                w.silence[h].check(h, take);
            // A service sends what was queued before it; a flush walks every connection again,
            // so only for what the logic handed over since.
            if (applyInbox(w, commands, out))
                for (ENetHost* h : w.hosts)
                    enet_host_flush(h);
            publish(out);
        }
    }

    /// True when there was something to do.
    bool applyInbox(Worker& w, std::vector<Command>& commands, std::vector<HostEvent>& out) {
        {
            std::lock_guard lock(w.mutex);
            commands.swap(w.inbox);
        }
        for (Command& c : commands)
            apply(w, c, out);
        bool any = !commands.empty();
        commands.clear();
        return any;
    }

    void publish(std::vector<HostEvent>& out) {
        if (out.empty()) return;
        {
            std::lock_guard lock(arrivedMutex_);
            for (HostEvent& e : out)
                arrived_.push_back(std::move(e));
        }
        arrivedReady_.notify_one();
        out.clear();
    }

    static void apply(Worker& w, Command& c, std::vector<HostEvent>& out) {
        if (c.kind == Command::Kind::Connect) {
            if (!w.outgoing && (w.outgoing = openOutgoing(kOutgoingPeers))) w.hosts.push_back(w.outgoing);
            ENetPeer* peer = w.outgoing ? enet_host_connect(w.outgoing, &c.address, 2, 0) : nullptr;
            if (peer) {
                adopt(peer, c.peer);
                w.peers[c.peer] = peer;
                return;
            }
            HostEvent e;
            e.type = HostEvent::Type::Disconnected;
            e.peer = c.peer;
            e.timedOut = true;
            out.push_back(std::move(e));
            return;
        }
        auto it = w.peers.find(c.peer);
        if (c.kind == Command::Kind::Disconnect) {
            if (it != w.peers.end()) enet_peer_disconnect_later(it->second, kGraceful);
            return;
        }
        ENetPacket* packet = it != w.peers.end() ? c.payload->packet() : nullptr;
        if (packet)
            queue(it->second, packet); // which lets go of the payload if the peer refuses it
        else
            c.payload->release();
        c.payload = nullptr;
    }

    std::vector<std::unique_ptr<Worker>> workers_;
    std::atomic<bool> stopping_{false};
    std::mutex arrivedMutex_;
    std::condition_variable arrivedReady_;
    std::vector<HostEvent> arrived_; // under `arrivedMutex_`
    // The logic thread's alone.
    std::vector<HostEvent> taken_;
    std::deque<HostEvent> events_;
    std::unordered_set<PeerId> peers_;
    std::vector<PeerId> known_; // sendEach's receivers that are connected
};

} // namespace

std::unique_ptr<BoundHost> threadedHost(std::vector<ENetHost*> hosts, int threads) {
    threads = std::clamp(threads, 1, static_cast<int>(hosts.size()));
    return std::make_unique<ThreadedHost>(std::move(hosts), threads);
}

} // namespace qf::net::enet
