/*
 * Carries chat frames over the connections of a net::Host. Pumping drains the host's events into
 * one Channel per peer; a link takes its frames from that channel's inbox and sends through the
 * host. The state is shared between HostChatLinks and its links, so a link still works after
 * HostChatLinks is gone, as long as the host lives.
 */
#include "services/chat/host_chat_links.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace qf::chat {
namespace {

/// Frames a link may hold back before its connection is up.
constexpr size_t kMaxWaitingFrames = 64;

// What a link and the pump share about one connection. `waiting` is used until `up` is set;
// `reason` has meaning once `open` is false.
struct Channel {
    net::PeerId peer = 0;
    bool up = false;
    bool open = true;
    std::string reason;
    std::deque<std::vector<uint8_t>> inbox;
    std::vector<std::vector<uint8_t>> waiting;
    std::function<void()> wake;
};

} // namespace

// Must be owned by a shared_ptr, because pump() hands shared_from_this() to the links it creates.
struct HostChatLinks::State : std::enable_shared_from_this<HostChatLinks::State> {
    explicit State(net::Host& h)
        : host(h) {}
    net::Host& host;
    bool pumpOnReceive = false;
    std::map<net::PeerId, std::shared_ptr<Channel>> channels;
    std::vector<std::unique_ptr<ChatLink>> accepted;

    void pump();
    void close(Channel& c, const std::string& reason) {
        // Makes closing repeatable: the first reason stays, and a connection that already ended is
        // not disconnected again.
        if (!c.open) return;
        c.open = false;
        c.reason = reason;
        c.inbox.clear();
        c.waiting.clear();
        host.disconnect(c.peer);
        // `c` survives this because the calling link holds its own reference to the channel.
        channels.erase(c.peer);
    }
};

namespace {

/// One chat connection over the host.
class HostChatLink final : public ChatLink {
public:
    HostChatLink(std::shared_ptr<HostChatLinks::State> state, std::shared_ptr<Channel> channel)
        : state_(std::move(state))
        , channel_(std::move(channel)) {}
    ~HostChatLink() override { state_->close(*channel_, "the link was let go"); }

    bool send(std::span<const uint8_t> frame) override {
        Channel& c = *channel_;
        if (!c.open) return false;
        if (!c.up) {
            // The 65th frame before the connection is up is refused, but the link stays open.
            if (c.waiting.size() >= kMaxWaitingFrames) return false;
            c.waiting.emplace_back(frame.begin(), frame.end());
            return true;
        }
        return state_->host.send(c.peer, frame.data(), frame.size(), net::Delivery::Reliable);
    }
    std::optional<std::vector<uint8_t>> receive() override {
        // Frames already in the inbox are handed out first; the host is read only when there are
        // none.
        if (channel_->inbox.empty() && state_->pumpOnReceive) state_->pump();
        auto& inbox = channel_->inbox;
        if (inbox.empty()) return std::nullopt;
        std::vector<uint8_t> frame = std::move(inbox.front());
        inbox.pop_front();
        return frame;
    }
    bool isOpen() const override { return channel_->open; }
    void close(const std::string& reason) override { state_->close(*channel_, reason); }
    std::string closeReason() const override { return channel_->open ? std::string() : channel_->reason; }
    bool notifyOnActivity(std::function<void()> wake) override {
        // pump() calls this after queueing a frame and when the connection ends, but a local
        // close() does not.
        channel_->wake = std::move(wake);
        return true;
    }

private:
    std::shared_ptr<HostChatLinks::State> state_;
    std::shared_ptr<Channel> channel_;
};

} // namespace

void HostChatLinks::State::pump() {
    host.service();
    net::HostEvent ev;
    while (host.poll(ev)) {
        auto it = channels.find(ev.peer);
        switch (ev.type) {
        case net::HostEvent::Type::Connected: {
            // A peer without a channel was not started by connect(), so this connection came in
            // from the other end.
            if (it == channels.end()) {
                // A connection that came in and spoke chat.
                auto channel = std::make_shared<Channel>();
                channel->peer = ev.peer;
                channel->up = true;
                channels[ev.peer] = channel;
                accepted.push_back(std::make_unique<HostChatLink>(shared_from_this(), channel));
                break;
            }
            Channel& c = *it->second;
            c.up = true;
            // Held frames go out in the order they were given, before a later send() can reach the
            // host directly.
            for (const auto& frame : c.waiting)
                host.send(c.peer, frame.data(), frame.size(), net::Delivery::Reliable);
            c.waiting.clear();
            break;
        }
        case net::HostEvent::Type::Received:
            // Frames still arriving for a link that was closed here are dropped.
            if (it == channels.end()) break;
            it->second->inbox.push_back(std::move(ev.data));
            if (it->second->wake) it->second->wake();
            break;
        case net::HostEvent::Type::Disconnected:
            if (it == channels.end()) break;
            // Unlike State::close(), this keeps the inbox, so frames that arrived before the end
            // can still be received from a link that is no longer open.
            it->second->open = false;
            // `up` is tested first: a connection that never came up counts as unreachable, timed
            // out or not.
            it->second->reason = !it->second->up ? "could not reach the chat server"
                                 : ev.timedOut   ? "the other end stopped answering"
                                                 : "the other end closed the connection";
            it->second->waiting.clear();
            if (it->second->wake) it->second->wake();
            channels.erase(it);
            break;
        }
    }
    host.flush();
}

HostChatLinks::HostChatLinks(net::Host& host)
    : state_(std::make_shared<State>(host)) {}

HostChatLinks::~HostChatLinks() = default;

std::unique_ptr<ChatLink> HostChatLinks::connect(std::string_view address, uint16_t port) {
    net::PeerId peer = state_->host.connect(address, port);
    if (!peer) return nullptr;
    auto channel = std::make_shared<Channel>();
    channel->peer = peer;
    // Registered before the pump below, which would otherwise take this peer's Connected event for
    // an incoming connection.
    state_->channels[peer] = channel;
    auto link = std::make_unique<HostChatLink>(state_, channel);
    // The connection may be up already (shared with another service): hear it now.
    state_->pump();
    return link;
}

void HostChatLinks::pump() {
    state_->pump();
}

std::vector<std::unique_ptr<ChatLink>> HostChatLinks::takeAccepted() {
    // Leaves an empty list behind, so a link is handed out once.
    return std::exchange(state_->accepted, {});
}

void HostChatLinks::setPumpOnReceive(bool on) {
    state_->pumpOnReceive = on;
}

} // namespace qf::chat
