/*
 * Splits the connections of one base host into three lanes, each shown to its service as a `Host`
 * of its own. Calls on a lane go to the owner with the lane's number, where a per-connection
 * record says which lanes are open, and then on to the base host. In the other direction `pump`
 * drains the base host, sorts datagrams by their first byte and queues events per lane for `poll`.
 * A connection's record stays until the base host reports its end, even after this end has begun
 * closing it.
 */
#include "services/transport/service_lanes.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"

namespace qf::net {

// Lane bytes 1 (chat) and 2 (voice) lie below the array headers, so the ranges cannot clash: 0x93
// & 0xf0 is 0x90 and goes to rooms, 0x01 to chat. The control byte 0 gives false here, so control
// datagrams must be recognised before this is asked.
bool laneOf(const uint8_t* data, size_t size, Lane& out) {
    if (size == 0) return false;
    uint8_t first = data[0];
    // What a room message can start with: a fixarray, array 16 or array 32.
    if ((first & 0xf0) == 0x90 || first == 0xdc || first == 0xdd) {
        out = Lane::Rooms;
        return true;
    }
    if (first == laneByte(Lane::Chat) || first == laneByte(Lane::Voice)) {
        out = static_cast<Lane>(first);
        return true;
    }
    return false;
}

/// What one service sees of the shared connections.
class ServiceLanes::LaneHost final : public Host {
public:
    LaneHost(ServiceLanes& owner, Lane lane)
        : owner_(owner)
        , lane_(lane) {}

    PeerId connect(std::string_view address, uint16_t port) override {
        return owner_.connect(lane_, address, port);
    }
    bool send(PeerId peer, const uint8_t* data, size_t size, Delivery delivery) override {
        return owner_.send(lane_, peer, data, size, delivery);
    }
    size_t sendEach(std::span<const PeerId> peers, const uint8_t* data, size_t size,
                    Delivery delivery) override {
        return owner_.sendEach(lane_, peers, data, size, delivery);
    }
    void disconnect(PeerId peer) override { owner_.close(lane_, peer); }
    // Pumps for all lanes, so one lane's service also fills the queues of the others.
    void service() override { owner_.pump(); }
    bool poll(HostEvent& out) override {
        if (events.empty()) return false;
        out = std::move(events.front());
        events.pop_front();
        return true;
    }
    void flush() override { owner_.base_.flush(); }
    void wait(double seconds) override { owner_.base_.wait(seconds); }
    size_t peerCount() const override { return owner_.openCount(lane_); }

    // Filled by `deliver`; waits here until this lane's own service polls.
    std::deque<HostEvent> events;

private:
    ServiceLanes& owner_;
    Lane lane_;
};

ServiceLanes::ServiceLanes(Host& base, const Clock* clock, LaneSettings settings)
    : base_(base)
    , clock_(clock)
    , settings_(settings) {
    // The index is the lane's enum value, which the lookups in `lane` and `deliver` rely on.
    for (size_t i = 0; i < kLaneCount; ++i)
        lanes_[i] = std::make_unique<LaneHost>(*this, static_cast<Lane>(i));
}

// Defined here because destroying the `unique_ptr`s needs the complete `LaneHost`.
ServiceLanes::~ServiceLanes() = default;

Host& ServiceLanes::lane(Lane lane) {
    return *lanes_[static_cast<size_t>(lane)];
}

// A lane counts from the moment it asked for the connection, so one whose handshake is still
// running is included.
size_t ServiceLanes::openCount(Lane lane) const {
    size_t n = 0;
    for (const auto& [peer, c] : connections_)
        n += c.lanes[static_cast<size_t>(lane)] == Open::Open ? 1 : 0;
    return n;
}

void ServiceLanes::deliver(Lane lane, HostEvent event) {
    lanes_[static_cast<size_t>(lane)]->events.push_back(std::move(event));
}

// Queues Connected before the caller delivers any data, so a service meets the peer before its
// first message.
void ServiceLanes::opened(Lane lane, PeerId peer, Connection& c) {
    c.lanes[static_cast<size_t>(lane)] = Open::Open;
    HostEvent e;
    e.type = HostEvent::Type::Connected;
    e.peer = peer;
    deliver(lane, std::move(e));
}

PeerId ServiceLanes::reusable(Lane lane, std::string_view address, uint16_t port) {
    // A connection to the same place that this lane has not used yet, the room's first.
    PeerId best = 0;
    for (auto& [peer, c] : connections_) {
        // An empty address marks a connection that came in, which is never reused for connecting
        // out.
        if (c.ending || c.address.empty() || c.address != address || c.port != port) continue;
        // A lane that was closed on a connection is not reopened there; connecting again takes
        // another one.
        if (c.lanes[static_cast<size_t>(lane)] != Open::Unseen) continue;
        if (!best || c.lanes[static_cast<size_t>(Lane::Rooms)] == Open::Open) best = peer;
    }
    return best;
}

PeerId ServiceLanes::attach(Lane lane, std::string_view address, uint16_t port) {
    PeerId peer = reusable(lane, address, port);
    if (!peer) return 0;
    Connection& c = connections_.at(peer);
    // When the handshake is already done no further Connected will come from the base host, so the
    // lane gets its own now.
    if (c.up)
        opened(lane, peer, c);
    else
        c.lanes[static_cast<size_t>(lane)] = Open::Open; // Connected reaches it with the others'
    return peer;
}

PeerId ServiceLanes::connect(Lane lane, std::string_view address, uint16_t port) {
    if (PeerId peer = attach(lane, address, port)) return peer;
    PeerId peer = base_.connect(address, port);
    if (!peer) return 0;
    // Recording the address before the base host reports Connected is what lets `pump` tell this
    // connection from one that came in.
    Connection& c = connections_[peer];
    c.address = std::string(address);
    c.port = port;
    c.since = clock_ ? clock_->now() : 0;
    c.lanes[static_cast<size_t>(lane)] = Open::Open;
    return peer;
}

// False until the handshake is done, and for a lane that either end has closed on this connection.
bool ServiceLanes::sendable(Lane lane, PeerId peer) {
    auto it = connections_.find(peer);
    if (it == connections_.end()) return false;
    Connection& c = it->second;
    Open& state = c.lanes[static_cast<size_t>(lane)];
    if (!c.up || c.ending) return false;
    // Sending opens a lane on a connection that came in: a listener hears voice without speaking.
    if (state == Open::Unseen && c.address.empty()) opened(lane, peer, c);
    return state == Open::Open;
}

// For chat and voice the result points into `scratch_` and holds only until the next such call, so
// it must be sent first. Chat bytes {7, 8} become {1, 7, 8}.
std::span<const uint8_t> ServiceLanes::framed(Lane lane, const uint8_t* data, size_t size) {
    if (lane == Lane::Rooms) return {data, size};
    scratch_.assign(1, laneByte(lane));
    scratch_.insert(scratch_.end(), data, data + size);
    return scratch_;
}

bool ServiceLanes::send(Lane lane, PeerId peer, const uint8_t* data, size_t size, Delivery delivery) {
    if (!sendable(lane, peer)) return false;
    std::span<const uint8_t> bytes = framed(lane, data, size);
    return base_.send(peer, bytes.data(), bytes.size(), delivery);
}

size_t ServiceLanes::sendEach(Lane lane, std::span<const PeerId> peers, const uint8_t* data, size_t size,
                              Delivery delivery) {
    // Filters first and frames once, so that the base host gets a single buffer for all receivers.
    receivers_.clear();
    for (PeerId peer : peers)
        if (sendable(lane, peer)) receivers_.push_back(peer);
    if (receivers_.empty()) return 0;
    std::span<const uint8_t> bytes = framed(lane, data, size);
    return base_.sendEach(receivers_, bytes.data(), bytes.size(), delivery);
}

// A lane not used yet can be closed too: that bars it for the rest of the connection, but queues
// no Disconnected since the service never saw the peer.
void ServiceLanes::close(Lane lane, PeerId peer) {
    auto it = connections_.find(peer);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    Open& state = c.lanes[static_cast<size_t>(lane)];
    if (state == Open::ClosedHere || state == Open::ClosedThere) return;
    bool wasOpen = state == Open::Open;
    state = Open::ClosedHere;
    if (c.up && !c.ending) {
        // Reliable, so it follows the lane's last reliable message.
        uint8_t control[2] = {kControlByte, laneByte(lane)};
        base_.send(peer, control, sizeof control, Delivery::Reliable);
    }
    if (wasOpen) {
        HostEvent e;
        e.type = HostEvent::Type::Disconnected;
        e.peer = peer;
        deliver(lane, std::move(e));
    }
    endIfUnused(peer, c);
}

// Only open lanes hold a connection; unseen ones do not. `ending` keeps the base host from being
// told twice.
void ServiceLanes::endIfUnused(PeerId peer, Connection& c) {
    if (c.ending) return;
    for (Open state : c.lanes)
        if (state == Open::Open) return;
    c.ending = true;
    base_.disconnect(peer);
}

// Lane states are left alone, so each lane still open gets its Disconnected when the base host
// reports the end.
void ServiceLanes::endAll() {
    for (auto& [peer, c] : connections_)
        if (!c.ending) {
            c.ending = true;
            base_.disconnect(peer);
        }
}

// Reached also by a control datagram with an unknown lane: {0, 3} fails the `< kLaneCount` test,
// and then `laneOf` refuses the 0.
void ServiceLanes::stray(PeerId peer, Connection& c) {
    ++strays_;
    log::info("ending connection {}: a datagram for no service", peer);
    if (!c.ending) {
        c.ending = true;
        base_.disconnect(peer);
    }
}

void ServiceLanes::pump() {
    base_.service();
    HostEvent ev;
    while (base_.poll(ev)) {
        switch (ev.type) {
        case HostEvent::Type::Connected: {
            // `connect` has already made a record for an outgoing connection, so a fresh one means
            // that the other side connected in.
            auto [it, fresh] = connections_.try_emplace(ev.peer);
            Connection& c = it->second;
            c.up = true;
            if (fresh) {
                c.since = clock_ ? clock_->now() : 0;
                if (c.address.empty()) unclaimed_.emplace_back(c.since, ev.peer);
            }
            // Tells the lanes that asked before the handshake was done. A fresh connection has
            // none open, so no service hears of it until a lane is used.
            for (size_t i = 0; i < kLaneCount; ++i)
                if (c.lanes[i] == Open::Open) {
                    HostEvent e;
                    e.type = HostEvent::Type::Connected;
                    e.peer = ev.peer;
                    deliver(static_cast<Lane>(i), std::move(e));
                }
            break;
        }
        case HostEvent::Type::Disconnected: {
            auto it = connections_.find(ev.peer);
            if (it == connections_.end()) break;
            // Lanes closed earlier already had their Disconnected and are skipped.
            for (size_t i = 0; i < kLaneCount; ++i)
                if (it->second.lanes[i] == Open::Open) {
                    HostEvent e;
                    e.type = HostEvent::Type::Disconnected;
                    e.peer = ev.peer;
                    e.timedOut = ev.timedOut;
                    deliver(static_cast<Lane>(i), std::move(e));
                }
            connections_.erase(it);
            break;
        }
        case HostEvent::Type::Received: {
            auto it = connections_.find(ev.peer);
            if (it == connections_.end() || it->second.ending) break;
            Connection& c = it->second;
            const std::vector<uint8_t>& d = ev.data;
            if (d.size() == 2 && d[0] == kControlByte && d[1] < kLaneCount) {
                Open& state = c.lanes[d[1]];
                // When both ends close a lane at once, the other's notice finds it closed here and
                // changes nothing.
                if (state != Open::Open) break;
                state = Open::ClosedThere;
                HostEvent e;
                e.type = HostEvent::Type::Disconnected;
                e.peer = ev.peer;
                deliver(static_cast<Lane>(d[1]), std::move(e));
                endIfUnused(ev.peer, c);
                break;
            }
            Lane lane;
            if (!laneOf(d.data(), d.size(), lane)) {
                stray(ev.peer, c);
                break;
            }
            Open& state = c.lanes[static_cast<size_t>(lane)];
            // A connection that came in opens lanes by using them; one we made hears only the
            // lanes that asked for it.
            if (state == Open::Unseen && c.address.empty()) opened(lane, ev.peer, c);
            if (state != Open::Open) break;
            // The service sees only its own bytes: {1, 7, 8} arrives as {7, 8}. A room's first
            // byte is part of its message and stays.
            if (lane != Lane::Rooms) ev.data.erase(ev.data.begin());
            deliver(lane, std::move(ev));
            ev = HostEvent();
            break;
        }
        }
    }
    if (!clock_ || settings_.claimTimeout <= 0) {
        // Nothing would take entries out without a timeout, so the list is emptied here.
        unclaimed_.clear();
        return;
    }
    // Oldest first, so that a pump looks only at the connections whose time is up.
    double now = clock_->now();
    // With a timeout of 10, a connection that came in at 3.0 is looked at from 13.0 on.
    while (!unclaimed_.empty() && now - unclaimed_.front().first >= settings_.claimTimeout) {
        auto [since, peer] = unclaimed_.front();
        unclaimed_.pop_front();
        auto it = connections_.find(peer);
        if (it == connections_.end()) continue;
        Connection& c = it->second;
        // A different `since` means the peer id now belongs to a later connection, which has its
        // own entry.
        if (c.ending || c.since != since) continue;
        bool claimed = false;
        // A closed lane counts as claimed as well.
        for (Open state : c.lanes)
            claimed = claimed || state != Open::Unseen;
        if (claimed) continue;
        log::info("ending connection {}: it opened no service in time", peer);
        c.ending = true;
        base_.disconnect(peer);
    }
}

} // namespace qf::net
