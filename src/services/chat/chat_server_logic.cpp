/*
 * Runs the chat server's rules over links handed to accept(): signing in, channels with history,
 * private messages, presence and friends. service() does the work: it reads a bounded number of
 * frames from each connection that has news, and each frame passes the rate limit, the decoder and
 * the sign-in check before its handler runs. A handler that returns a reason gets the sender
 * dropped. Users, channels and friend lists are keyed by application version, so players of
 * different versions never meet. A dropped connection is only marked gone at first, and is erased
 * at the end of service(), which keeps references to it valid until then.
 */
#include "services/chat/chat_server_logic.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qf::chat {
namespace {

// The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be negative
// there and count as below 0x20.
bool hasControlBytes(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7f; });
}

bool isName(const std::string& s) {
    return !s.empty() && !hasControlBytes(s);
}

// The newline cannot occur in a version or a name, as hasControlBytes() refuses it at the
// handlers, so two different pairs never share a key: "1" with "2a" and "12" with "a" stay apart.
std::string key(const std::string& version, const std::string& name) {
    return version + '\n' + name;
}

// Others see an invisible user as offline. Every status sent to somebody else has to pass through
// here.
OnlineStatus shownStatus(OnlineStatus s) {
    return s == OnlineStatus::Invisible ? OnlineStatus::Offline : s;
}

} // namespace

struct ChatServerLogic::State {
    struct Connection {
        std::unique_ptr<ChatLink> link;
        bool signedIn = false;
        bool gone = false;
        std::string version;
        std::string userId;
        std::vector<std::string> channels;
        std::set<std::string> friends;
        OnlineStatus status = OnlineStatus::Online;
        bool hasStatusMessage = false;
        std::string statusMessage;
        double tokens = 0;
        double refilledAt = 0;
        double acceptedAt = 0;
        bool awake = false;    // listed in `awake`
        bool notifies = false; // its link says when it has news; else it is looked at every time
    };
    // A channel outlives its last subscriber, so that later ones still get its history, until
    // channelFor() needs the room.
    struct Channel {
        std::string name;
        std::vector<uint32_t> subscribers;
        std::deque<ChannelEntry> history;
        int64_t nextId = 1;
        // The value of the `activity` counter at the last join, leave or message. It orders
        // channels by use without reading the clock.
        uint64_t lastActive = 0;
    };

    const Clock& clock;
    ChatServerSettings settings;
    uint32_t nextConnection = 1;
    uint64_t activity = 0;
    std::map<uint32_t, Connection> connections;
    /// What service() looks at: connections with news since the last one, and those whose links
    /// cannot tell, so that its work follows what came rather than how many are connected.
    std::vector<uint32_t> awake;
    std::vector<uint32_t> polled;
    /// Connections not signed in yet, in order of acceptance: (accepted at, id).
    std::deque<std::pair<double, uint32_t>> greeting;
    std::vector<uint32_t> goneIds;
    std::map<std::string, uint32_t> users;              // version + user id → connection
    std::map<std::string, Channel> channels;            // version + channel name
    std::map<std::string, std::set<uint32_t>> watchers; // version + user id → who lists them as friend

    State(const Clock& c, ChatServerSettings s)
        : clock(c)
        , settings(std::move(s)) {}

    // Skips connections that are unknown or gone, so callers may send to a list of ids without
    // checking each one.
    void send(uint32_t id, const ServerMessage& message) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.gone) return;
        it->second.link->send(encode(message));
    }

    void drop(uint32_t id, const std::string& reason) {
        Connection& c = connections.at(id);
        if (c.gone) return;
        log::info("chat: dropping connection {} ({}): {}", id, c.signedIn ? c.userId : "not signed in",
                  reason);
        // The reason goes out as a frame before the link closes, since nothing can be sent
        // afterwards.
        c.link->send(encode(ServerMessage{Dropped{reason}}));
        c.link->close(reason);
        forget(id);
    }

    // Takes a connection out of every channel, friend list and the user table.
    void forget(uint32_t id) {
        Connection& c = connections.at(id);
        if (c.gone) return;
        // Set before anything is announced, so that send() skips this connection while the others
        // are told. The entry itself stays in the map, because callers up the stack may still hold
        // a reference to it.
        c.gone = true;
        goneIds.push_back(id);
        if (!c.signedIn) return;
        for (const std::string& name : c.channels)
            leaveChannel(id, c, name);
        // Cleared only after the loop, which walks this same list while leaveChannel() changes
        // just the channel's side.
        c.channels.clear();
        for (const std::string& f : c.friends)
            unwatch(c.version, f, id);
        auto user = users.find(key(c.version, c.userId));
        // The user entry is removed only if it still points at this connection, so a newer sign-in
        // under the same id would keep its own.
        if (user != users.end() && user->second == id) {
            users.erase(user);
            if (shownStatus(c.status) != OnlineStatus::Offline)
                announceStatus(c.version, c.userId, OnlineStatus::Offline, false, {});
        }
    }

    void unwatch(const std::string& version, const std::string& friendId, uint32_t id) {
        auto w = watchers.find(key(version, friendId));
        if (w == watchers.end()) return;
        w->second.erase(id);
        // Empty sets are removed, or the map would keep an entry for every id that was ever
        // somebody's friend.
        if (w->second.empty()) watchers.erase(w);
    }

    void leaveChannel(uint32_t id, Connection& c, const std::string& name) {
        auto ch = channels.find(key(c.version, name));
        if (ch == channels.end()) return;
        auto& subs = ch->second.subscribers;
        // The leaver is taken out first, so only those who remain hear of it.
        subs.erase(std::remove(subs.begin(), subs.end(), id), subs.end());
        ch->second.lastActive = ++activity;
        for (uint32_t other : subs)
            send(other, MemberChange{name, c.userId, false});
    }

    void announceStatus(const std::string& version, const std::string& userId, OnlineStatus status,
                        bool hasMessage, const std::string& message) {
        auto w = watchers.find(key(version, userId));
        if (w == watchers.end()) return;
        std::vector<uint32_t> targets(w->second.begin(), w->second.end());
        for (uint32_t t : targets)
            send(t, StatusUpdate{userId, shownStatus(status), hasMessage, message});
    }

    // A token bucket: tokens grow with time up to the burst, and each frame costs one. At 10 a
    // second with a burst of 20, a connection with 5 tokens that waits 0.3 seconds has 8, and 7
    // after its frame.
    bool takeToken(Connection& c) {
        double now = clock.now();
        c.tokens =
            std::min(settings.requestBurst, c.tokens + (now - c.refilledAt) * settings.requestsPerSecond);
        c.refilledAt = now;
        if (c.tokens < 1) return false;
        c.tokens -= 1;
        return true;
    }

    // Finds a channel or makes it. At the limit it gives up the channel that has been idle longest
    // among those without subscribers, along with its history; null when every channel has
    // somebody in it. A channel with subscribers is therefore never erased.
    Channel* channelFor(const std::string& version, const std::string& name) {
        std::string k = key(version, name);
        auto it = channels.find(k);
        if (it != channels.end()) return &it->second;
        if (channels.size() >= settings.maxChannels) {
            auto idle = channels.end();
            for (auto c = channels.begin(); c != channels.end(); ++c)
                if (c->second.subscribers.empty() &&
                    (idle == channels.end() || c->second.lastActive < idle->second.lastActive))
                    idle = c;
            if (idle == channels.end()) return nullptr;
            channels.erase(idle);
        }
        Channel& ch = channels[k];
        ch.name = name;
        return &ch;
    }

    // Each handler returns an empty string, or the reason to drop the sender.
    std::string handle(uint32_t id, Connection& c, const Hello& m) {
        if (c.signedIn) return "signed in twice";
        if (!settings.appId.empty() && m.appId != settings.appId) return "unknown application id";
        if (hasControlBytes(m.appVersion)) return "bad application version";
        if (!isName(m.userId)) return "bad user id";
        std::string k = key(m.appVersion, m.userId);
        auto existing = users.find(k);
        if (existing != users.end()) {
            // The newer connection wins. drop() also removes the old user entry, so the count of
            // users does not grow and this case needs no check against maxUsers.
            drop(existing->second, "signed in from another connection");
        } else if (users.size() >= settings.maxUsers) {
            return "server full";
        }
        c.signedIn = true;
        c.version = m.appVersion;
        c.userId = m.userId;
        users[k] = id;
        // The welcome goes first, as the client refuses to send other requests until it has
        // handled it.
        send(id, Welcome{m.userId});
        announceStatus(c.version, c.userId, c.status, false, {});
        return {};
    }

    std::string handle(uint32_t id, Connection& c, const Subscribe& m) {
        for (const std::string& name : m.channels) {
            if (!isName(name)) return "bad channel name";
            if (std::find(c.channels.begin(), c.channels.end(), name) != c.channels.end()) {
                // Joining again is answered as a success, but without history and without telling
                // the others.
                send(id, SubscribeResult{name, true});
                continue;
            }
            // Too many channels drops the sender, while a server with no room for another channel
            // only answers false. Names earlier in the list have been joined by then.
            if (c.channels.size() >= settings.maxChannelsPerUser) return "too many channels";
            Channel* ch = channelFor(c.version, name);
            if (!ch) {
                send(id, SubscribeResult{name, false});
                continue;
            }
            c.channels.push_back(name);
            ch->lastActive = ++activity;
            for (uint32_t other : ch->subscribers)
                send(other, MemberChange{name, c.userId, true});
            // Added after the others are told, so the joiner gets no notice of itself. The result
            // then goes before the history, because the client ignores messages of channels it has
            // not joined.
            ch->subscribers.push_back(id);
            send(id, SubscribeResult{name, true});
            size_t wanted =
                m.historyLength < 0 ? size_t(std::max(settings.defaultHistory, 0)) : size_t(m.historyLength);
            // The count is cut first and the ids are filtered after. With ids 1 to 50 kept and 10
            // wanted, the loop covers 41 to 50; an afterMessageId of 45 leaves 46 to 50. The list
            // limit keeps the reply within the wire bounds.
            wanted = std::min({wanted, ch->history.size(), settings.wire.maxListItems});
            ChannelMessages history{name, {}};
            for (size_t i = ch->history.size() - wanted; i < ch->history.size(); ++i)
                if (ch->history[i].id > m.afterMessageId) history.entries.push_back(ch->history[i]);
            if (!history.entries.empty()) send(id, history);
        }
        return {};
    }

    std::string handle(uint32_t id, Connection& c, const Unsubscribe& m) {
        for (const std::string& name : m.channels) {
            auto it = std::find(c.channels.begin(), c.channels.end(), name);
            if (it == c.channels.end()) return "left a channel it had not joined";
            c.channels.erase(it);
            leaveChannel(id, c, name);
            send(id, UnsubscribeResult{name});
        }
        return {};
    }

    std::string handle(uint32_t, Connection& c, const Publish& m) {
        if (std::find(c.channels.begin(), c.channels.end(), m.channel) == c.channels.end())
            return "published to a channel it had not joined";
        // at() cannot fail here: the sender is a subscriber, and channelFor() erases only channels
        // that have none.
        Channel& ch = channels.at(key(c.version, m.channel));
        // Ids start at 1 in each channel, so an afterMessageId of 0 leaves nothing out.
        ChannelEntry entry{ch.nextId++, c.userId, m.text};
        ch.history.push_back(entry);
        // Trimmed after adding, so a capacity of 0 keeps no history while the message still goes
        // out. The publisher is among the subscribers and gets its own message back.
        while (ch.history.size() > settings.historyCapacity)
            ch.history.pop_front();
        ch.lastActive = ++activity;
        ChannelMessages out{m.channel, {std::move(entry)}};
        std::vector<uint32_t> subs = ch.subscribers;
        for (uint32_t s : subs)
            send(s, out);
        return {};
    }

    std::string handle(uint32_t id, Connection& c, const SendPrivate& m) {
        if (!isName(m.target)) return "bad private message target";
        PrivateMessage out{c.userId, m.target, m.text};
        auto target = users.find(key(c.version, m.target));
        // The sender gets a copy as well, and only one when writing to itself. A target that is
        // not signed in gets nothing, now or later, and the sender is not told.
        if (target != users.end() && target->second != id) send(target->second, out);
        send(id, out);
        return {};
    }

    std::string handle(uint32_t, Connection& c, const SetStatus& m) {
        if (m.hasMessage == false && !m.message.empty()) return "status text without its flag";
        if (m.status == OnlineStatus::Offline) return "set itself offline while connected";
        c.status = m.status;
        c.hasStatusMessage = m.hasMessage;
        // A status that comes without text leaves the stored text as it was.
        if (m.hasMessage) c.statusMessage = m.message;
        announceStatus(c.version, c.userId, c.status, m.hasMessage, c.statusMessage);
        return {};
    }

    std::string handle(uint32_t id, Connection& c, const AddFriends& m) {
        for (const std::string& f : m.userIds) {
            if (!isName(f)) return "bad friend id";
            if (c.friends.count(f)) continue;
            if (c.friends.size() >= settings.maxFriends) return "too many friends";
            c.friends.insert(f);
            // The reverse index: announceStatus() looks up who watches a user here instead of
            // searching every friend list. The friend need not be signed in or even exist.
            watchers[key(c.version, f)].insert(id);
            auto online = users.find(key(c.version, f));
            if (online != users.end()) {
                const Connection& other = connections.at(online->second);
                // The answer gives the friend's present status at once, since later updates come
                // only when it changes.
                send(id,
                     StatusUpdate{f, shownStatus(other.status), other.hasStatusMessage, other.statusMessage});
            } else {
                send(id, StatusUpdate{f, OnlineStatus::Offline, false, {}});
            }
        }
        return {};
    }

    std::string handle(uint32_t id, Connection& c, const RemoveFriends& m) {
        for (const std::string& f : m.userIds) {
            if (c.friends.erase(f)) unwatch(c.version, f, id);
        }
        return {};
    }

    // The flag keeps a connection listed once, however many frames arrive before the next
    // service().
    void wake(uint32_t id) {
        auto it = connections.find(id);
        if (it == connections.end() || it->second.gone || it->second.awake) return;
        it->second.awake = true;
        awake.push_back(id);
    }

    /// False when it stopped at the bound of frames a service, with more perhaps still waiting.
    bool receive(uint32_t id) {
        auto refuse = [&](const std::string& reason) {
            drop(id, reason);
            return true;
        };
        for (size_t n = 0; n < settings.framesPerService; ++n) {
            Connection& c = connections.at(id);
            if (c.gone) return true;
            std::optional<std::vector<uint8_t>> frame = c.link->receive();
            if (!frame) return true;
            // The token is taken before decoding, so frames that turn out to be bad count against
            // the rate too.
            if (!takeToken(c)) return refuse("sending too fast");
            Decoded<ClientMessage> decoded = decodeClient(*frame, settings.wire);
            if (!decoded.ok) return refuse("bad frame: " + decoded.error);
            if (!c.signedIn && !std::holds_alternative<Hello>(decoded.message))
                return refuse("spoke before signing in");
            std::string refusal =
                std::visit([&](const auto& m) { return handle(id, c, m); }, decoded.message);
            if (!refusal.empty()) return refuse(refusal);
        }
        // Reached only when the whole allowance was used, so one busy connection cannot hold up
        // the others.
        return false;
    }
};

ChatServerLogic::ChatServerLogic(const Clock& clock, ChatServerSettings settings)
    : state_(std::make_unique<State>(clock, std::move(settings))) {}

ChatServerLogic::~ChatServerLogic() = default;

uint32_t ChatServerLogic::accept(std::unique_ptr<ChatLink> link) {
    uint32_t id = state_->nextConnection++;
    State::Connection& c = state_->connections[id];
    c.link = std::move(link);
    c.acceptedAt = c.refilledAt = state_->clock.now();
    // Starts with a full bucket, so the first frames are not refused for speed.
    c.tokens = state_->settings.requestBurst;
    State& s = *state_;
    s.greeting.emplace_back(c.acceptedAt, id);
    // The callback looks the connection up by id instead of holding a reference to it, so a call
    // after the connection was erased finds nothing and does no harm.
    c.notifies = c.link->notifyOnActivity([&s, id] { s.wake(id); });
    if (!c.notifies) s.polled.push_back(id);
    s.wake(id); // frames may have come with it
    return id;
}

void ChatServerLogic::service() {
    State& s = *state_;
    // Takes the list away first: connections woken during the loop go into a fresh one and wait
    // for the next service().
    std::vector<uint32_t> ids = std::exchange(s.awake, {});
    ids.insert(ids.end(), s.polled.begin(), s.polled.end());
    for (uint32_t id : ids) {
        auto it = s.connections.find(id);
        if (it == s.connections.end() || it->second.gone) continue;
        State::Connection& c = it->second;
        // Cleared before reading, so that news arriving while the frames are handled lists the
        // connection again.
        c.awake = false;
        if (!c.link->isOpen()) {
            s.forget(id);
            continue;
        }
        // A link that notifies may stay silent about frames it has already reported, so it is
        // listed again here. Polled ones are looked at next time anyway.
        if (!s.receive(id) && c.notifies) s.wake(id); // the rest at the next service
    }
    const double now = s.clock.now();
    // The queue is in order of acceptance, so the loop can stop at the first one that still has
    // time. With a timeout of 10, a connection accepted at 3 is looked at once the clock passes
    // 13. Those that signed in stay queued until then and are simply passed over.
    while (!s.greeting.empty() && now - s.greeting.front().first > s.settings.helloTimeout) {
        uint32_t id = s.greeting.front().second;
        s.greeting.pop_front();
        auto it = s.connections.find(id);
        if (it != s.connections.end() && !it->second.gone && !it->second.signedIn)
            s.drop(id, "did not sign in in time");
    }
    if (s.goneIds.empty()) return;
    // Erased only now that no handler or loop refers to the connections any more. forget() lists
    // each id once.
    for (uint32_t id : s.goneIds)
        s.connections.erase(id);
    std::erase_if(s.polled, [&](uint32_t id) { return !s.connections.count(id); });
    s.goneIds.clear();
}

// Counts connections that have not signed in yet as well.
size_t ChatServerLogic::connectionCount() const {
    return state_->connections.size();
}

size_t ChatServerLogic::signedInCount() const {
    return state_->users.size();
}

// Includes channels that nobody is in but whose history is still kept.
size_t ChatServerLogic::channelCount() const {
    return state_->channels.size();
}

// Looks with find(), so asking about an unknown channel gives 0 and does not create it.
size_t ChatServerLogic::historySize(const std::string& appVersion, const std::string& channel) const {
    auto it = state_->channels.find(key(appVersion, channel));
    return it == state_->channels.end() ? 0 : it->second.history.size();
}

} // namespace qf::chat
