#pragma once
// The chat server's rules, apart from any network: sign-in, channels with a bounded history,
// publishing, private messages and presence. It trusts no client: a frame that breaks the wire
// rules or these bounds gets its sender dropped with the reason.

#include "services/chat/chat_link.hpp"
#include "services/chat/chat_wire.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace qf {
class Clock;
}

namespace qf::chat {

/// What the chat server accepts and keeps.
struct ChatServerSettings {
    /// The only application id accepted; empty accepts any.
    std::string appId;
    WireLimits wire;
    size_t historyCapacity = 100; // messages a channel keeps
    int defaultHistory = 10;      // sent to a subscriber who asks for the default (-1)
    size_t maxChannelsPerUser = 16;
    size_t maxChannels = 1024; // channels kept at once; idle empty ones are forgotten first
    size_t maxFriends = 256;
    size_t maxUsers = 4096;
    double requestsPerSecond = 10; // sustained frames a connection may send
    double requestBurst = 30;
    double helloTimeout = 5;      // seconds a new connection has to sign in
    size_t framesPerService = 64; // frames read from one connection per service call
};

/// The chat server's state machine: connections come in as links, frames are handled in service().
class ChatServerLogic {
public:
    ChatServerLogic(const Clock& clock, ChatServerSettings settings = {});
    ~ChatServerLogic();
    ChatServerLogic(const ChatServerLogic&) = delete;
    ChatServerLogic& operator=(const ChatServerLogic&) = delete;

    /// Takes a new connection, which must sign in within the hello timeout.
    uint32_t accept(std::unique_ptr<ChatLink> link);
    /// Reads and handles what every connection sent, drops offenders and forgets closed links.
    void service();

    size_t connectionCount() const;
    size_t signedInCount() const;
    size_t channelCount() const;
    /// Messages a channel keeps (0 for an unknown channel).
    size_t historySize(const std::string& appVersion, const std::string& channel) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qf::chat
