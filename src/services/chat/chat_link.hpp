#pragma once
// The connection a chat client and the chat server talk through: whole frames, reliable and in
// order. The network transport provides one per peer; tests use a pair in memory.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qf::chat {

/// One end of a reliable, ordered connection that carries frames.
class ChatLink {
public:
    virtual ~ChatLink() = default;
    /// Queues one frame for the other end; false once the link is closed.
    virtual bool send(std::span<const uint8_t> frame) = 0;
    /// The next frame from the other end, if one has arrived.
    virtual std::optional<std::vector<uint8_t>> receive() = 0;
    virtual bool isOpen() const = 0;
    /// Closes both ends; frames already queued for this end are discarded.
    virtual void close(const std::string& reason) = 0;
    /// Why the link closed, from whichever end closed it; empty while open.
    virtual std::string closeReason() const = 0;
    /// Has `wake` called whenever a frame arrives or the other end closes, so that a server of
    /// many links looks only at those with news. False for a link that cannot tell: it is looked
    /// at every time.
    virtual bool notifyOnActivity(std::function<void()> wake) {
        (void)wake;
        return false;
    }
};

} // namespace qf::chat
