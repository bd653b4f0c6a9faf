#pragma once
// One end of datagram connections, real or simulated: a server's listening host or a client's.
// Reliable messages arrive once and in order per connection; unreliable ones may be lost.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf::net {

using PeerId = uint32_t;
enum class Delivery : uint8_t { Reliable, Unreliable };

/// What a host reports about its connections.
struct HostEvent {
    enum class Type : uint8_t { Connected, Received, Disconnected };
    Type type = Type::Received;
    PeerId peer = 0;
    Delivery delivery = Delivery::Reliable;
    /// Disconnected: the other side vanished (nothing heard in time) or could not be reached.
    bool timedOut = false;
    std::vector<uint8_t> data;
};

/// A set of connections over one socket (or one simulated address).
class Host {
public:
    /// How long a silent connection lives before it is given up.
    static constexpr double kTimeout = 5.0;

    virtual ~Host() = default;
    /// Starts a connection; `Connected` or `Disconnected` (timed out) follows. 0 when impossible.
    virtual PeerId connect(std::string_view address, uint16_t port) = 0;
    virtual bool send(PeerId peer, const uint8_t* data, size_t size, Delivery delivery) = 0;
    /// Sends the same bytes to each of `peers`; how many took them. A host may keep one copy for
    /// all of them rather than one each.
    virtual size_t sendEach(std::span<const PeerId> peers, const uint8_t* data, size_t size,
                            Delivery delivery) {
        size_t n = 0;
        for (PeerId p : peers)
            n += send(p, data, size, delivery) ? 1 : 0;
        return n;
    }
    /// Ends a connection after what was already sent to it.
    virtual void disconnect(PeerId peer) = 0;
    /// Moves datagrams in and out; call before draining `poll`.
    virtual void service() = 0;
    virtual bool poll(HostEvent& out) = 0;
    /// Sends what is queued now rather than at the next service.
    virtual void flush() = 0;
    /// Sleeps until a datagram may be waiting, at most `seconds` (simulated hosts return at once).
    virtual void wait(double seconds) { (void)seconds; }
    /// Connections open now.
    virtual size_t peerCount() const = 0;
};

struct EnetOptions {
    size_t maxPeers = 4000;
    /// Hosts sharing the port (each holds at most 4,095 peers).
    int hosts = 1;
    /// Threads that service the sockets, each owning some of the hosts (at least one each), so
    /// that the one thread using the host only trades queues with them. 0: the thread calling
    /// service() does the socket work itself.
    int ioThreads = 0;
    size_t maxPacketSize = 16 * 1024;
    size_t maxWaitingData = 256 * 1024;
};

/// A real UDP host. `listen` binds ADDR:PORT ("0.0.0.0" for all); a client host binds nothing.
/// None, with `error` set, when the socket cannot be made.
std::unique_ptr<Host> listenEnet(std::string_view address, uint16_t port, const EnetOptions& options,
                                 std::string& error);
std::unique_ptr<Host> openEnetClient(size_t maxPeers, std::string& error);
/// The port a listening host got (for port 0).
uint16_t enetPort(const Host& host);
/// The socket of a host that services a single one itself (a client's), so that a program holding
/// many hosts can wait on all of them at once and service only those with something to read; -1
/// for any other host.
int enetClientSocket(const Host& host);

} // namespace qf::net
