/*
 * Simulates datagram traffic between hosts in one process, with time that moves only when the
 * manual clock does. Sending works out an arrival time from both hosts' profiles and puts the
 * event in one queue shared by the network. Any host's `service` moves all arrivals that are due
 * into their destinations' own queues, which `poll` empties. Delays and losses draw from one
 * seeded generator, so repeating a run needs the same calls in the same order.
 */
#include "services/transport/sim_network.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <queue>
#include <unordered_map>

namespace qf::net {

bool LinkProfile::byName(std::string_view name, LinkProfile& out) {
    if (name == "perfect")
        out = perfect();
    else if (name == "wifi")
        out = wifi();
    else if (name == "bad")
        out = bad();
    else if (name == "terrible")
        out = terrible();
    else
        return false;
    return true;
}

namespace {
// One end's view of a connection: the other host's index in `State::hosts`, and the id by which
// that host knows it.
struct Link {
    int remote = -1;
    PeerId remotePeer = 0;
    double lastReliable = 0; // when the last reliable datagram on this direction arrives
    bool closed = false;
};

struct InFlight {
    double at = 0;
    uint64_t order = 0;
    int dest = -1;
    HostEvent event;
    // With `std::greater` the earliest arrival is on top, and equal times come out in the order
    // pushed. Reliable messages need this tie-break, since `reliable` often gives several the same
    // time.
    bool operator>(const InFlight& o) const { return at != o.at ? at > o.at : order > o.order; }
};
} // namespace

/// One simulated address and its connections.
class SimHost final : public Host {
public:
    SimHost(SimNetwork& net, int index, LinkProfile profile)
        : net_(net)
        , index_(index)
        , profile_(profile) {}
    ~SimHost() override;

    PeerId connect(std::string_view address, uint16_t port) override;
    bool send(PeerId peer, const uint8_t* data, size_t size, Delivery delivery) override;
    void disconnect(PeerId peer) override;
    void service() override;
    bool poll(HostEvent& out) override {
        if (events_.empty()) return false;
        out = std::move(events_.front());
        events_.pop_front();
        // The link lives until its end is polled. Until then `send` still finds it and accepts
        // data that goes nowhere; afterwards it returns false.
        if (out.type == HostEvent::Type::Disconnected) links_.erase(out.peer);
        return true;
    }
    void flush() override {}
    size_t peerCount() const override {
        size_t n = 0;
        for (const auto& [id, link] : links_)
            n += link.closed ? 0 : 1;
        return n;
    }

    SimNetwork& net_;
    int index_;
    LinkProfile profile_;
    double stallUntil_ = 0;
    bool dead_ = false;
    bool detached_ = false; // the network went first
    // Starts at 1 because 0 is what `connect` returns on failure.
    PeerId nextPeer_ = 1;
    std::map<PeerId, Link> links_;
    std::deque<HostEvent> events_;
};

struct SimNetwork::State {
    Random random;
    // Indexed by `SimHost::index_`. A destroyed host leaves null in its place, so the indices held
    // by links and queued items keep their meaning.
    std::vector<SimHost*> hosts;
    std::unordered_map<std::string, int> listeners;
    std::priority_queue<InFlight, std::vector<InFlight>, std::greater<>> queue;
    uint64_t order = 0;
    uint64_t delivered = 0, lost = 0;

    explicit State(uint64_t seed)
        : random(seed) {}

    // Delays add up, and a datagram must survive both links: wifi with bad gives 0.170 s and a
    // loss of 1 - 0.98 * 0.90 = 0.118.
    LinkProfile between(const SimHost& a, const SimHost& b) const {
        return {a.profile_.latency + b.profile_.latency, a.profile_.jitter + b.profile_.jitter,
                1 - (1 - a.profile_.loss) * (1 - b.profile_.loss)};
    }
    // A jitter of 0.25 and a draw of 0.75 add 0.125 s; the sum is never below zero. Without jitter
    // nothing is drawn, so changing a profile also shifts the later draws.
    double sample(const LinkProfile& p) {
        double j = p.jitter > 0 ? (random.value() * 2 - 1) * p.jitter : 0;
        return std::max(0.0, p.latency + j);
    }
    bool drop(const LinkProfile& p) { return p.loss > 0 && random.value() < p.loss; }

    void push(double at, int dest, HostEvent ev) { queue.push(InFlight{at, order++, dest, std::move(ev)}); }

    /// Schedules a reliable item from `from` over `link`: resent after each loss, never before
    /// the previous reliable item on the same direction.
    void reliable(double now, SimHost& from, Link& link, HostEvent ev) {
        SimHost* to = hosts[static_cast<size_t>(link.remote)];
        LinkProfile p = between(from, *to);
        double at = std::max(now, from.stallUntil_) + sample(p);
        // Each loss costs a round trip and 0.05 s more: 0.13 s between two wifi hosts. After 30
        // losses the item is delivered anyway.
        double rto = 2 * (p.latency + p.jitter) + 0.05;
        for (int tries = 0; tries < 30 && drop(p); ++tries) {
            at += rto;
            ++lost;
        }
        // Between two wifi hosts, an item sent at 1.00 and lost once arrives at 1.17. The next,
        // sent at 1.05, would arrive at 1.09 and is held until 1.17, behind the first by push
        // order.
        at = std::max(at, link.lastReliable);
        link.lastReliable = at;
        push(at, link.remote, std::move(ev));
    }

    /// Ends both directions of a connection; each side hears of it at its own time.
    void sever(SimHost& host, PeerId peer, double localAt, double remoteAt) {
        auto it = host.links_.find(peer);
        if (it == host.links_.end() || it->second.closed) return;
        Link& link = it->second;
        link.closed = true;
        if (SimHost* other = hosts[static_cast<size_t>(link.remote)]) {
            auto rit = other->links_.find(link.remotePeer);
            if (rit != other->links_.end() && !rit->second.closed) {
                rit->second.closed = true;
                HostEvent ev;
                ev.type = HostEvent::Type::Disconnected;
                ev.peer = link.remotePeer;
                ev.timedOut = true;
                push(remoteAt, link.remote, std::move(ev));
            }
        }
        if (localAt >= 0) {
            HostEvent ev;
            ev.type = HostEvent::Type::Disconnected;
            ev.peer = peer;
            ev.timedOut = true;
            push(localAt, host.index_, std::move(ev));
        }
    }

    void pump(double now) {
        while (!queue.empty() && queue.top().at <= now) {
            InFlight item = queue.top();
            queue.pop();
            SimHost* dest = hosts[static_cast<size_t>(item.dest)];
            if (!dest || dest->dead_) continue;
            // Arrivals during a stall move to its end. They are popped in order and renumbered, so
            // items due at 3.0 and 4.0 under a stall until 8.0 both arrive at 8.0, still in that
            // order.
            if (dest->stallUntil_ > item.at) {
                item.at = dest->stallUntil_;
                item.order = order++;
                queue.push(std::move(item));
                continue;
            }
            bool isEnd = item.event.type == HostEvent::Type::Disconnected;
            auto it = dest->links_.find(item.event.peer);
            if (it == dest->links_.end()) continue;
            // A closed link still lets its Disconnected through, as the service has yet to hear of
            // it.
            if (it->second.closed && !isEnd) continue;
            // Counts Connected and Disconnected events as well as data.
            ++delivered;
            dest->events_.push_back(std::move(item.event));
        }
    }
};

SimHost::~SimHost() {
    // The network is gone, so nothing behind `net_` may be touched.
    if (detached_) return;
    SimNetwork::State& s = *net_.state_;
    double now = net_.clock_.now();
    for (auto& [id, link] : links_)
        s.sever(*this, id, -1, now + kTimeout);
    s.hosts[static_cast<size_t>(index_)] = nullptr;
    // Frees the address for a new `listen`.
    for (auto it = s.listeners.begin(); it != s.listeners.end();)
        it = it->second == index_ ? s.listeners.erase(it) : std::next(it);
}

PeerId SimHost::connect(std::string_view address, uint16_t port) {
    SimNetwork::State& s = *net_.state_;
    double now = net_.clock_.now();
    if (dead_) return 0;
    PeerId local = nextPeer_++;
    auto it = s.listeners.find(std::string(address) + ":" + std::to_string(port));
    SimHost* server = it == s.listeners.end() ? nullptr : s.hosts[static_cast<size_t>(it->second)];
    if (!server || server->dead_) {
        // The closed link is only a placeholder: `pump` drops events for peers it cannot find, so
        // the timeout needs a record to reach the caller.
        links_[local] = Link{index_, local, 0, true};
        HostEvent ev;
        ev.type = HostEvent::Type::Disconnected;
        ev.peer = local;
        ev.timedOut = true;
        s.push(now + kTimeout, index_, std::move(ev));
        return local;
    }
    PeerId remote = server->nextPeer_++;
    // Both ends exist before anything travels. The references stay valid because `std::map` does
    // not move its elements.
    Link& mine = links_[local] = Link{server->index_, remote};
    Link& theirs = server->links_[remote] = Link{index_, local};
    HostEvent in;
    in.type = HostEvent::Type::Connected;
    in.peer = remote;
    s.reliable(now, *this, mine, std::move(in));
    HostEvent back;
    back.type = HostEvent::Type::Connected;
    back.peer = local;
    // The answer leaves when the request arrives, so two wifi hosts without loss connect at 0.04 s
    // on the server and 0.08 s on the client.
    s.reliable(mine.lastReliable, *server, theirs, std::move(back));
    return local;
}

bool SimHost::send(PeerId peer, const uint8_t* data, size_t size, Delivery delivery) {
    SimNetwork::State& s = *net_.state_;
    auto it = links_.find(peer);
    if (dead_ || it == links_.end()) return false;
    if (it->second.closed) return true;
    HostEvent ev;
    ev.type = HostEvent::Type::Received;
    ev.peer = it->second.remotePeer;
    ev.delivery = delivery;
    ev.data.assign(data, data + size);
    double now = net_.clock_.now();
    if (delivery == Delivery::Reliable) {
        s.reliable(now, *this, it->second, std::move(ev));
        return true;
    }
    SimHost* to = s.hosts[static_cast<size_t>(it->second.remote)];
    if (!to) return true;
    LinkProfile p = s.between(*this, *to);
    if (s.drop(p)) {
        ++s.lost;
        return true;
    }
    // Takes no account of `lastReliable`, so unreliable data may overtake or fall behind other
    // messages. From a stalled host it leaves when the stall ends.
    s.push(std::max(now, stallUntil_) + s.sample(p), it->second.remote, std::move(ev));
    return true;
}

void SimHost::disconnect(PeerId peer) {
    SimNetwork::State& s = *net_.state_;
    auto it = links_.find(peer);
    if (it == links_.end() || it->second.closed) return;
    Link& link = it->second;
    HostEvent ev;
    ev.type = HostEvent::Type::Disconnected;
    ev.peer = link.remotePeer;
    s.reliable(net_.clock_.now(), *this, link, std::move(ev));
    // The other side closes when the goodbye reaches it, after what was sent before it.
    link.closed = true;
    HostEvent local;
    local.type = HostEvent::Type::Disconnected;
    local.peer = peer;
    // This side hears at once and without `timedOut`, behind the events already waiting.
    events_.push_back(std::move(local));
}

void SimHost::service() {
    net_.state_->pump(net_.clock_.now());
}

SimNetwork::SimNetwork(ManualClock& clock, uint64_t seed)
    : clock_(clock)
    , state_(std::make_unique<State>(seed)) {}

SimNetwork::~SimNetwork() {
    // Hosts belong to the callers of `listen` and `open` and may outlive the network; this tells
    // their destructors to leave it alone.
    for (SimHost* h : state_->hosts)
        if (h) h->dead_ = h->detached_ = true;
}

std::unique_ptr<Host> SimNetwork::listen(std::string_view address, uint16_t port, LinkProfile profile) {
    std::string key = std::string(address) + ":" + std::to_string(port);
    if (state_->listeners.count(key)) return nullptr;
    // The index is the list's size before the host is added, so it must be taken before
    // `push_back`.
    auto host = std::make_unique<SimHost>(*this, static_cast<int>(state_->hosts.size()), profile);
    state_->hosts.push_back(host.get());
    state_->listeners[key] = host->index_;
    return host;
}

std::unique_ptr<Host> SimNetwork::open(LinkProfile profile) {
    auto host = std::make_unique<SimHost>(*this, static_cast<int>(state_->hosts.size()), profile);
    state_->hosts.push_back(host.get());
    return host;
}

// Acts on what is sent from now on, in both directions; items in flight keep their times. The host
// must come from a simulated network, as the cast is unchecked.
void SimNetwork::setProfile(Host& host, LinkProfile profile) {
    static_cast<SimHost&>(host).profile_ = profile;
}

void SimNetwork::stall(Host& h, double seconds) {
    auto& host = static_cast<SimHost&>(h);
    double now = clock_.now();
    // A shorter stall never cuts a longer one.
    host.stallUntil_ = std::max(host.stallUntil_, now + seconds);
    if (seconds <= Host::kTimeout) return;
    std::vector<PeerId> ids;
    for (auto& [id, link] : host.links_)
        ids.push_back(id);
    // For a stall of 8 s begun at 10, the peers give up at 15 and the host itself learns of it at
    // 18.
    for (PeerId id : ids)
        state_->sever(host, id, host.stallUntil_, now + Host::kTimeout);
}

void SimNetwork::kill(Host& h) {
    auto& host = static_cast<SimHost&>(h);
    double now = clock_.now();
    std::vector<PeerId> ids;
    for (auto& [id, link] : host.links_)
        ids.push_back(id);
    for (PeerId id : ids)
        state_->sever(host, id, -1, now + Host::kTimeout);
    // The host keeps its address until destroyed, so connecting there ends in a timeout.
    host.dead_ = true;
}

uint64_t SimNetwork::delivered() const {
    return state_->delivered;
}
uint64_t SimNetwork::lost() const {
    return state_->lost;
}

} // namespace qf::net
