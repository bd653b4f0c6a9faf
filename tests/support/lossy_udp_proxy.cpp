/*
 * Passes UDP datagrams between test clients and a server, dropping some and holding the rest for a
 * random time. pump first drains the listener and every upstream socket into a queue ordered by
 * due time, then sends what has come due. The owner of a reply is known from the socket it arrives
 * on. Nothing moves between calls to pump.
 */
#include "support/lossy_udp_proxy.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qf::test {
namespace {

// Returns -1 and fills error on failure. The socket has to be non-blocking, because pump reads
// until a read fails.
int openSocket(std::string& error) {
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    any.sin_port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        error = std::string("bind: ") + std::strerror(errno);
        ::close(s);
        return -1;
    }
    return s;
}

} // namespace

struct LossyUdpProxy::Client {
    int upstream = -1; // our socket toward the server for this client
    uint32_t address = 0;
    uint16_t port = 0;
    ~Client() {
        if (upstream >= 0) ::close(upstream);
    }
};

LossyUdpProxy::LossyUdpProxy(uint16_t serverPort, ProxyConditions conditions, uint64_t seed)
    : conditions_(conditions)
    , random_(seed)
    , serverPort_(serverPort) {
    listener_ = openSocket(error_);
    if (listener_ < 0) return;
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
}

LossyUdpProxy::~LossyUdpProxy() {
    clients_.clear();
    if (listener_ >= 0) ::close(listener_);
}

void LossyUdpProxy::schedule(double now, int socket, uint32_t address, uint16_t port, const uint8_t* data,
                             size_t size) {
    std::uniform_real_distribution<double> unit(0, 1);
    // unit yields values from 0 up to but not including 1, so a loss of 0 drops nothing and 1
    // drops everything.
    if (unit(random_) < conditions_.loss) {
        ++lost_;
        return;
    }
    // Each datagram draws its own delay, so a later one can overtake an earlier one. With 0.002 to
    // 0.015 seconds, a draw of 0.5 gives 0.0085.
    double delay = conditions_.minDelay + unit(random_) * (conditions_.maxDelay - conditions_.minDelay);
    due_.emplace(now + delay, Pending{socket, address, port, std::vector<uint8_t>(data, data + size)});
}

void LossyUdpProxy::pump(double now) {
    if (listener_ < 0) return;
    uint8_t buffer[65536];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(listener_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // An empty datagram reads as 0 and is passed on; only a negative result, such as when
        // nothing is waiting, ends the loop.
        if (n < 0) break;
        // The 32-bit address sits above the 16 bits of the port, so different clients never share
        // a key.
        uint64_t key = uint64_t(from.sin_addr.s_addr) << 16 | from.sin_port;
        auto& client = clients_[key];
        if (!client) {
            client = std::make_unique<Client>();
            std::string error;
            client->upstream = openSocket(error);
            client->address = from.sin_addr.s_addr;
            client->port = from.sin_port;
        }
        if (client->upstream >= 0)
            schedule(now, client->upstream, htonl(INADDR_LOOPBACK), htons(serverPort_), buffer, size_t(n));
    }
    for (auto& [key, client] : clients_) {
        if (client->upstream < 0) continue;
        for (;;) {
            ssize_t n = ::recv(client->upstream, buffer, sizeof buffer, 0);
            if (n < 0) break;
            schedule(now, listener_, client->address, client->port, buffer, size_t(n));
        }
    }
    // Queued entries hold bare descriptors, which stay valid because client sockets are closed
    // only when the proxy is destroyed.
    while (!due_.empty() && due_.begin()->first <= now) {
        Pending& p = due_.begin()->second;
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = p.toAddress;
        to.sin_port = p.toPort;
        ::sendto(p.socket, p.bytes.data(), p.bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ++forwarded_;
        due_.erase(due_.begin());
    }
}

} // namespace qf::test
