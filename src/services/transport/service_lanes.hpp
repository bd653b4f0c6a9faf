#pragma once
// Rooms, chat and voice over the connections of one host, and so over one UDP port. Each
// service sees its own `Host` (a lane) on the same connections.
//
// A room datagram goes as it is: it always starts with a MessagePack array header. Chat and
// voice datagrams start with a lane byte instead, and a two-byte control datagram [0, lane]
// tells the other end that this end has closed that lane. A lane opens on a connection when it
// connects, sends or first hears something there, and closes on its own: a chat offender loses
// the chat and keeps the room. The connection itself ends when no lane holds it any more.

#include "services/transport/host.hpp"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

namespace qf {
class Clock;
}

namespace qf::net {

enum class Lane : uint8_t { Rooms, Chat, Voice };
constexpr size_t kLaneCount = 3;
/// The first byte of a chat or voice datagram (rooms have none); 0 is the control byte.
constexpr uint8_t kControlByte = 0;
constexpr uint8_t laneByte(Lane lane) {
    return static_cast<uint8_t>(lane);
}

/// Which lane a datagram belongs to, judged by its first byte; false for none.
bool laneOf(const uint8_t* data, size_t size, Lane& out);

struct LaneSettings {
    /// An accepted connection that opens no lane in this time is ended (0: never).
    double claimTimeout = 10;
};

class ServiceLanes {
public:
    /// `clock` may be null when nothing connects in (no claim timeout then).
    ServiceLanes(Host& base, const Clock* clock = nullptr, LaneSettings settings = {});
    ~ServiceLanes();
    ServiceLanes(const ServiceLanes&) = delete;
    ServiceLanes& operator=(const ServiceLanes&) = delete;

    Host& lane(Lane lane);
    Host& base() { return base_; }
    /// Services the base host and sorts what it reported into the lanes (each lane's service()
    /// does this too).
    void pump();
    /// Opens `lane` on a connection to ADDRESS:PORT that another lane made (the room's first);
    /// 0 when there is none. Unlike the lane's connect(), it never makes a new connection.
    PeerId attach(Lane lane, std::string_view address, uint16_t port);
    /// Ends every connection, after what was already sent on it.
    void endAll();
    /// Datagrams that belonged to no lane; their connections were ended.
    uint64_t strays() const { return strays_; }

    class LaneHost;

private:
    enum class Open : uint8_t { Unseen, Open, ClosedHere, ClosedThere };
    struct Connection {
        std::string address; // where we connected to; empty when it connected in
        uint16_t port = 0;
        bool up = false;     // the handshake is done
        bool ending = false; // the base connection is being closed
        double since = 0;
        std::array<Open, kLaneCount> lanes{};
    };

    friend class LaneHost;
    PeerId reusable(Lane lane, std::string_view address, uint16_t port);
    PeerId connect(Lane lane, std::string_view address, uint16_t port);
    bool send(Lane lane, PeerId peer, const uint8_t* data, size_t size, Delivery delivery);
    size_t sendEach(Lane lane, std::span<const PeerId> peers, const uint8_t* data, size_t size,
                    Delivery delivery);
    /// Whether `lane` may send on `peer` now, opening it on a connection that came in.
    bool sendable(Lane lane, PeerId peer);
    /// `data` with the lane's first byte, in `scratch_` (rooms have none: `data` itself).
    std::span<const uint8_t> framed(Lane lane, const uint8_t* data, size_t size);
    void close(Lane lane, PeerId peer);
    void deliver(Lane lane, HostEvent event);
    void opened(Lane lane, PeerId peer, Connection& c);
    void endIfUnused(PeerId peer, Connection& c);
    void stray(PeerId peer, Connection& c);
    size_t openCount(Lane lane) const;

    Host& base_;
    const Clock* clock_;
    LaneSettings settings_;
    std::unordered_map<PeerId, Connection> connections_;
    /// Connections that came in, in order of arriving, until their time to open a lane is up:
    /// (since, peer).
    std::deque<std::pair<double, PeerId>> unclaimed_;
    std::array<std::unique_ptr<LaneHost>, kLaneCount> lanes_;
    std::vector<uint8_t> scratch_;
    std::vector<PeerId> receivers_;
    uint64_t strays_ = 0;
};

} // namespace qf::net
