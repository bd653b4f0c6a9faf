#pragma once
// The room server of one region: a state machine fed by a host's events. It trusts no client:
// it stamps every sender, checks who may do what, bounds everything and drops offenders with a
// reason while their room goes on. The same code runs over UDP and on the simulated network.

#include "engine/base/clock.hpp"
#include "services/protocol/message.hpp"
#include "services/transport/host.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qf::server {

struct ServerConfig {
    std::string region = "us";
    /// Players connected at most; more are refused as full.
    size_t maxPlayers = 4000;
    net::Limits limits;
    /// Per player, per second, with a burst of twice as much.
    double callsPerSecond = 60;
    double statesPerSecond = 80;
    double requestsPerSecond = 30;
    double bytesPerSecond = 256 * 1024;
    size_t keptCallsPerRoom = 512;
    size_t keptCallsPerPlayer = 128;
    size_t viewsPerPlayer = 64;
    size_t sceneViewsPerRoom = 1024;
    size_t roomPropertiesMax = 64;
    size_t playerPropertiesMax = 32;
    /// A connection that has not said hello by then is dropped.
    double helloTimeout = 10;
    double lobbyStatsInterval = 2;
    /// How far in the past a call's send time may claim to be.
    double maxCallAge = 30;
};

/// Counters for logs, tests and the benchmark.
struct ServerStats {
    uint64_t received = 0;
    uint64_t sent = 0;
    uint64_t dropped = 0;
    uint64_t refused = 0;
};

class RoomServer {
public:
    RoomServer(net::Host& host, const Clock& clock, ServerConfig config = {});
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    /// Services the host, handles every event it has, then the timers.
    void pump();
    /// Tells every player the server is stopping and lets the host send it.
    void shutdown();

    // The state machine itself (pump feeds these).
    void connected(net::PeerId peer);
    void received(net::PeerId peer, const uint8_t* data, size_t size, net::Delivery delivery);
    void disconnected(net::PeerId peer, bool timedOut);
    void tick();

    double now() const;
    size_t playerCount() const;
    size_t roomCount() const;
    const ServerStats& stats() const { return stats_; }
    /// Told when a connection enters a room (its serial, never 0, and the actor it got) and when
    /// it leaves one (0, 0), so that services beside the rooms follow who is where.
    std::function<void(net::PeerId, uint64_t room, uint32_t actor)> onMembership;
    const ServerConfig& config() const { return config_; }

    struct Session;
    struct Room;

private:
    void handle(Session& s, net::Message& m);
    void hello(Session& s, const net::Message& m);
    void createRoom(Session& s, const net::Message& m);
    void joinRoom(Session& s, const net::Message& m);
    void joinRandom(Session& s, const net::Message& m);
    void enter(Session& s, Room& room, bool created);
    void leave(Session& s, net::Cause cause);
    void call(Session& s, net::Message& m);
    void state(Session& s, net::Message& m);
    void spawn(Session& s, net::Message& m);
    void despawn(Session& s, const net::Message& m);
    void requestOwner(Session& s, const net::Message& m);
    void loadScene(Session& s, const net::Message& m);
    void setRoomProps(Session& s, const net::Message& m);
    void setPlayerProps(Session& s, const net::Message& m);
    void setRoomState(Session& s, const net::Message& m);

    void drop(Session& s, net::Cause cause, const std::string& reason);
    void refuse(Session& s, net::Cause cause, const std::string& reason);
    void failJoin(Session& s, net::Cause cause, uint32_t flags);
    void send(net::PeerId peer, const net::Message& m, net::Delivery d = net::Delivery::Reliable);
    void sendEncoded(net::PeerId peer, const std::vector<uint8_t>& bytes, net::Delivery d);
    /// To every member of `room` but `except` (0: none).
    void broadcast(Room& room, const net::Message& m, net::PeerId except = 0,
                   net::Delivery d = net::Delivery::Reliable);
    bool master(const Session& s) const;
    Room* roomOf(const Session& s);
    Session* member(Room& room, uint32_t actor);
    bool nicknameIn(const Room& room, const std::string& nickname) const;
    void sendLobbyStats(Session& s);

    net::Host& host_;
    const Clock& clock_;
    ServerConfig config_;
    double start_;
    double nextLobbyStats_ = 0;
    uint64_t roomSerial_ = 0;
    ServerStats stats_;
    std::unordered_map<net::PeerId, std::unique_ptr<Session>> sessions_;
    /// Sessions waiting for their hello, in order of connecting: (since, peer).
    std::deque<std::pair<double, net::PeerId>> greeting_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::vector<uint8_t> scratch_;
    std::vector<net::PeerId> receivers_;
    net::Message incoming_; // decoded into again for each message, keeping its buffers
};

} // namespace qf::server
