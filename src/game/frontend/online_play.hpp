#pragma once
// How the menu gets a room client when it goes online: whoever owns the device's transport (the
// game's own start-up) opens one, finds the region's server and connects it. A device that has
// its client already (a test's) leaves this empty, and the menu connects that client itself.

#include <functional>
#include <string>

namespace qf {

class RoomClient;

struct OnlinePlay {
    /// Connects to the region's server; the client reports how that went through its events.
    /// None when it cannot even start (the reason is logged).
    std::function<RoomClient*(const std::string& region)> connect;
};

} // namespace qf
