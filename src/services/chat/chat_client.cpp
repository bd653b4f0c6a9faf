/*
 * Turns calls into request frames for the chat server, and the frames that come back into listener
 * callbacks. connect() opens a link and sends the greeting, but other requests are refused until
 * service() has handled the server's welcome. A channel counts as joined when the server's answer
 * arrives, not when the request is sent, and the list of joined channels decides what may be
 * published, left or heard. While the client lives, a link ends through finish(), which resets it
 * before the listener is told.
 */
#include "services/chat/chat_client.hpp"

#include "engine/base/log.hpp"

#include <algorithm>

namespace qf::chat {

ChatClient::ChatClient(ChatListener& listener, ChatConnector connector, WireLimits limits)
    : listener_(listener)
    , connector_(std::move(connector))
    , limits_(limits) {}

// Closes the link without going through finish(), so the listener gets no callback from a client
// that is being destroyed.
ChatClient::~ChatClient() {
    if (link_) link_->close("client closed");
}

// True means that the greeting was sent, not that the user is signed in: onConnected() comes from
// a later service(). When no link opens, the state stays as it was and only the disconnect reason
// changes.
bool ChatClient::connect(const std::string& appId, const std::string& appVersion, const std::string& userId) {
    if (state_ == ChatState::Connecting || state_ == ChatState::Connected) return false;
    if (userId.empty() || !fits({appId, appVersion, userId})) return false;
    link_ = connector_ ? connector_() : nullptr;
    if (!link_) {
        disconnectReason_ = "no connection to the chat server";
        return false;
    }
    userId_ = userId;
    disconnectReason_.clear();
    channels_.clear();
    // The ids outlive a disconnect and are cleared only here. To resume without gaps, read
    // lastMessageId() before reconnecting and pass it as afterMessageId when subscribing again.
    lastIds_.clear();
    setState(ChatState::Connecting);
    return sendMessage(Hello{appId, appVersion, userId});
}

// Without a link this does nothing. Otherwise the listener is called before this returns, not at
// the next service().
void ChatClient::disconnect() {
    if (!link_) return;
    link_->close("client disconnected");
    finish("client disconnected");
}

void ChatClient::service() {
    // The link is tested on each round because handling a frame can end it: a Dropped message
    // does, and so does a listener that calls disconnect().
    while (link_) {
        std::optional<std::vector<uint8_t>> frame = link_->receive();
        if (!frame) break;
        Decoded<ServerMessage> decoded = decodeServer(*frame, limits_);
        if (!decoded.ok) {
            log::warning("chat: the server sent a bad frame: {}", decoded.error);
            link_->close("bad frame from the server");
            finish("bad frame from the server: " + decoded.error);
            return;
        }
        handle(decoded.message);
    }
    // Checked after the frames are drained, so that a Dropped message that did arrive gives its
    // reason before the bare closure is reported.
    if (link_ && !link_->isOpen()) finish(link_->closeReason());
}

bool ChatClient::subscribe(const std::string& channel, int historyLength, int64_t afterMessageId) {
    return subscribe(std::vector<std::string>{channel}, historyLength, afterMessageId);
}

bool ChatClient::subscribe(const std::vector<std::string>& channels, int historyLength,
                           int64_t afterMessageId) {
    if (!isConnected() || channels.empty() || !fits(channels)) return false;
    return sendMessage(Subscribe{channels, historyLength, afterMessageId});
}

bool ChatClient::unsubscribe(const std::vector<std::string>& channels) {
    if (!isConnected() || channels.empty() || !fits(channels)) return false;
    // One channel that is not joined refuses the whole list, since the server drops a client that
    // leaves a channel it is not in.
    for (const std::string& c : channels)
        if (!isSubscribed(c)) return false;
    return sendMessage(Unsubscribe{channels});
}

bool ChatClient::publish(const std::string& channel, const std::string& message) {
    if (!isConnected() || !isSubscribed(channel)) return false;
    if (message.size() > limits_.maxTextBytes || !isValidUtf8(message)) return false;
    return sendMessage(Publish{channel, message});
}

bool ChatClient::sendPrivateMessage(const std::string& target, const std::string& message) {
    if (!isConnected() || target.empty() || !fits({target})) return false;
    if (message.size() > limits_.maxTextBytes || !isValidUtf8(message)) return false;
    return sendMessage(SendPrivate{target, message});
}

// Offline is refused because the server drops a client that sets it while connected. The false
// flag tells the server that no text comes with this status, so it keeps the text it has.
bool ChatClient::setOnlineStatus(OnlineStatus status) {
    if (!isConnected() || status == OnlineStatus::Offline) return false;
    return sendMessage(SetStatus{status, false, {}});
}

bool ChatClient::setOnlineStatus(OnlineStatus status, const std::string& message) {
    if (!isConnected() || status == OnlineStatus::Offline) return false;
    if (message.size() > limits_.maxTextBytes || !isValidUtf8(message)) return false;
    return sendMessage(SetStatus{status, true, message});
}

bool ChatClient::addFriends(const std::vector<std::string>& userIds) {
    if (!isConnected() || userIds.empty() || !fits(userIds)) return false;
    return sendMessage(AddFriends{userIds});
}

bool ChatClient::removeFriends(const std::vector<std::string>& userIds) {
    if (!isConnected() || userIds.empty() || !fits(userIds)) return false;
    return sendMessage(RemoveFriends{userIds});
}

bool ChatClient::isSubscribed(const std::string& channel) const {
    return std::find(channels_.begin(), channels_.end(), channel) != channels_.end();
}

int64_t ChatClient::lastMessageId(const std::string& channel) const {
    for (const auto& [name, id] : lastIds_)
        if (name == channel) return id;
    return 0;
}

bool ChatClient::sendMessage(const ClientMessage& message) {
    return link_ && link_->send(encode(message));
}

void ChatClient::handle(const ServerMessage& message) {
    if (std::holds_alternative<Welcome>(message)) {
        // A welcome outside Connecting is ignored, so onConnected() comes once per connection.
        if (state_ != ChatState::Connecting) return;
        setState(ChatState::Connected);
        listener_.onConnected();
    } else if (const auto* m = std::get_if<SubscribeResult>(&message)) {
        if (m->ok && !isSubscribed(m->channel)) channels_.push_back(m->channel);
        listener_.onSubscribed({m->channel}, {m->ok});
    } else if (const auto* m = std::get_if<UnsubscribeResult>(&message)) {
        std::erase(channels_, m->channel);
        listener_.onUnsubscribed({m->channel});
    } else if (const auto* m = std::get_if<ChannelMessages>(&message)) {
        // Messages of a channel that is not joined are ignored, so the server has to send the
        // subscribe result before the history.
        if (!isSubscribed(m->channel) || m->entries.empty()) return;
        std::vector<std::string> senders, texts;
        for (const ChannelEntry& e : m->entries) {
            senders.push_back(e.sender);
            texts.push_back(e.text);
        }
        auto last = std::find_if(lastIds_.begin(), lastIds_.end(),
                                 [&](const auto& p) { return p.first == m->channel; });
        if (last == lastIds_.end()) last = lastIds_.insert(lastIds_.end(), {m->channel, 0});
        // Entries come oldest first, so the last one has the newest id. The maximum keeps the mark
        // from moving back: with 12 stored, a batch ending at 9 leaves 12.
        last->second = std::max(last->second, m->entries.back().id);
        listener_.onGetMessages(m->channel, senders, texts);
    } else if (const auto* m = std::get_if<PrivateMessage>(&message)) {
        listener_.onPrivateMessage(m->sender, m->text, m->target);
    } else if (const auto* m = std::get_if<StatusUpdate>(&message)) {
        listener_.onStatusUpdate(m->userId, m->status, m->hasMessage, m->message);
    } else if (const auto* m = std::get_if<MemberChange>(&message)) {
        if (m->joined)
            listener_.onUserSubscribed(m->channel, m->userId);
        else
            listener_.onUserUnsubscribed(m->channel, m->userId);
    } else if (const auto* m = std::get_if<Dropped>(&message)) {
        if (link_) link_->close(m->reason);
        finish(m->reason);
    }
}

void ChatClient::setState(ChatState state) {
    if (state_ == state) return;
    state_ = state;
    listener_.onStateChanged(state);
}

// Resets the link before any callback, which makes a second call do nothing and lets the listener
// call connect() from onDisconnected().
void ChatClient::finish(const std::string& reason) {
    if (!link_) return;
    link_.reset();
    disconnectReason_ = reason;
    channels_.clear();
    setState(ChatState::Disconnected);
    listener_.onDisconnected(reason);
}

// Lengths are counted in bytes, not characters: "é" takes two in UTF-8. One bad entry fails the
// whole list.
bool ChatClient::fits(const std::vector<std::string>& ids) const {
    if (ids.size() > limits_.maxListItems) return false;
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& s) {
        return s.size() <= limits_.maxIdBytes && isValidUtf8(s);
    });
}

} // namespace qf::chat
