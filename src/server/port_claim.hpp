#pragma once
// The right to serve one UDP port on this machine. The server's sockets share their port (so
// that one server can spread over several), which lets a second server bind it too and take a
// share of the players without a word; so every server first claims the port here, and only
// the holder serves it. A claim goes with its process, however that ends.

#include <cstdint>
#include <string>

namespace qf::server {

class PortClaim {
public:
    enum class Result {
        Held,
        /// Another process on this machine serves the port.
        Taken,
        Failed,
    };

    PortClaim() = default;
    /// Claims `port`; holds nothing unless the result is Held, and then `error` says why.
    static PortClaim claim(uint16_t port, Result& result, std::string& error);

    ~PortClaim();
    PortClaim(PortClaim&& other) noexcept;
    PortClaim& operator=(PortClaim&& other) noexcept;
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    explicit PortClaim(int fd)
        : fd_(fd) {}
    int fd_ = -1;
};

} // namespace qf::server
