#include "app/local_server.hpp"

#include "engine/base/clock.hpp"
#include "server/serve_loop.hpp"
#include "server/service_server.hpp"
#include "services/transport/host.hpp"

namespace qf {
namespace {

// Few players share one machine; the rest of what a socket could hold is never needed here.
constexpr size_t kMaxPlayers = 64;
// At exit, how long the players still connected get to hear that the server is stopping.
constexpr double kGoodbyeSeconds = 0.5;

} // namespace

std::unique_ptr<LocalServer> LocalServer::start(const std::string& host, uint16_t port,
                                                const std::string& region, Outcome& outcome,
                                                std::string& error) {
    std::unique_ptr<LocalServer> local(new LocalServer);
    server::PortClaim::Result claimed = server::PortClaim::Result::Failed;
    local->claim_ = server::PortClaim::claim(port, claimed, error);
    if (!local->claim_.held()) {
        outcome = claimed == server::PortClaim::Result::Taken ? Outcome::Taken : Outcome::Failed;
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
}

void LocalServer::serve() {
    server::serveUntil(*server_, *host_, *clock_, stop_, {.goodbyeSeconds = kGoodbyeSeconds}, [this] {
        players_.store(server_->rooms().playerCount(), std::memory_order_relaxed);
        connections_.store(host_->peerCount(), std::memory_order_relaxed);
    });
    players_.store(0, std::memory_order_relaxed);
    connections_.store(0, std::memory_order_relaxed);
}

} // namespace qf
