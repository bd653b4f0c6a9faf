#pragma once
// The command line of quillfen-playtest.

#include "services/transport/sim_network.hpp"

#include <cstdint>
#include <string>

namespace qf::playtest {

struct Options {
    int players = 1;
    uint64_t seed = 1;
    int enemy = 0;
    int variant = 0;
    std::string network = "perfect";
    net::LinkProfile link;
    bool leaver = false;
    bool udp = false;
    std::string shots; // a folder for pictures; none draws nothing
};

/// False with a message naming the bad argument; `help` is set for --help.
bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error, bool& help);

/// The one line of usage, for errors and --help.
const char* usageLine();

} // namespace qf::playtest
