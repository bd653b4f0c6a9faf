#pragma once
// How a region's server runs until it is told to stop, the same for quillfen-server and for the
// server a game runs for the players of its machine.

#include "engine/base/clock.hpp"

#include <atomic>
#include <functional>

namespace qf::net {
class Host;
}

namespace qf::server {

class ServiceServer;

struct ServeTimes {
    /// Longest sleep between pumps while nothing comes.
    double pumpWait = 0.005;
    /// Once stopping, how long the players still connected get to hear it.
    double goodbyeSeconds = 1.0;
};

/// Pumps `server` (over `host`) until `stop` is set, then tells every player the server is
/// stopping and pumps on until they have all gone or the goodbye time is up. `afterPump` runs
/// after each pump, on the calling thread.
void serveUntil(ServiceServer& server, net::Host& host, const Clock& clock, const std::atomic<bool>& stop,
                const ServeTimes& times = {}, const std::function<void()>& afterPump = {});

} // namespace qf::server
