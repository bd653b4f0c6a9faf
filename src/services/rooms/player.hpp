#pragma once
// A player of the room as this device knows them.

#include "services/protocol/message.hpp"

#include <string>

namespace qf {

struct Player {
    uint32_t actor = 0;
    std::string nickname;
    net::Properties props;
    bool isLocal = false;
    bool isMaster = false;
};

/// What a remote call's receiver learns about the message.
struct CallInfo {
    Player sender;
    /// The sender's synchronised network time when it sent the call.
    double sentServerTime = 0;
};

} // namespace qf
