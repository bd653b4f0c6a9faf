#pragma once
// A UDP relay on loopback that loses, delays and reorders datagrams both ways between clients
// and one server port. Each client gets its own socket toward the server, so the server sees
// them apart. Stepped by the test, no thread; seeded, though real time decides what is due.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qf::test {

struct ProxyConditions {
    double loss = 0.05;      // each way
    double minDelay = 0.002; // seconds
    double maxDelay = 0.015;
};

class LossyUdpProxy {
public:
    /// Listens on 127.0.0.1 on a port the system picks; forwards to 127.0.0.1:`serverPort`.
    LossyUdpProxy(uint16_t serverPort, ProxyConditions conditions, uint64_t seed);
    ~LossyUdpProxy();
    LossyUdpProxy(const LossyUdpProxy&) = delete;
    LossyUdpProxy& operator=(const LossyUdpProxy&) = delete;

    /// Empty when the sockets were made; else why not.
    const std::string& error() const { return error_; }
    uint16_t port() const { return port_; }
    /// Moves what arrived and sends what is due; `now` is any steadily rising time in seconds.
    void pump(double now);

    uint64_t forwarded() const { return forwarded_; }
    uint64_t lost() const { return lost_; }

private:
    struct Client;
    struct Pending {
        int socket = -1;
        uint32_t toAddress = 0; // network order
        uint16_t toPort = 0;    // network order
        std::vector<uint8_t> bytes;
    };
    void schedule(double now, int socket, uint32_t address, uint16_t port, const uint8_t* data, size_t size);

    ProxyConditions conditions_;
    std::mt19937_64 random_;
    int listener_ = -1;
    uint16_t port_ = 0;
    uint16_t serverPort_ = 0;
    std::map<uint64_t, std::unique_ptr<Client>> clients_; // by the client's address and port
    std::multimap<double, Pending> due_;
    uint64_t forwarded_ = 0;
    uint64_t lost_ = 0;
    std::string error_;
};

} // namespace qf::test
