#pragma once
// The region's server run inside the game, on loopback, for when no server answers: the first
// copy of the game on a machine hosts and the others on it find it. It serves on a thread of its
// own so that the game's frames never wait on it.

#include "server/port_claim.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace qf {

namespace net {
class Host;
}
namespace server {
class ServiceServer;
}
class SystemClock;

class LocalServer {
public:
    enum class Outcome {
        Serving,
        /// Another copy of the game, or a server, on this machine holds the port: connect to it
        /// instead.
        Taken,
        Failed,
    };

    /// Claims `port` for this machine, binds it on the loopback address `host` and starts serving
    /// `region`. None unless the outcome is Serving; `error` says why.
    static std::unique_ptr<LocalServer> start(const std::string& host, uint16_t port,
                                              const std::string& region, Outcome& outcome,
                                              std::string& error);

    /// Tells the players the server is stopping, lets that reach them (briefly), and joins the
    /// thread.
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    uint16_t port() const { return port_; }
    /// Players connected, as of the server thread's last pump.
    size_t playerCount() const { return players_.load(std::memory_order_relaxed); }
    /// Connections open, players or not, as of the last pump: a connection that went quiet
    /// without a goodbye stays open until it times out.
    size_t connectionCount() const { return connections_.load(std::memory_order_relaxed); }

private:
    LocalServer() = default;
    void serve();

    server::PortClaim claim_;
    uint16_t port_ = 0;
    std::unique_ptr<SystemClock> clock_;
    std::unique_ptr<net::Host> host_;
    std::unique_ptr<server::ServiceServer> server_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> players_{0};
    std::atomic<size_t> connections_{0};
    std::thread thread_;
};

} // namespace qf
