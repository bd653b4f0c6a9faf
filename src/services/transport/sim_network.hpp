#pragma once
// A simulated network on a manual clock: seeded, with latency, jitter and loss per host, and
// stalls and deaths of one device. Loss delays reliable messages (as resends would) and drops
// the others. A test runs many devices and the server on it faster than real time.

#include "engine/base/clock.hpp"
#include "engine/base/random.hpp"
#include "services/transport/host.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qf::net {

/// The quality of one host's link, each way.
struct LinkProfile {
    double latency = 0; // seconds, one way
    double jitter = 0;  // seconds, plus or minus
    double loss = 0;    // 0..1

    static LinkProfile perfect() { return {}; }
    static LinkProfile wifi() { return {0.020, 0, 0.02}; }
    static LinkProfile bad() { return {0.150, 0, 0.10}; }
    static LinkProfile terrible() { return {0.500, 0.250, 0.25}; }
    /// "perfect", "wifi", "bad" or "terrible"; false for anything else.
    static bool byName(std::string_view name, LinkProfile& out);
};

class SimHost;

class SimNetwork {
public:
    SimNetwork(ManualClock& clock, uint64_t seed);
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    /// A host that accepts connections at ADDRESS:PORT (null when the address is taken).
    std::unique_ptr<Host> listen(std::string_view address, uint16_t port, LinkProfile profile = {});
    /// A client host.
    std::unique_ptr<Host> open(LinkProfile profile = {});

    void setProfile(Host& host, LinkProfile profile);
    /// The host neither sends nor receives for `seconds`; past the timeout its connections end.
    void stall(Host& host, double seconds);
    /// The host vanishes without a word: its peers notice by timeout.
    void kill(Host& host);

    ManualClock& clock() { return clock_; }
    /// Datagrams delivered and lost so far.
    uint64_t delivered() const;
    uint64_t lost() const;

    struct State;

private:
    friend class SimHost;
    ManualClock& clock_;
    std::unique_ptr<State> state_;
};

} // namespace qf::net
