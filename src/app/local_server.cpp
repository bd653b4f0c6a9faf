#include "app/local_server.hpp"

#include "engine/base/clock.hpp"
#include "server/service_server.hpp"
#include "services/transport/host.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qf {
namespace {

// Few players share one machine; the rest of what a socket could hold is never needed here.
constexpr size_t kMaxPlayers = 64;
constexpr double kPumpWait = 0.005;
// At exit, how long the players still connected get to hear that the server is stopping.
constexpr double kGoodbyeSeconds = 0.5;

// The room host shares its port with others (so that one server can spread over several
// sockets), so binding it cannot tell two copies of the game apart. An abstract local socket
// named after the port can be bound once only, and goes when its process does, however it ends.
int claimPort(uint16_t port, int& failure) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        failure = errno;
        return -1;
    }
    const std::string name = "quillfen-room-server:" + std::to_string(port);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // sun_path[0] = 0: abstract
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        failure = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::unique_ptr<LocalServer> LocalServer::start(const std::string& host, uint16_t port,
                                                const std::string& region, Outcome& outcome,
                                                std::string& error) {
    int failure = 0;
    std::unique_ptr<LocalServer> local(new LocalServer);
    local->claim_ = claimPort(port, failure);
    if (local->claim_ < 0) {
        const bool taken = failure == EADDRINUSE;
        outcome = taken ? Outcome::Taken : Outcome::Failed;
        error = taken ? "another game on this machine serves port " + std::to_string(port)
                      : "cannot claim port " + std::to_string(port) + ": " + std::strerror(failure);
        return nullptr;
    }
    net::EnetOptions options;
    options.maxPeers = kMaxPlayers + 8; // room to refuse the ones over the cap
    local->host_ = net::listenEnet(host, port, options, error);
    if (!local->host_) {
        outcome = Outcome::Failed;
        return nullptr;
    }
    local->port_ = net::enetPort(*local->host_);
    local->clock_ = std::make_unique<SystemClock>();
    // Rooms, chat and the voice relay, as a region's own server offers them.
    server::ServiceConfig config;
    config.rooms.region = region;
    config.rooms.maxPlayers = kMaxPlayers;
    local->server_ = std::make_unique<server::ServiceServer>(*local->host_, *local->clock_, config);
    local->thread_ = std::thread([raw = local.get()] { raw->serve(); });
    outcome = Outcome::Serving;
    return local;
}

LocalServer::~LocalServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    server_.reset();
    host_.reset();
    if (claim_ >= 0) ::close(claim_);
}

void LocalServer::serve() {
    while (!stop_.load(std::memory_order_relaxed)) {
        server_->pump();
        players_.store(server_->rooms().playerCount(), std::memory_order_relaxed);
        connections_.store(host_->peerCount(), std::memory_order_relaxed);
        host_->wait(kPumpWait);
    }
    server_->shutdown();
    const double until = clock_->now() + kGoodbyeSeconds;
    while (host_->peerCount() > 0 && clock_->now() < until) {
        server_->pump();
        host_->wait(kPumpWait);
    }
    players_.store(0, std::memory_order_relaxed);
    connections_.store(0, std::memory_order_relaxed);
}

} // namespace qf
