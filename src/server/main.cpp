// quillfen-server: serves one region's rooms, chat and voice over UDP on one port.
//   quillfen-server --listen 0.0.0.0 --port 5055 --max-players 4300 [--region us] [--hosts 2]
//                   [--io-threads 2]

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "server/port_claim.hpp"
#include "server/serve_loop.hpp"
#include "server/service_server.hpp"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::atomic<bool> stopping{false};

void onSignal(int) {
    stopping = true;
}

bool number(std::string_view text, long& out, long lo, long hi) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= lo && out <= hi;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "quillfen-server: %s\n"
                 "usage: quillfen-server --listen ADDR --port N --max-players N [--region CODE] [--hosts N]\n"
                 "       [--io-threads N]\n",
                 why);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string address = "0.0.0.0";
    long port = 5055, maxPlayers = 4000, hosts = 0, ioThreads = -1;
    qf::server::ServiceConfig services;
    qf::server::ServerConfig& config = services.rooms;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + std::string(arg)).c_str());
        std::string_view value = argv[++i];
        if (arg == "--listen")
            address = value;
        else if (arg == "--port") {
            if (!number(value, port, 0, 65535)) return usage("--port takes 0 to 65535");
        } else if (arg == "--max-players") {
            if (!number(value, maxPlayers, 1, 1000000)) return usage("--max-players takes a positive number");
        } else if (arg == "--hosts") {
            if (!number(value, hosts, 1, 64)) return usage("--hosts takes 1 to 64");
        } else if (arg == "--io-threads") {
            if (!number(value, ioThreads, 0, 64)) return usage("--io-threads takes 0 to 64");
        } else if (arg == "--region")
            config.region = value;
        else
            return usage(("unknown option " + std::string(arg)).c_str());
    }
    config.maxPlayers = static_cast<size_t>(maxPlayers);

    qf::net::EnetOptions options;
    options.maxPeers = static_cast<size_t>(maxPlayers) + 64; // room for refusing the ones over the cap
    // One socket holds 4,095 peers at most; share the port between enough of them.
    options.hosts = hosts > 0 ? static_cast<int>(hosts) : static_cast<int>(options.maxPeers / 3000 + 1);
    // The socket work, mostly system calls, goes to threads of its own (a socket each unless told
    // otherwise), so that it neither delays the rules nor waits for them; 0 keeps it all on one.
    options.ioThreads = ioThreads >= 0 ? static_cast<int>(ioThreads) : options.hosts;
    // Claimed before binding: the sockets share the port, so a second server would bind it too.
    std::string error;
    qf::server::PortClaim::Result claimed = qf::server::PortClaim::Result::Held;
    qf::server::PortClaim claim;
    if (port != 0) {
        claim = qf::server::PortClaim::claim(static_cast<uint16_t>(port), claimed, error);
        if (!claim.held()) {
            std::fprintf(stderr, "quillfen-server: %s\n", error.c_str());
            return 1;
        }
    }
    auto host = qf::net::listenEnet(address, static_cast<uint16_t>(port), options, error);
    if (!host) {
        std::fprintf(stderr, "quillfen-server: %s\n", error.c_str());
        return 1;
    }
    const uint16_t bound = qf::net::enetPort(*host);
    // A port the kernel chose was free; claimed now, so that no later server shares it.
    if (port == 0) claim = qf::server::PortClaim::claim(bound, claimed, error);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    qf::SystemClock clock;
    qf::server::ServiceServer server(*host, clock, services);
    std::printf("quillfen-server ready: region %s on %s:%u, up to %ld players\n", config.region.c_str(),
                address.c_str(), bound, maxPlayers);
    std::fflush(stdout);

    qf::server::serveUntil(server, *host, clock, stopping);
    qf::log::info("stopped after telling {} players", server.rooms().playerCount());
    return 0;
}
