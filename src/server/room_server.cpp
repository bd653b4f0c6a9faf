/*
 * Holds the sessions and rooms of one region and relays messages between the members of a room.
 * Each pump takes the host's events: received checks size, format and delivery, and handle then
 * sends the message to the method for its kind. A session goes from Greeting to Ready through
 * hello, and to Gone through refuse, drop or shutdown; its entry stays in the table until the host
 * reports the disconnect. Rooms hold peer ids and sessions hold a pointer to their room, so enter
 * and leave must change both sides together. The first member of a room is its master.
 */
#include "server/room_server.hpp"

#include "engine/base/log.hpp"
#include "services/protocol/codec.hpp"

#include <algorithm>
#include <cmath>

namespace qf::server {

using net::Cause;
using net::Delivery;
using net::Kind;
using net::Message;
using net::PeerId;
using net::viewActor;

namespace {

/// A rate with a burst of twice the rate per second.
struct Bucket {
    double tokens = 0;
    double last = 0;
    bool started = false;
    bool take(double now, double rate, double amount = 1) {
        // The first use starts with a full bucket, so a new session has its whole burst at hand.
        if (!started) {
            started = true;
            tokens = 2 * rate;
            last = now;
        }
        // With a rate of 10 the bucket starts at 20: twenty takes pass at once, the next fails,
        // and half a second later five more pass.
        tokens = std::min(2 * rate, tokens + (now - last) * rate);
        last = now;
        // A refused take costs nothing. An amount above twice the rate can never pass, however
        // long the wait.
        if (tokens < amount) return false;
        tokens -= amount;
        return true;
    }
};

// Bits of the flags in CreateRoom, SetRoomState, Joined and RoomState.
constexpr uint32_t kRoomOpen = 1, kRoomVisible = 2, kRoomCreated = 4;
// Bits of the flags in JoinFailed, telling which request failed: a random join that fell back to
// creating and failed there reports 1 | 2 = 3.
constexpr uint32_t kJoinCreate = 1, kJoinRandom = 2;
constexpr size_t kMaxRoomName = 64;
constexpr size_t kMaxNickname = 64;
/// Messages handled between two hand-overs of what they sent, within one pump.
constexpr size_t kHandOverEvery = 128;

} // namespace

// One connection. The actor, view and kept counts belong to the current room and start anew in
// enter; the buckets belong to the connection, so changing rooms does not refill them.
struct RoomServer::Session {
    PeerId peer = 0;
    enum class Phase { Greeting, Ready, Gone } phase = Phase::Greeting;
    // Also stored in greeting_, where tick uses it to tell this session from another with the same
    // peer id.
    double since = 0;
    std::string nickname;
    bool inLobby = false;
    Room* room = nullptr; // the one it is in; rooms go only once nobody is in them
    uint32_t actor = 0;
    net::Properties props;
    uint32_t nextView = 1;
    size_t views = 0;
    // Calls of this player kept for late joiners, held against keptCallsPerPlayer.
    size_t kept = 0;
    Bucket calls, states, requests, bytes;
};

// Owned by rooms_ and erased by leave when the last member goes. Every peer in members must have
// an entry in sessions_, because the lookups use at(), which throws otherwise.
struct RoomServer::Room {
    struct View {
        uint32_t id = 0;
        uint32_t owner = 0; // actor; 0 = the room
        Message spawn;      // Spawned as sent, for late joiners; kind Ping for scene views
    };
    std::string name;
    int maxPlayers = 0; // 0: no limit
    bool open = true;
    bool visible = true;
    net::Properties props;
    std::vector<PeerId> members; // in order of joining; the first is master
    // Counts up and is not reset when players leave, so a newcomer does not inherit the number, or
    // the view ids, of one who left.
    uint32_t nextActor = 1;
    std::vector<View> views; // in order of creation
    std::deque<Message> kept;
    std::string scene;
    int sceneIndex = -1;
    // Marks the age of the room for joinRandom, and names the room to onMembership, where 0 stands
    // for no room.
    uint64_t serial = 0;

    View* view(uint32_t id) {
        // The pointer returned holds only until views gains or loses an element.
        for (View& v : views)
            if (v.id == id) return &v;
        return nullptr;
    }
    bool full() const { return maxPlayers > 0 && members.size() >= static_cast<size_t>(maxPlayers); }
};

RoomServer::RoomServer(net::Host& host, const Clock& clock, ServerConfig config)
    : host_(host)
    , clock_(clock)
    , config_(std::move(config))
    , start_(clock.now()) {}

RoomServer::~RoomServer() = default;

double RoomServer::now() const {
    // Times sent to clients count from the construction of the server, not from any calendar date.
    return clock_.now() - start_;
}

// Sessions still greeting or already gone are not counted, so they take no place under maxPlayers.
size_t RoomServer::playerCount() const {
    size_t n = 0;
    for (const auto& [peer, s] : sessions_)
        n += s->phase == Session::Phase::Ready ? 1 : 0;
    return n;
}

size_t RoomServer::roomCount() const {
    return rooms_.size();
}

void RoomServer::pump() {
    host_.service();
    net::HostEvent ev;
    size_t handled = 0;
    while (host_.poll(ev)) {
        // A burst is handed over in parts, so that its first answers need not wait for its last.
        if (++handled % kHandOverEvery == 0) host_.flush();
        switch (ev.type) {
        case net::HostEvent::Type::Connected:
            connected(ev.peer);
            break;
        case net::HostEvent::Type::Received:
            received(ev.peer, ev.data.data(), ev.data.size(), ev.delivery);
            break;
        case net::HostEvent::Type::Disconnected:
            disconnected(ev.peer, ev.timedOut);
            break;
        }
    }
    // Runs after the events, so a hello that arrived in this pump is handled before its session
    // can time out.
    tick();
    host_.flush();
}

void RoomServer::shutdown() {
    for (auto& [peer, s] : sessions_) {
        if (s->phase == Session::Phase::Gone) continue;
        Message m;
        m.kind = Kind::Dropped;
        m.code = static_cast<int>(Cause::ServerShutdown);
        m.text = "the server is stopping";
        send(peer, m);
        host_.disconnect(peer);
        // Set directly, without leave: everybody is being told to go, so no PlayerLeft is sent
        // around. The phase also makes disconnected skip leave later.
        s->phase = Session::Phase::Gone;
    }
    host_.flush();
}

void RoomServer::connected(PeerId peer) {
    auto s = std::make_unique<Session>();
    s->peer = peer;
    s->since = now();
    // Appended in order of connecting, which keeps the times ascending; tick relies on that to
    // stop at the first entry still in time.
    greeting_.emplace_back(s->since, peer);
    sessions_[peer] = std::move(s);
}

void RoomServer::disconnected(PeerId peer, bool timedOut) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // A Gone session needs no leave here: drop has done it already, and a refused one was never in
    // a room.
    if (it->second->phase != Session::Phase::Gone)
        leave(*it->second, timedOut ? Cause::Timeout : Cause::ClientDisconnect);
    // Erased last, as leave still works on the session.
    sessions_.erase(it);
}

void RoomServer::received(PeerId peer, const uint8_t* data, size_t size, Delivery delivery) {
    auto it = sessions_.find(peer);
    // Data may still come in after a drop, before the host reports the disconnect; it is ignored.
    if (it == sessions_.end() || it->second->phase == Session::Phase::Gone) return;
    Session& s = *it->second;
    ++stats_.received;
    // Charged before decoding, so that even a malformed message counts against the sender's
    // budget.
    if (!s.bytes.take(now(), config_.bytesPerSecond, static_cast<double>(size))) {
        drop(s, Cause::ServerLogic, "too much data");
        return;
    }
    // One message object is reused for all input. Handlers may rewrite it into the relay they
    // send, and must copy whatever they want to keep.
    Message& m = incoming_;
    std::string error;
    if (!net::decode(data, size, m, error, config_.limits)) {
        drop(s, Cause::ServerLogic, "bad message: " + error);
        return;
    }
    // The other kinds change the state of the room or session, where a lost or overtaken message
    // would leave the two ends disagreeing.
    if (delivery == Delivery::Unreliable && m.kind != Kind::State && m.kind != Kind::Ping) {
        drop(s, Cause::ServerLogic, "unreliable " + std::string(net::kindName(m.kind)));
        return;
    }
    handle(s, m);
}

void RoomServer::tick() {
    // With a timeout of 10 and entries from 3 and 5, a tick at 14 takes out the first (11 > 10)
    // and stops at the second (9).
    double t = now();
    // Oldest first, so that a pump looks only at the sessions whose time is up.
    while (!greeting_.empty() && t - greeting_.front().first > config_.helloTimeout) {
        auto [since, peer] = greeting_.front();
        greeting_.pop_front();
        auto it = sessions_.find(peer);
        if (it == sessions_.end()) continue;
        Session& s = *it->second;
        // Sessions that said hello stay queued until their time is up and are passed over here.
        if (s.phase == Session::Phase::Greeting && s.since == since) drop(s, Cause::ServerLogic, "no hello");
    }
    if (t >= nextLobbyStats_) {
        // Counted from now rather than from the last due time, so a late tick sends one update and
        // not a series.
        nextLobbyStats_ = t + config_.lobbyStatsInterval;
        for (auto& [peer, s] : sessions_)
            if (s->inLobby && s->phase == Session::Phase::Ready) sendLobbyStats(*s);
    }
}

// A drop on the way only marks the session Gone and does not erase it, so s stays valid until this
// returns.
void RoomServer::handle(Session& s, Message& m) {
    if (s.phase == Session::Phase::Greeting) {
        if (m.kind != Kind::Hello) return drop(s, Cause::ServerLogic, "expected hello");
        return hello(s, m);
    }
    bool inRoom = s.room != nullptr;
    // Asked before request() in the cases below, so that a message outside a room is reported as
    // that and not as a rate problem.
    auto needRoom = [&] {
        if (!inRoom) drop(s, Cause::ServerLogic, std::string(net::kindName(m.kind)) + " outside a room");
        return inRoom;
    };
    auto request = [&] {
        if (s.requests.take(now(), config_.requestsPerSecond)) return true;
        drop(s, Cause::ServerLogic, "too many requests");
        return false;
    };
    switch (m.kind) {
    case Kind::SetNickname:
        if (!request()) return;
        // A name may not change inside a room: it was checked against the other members on
        // joining, and a change would get round that check.
        if (inRoom) return failJoin(s, Cause::BadRequest, 0);
        if (m.name.size() > kMaxNickname) return drop(s, Cause::ServerLogic, "nickname too long");
        s.nickname = m.name;
        return;
    case Kind::JoinLobby:
        if (!request()) return;
        s.inLobby = true;
        return sendLobbyStats(s);
    case Kind::LeaveLobby:
        s.inLobby = false;
        return;
    case Kind::CreateRoom:
        if (request()) createRoom(s, m);
        return;
    case Kind::JoinRoom:
        if (request()) joinRoom(s, m);
        return;
    case Kind::JoinRandom:
        if (request()) joinRandom(s, m);
        return;
    case Kind::LeaveRoom:
        // Leaving twice is harmless, so unlike the other room messages it does not end the
        // session.
        if (!inRoom) return;
        leave(s, Cause::ClientDisconnect);
        {
            Message left;
            left.kind = Kind::Left;
            send(s.peer, left);
        }
        return;
    case Kind::SetRoomState:
        if (needRoom() && request()) setRoomState(s, m);
        return;
    case Kind::SetRoomProps:
        if (needRoom() && request()) setRoomProps(s, m);
        return;
    case Kind::SetPlayerProps:
        if (needRoom() && request()) setPlayerProps(s, m);
        return;
    case Kind::Spawn:
        if (needRoom() && request()) spawn(s, m);
        return;
    case Kind::Despawn:
        if (needRoom() && request()) despawn(s, m);
        return;
    case Kind::Call:
        // Calls are not charged to the requests bucket; call and state each have their own.
        if (needRoom()) call(s, m);
        return;
    case Kind::State:
        // Unreliable records may overtake the reliable leave; late ones are no offence.
        if (inRoom) state(s, m);
        return;
    case Kind::RequestOwner:
        if (needRoom() && request()) requestOwner(s, m);
        return;
    case Kind::LoadScene:
        if (needRoom() && request()) loadScene(s, m);
        return;
    case Kind::Ping: {
        if (!s.requests.take(now(), config_.requestsPerSecond))
            return drop(s, Cause::ServerLogic, "too many pings");
        Message pong;
        pong.kind = Kind::Pong;
        // The sender's own time goes back unchanged, so it can work out the round trip without
        // matching clocks.
        pong.time = m.time;
        pong.serverTime = now();
        return send(s.peer, pong, Delivery::Unreliable);
    }
    default:
        return drop(s, Cause::ServerLogic, "unexpected " + std::string(net::kindName(m.kind)));
    }
}

// Every check comes before the phase changes. The session is therefore not yet in playerCount:
// with a maximum of 100, the 100th player finds 99 and gets in, the 101st finds 100 and is
// refused.
void RoomServer::hello(Session& s, const Message& m) {
    if (m.code != net::kProtocolVersion)
        return refuse(s, Cause::ProtocolMismatch,
                      "protocol version " + std::to_string(m.code) + ", this server speaks " +
                          std::to_string(net::kProtocolVersion));
    // A client that names no region is accepted by any server.
    if (!m.text.empty() && m.text != config_.region)
        return refuse(s, Cause::WrongRegion, "this server serves region " + config_.region);
    if (m.name.size() > kMaxNickname) return refuse(s, Cause::ServerLogic, "nickname too long");
    if (playerCount() >= config_.maxPlayers) return refuse(s, Cause::ServerFull, "the region is full");
    s.phase = Session::Phase::Ready;
    s.nickname = m.name;
    Message w;
    w.kind = Kind::Welcome;
    w.actor = s.peer;
    w.serverTime = now();
    w.name = s.nickname;
    w.text = config_.region;
    send(s.peer, w);
}

void RoomServer::sendLobbyStats(Session& s) {
    Message m;
    m.kind = Kind::LobbyStats;
    // LobbyStats has no fields of its own: code carries the number of players and seq the number
    // of rooms.
    m.code = static_cast<int32_t>(playerCount());
    m.seq = static_cast<uint32_t>(rooms_.size());
    send(s.peer, m);
}

void RoomServer::failJoin(Session& s, Cause cause, uint32_t flags) {
    Message m;
    m.kind = Kind::JoinFailed;
    m.code = static_cast<int32_t>(cause);
    m.flags = flags;
    send(s.peer, m);
}

bool RoomServer::nicknameIn(const Room& room, const std::string& nickname) const {
    for (PeerId p : room.members)
        if (sessions_.at(p)->nickname == nickname) return true;
    return false;
}

// Serves CreateRoom and also the fallback of joinRandom. In the latter, props was the filter for
// the search, so the new room takes createProps instead, and its name is generated.
void RoomServer::createRoom(Session& s, const Message& m) {
    uint32_t flags = kJoinCreate | (m.kind == Kind::JoinRandom ? kJoinRandom : 0);
    if (s.room) return failJoin(s, Cause::BadRequest, flags);
    const net::Properties& props = m.kind == Kind::JoinRandom ? m.createProps : m.props;
    if (m.name.size() > kMaxRoomName) return drop(s, Cause::ServerLogic, "room name too long");
    if (m.code < 0 || m.code > 255) return drop(s, Cause::ServerLogic, "bad maximum of players");
    if (props.size() > config_.roomPropertiesMax)
        return drop(s, Cause::ServerLogic, "too many room properties");
    std::string name = m.kind == Kind::JoinRandom ? std::string() : m.name;
    if (name.empty()) {
        // Clients may pick such names themselves: with the counter at 7 and a "room-8" already
        // there, the new room becomes "room-9".
        do
            name = "room-" + std::to_string(++roomSerial_);
        while (rooms_.count(name));
    }
    if (rooms_.count(name)) return failJoin(s, Cause::RoomExists, flags);
    auto room = std::make_unique<Room>();
    room->name = name;
    room->maxPlayers = m.code;
    room->visible = m.kind == Kind::JoinRandom ? (m.flags & 2) != 0 : (m.flags & kRoomVisible) != 0;
    room->serial = ++roomSerial_;
    // None stands for a missing property, as in setRoomProps, so it is not stored.
    for (const auto& [k, v] : props)
        if (!v.isNone()) room->props[k] = v;
    // Taken before the pointer moves into the map; the room itself stays where it is.
    Room& r = *room;
    rooms_[name] = std::move(room);
    enter(s, r, true);
}

void RoomServer::joinRoom(Session& s, const Message& m) {
    if (s.room) return failJoin(s, Cause::BadRequest, 0);
    auto it = rooms_.find(m.name);
    if (it == rooms_.end()) return failJoin(s, Cause::RoomNotFound, 0);
    Room& room = *it->second;
    // The client hears of the first check that fails: a room both closed and full is reported as
    // closed.
    if (!room.open) return failJoin(s, Cause::RoomClosed, 0);
    if (room.full()) return failJoin(s, Cause::RoomFull, 0);
    if (nicknameIn(room, s.nickname)) return failJoin(s, Cause::NicknameTaken, 0);
    enter(s, room, false);
}

void RoomServer::joinRandom(Session& s, const Message& m) {
    if (s.room) return failJoin(s, Cause::BadRequest, kJoinRandom);
    Room* best = nullptr;
    for (auto& [name, room] : rooms_) {
        Room& r = *room;
        if (!r.open || !r.visible || r.full()) continue;
        // A code of 0 accepts any size. A code of 4 accepts rooms made for exactly 4, and so
        // passes over those without a limit.
        if (m.code > 0 && r.maxPlayers != m.code) continue;
        bool fits = true;
        // Each property asked for must be there with an equal value; others that the room has do
        // not matter.
        for (const auto& [k, v] : m.props) {
            auto p = r.props.find(k);
            if (p == r.props.end() || !(p->second == v)) fits = false;
        }
        if (!fits || nicknameIn(r, s.nickname)) continue;
        // Fill the fullest room first; among equals the oldest.
        if (!best || r.members.size() > best->members.size() ||
            (r.members.size() == best->members.size() && r.serial < best->serial))
            best = &r;
    }
    if (best) return enter(s, *best, false);
    // Bit 1 of the request's flags asks for a new room when none fits; without it the search ends
    // in NoMatch.
    if (!(m.flags & 1)) return failJoin(s, Cause::NoMatch, kJoinRandom);
    createRoom(s, m);
}

// Callers have checked that the session is in no room and may enter this one. The newcomer gets
// Joined, then the players, the views and the kept calls, in that order, as each may refer to what
// came before; the others hear of the newcomer last.
void RoomServer::enter(Session& s, Room& room, bool created) {
    s.room = &room;
    s.actor = room.nextActor++;
    s.nextView = 1;
    s.views = 0;
    s.kept = 0;
    s.inLobby = false;
    // Must come before Joined is built: in a new room the newcomer is itself the first member,
    // whose actor is sent as the master.
    room.members.push_back(s.peer);
    if (onMembership) onMembership(s.peer, room.serial, s.actor);

    Message joined;
    joined.kind = Kind::Joined;
    joined.name = room.name;
    joined.actor = s.actor;
    joined.code = room.maxPlayers;
    joined.flags =
        (room.open ? kRoomOpen : 0) | (room.visible ? kRoomVisible : 0) | (created ? kRoomCreated : 0);
    joined.props = room.props;
    joined.text = room.scene;
    joined.seq = sessions_.at(room.members.front())->actor;
    joined.serverTime = now();
    // Shifted by one to fit an unsigned field: -1, no index, becomes 0, and scene 0 becomes 1.
    joined.view = static_cast<uint32_t>(room.sceneIndex + 1);
    send(s.peer, joined);

    // Includes the newcomer itself. Flag 1 marks players listed on entry, as opposed to one who
    // comes in later.
    for (PeerId p : room.members) {
        Session& o = *sessions_.at(p);
        Message e;
        e.kind = Kind::PlayerEntered;
        e.actor = o.actor;
        e.name = o.nickname;
        e.props = o.props;
        e.flags = 1;
        send(s.peer, e);
    }
    for (const Room::View& v : room.views) {
        if (v.spawn.kind == Kind::Spawned) send(s.peer, v.spawn);
        // A player's view is owned by the actor in its id and needs no word. A scene view, whose
        // id gives actor 0, does once somebody owns it.
        if (v.owner != 0 && v.owner != viewActor(v.id)) {
            Message o;
            o.kind = Kind::OwnerChanged;
            o.view = v.id;
            o.actor = v.owner;
            send(s.peer, o);
        }
    }
    for (const Message& k : room.kept)
        send(s.peer, k);

    Message e;
    e.kind = Kind::PlayerEntered;
    e.actor = s.actor;
    e.name = s.nickname;
    e.props = s.props;
    broadcast(room, e, s.peer);
}

// Also called by drop for sessions in no room, where it does nothing. It takes the player out
// first, so the broadcasts below reach just those who stay.
void RoomServer::leave(Session& s, Cause cause) {
    Room* roomPtr = roomOf(s);
    s.room = nullptr;
    if (!roomPtr) return;
    if (onMembership) onMembership(s.peer, 0, 0);
    Room& room = *roomPtr;
    // Read before the erase below, which may put another member first.
    bool wasMaster = !room.members.empty() && room.members.front() == s.peer;
    std::erase(room.members, s.peer);
    // Late joiners would otherwise get calls from a player who is no longer there.
    std::erase_if(room.kept, [&](const Message& k) { return k.actor == s.actor; });
    s.props.clear();
    if (room.members.empty()) {
        // A copy, because the name inside the room is destroyed together with it during the erase.
        std::string name = room.name;
        rooms_.erase(name);
        return;
    }
    Message left;
    left.kind = Kind::PlayerLeft;
    left.actor = s.actor;
    left.code = static_cast<int32_t>(cause);
    // The longest-standing member left is master: if actor 1 leaves 1, 2 and 3, this sends 2, and
    // the flag says that the master changed.
    left.seq = sessions_.at(room.members.front())->actor;
    left.flags = wasMaster ? 1 : 0;
    broadcast(room, left);
    // Announced first, then their views go: own views vanish, scene views return to the room.
    for (auto it = room.views.begin(); it != room.views.end();) {
        if (viewActor(it->id) == s.actor) {
            Message d;
            d.kind = Kind::Despawned;
            d.view = it->id;
            d.actor = s.actor;
            broadcast(room, d);
            it = room.views.erase(it);
            continue;
        }
        if (it->owner == s.actor) {
            it->owner = 0;
            Message o;
            o.kind = Kind::OwnerChanged;
            o.view = it->id;
            broadcast(room, o);
        }
        ++it;
    }
}

RoomServer::Room* RoomServer::roomOf(const Session& s) {
    return s.room;
}

// Actor numbers are per room, so the search is limited to its members. Null means that the player
// is not, or no longer, there.
RoomServer::Session* RoomServer::member(Room& room, uint32_t actor) {
    for (PeerId p : room.members)
        if (sessions_.at(p)->actor == actor) return sessions_.at(p).get();
    return nullptr;
}

bool RoomServer::master(const Session& s) const {
    return s.room && !s.room->members.empty() && s.room->members.front() == s.peer;
}

void RoomServer::setRoomState(Session& s, const Message& m) {
    if (!master(s)) return drop(s, Cause::ServerLogic, "only the master opens or closes the room");
    Room& room = *roomOf(s);
    room.open = (m.flags & kRoomOpen) != 0;
    room.visible = (m.flags & kRoomVisible) != 0;
    Message out;
    out.kind = Kind::RoomState;
    out.flags = (room.open ? kRoomOpen : 0) | (room.visible ? kRoomVisible : 0);
    // The master is among the receivers, so it too learns the state from the server.
    broadcast(room, out);
}

void RoomServer::setRoomProps(Session& s, const Message& m) {
    if (!master(s)) return drop(s, Cause::ServerLogic, "only the master sets room properties");
    Room& room = *roomOf(s);
    for (const auto& [k, v] : m.props) {
        if (v.isNone())
            room.props.erase(k);
        else
            room.props[k] = v;
    }
    if (room.props.size() > config_.roomPropertiesMax)
        return drop(s, Cause::ServerLogic, "too many room properties");
    Message out;
    out.kind = Kind::RoomProps;
    out.actor = s.actor;
    // Just the changes go out, with None for a removed property; a newcomer gets the full set in
    // Joined.
    out.props = m.props;
    broadcast(room, out);
}

void RoomServer::setPlayerProps(Session& s, const Message& m) {
    // An actor of 0 means the sender itself.
    if (m.actor != 0 && m.actor != s.actor)
        return drop(s, Cause::ServerLogic, "properties of another player");
    for (const auto& [k, v] : m.props) {
        if (v.isNone())
            s.props.erase(k);
        else
            s.props[k] = v;
    }
    if (s.props.size() > config_.playerPropertiesMax)
        return drop(s, Cause::ServerLogic, "too many player properties");
    Message out;
    out.kind = Kind::PlayerProps;
    out.actor = s.actor;
    out.props = m.props;
    broadcast(*roomOf(s), out);
}

void RoomServer::spawn(Session& s, Message& m) {
    Room& room = *roomOf(s);
    // The id of a view contains its creator's actor, so players can number their views without
    // asking and still not collide.
    if (viewActor(m.view) != s.actor)
        return drop(s, Cause::ServerLogic, "spawn with a view id of another player");
    if (room.view(m.view)) return drop(s, Cause::ServerLogic, "spawn of a view that exists");
    if (m.name.empty()) return drop(s, Cause::ServerLogic, "spawn without a template");
    if (s.views >= config_.viewsPerPlayer) return drop(s, Cause::ServerLogic, "too many views");
    ++s.views;
    m.kind = Kind::Spawned;
    m.actor = s.actor;
    m.serverTime = now();
    // Stored after the rewrite, so a late joiner gets the same message, with the original
    // serverTime, as those who were present.
    room.views.push_back(Room::View{m.view, s.actor, m});
    broadcast(room, m, s.peer);
}

void RoomServer::despawn(Session& s, const Message& m) {
    Room& room = *roomOf(s);
    Room::View* v = room.view(m.view);
    if (!v) return; // already gone: a race, not an offence
    // What counts is who created the view, as told by its id, and not its owner field.
    if (viewActor(m.view) != s.actor)
        return drop(s, Cause::ServerLogic, "despawn of a view of another player");
    // From here on v no longer points to this view, so the lines below use m.view.
    std::erase_if(room.views, [&](const Room::View& x) { return x.id == m.view; });
    std::erase_if(room.kept, [&](const Message& k) { return k.view == m.view; });
    --s.views;
    Message out;
    out.kind = Kind::Despawned;
    out.view = m.view;
    out.actor = s.actor;
    broadcast(room, out, s.peer);
}

void RoomServer::call(Session& s, Message& m) {
    if (!s.calls.take(now(), config_.callsPerSecond)) return drop(s, Cause::ServerLogic, "too many calls");
    Room& room = *roomOf(s);
    if (m.name.empty()) return drop(s, Cause::ServerLogic, "call without a method");
    if (m.code < 0 || m.code >= net::kTargetCount)
        return drop(s, Cause::ServerLogic, "call with an unknown target");
    // Author 0 means a view of the scene, on which any member may call.
    uint32_t author = viewActor(m.view);
    if (author != 0) {
        // Only its owner speaks for a player's view.
        if (author != s.actor) return drop(s, Cause::ServerLogic, "call on a view of another player");
        if (!room.view(m.view)) return; // sent before its own despawn reached here
    }
    auto target = static_cast<net::Target>(m.code);
    double t = now();
    m.kind = Kind::CallRelay;
    // The sender's time is trusted within limits: at t = 100 with a maxCallAge of 2, 97 becomes 98
    // and 101 becomes 100.
    m.time = std::clamp(m.time, t - config_.maxCallAge, t);
    m.serverTime = t;
    PeerId receiver = 0;
    // On arrival actor names the receiver, on the relay the sender. The receiver must be found
    // before the field is overwritten below.
    if (target == net::Target::Player) {
        Session* to = member(room, m.actor);
        if (!to) return; // left meanwhile
        receiver = to->peer;
    }
    m.actor = s.actor;
    if (net::isBuffered(target)) {
        if (s.kept >= config_.keptCallsPerPlayer || room.kept.size() >= config_.keptCallsPerRoom)
            return drop(s, Cause::ServerLogic, "too many kept calls");
        ++s.kept;
        // Copied once sender and times are filled in, so that enter can send it to late joiners as
        // it is.
        room.kept.push_back(m);
    }
    switch (target) {
    case net::Target::All:
    case net::Target::Others:
    case net::Target::AllBuffered:
    case net::Target::OthersBuffered:
        // The sender is left out for these targets. The ViaServer ones include it, so it gets its
        // own call in the same order as the others do.
        return broadcast(room, m, s.peer);
    case net::Target::AllViaServer:
    case net::Target::AllBufferedViaServer:
        return broadcast(room, m);
    case net::Target::MasterClient:
        // A master calling itself gets nothing back from here.
        if (room.members.front() != s.peer) send(room.members.front(), m);
        return;
    case net::Target::Player:
        return send(receiver, m);
    }
}

void RoomServer::state(Session& s, Message& m) {
    if (!s.states.take(now(), config_.statesPerSecond))
        return drop(s, Cause::ServerLogic, "too many state records");
    Room& room = *roomOf(s);
    uint32_t author = viewActor(m.view);
    if (author != 0) {
        if (author != s.actor) return drop(s, Cause::ServerLogic, "state of a view of another player");
        if (!room.view(m.view)) return;
    } else {
        // A scene view streams from its owner, or from the master while nobody owns it; a
        // record from the previous owner may still be on its way.
        Room::View* v = room.view(m.view);
        // A scene view that nobody has asked to own has no record here; it counts as unowned, and
        // the master may stream it.
        uint32_t owner = v ? v->owner : 0;
        bool allowed = owner ? owner == s.actor : room.members.front() == s.peer;
        // Ignored without a drop, since an honest sender can be late after a change of owner.
        if (!allowed) return;
    }
    m.kind = Kind::StateRelay;
    m.actor = s.actor;
    m.serverTime = now();
    broadcast(room, m, s.peer, Delivery::Unreliable);
}

void RoomServer::requestOwner(Session& s, const Message& m) {
    Room& room = *roomOf(s);
    if (m.view == 0 || viewActor(m.view) != 0)
        return drop(s, Cause::ServerLogic, "ownership of a player's view");
    Room::View* v = room.view(m.view);
    // The server learns of scene views from these requests; the first one for an id creates its
    // record.
    if (!v) {
        size_t sceneViews = 0;
        for (const Room::View& x : room.views)
            sceneViews += viewActor(x.id) == 0 ? 1 : 0;
        if (sceneViews >= config_.sceneViewsPerRoom)
            return drop(s, Cause::ServerLogic, "too many scene views");
        // The empty message is not of kind Spawned, so enter sends no spawn for it. The pointer is
        // fetched anew because growing the vector may move its elements.
        room.views.push_back(Room::View{m.view, 0, Message{}});
        v = &room.views.back();
    }
    // The latest request wins, whoever owned the view before. The requester is told as well, so
    // everybody sees the changes in one order.
    v->owner = s.actor;
    Message out;
    out.kind = Kind::OwnerChanged;
    out.view = m.view;
    out.actor = s.actor;
    broadcast(room, out);
}

void RoomServer::loadScene(Session& s, const Message& m) {
    if (!master(s)) return drop(s, Cause::ServerLogic, "only the master loads the scene");
    // A scene is given by name or by an index from 0 up; one of them is enough.
    if (m.name.empty() && m.code < 0) return drop(s, Cause::ServerLogic, "load of no scene");
    Room& room = *roomOf(s);
    room.scene = m.name;
    room.sceneIndex = m.code;
    // The old scene's objects go with it, and the calls kept for them.
    room.views.clear();
    room.kept.clear();
    // The counts must follow the lists just cleared, or players would reach their limits through
    // things that are gone.
    for (PeerId p : room.members) {
        Session& o = *sessions_.at(p);
        o.views = 0;
        o.kept = 0;
    }
    Message out;
    out.kind = Kind::SceneLoad;
    out.name = m.name;
    out.code = m.code;
    out.actor = s.actor;
    broadcast(room, out, s.peer);
}

// For a session that has not passed hello: it is in no room, so unlike drop this needs no leave.
void RoomServer::refuse(Session& s, Cause cause, const std::string& reason) {
    ++stats_.refused;
    Message m;
    m.kind = Kind::Refused;
    m.code = static_cast<int32_t>(cause);
    m.text = reason;
    send(s.peer, m);
    host_.disconnect(s.peer);
    s.phase = Session::Phase::Gone;
}

// Ends a session that broke a rule. The reason is sent before the disconnect, and the room is told
// through leave. Callers should return right after it, since the session is out of its room by
// then.
void RoomServer::drop(Session& s, Cause cause, const std::string& reason) {
    if (s.phase == Session::Phase::Gone) return;
    ++stats_.dropped;
    log::info("dropped {} ({}): {}", s.nickname.empty() ? "a connection" : s.nickname, s.peer, reason);
    Message m;
    m.kind = Kind::Dropped;
    m.code = static_cast<int32_t>(cause);
    m.text = reason;
    send(s.peer, m);
    host_.disconnect(s.peer);
    leave(s, cause);
    s.phase = Session::Phase::Gone;
}

void RoomServer::send(PeerId peer, const Message& m, Delivery d) {
    // Shared with broadcast: the encoded bytes last only until the next message is encoded.
    scratch_.clear();
    net::encode(m, scratch_);
    sendEncoded(peer, scratch_, d);
}

void RoomServer::sendEncoded(PeerId peer, const std::vector<uint8_t>& bytes, Delivery d) {
    ++stats_.sent;
    host_.send(peer, bytes.data(), bytes.size(), d);
}

void RoomServer::broadcast(Room& room, const Message& m, PeerId except, Delivery d) {
    scratch_.clear();
    net::encode(m, scratch_);
    // Encoded once and handed over once: the host may share one copy among the receivers.
    receivers_.clear();
    for (PeerId p : room.members)
        if (p != except) receivers_.push_back(p);
    // Counts one per receiver, to match what the same number of single sends would add.
    stats_.sent += receivers_.size();
    host_.sendEach(receivers_, scratch_.data(), scratch_.size(), d);
}

} // namespace qf::server
