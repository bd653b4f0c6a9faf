/*
 * Keeps one device in step with the room server: its connection, players, properties, views and
 * clock. pump is the heart of it: each run takes transport events, handles queued messages, sends
 * held calls, then pings and state records, and flushes. What the server says passes through
 * handle, which updates the fields before it raises the matching event. Requests such as joinRoom
 * or leaveRoom check state_, send a message and move to a waiting state that the server's answer
 * ends. Views register by id in views_, which is how relayed calls, states and owner changes find
 * their object.
 */
#include "services/rooms/room_client.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"
#include "services/protocol/codec.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>
#include <utility>

namespace qf {

using net::Kind;
using net::Message;
using net::Target;

namespace {

/// Where a device keeps its room client, so that its views find it.
class RoomsHub final : public Component {
public:
    // The client's destructor sets this back to null, so a later lookup finds no client instead of
    // a dangling pointer.
    RoomClient* client = nullptr;
};

// These bits share the flags field with others, and their meaning depends on the message kind: 1
// is an open room in Joined or RoomState, but a failed create in JoinFailed.
constexpr uint32_t kOpen = 1, kVisible = 2, kCreated = 4;
constexpr uint32_t kFailCreate = 1, kFailRandom = 2;
// At the slow rate of one ping every 0.5 s, 64 samples cover about 32 seconds of answers.
constexpr size_t kTimeSamples = 64;

// Checks each argument's value and its list items. One bad number rejects the whole set: sendCall
// then drops the call and sendStates skips the record.
bool argsFinite(const net::Args& args) {
    for (const net::Arg& a : args) {
        if (!rpc::finite(a.value)) return false;
        for (const Value& v : a.items)
            if (!rpc::finite(v)) return false;
    }
    return true;
}

} // namespace

RoomClient::RoomClient(Device& device, net::Host& host, ClientSettings settings)
    : device_(device)
    , host_(host)
    , settings_(std::move(settings))
    , alive_(std::make_shared<bool>(true)) {
    DeviceScope scope(device_);
    Object& holder = device_.scene().create("RoomClient");
    auto& hub = holder.add<RoomsHub>();
    hub.client = this;
    device_.keep(holder);
    device_.instance<RoomsHub>() = Ref<RoomsHub>(&hub);
    std::weak_ptr<bool> alive = alive_;
    // The hook can outlive this client. alive_ dies with the client, so the weak pointer then
    // fails to lock and pump does not run on a destroyed object.
    device_.addFrameBeginHook([this, alive] {
        if (alive.lock()) pump();
    });
}

RoomClient::~RoomClient() {
    if (isConnected() || state_ == State::Connecting) {
        // No later pump will flush for this client, so the goodbye is flushed here. closed is not
        // called, so no events are raised during destruction.
        host_.disconnect(peer_);
        host_.flush();
    }
    if (RoomsHub* hub = device_.instance<RoomsHub>().get()) hub->client = nullptr;
}

RoomClient* RoomClient::of(Device& device) {
    RoomsHub* hub = device.instance<RoomsHub>().get();
    return hub ? hub->client : nullptr;
}

// --- connection ---------------------------------------------------------------------------

bool RoomClient::connect() {
    if (state_ != State::Disconnected) return false;
    auto it = settings_.regions.find(settings_.region);
    if (it == settings_.regions.end()) {
        log::warning("no server known for region \"{}\"", settings_.region);
        return false;
    }
    peer_ = host_.connect(it->second.host, it->second.port);
    // Peer 0 stands for no connection; state_ is still Disconnected here, so connect can be tried
    // again.
    if (!peer_) return false;
    state_ = State::Connecting;
    // Traces of the last connection must go first: closed keeps a cause that is already set, and a
    // leftover leaving_ would make a later timeout look like a wanted disconnect.
    cause_ = net::Cause::None;
    reason_.clear();
    leaving_ = false;
    return true;
}

// On an established connection the state does not change here. The transport's Disconnected event
// reaches pump later, which sees leaving_ and calls closed with ClientDisconnect.
void RoomClient::disconnect() {
    if (state_ == State::Disconnected) return;
    leaving_ = true;
    host_.disconnect(peer_);
    // A connection still being made may end without a word from the transport: the server has
    // nothing of ours to finish, so this client is done now.
    if (state_ == State::Connecting) closed(net::Cause::ClientDisconnect);
}

void RoomClient::setNickname(std::string nickname) {
    nickname_ = std::move(nickname);
    // Inside a room the name is stored but not sent. Before the connection is up it is stored too,
    // and goes out with Hello.
    if (isConnected() && !inRoom()) {
        Message m;
        m.kind = Kind::SetNickname;
        m.name = nickname_;
        send(m);
    }
}

void RoomClient::closed(net::Cause cause) {
    // Read before state_ changes, since inRoom() is false from then on and the room would not be
    // cleared.
    bool wasInRoom = inRoom();
    // The first cause wins: Refused and Dropped set theirs before coming here.
    if (cause_ == net::Cause::None) cause_ = cause;
    state_ = State::Disconnected;
    peer_ = 0;
    inLobby_ = false;
    inbox_.clear();
    outbox_.clear();
    // offset_ is kept, so time() goes on from the last known offset. With synced_ false, the next
    // Welcome sets a new one, and pings_ at 0 brings back the quick pings.
    synced_ = false;
    samples_.clear();
    pings_ = 0;
    if (wasInRoom) {
        clearRoom();
        leftRoom.raise();
    }
    log::info("disconnected: {}{}{}", net::causeName(cause_), reason_.empty() ? "" : ": ", reason_);
    disconnected.raise(cause_);
}

// --- lobby and rooms ----------------------------------------------------------------------

bool RoomClient::joinLobby() {
    if (state_ != State::Connected) return false;
    Message m;
    m.kind = Kind::JoinLobby;
    send(m);
    // Set at once, without an answer from the server. joinedLobby is not raised here but in
    // handle, when lobby statistics arrive.
    inLobby_ = true;
    return true;
}

void RoomClient::leaveLobby() {
    if (!inLobby_) return;
    inLobby_ = false;
    Message m;
    m.kind = Kind::LeaveLobby;
    send(m);
    leftLobby.raise();
}

bool RoomClient::createRoom(std::string name, const RoomOptions& options) {
    if (state_ != State::Connected) return false;
    Message m;
    m.kind = Kind::CreateRoom;
    m.name = std::move(name);
    m.code = options.maxPlayers;
    m.flags = options.visible ? kVisible : 0;
    m.props = options.props;
    send(m);
    // Joining makes a second create or join return false until Joined or JoinFailed arrives.
    state_ = State::Joining;
    return true;
}

bool RoomClient::joinRoom(std::string name) {
    if (state_ != State::Connected) return false;
    Message m;
    m.kind = Kind::JoinRoom;
    m.name = std::move(name);
    send(m);
    state_ = State::Joining;
    return true;
}

bool RoomClient::joinRandom(const RandomOptions& options) {
    if (state_ != State::Connected) return false;
    Message m;
    m.kind = Kind::JoinRandom;
    m.code = options.maxPlayers;
    m.props = options.expected;
    // This message has its own bits: 1 asks for a new room when none fits, 2 makes that new room
    // visible.
    m.flags = (options.createIfNone ? 1 : 0) | (options.create.visible ? 2 : 0);
    m.createProps = options.create.props;
    // One field serves both the search and the new room. With maxPlayers 4 and create.maxPlayers
    // 8, 8 is sent; with create.maxPlayers 0, the 4 stays.
    if (options.createIfNone && options.create.maxPlayers) m.code = options.create.maxPlayers;
    send(m);
    state_ = State::Joining;
    return true;
}

void RoomClient::leaveRoom() {
    if (state_ != State::InRoom) return;
    Message m;
    m.kind = Kind::LeaveRoom;
    send(m);
    // inRoom() is false from here, so calls and state records stop at once. Players and views stay
    // until the Left answer runs clearRoom.
    state_ = State::Leaving;
}

const Player* RoomClient::player(uint32_t actor) const {
    for (const Player& p : players_)
        if (p.actor == actor) return &p;
    return nullptr;
}

// The pointer leads into players_, so it is good only until a player is added or removed.
Player* RoomClient::findPlayer(uint32_t actor) {
    for (Player& p : players_)
        if (p.actor == actor) return &p;
    return nullptr;
}

// Null outside a room, and also between Joined and this device's own PlayerEntered, because Joined
// empties players_.
const Player* RoomClient::localPlayer() const {
    return player(actor_);
}

const Player* RoomClient::masterClient() const {
    for (const Player& p : players_)
        if (p.isMaster) return &p;
    return nullptr;
}

bool RoomClient::isMasterClient() const {
    if (offlineMode) return true;
    const Player* me = localPlayer();
    return me && me->isMaster;
}

void RoomClient::refreshMaster(uint32_t masterActor) {
    // Clears the old mark and sets the new one in one pass. If the actor is not in the list,
    // nobody is master and masterClient() returns null.
    for (Player& p : players_)
        p.isMaster = p.actor == masterActor;
}

void RoomClient::setRoomOpen(bool open) {
    if (!inRoom() || !isMasterClient()) return;
    room_.open = open;
    Message m;
    m.kind = Kind::SetRoomState;
    // The message carries both bits, so the unchanged one must be sent along with the changed one.
    m.flags = (room_.open ? kOpen : 0) | (room_.visible ? kVisible : 0);
    send(m);
}

void RoomClient::setRoomVisible(bool visible) {
    if (!inRoom() || !isMasterClient()) return;
    room_.visible = visible;
    // Sends the new visibility by setting open to the value it already has, so a single message
    // goes out.
    setRoomOpen(room_.open);
}

void RoomClient::setRoomProperties(const net::Properties& props) {
    if (!inRoom() || !isMasterClient()) return;
    Message m;
    m.kind = Kind::SetRoomProps;
    m.props = props;
    // Unlike the open and visible bits, room_.props is not touched here; it changes when the
    // server's RoomProps comes back.
    send(m);
}

void RoomClient::setPlayerProperties(const net::Properties& props) {
    if (!inRoom()) return;
    Message m;
    m.kind = Kind::SetPlayerProps;
    m.props = props;
    send(m);
}

// --- time, scenes -------------------------------------------------------------------------

double RoomClient::time() const {
    // offset_ is 0 until the first Welcome, so before that this is the device's own clock. With a
    // clock of 12 and an offset of 100, the result is 112.
    return device_.clock().now() + offset_;
}

bool RoomClient::loadLevel(std::string_view name) {
    if (inRoom()) {
        if (!isMasterClient()) return false;
        Message m;
        m.kind = Kind::LoadScene;
        m.name = std::string(name);
        // A load by name carries index -1; a load by index leaves the name empty. startSceneLoad
        // picks the way to load by whether the name is empty.
        m.code = -1;
        send(m);
    }
    startSceneLoad(std::string(name), -1);
    return true;
}

bool RoomClient::loadLevel(int buildIndex) {
    if (inRoom()) {
        if (!isMasterClient()) return false;
        Message m;
        m.kind = Kind::LoadScene;
        m.code = buildIndex;
        send(m);
    }
    startSceneLoad({}, buildIndex);
    return true;
}

void RoomClient::startSceneLoad(const std::string& name, int index) {
    // What belongs to the old scene goes with it; spawned objects live in the scene too.
    for (auto& [id, view] : views_)
        if (view && view->isSpawned()) view->scene().destroy(view->object());
    // Scene views of the new scene may use the same ids, and registerView refuses an id that
    // another live view still holds.
    views_.clear();
    pendingOwners_.clear();
    bool ok = name.empty() ? device_.loadScene(index) : device_.loadScene(name);
    if (!ok) {
        log::error("cannot load scene {} for the room", name.empty() ? std::to_string(index) : name);
        return;
    }
    // Messages wait until the next frame has built the new scene.
    sceneLoading_ = true;
}

// --- spawned objects ---------------------------------------------------------------------

void RoomClient::useContent(ContentLibrary& library) {
    // The spawner keeps a reference to the library and a pointer to the device, so both must
    // outlive its use.
    Device* device = &device_;
    setSpawner([&library, device](std::string_view name, Vec3 p, Quat r,
                                  const std::function<void(Object&)>& before) {
        return qf::instantiate(library, device->scene(), name, p, r, nullptr, before);
    });
}

Object* RoomClient::instantiate(std::string_view templateName, Vec3 position, Quat rotation, Values data) {
    if (!spawner_) {
        log::error("instantiate {}: no way to make objects", templateName);
        return nullptr;
    }
    if (!offlineMode && !inRoom()) {
        log::warning("instantiate {}: not in a room", templateName);
        return nullptr;
    }
    // Offline play uses actor 1, both in the view id and as owner, because no server has given
    // this device a number.
    uint32_t first = offlineMode ? net::makeView(1, nextView_) : net::makeView(actor_, nextView_);
    uint32_t owner = offlineMode ? 1 : actor_;
    uint32_t used = 0;
    // Ids and owner are assigned in the callback, before the object's creation code runs. Views
    // are numbered in the order found, and receivers do the same from the first id alone, so a
    // template must give the same views in the same order on each device.
    Object* o = spawner_(templateName, position, rotation, [&](Object& obj) {
        for (NetworkView* v : obj.getAllInChildren<NetworkView>(true))
            v->assign(first + used++, owner, true, data);
    });
    if (!o) return nullptr;
    // Three views starting at nextView_ 5 take 5, 6 and 7, and leave 8 for the next object.
    nextView_ += std::max<uint32_t>(used, 1);
    // An object without views has no id by which others could refer to it, so it stays on this
    // device.
    if (offlineMode || used == 0) return o;
    Message m;
    m.kind = Kind::Spawn;
    m.view = first;
    m.name = std::string(templateName);
    m.pos = position;
    m.rot = rotation;
    for (const Value& v : data)
        m.args.emplace_back(v);
    send(m);
    return o;
}

void RoomClient::spawned(const Message& m) {
    // A view id that is already here means the object exists, so a repeated Spawned makes no
    // second copy.
    if (findView(m.view) || !spawner_) return;
    Values data;
    for (const net::Arg& a : m.args)
        data.push_back(a.value);
    uint32_t used = 0;
    Object* o = spawner_(m.name, m.pos, m.rot, [&](Object& obj) {
        for (NetworkView* v : obj.getAllInChildren<NetworkView>(true))
            v->assign(m.view + used++, m.actor, true, data);
    });
    if (!o) log::warning("cannot make {} for player {}", m.name, m.actor);
}

void RoomClient::destroy(NetworkView& view) {
    if (!view.isSpawned() || !view.isMine()) return;
    if (inRoom()) {
        Message m;
        m.kind = Kind::Despawn;
        // The id is read and sent before the object is destroyed, as the view goes with it.
        // Offline, inRoom() is false and only the local object is removed.
        m.view = view.viewId();
        send(m);
    }
    view.scene().destroy(view.object());
}

NetworkView* RoomClient::findView(uint32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.get();
}

void RoomClient::registerView(NetworkView& view) {
    if (view.viewId() == 0) return;
    auto& slot = views_[view.viewId()];
    // The view that came first keeps the id; the second is reported and stays unregistered.
    if (slot && slot.get() != &view) {
        log::error("two network views with id {}: {} and {}", view.viewId(), slot->object().path(),
                   view.object().path());
        return;
    }
    slot = Ref<NetworkView>(&view);
    // A scene view's owner may have been announced before the view was made; this picks it up, or
    // 0 for the room. A spawned view already got its owner from assign.
    if (!view.isSpawned()) view.setOwner(pendingOwner(view.viewId()));
}

uint32_t RoomClient::pendingOwner(uint32_t viewId) {
    auto it = pendingOwners_.find(viewId);
    return it == pendingOwners_.end() ? 0 : it->second;
}

void RoomClient::unregisterView(NetworkView& view) {
    auto it = views_.find(view.viewId());
    // The pointer is compared because a refused duplicate has the same id, and its removal must
    // not drop the registered view.
    if (it != views_.end() && it->second.get() == &view) views_.erase(it);
}

void RoomClient::requestOwnership(NetworkView& view) {
    if (offlineMode || !inRoom()) return;
    Message m;
    m.kind = Kind::RequestOwner;
    m.view = view.viewId();
    send(m);
}

void RoomClient::sendCall(NetworkView& view, std::string_view method, Target target, net::Args args,
                          uint32_t player) {
    if (!argsFinite(args)) {
        log::error("call {} on view {}: a number is not finite; not sent", method, view.viewId());
        return;
    }
    CallInfo info;
    if (const Player* me = localPlayer())
        info.sender = *me;
    else
        info.sender.nickname = nickname_, info.sender.isLocal = true;
    info.sentServerTime = time();
    bool runHere = target == Target::All || target == Target::AllBuffered ||
                   (target == Target::MasterClient && isMasterClient()) ||
                   (target == Target::Player && player == actor_);
    if (offlineMode) {
        // Offline this device stands in for the server and the master, so calls that would come
        // back through the server also run at once.
        if (runHere || net::viaServer(target) || target == Target::MasterClient)
            view.deliver(method, args, info);
        return;
    }
    if (!inRoom()) {
        log::warning("call {}: not in a room", method);
        return;
    }
    Message m;
    m.kind = Kind::Call;
    m.view = view.viewId();
    m.name = std::string(method);
    m.code = static_cast<int32_t>(target);
    m.actor = player;
    m.time = info.sentServerTime;
    // A call to the master or to one player that turns out to be this device needs no message. It
    // is decided before delivery, since the called method may change the room state.
    bool onlyHere = (target == Target::MasterClient && isMasterClient()) ||
                    (target == Target::Player && player == actor_);
    // Must come before args is moved into the message below, which would leave the method with
    // emptied arguments.
    if (runHere) view.deliver(method, args, info);
    if (onlyHere) return;
    m.args = std::move(args);
    send(m);
}

// --- the pump ------------------------------------------------------------------------------

bool RoomClient::holdsRoomMessages() const {
    return !isMessageQueueRunning || sceneLoading_;
}

void RoomClient::send(const Message& m, net::Delivery d) {
    if (!peer_) return;
    // Only calls are held. Other kinds, such as a leave or a ping, go out even while the queue is
    // stopped.
    if (m.kind == Kind::Call && !isMessageQueueRunning) {
        outbox_.push_back(m);
        return;
    }
    scratch_.clear();
    net::encode(m, scratch_);
    host_.send(peer_, scratch_.data(), scratch_.size(), d);
}

void RoomClient::pump() {
    DeviceScope scope(device_);
    // A load started during the last pump has had its frame, so messages may flow again.
    sceneLoading_ = false;
    host_.service();
    net::HostEvent ev;
    while (host_.poll(ev)) {
        // Late events of an earlier connection must not touch the present one; after closed, peer_
        // is 0 and the rest are skipped.
        if (ev.peer != peer_ || !peer_) continue;
        switch (ev.type) {
        case net::HostEvent::Type::Connected: {
            // The transport is up, but state_ stays Connecting until the server answers Hello with
            // Welcome.
            Message hello;
            hello.kind = Kind::Hello;
            hello.code = net::kProtocolVersion;
            hello.name = nickname_;
            hello.text = settings_.region;
            send(hello);
            break;
        }
        case net::HostEvent::Type::Disconnected:
            // An end that was not asked for is ConnectFailed before Welcome and Timeout after it.
            closed(leaving_                      ? net::Cause::ClientDisconnect
                   : state_ == State::Connecting ? net::Cause::ConnectFailed
                                                 : net::Cause::Timeout);
            break;
        case net::HostEvent::Type::Received: {
            Message m;
            std::string error;
            if (!net::decode(ev.data.data(), ev.data.size(), m, error)) {
                log::warning("dropped a message from the server: {}", error);
                break;
            }
            // These skip the queue. A Pong is stamped on handling, so waiting would widen its
            // clock bounds, and a refusal or drop must end the connection even while the queue is
            // stopped.
            if (m.kind == Kind::Pong || m.kind == Kind::Refused || m.kind == Kind::Dropped)
                handle(m);
            else
                inbox_.push_back(std::move(m));
            break;
        }
        }
    }
    // Checked again for each message, because handling one may start a scene load or stop the
    // queue; the rest then wait in inbox_.
    while (!inbox_.empty() && !holdsRoomMessages()) {
        // Taken out before handling, since handle may call closed, which clears inbox_ and would
        // destroy the message in use.
        Message m = std::move(inbox_.front());
        inbox_.pop_front();
        handle(m);
    }
    if (isMessageQueueRunning && !outbox_.empty()) {
        std::vector<Message> held;
        // The swap empties outbox_ first, so the calls are sent once and send cannot append to the
        // vector being walked.
        held.swap(outbox_);
        for (const Message& m : held)
            send(m);
    }
    if (isConnected()) {
        ping();
        if (inRoom() && !sceneLoading_) sendStates();
    }
    host_.flush();
}

void RoomClient::ping() {
    double now = device_.clock().now();
    if (now < nextPing_) return;
    // Quick samples first, for a good start; then a slow watch on the offset.
    nextPing_ = now + (pings_ < 10 ? 0.1 : 0.5);
    ++pings_;
    Message m;
    m.kind = Kind::Ping;
    // The server's Pong returns this local time, so no table of open pings is needed. A lost ping
    // costs just one sample.
    m.time = now;
    send(m, net::Delivery::Unreliable);
}

void RoomClient::sendStates() {
    double now = device_.clock().now();
    if (now < nextStates_ || settings_.sendRate <= 0) return;
    // At rate 10 with nextStates_ 5.00, a frame at 5.03 gives 5.10, so small delays do not lower
    // the rate. After a stall until 6.00 it gives 6.00, so missed rounds are not sent in a burst.
    nextStates_ = std::max(nextStates_ + 1 / settings_.sendRate, now);
    // One number per round, shared by all views sent in it.
    ++stateSeq_;
    for (auto& [id, view] : views_) {
        if (!view || !view->isMine() || view->observed.empty()) continue;
        Message m;
        m.kind = Kind::State;
        m.view = id;
        m.seq = stateSeq_;
        m.time = time();
        view->writeState(m.args);
        // A skipped record is not kept; the next round reads fresh values.
        if (m.args.empty() || !argsFinite(m.args)) continue;
        send(m, net::Delivery::Unreliable);
    }
}

void RoomClient::clearRoom() {
    for (auto& [id, view] : views_) {
        if (!view) continue;
        if (view->isSpawned())
            view->scene().destroy(view->object());
        else
            view->setOwner(0);
    }
    // Scene views stay registered, owned by the room again, and serve the next room. Entries of
    // spawned or vanished views go.
    std::erase_if(views_, [](auto& kv) { return !kv.second || kv.second->isSpawned(); });
    players_.clear();
    pendingOwners_.clear();
    room_ = RoomInfo{};
    actor_ = 0;
}

void RoomClient::deliverCall(const Message& m) {
    NetworkView* view = findView(m.view);
    if (!view) {
        log::debug("call {} for view {}, which is not here", m.name, m.view);
        return;
    }
    CallInfo info;
    if (const Player* p = player(m.actor))
        info.sender = *p;
    else
        info.sender.actor = m.actor;
    info.sentServerTime = m.time;
    view->deliver(m.name, m.args, info);
}

void RoomClient::handle(const Message& m) {
    switch (m.kind) {
    case Kind::Welcome:
        state_ = State::Connected;
        nickname_ = m.name;
        // A first guess that ignores the travel time of Welcome. Pongs refine it, and the zero
        // below makes the next ping due at once.
        if (!synced_) offset_ = m.serverTime - device_.clock().now();
        nextPing_ = 0;
        connectedToMaster.raise();
        return;
    case Kind::Refused:
    case Kind::Dropped:
        // The server ends the connection after this: end it here too rather than wait for the
        // transport to notice, which takes until its timeout when the server has already gone.
        cause_ = static_cast<net::Cause>(m.code);
        reason_ = m.text;
        host_.disconnect(peer_);
        closed(cause_);
        return;
    case Kind::Pong: {
        double now = device_.clock().now();
        // An echoed time that is not positive or lies in the future cannot come from a ping of
        // this clock, and would spoil the bounds.
        if (m.time <= 0 || m.time > now) return;
        samples_.push_back({m.time, now, m.serverTime});
        if (samples_.size() > kTimeSamples) samples_.pop_front();
        // Each answer bounds the offset from both sides: the server read its clock after the
        // ping left and before the pong came back. The tightest bounds of recent answers meet
        // near the truth even when each trip alone is slow and uneven.
        double low = -1e300, high = 1e300;
        // Used when the bounds cross: a ping sent at 10.0 and answered at 10.2 with server time
        // 110.1 gives 110.1 - 10.1 = 100.0.
        const Sample* quickest = &samples_.front();
        // Sent 10.0, received 10.2, server 110.1 puts the offset between 99.9 and 100.1. A second
        // answer with 11.0, 11.4 and 111.05 gives 99.65 to 100.05. Together they leave 99.9 to
        // 100.05, so the offset becomes 99.975.
        for (const Sample& x : samples_) {
            low = std::max(low, x.serverTime - x.received);
            high = std::min(high, x.serverTime - x.sent);
            if (x.received - x.sent < quickest->received - quickest->sent) quickest = &x;
        }
        // Bounds that cross mean a clock jumped: trust the quickest trip alone.
        offset_ =
            low <= high ? (low + high) / 2 : quickest->serverTime - (quickest->sent + quickest->received) / 2;
        synced_ = true;
        return;
    }
    case Kind::LobbyStats: {
        playersOnline_ = m.code;
        // This message carries the number of rooms in seq.
        roomCount_ = static_cast<int>(m.seq);
        bool first = inLobby_ && !lobbyStatsSeen_;
        lobbyStatsSeen_ = true;
        if (first) joinedLobby.raise();
        lobbyStatsUpdate.raise();
        return;
    }
    case Kind::Joined:
        state_ = State::InRoom;
        inLobby_ = false;
        lobbyStatsSeen_ = false;
        room_ = RoomInfo{m.name, m.code, (m.flags & kOpen) != 0, (m.flags & kVisible) != 0, m.props, 0};
        actor_ = m.actor;
        // seq holds the master's actor number here. It is kept because the players it refers to
        // arrive in later messages.
        masterOnJoin_ = m.seq;
        joinedCreated_ = (m.flags & kCreated) != 0;
        players_.clear();
        sceneOnJoin_.reset();
        nextView_ = 1;
        if (automaticallySyncScene && (!m.text.empty() || m.view > 0)) {
            // view carries the build index plus one, so that 0 can mean no scene: 3 stands for
            // index 2.
            int index = static_cast<int>(m.view) - 1;
            bool same =
                m.text.empty() ? device_.scene().buildIndex() == index : device_.scene().name() == m.text;
            // The room's scene is loaded once the roster that follows has come in, so that the
            // scene starts knowing who is in the room (its start slots go by it).
            if (!same) sceneOnJoin_ = SceneOnJoin{m.text, index};
        }
        return;
    case Kind::JoinFailed: {
        state_ = State::Connected;
        auto cause = static_cast<net::Cause>(m.code);
        // The random bit is tested first, so flags of 3 count as a failed random join.
        if (m.flags & kFailRandom)
            joinRandomFailed.raise(cause);
        else if (m.flags & kFailCreate)
            createRoomFailed.raise(cause);
        else
            joinRoomFailed.raise(cause);
        return;
    }
    case Kind::PlayerEntered: {
        if (findPlayer(m.actor)) return;
        Player p{m.actor, m.name, m.props, m.actor == actor_, false};
        players_.push_back(p);
        room_.playerCount = static_cast<int>(players_.size());
        // Bit 1 marks a player of the roster sent on joining, for whom playerEntered is not
        // raised. This device's own entry completes the join, so the others must come before it.
        if (m.flags & 1) {
            refreshMaster(masterOnJoin_);
            if (m.actor == actor_) {
                // The load comes before joinedRoom because it destroys spawned objects, which
                // would take away whatever a joinedRoom handler had just made.
                if (sceneOnJoin_) {
                    const SceneOnJoin scene = *std::exchange(sceneOnJoin_, std::nullopt);
                    startSceneLoad(scene.name, scene.index);
                }
                if (joinedCreated_) createdRoom.raise();
                joinedRoom.raise();
            }
            return;
        }
        playerEntered.raise(players_.back());
        return;
    }
    case Kind::PlayerLeft: {
        Player* p = findPlayer(m.actor);
        if (!p) return;
        // Copied before the erase, because p points into players_ and handlers still need the
        // player's data. The old master's number is taken early for the same reason.
        Player gone = *p;
        const Player* before = masterClient();
        uint32_t oldMaster = before ? before->actor : 0;
        std::erase_if(players_, [&](const Player& x) { return x.actor == m.actor; });
        room_.playerCount = static_cast<int>(players_.size());
        refreshMaster(m.seq);
        playerLeft.raise(gone);
        // seq names the master after the departure. If master 1 leaves and seq is 2, the switch is
        // raised with player 2; if player 3 leaves and seq is still 1, it is not.
        if (m.seq != oldMaster)
            if (const Player* now = masterClient()) masterClientSwitched.raise(*now);
        return;
    }
    case Kind::RoomState:
        room_.open = (m.flags & kOpen) != 0;
        room_.visible = (m.flags & kVisible) != 0;
        return;
    case Kind::RoomProps:
        for (const auto& [k, v] : m.props) {
            // A none value deletes the key. Handlers receive just the changes, with the none
            // values among them.
            if (v.isNone())
                room_.props.erase(k);
            else
                room_.props[k] = v;
        }
        roomPropertiesUpdate.raise(m.props);
        return;
    case Kind::PlayerProps: {
        Player* p = findPlayer(m.actor);
        if (!p) return;
        for (const auto& [k, v] : m.props) {
            if (v.isNone())
                p->props.erase(k);
            else
                p->props[k] = v;
        }
        // Handlers get a copy, so a change to players_ while they run cannot leave them with a
        // dangling reference.
        Player copy = *p;
        playerPropertiesUpdate.raise(copy, m.props);
        return;
    }
    case Kind::Spawned:
        spawned(m);
        return;
    case Kind::Despawned:
        if (NetworkView* v = findView(m.view)) {
            // Unregistered first, so the id stops resolving before destruction begins.
            unregisterView(*v);
            v->scene().destroy(v->object());
        }
        return;
    case Kind::CallRelay:
        deliverCall(m);
        return;
    case Kind::StateRelay:
        if (NetworkView* v = findView(m.view)) {
            // The owner's own values count. A record sent by a former owner can still arrive after
            // ownership has moved here, and must not overwrite them.
            if (v->isMine()) return;
            CallInfo info;
            if (const Player* p = player(m.actor)) info.sender = *p;
            info.sentServerTime = m.time;
            v->readState(m.args, info, m.seq);
        }
        return;
    case Kind::OwnerChanged:
        // An id with actor 0 belongs to a scene view, which may not be made yet. The owner is
        // stored for registerView to find.
        if (net::viewActor(m.view) == 0) pendingOwners_[m.view] = m.actor;
        if (NetworkView* v = findView(m.view)) v->setOwner(m.actor);
        return;
    case Kind::SceneLoad:
        if (automaticallySyncScene) startSceneLoad(m.name, m.code);
        return;
    case Kind::Left:
        // Cleared and set to Connected before the event, so a leftRoom handler can create or join
        // another room right away.
        clearRoom();
        state_ = State::Connected;
        leftRoom.raise();
        return;
    default:
        log::warning("unexpected {} from the server", net::kindName(m.kind));
        return;
    }
}

} // namespace qf
