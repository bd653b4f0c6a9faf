#pragma once
// The game's side of the chat service: connect under a user id, join channels, publish, send
// private messages and show a presence. Serviced once a frame; everything it hears arrives
// through the listener during service().

#include "services/chat/chat_link.hpp"
#include "services/chat/chat_wire.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qf::chat {

enum class ChatState { Idle, Connecting, Connected, Disconnected };

/// What a chat client reports; every hook does nothing unless overridden.
class ChatListener {
public:
    virtual ~ChatListener() = default;
    virtual void onStateChanged(ChatState) {}
    virtual void onConnected() {}
    virtual void onDisconnected(const std::string& /*reason*/) {}
    /// Messages of one channel, oldest first: history after subscribing, then each new one.
    virtual void onGetMessages(const std::string& /*channel*/, const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*target*/) {}
    virtual void onStatusUpdate(const std::string& /*userId*/, OnlineStatus, bool /*gotMessage*/,
                                const std::string& /*message*/) {}
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/,
                              const std::vector<bool>& /*results*/) {}
    virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    virtual void onUserSubscribed(const std::string& /*channel*/, const std::string& /*userId*/) {}
    virtual void onUserUnsubscribed(const std::string& /*channel*/, const std::string& /*userId*/) {}
};

/// Opens a link to the chat server; null when it cannot.
using ChatConnector = std::function<std::unique_ptr<ChatLink>()>;

/// A client of the chat service.
class ChatClient {
public:
    ChatClient(ChatListener& listener, ChatConnector connector, WireLimits limits = {});
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    /// Opens a link and signs in; false when already connected, the id is empty or no link opens.
    bool connect(const std::string& appId, const std::string& appVersion, const std::string& userId);
    void disconnect();
    /// Handles everything that arrived; call once a frame.
    void service();

    /// Each request is false when it is not sent: not connected, or outside the wire bounds.
    bool subscribe(const std::string& channel, int historyLength = -1, int64_t afterMessageId = 0);
    bool subscribe(const std::vector<std::string>& channels, int historyLength = -1,
                   int64_t afterMessageId = 0);
    bool unsubscribe(const std::vector<std::string>& channels);
    /// Also false for a channel this client has not joined.
    bool publish(const std::string& channel, const std::string& message);
    bool sendPrivateMessage(const std::string& target, const std::string& message);
    bool setOnlineStatus(OnlineStatus status);
    bool setOnlineStatus(OnlineStatus status, const std::string& message);
    bool addFriends(const std::vector<std::string>& userIds);
    bool removeFriends(const std::vector<std::string>& userIds);

    ChatState state() const { return state_; }
    bool isConnected() const { return state_ == ChatState::Connected; }
    const std::string& userId() const { return userId_; }
    const std::string& disconnectReason() const { return disconnectReason_; }
    bool isSubscribed(const std::string& channel) const;
    /// The id of the newest message seen on a channel, 0 before any.
    int64_t lastMessageId(const std::string& channel) const;

private:
    bool sendMessage(const ClientMessage& message);
    void handle(const ServerMessage& message);
    void setState(ChatState state);
    void finish(const std::string& reason);
    bool fits(const std::vector<std::string>& ids) const;

    ChatListener& listener_;
    ChatConnector connector_;
    WireLimits limits_;
    std::unique_ptr<ChatLink> link_;
    ChatState state_ = ChatState::Idle;
    std::string userId_;
    std::string disconnectReason_;
    std::vector<std::string> channels_;
    std::vector<std::pair<std::string, int64_t>> lastIds_;
};

} // namespace qf::chat
