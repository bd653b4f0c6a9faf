#include "server/port_claim.hpp"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace qf::server {

// An abstract local socket named after the port: it can be bound once only on this machine,
// and the kernel lets it go when its process ends, so no stale claim is ever left behind.
PortClaim PortClaim::claim(uint16_t port, Result& result, std::string& error) {
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        result = Result::Failed;
        error = std::string("cannot claim port ") + std::to_string(port) + ": " + std::strerror(errno);
        return {};
    }
    const std::string name = "quillfen-room-server:" + std::to_string(port);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size()); // sun_path[0] = 0: abstract
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        const int failure = errno;
        ::close(fd);
        result = failure == EADDRINUSE ? Result::Taken : Result::Failed;
        error = result == Result::Taken
                    ? "port " + std::to_string(port) + " is already served on this machine"
                    : "cannot claim port " + std::to_string(port) + ": " + std::strerror(failure);
        return {};
    }
    result = Result::Held;
    return PortClaim(fd);
}

PortClaim::~PortClaim() {
    if (fd_ >= 0) ::close(fd_);
}

PortClaim::PortClaim(PortClaim&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

PortClaim& PortClaim::operator=(PortClaim&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

} // namespace qf::server
