/*
 * Both loops share one pump round that ends in a host wait, so a raised stop flag is noticed only
 * between rounds.
 */
#include "server/serve_loop.hpp"

#include "server/service_server.hpp"
#include "services/transport/host.hpp"

namespace qf::server {

void serveUntil(ServiceServer& server, net::Host& host, const Clock& clock, const std::atomic<bool>& stop,
                const ServeTimes& times, const std::function<void()>& afterPump) {
    auto pump = [&] {
        server.pump();
        if (afterPump) afterPump();
        host.wait(times.pumpWait);
    };
    while (!stop.load(std::memory_order_relaxed))
        pump();
    server.shutdown();
    // The goodbye time starts once shutdown has returned.
    const double until = clock.now() + times.goodbyeSeconds;
    while (host.peerCount() > 0 && clock.now() < until)
        pump();
}

} // namespace qf::server
