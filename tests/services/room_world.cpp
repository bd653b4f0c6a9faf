/*
 * Runs a server and any number of client devices inside one process, over a simulated network with
 * a hand-driven clock or over real UDP on loopback. Starting the server settles the port that
 * peers are given, so it has to come before adding them. Each peer has rooms, chat and voice on
 * one host. Nothing in the world moves by itself on the simulated network: `step` advances the
 * clock, then the server, then every peer, and the waiting helpers call it until their condition
 * holds.
 */
#include "services/room_world.hpp"

#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace qf::test {

// Finds the view on its own object, so the view has to be added before the recorder is created;
// without one, no call is registered.
void Recorder::onCreate() {
    if (auto* v = object().get<NetworkView>()) v->remote("Note", this, &Recorder::Note);
}

void Recorder::Note(std::string text, CallInfo info) {
    notes.push_back(info.sender.nickname + ":" + text);
    // A device without a room client records the note but no lag, so `lags` can be shorter than
    // `notes`.
    if (RoomClient* c = RoomClient::of(device())) lags.push_back(c->time() - info.sentServerTime);
}

Object* makeNetObject(Device& device, std::string_view name, Vec3 p, Quat r,
                      const std::function<void(Object&)>& beforeCreate) {
    // Created inactive and switched on last, so that the position, the components and the view id
    // set by `beforeCreate` are in place when the object starts.
    Object& o = device.scene().create(std::string(name), nullptr, false);
    o.transform().setPositionAndRotation(p, r);
    o.add<NetworkView>();
    o.add<Recorder>();
    o.add<TransformSync>();
    if (beforeCreate) beforeCreate(o);
    o.setActive(true);
    return &o;
}

// Only "Game" has content. Any other name gives an empty scene and still counts as built. The door
// has the same fixed view id on every device.
bool TwoScenes::build(Scene& scene, std::string&) {
    if (scene.name() == "Game")
        makeNetObject(scene.device(), "Door", Vec3(0), Quat(1, 0, 0, 0),
                      [](Object& o) { o.get<NetworkView>()->assign(RoomWorld::kDoorView, 0, false, {}); });
    return true;
}

RoomWorld::RoomWorld(Backend backend, uint64_t seed)
    : backend_(std::move(backend))
    , clock_(1)
    , seed_(seed) {
    // Elapsed real time is measured from here, so over UDP the clock starts at 1 just as the
    // simulated one does.
    systemStart_ = system_.now();
    if (!backend_.udp) sim_ = std::make_unique<net::SimNetwork>(clock_, seed);
}

RoomWorld::~RoomWorld() {
    // Each side goes while the other's host is still there to be sent to.
    services_.reset();
    peers_.clear();
    serverWire_.reset();
    serverHost_.reset();
}

bool RoomWorld::startServer(server::ServiceConfig config) {
    if (backend_.udp) {
        std::string error;
        net::EnetOptions options;
        options.ioThreads = backend_.serverIoThreads;
        options.hosts = std::max(1, backend_.serverIoThreads);
        // Port 0 lets the system pick a free one, which is read back below, so runs side by side
        // don't collide.
        serverHost_ = net::listenEnet("127.0.0.1", 0, options, error);
        if (!serverHost_) return false;
        serverPort_ = port_ = net::enetPort(*serverHost_);
        if (backend_.lossy) {
            proxy_ = std::make_unique<LossyUdpProxy>(serverPort_, ProxyConditions{}, seed_);
            if (!proxy_->error().empty()) return false;
            // Peers connect to the relay's port, while the relay itself talks to `serverPort_`.
            port_ = proxy_->port();
        }
    } else {
        serverHost_ = sim_->listen("server", port_);
    }
    serverWire_ = std::make_unique<SilenceableHost>(*serverHost_);
    services_ = std::make_unique<server::ServiceServer>(*serverWire_, clock_, std::move(config));
    return true;
}

void RoomWorld::killServer() {
    if (sim_) sim_->kill(*serverHost_);
    // Cut before the services are destroyed, so nothing they send on their way out reaches the
    // players.
    serverWire_->cut();
    services_.reset();
    // Threads of its own would go on answering the players: only closing the sockets silences it.
    if (backend_.serverIoThreads > 0) {
        serverWire_.reset();
        serverHost_.reset();
    }
}

RoomWorld::Peer& RoomWorld::add(std::string nickname, bool microphone, SceneCatalog* scenes) {
    auto p = std::make_unique<Peer>();
    p->nickname = nickname;
    // Each peer's seed is the world's plus its index, so devices differ from one another but
    // repeat from run to run.
    p->device = std::make_unique<Device>(
        DeviceConfig{&clock_, seed_ + peers_.size(), scenes ? scenes : &scenes_, nullptr, nickname});
    if (backend_.udp) {
        std::string error;
        p->host = net::openEnetClient(4, error);
    } else {
        p->host = sim_->open(backend_.profile);
    }
    p->wire = std::make_unique<SilenceableHost>(*p->host);
    p->lanes = std::make_unique<net::ServiceLanes>(*p->wire);
    std::string address = backend_.udp ? "127.0.0.1" : "server";
    ClientSettings settings;
    settings.regions["us"] = {address, port_};
    p->client = std::make_unique<RoomClient>(*p->device, p->lanes->lane(net::Lane::Rooms), settings);
    p->client->setNickname(nickname);

    p->chatLinks = std::make_unique<chat::HostChatLinks>(p->lanes->lane(net::Lane::Chat));
    p->chatLinks->setPumpOnReceive(true);
    chat::HostChatLinks* links = p->chatLinks.get();
    uint16_t port = port_;
    p->chat = std::make_unique<chat::ChatClient>(
        p->chatLog, [links, address, port] { return links->connect(address, port); });
    if (microphone) p->microphone = std::make_unique<voice::PushMicrophone>();
    p->voiceLink = std::make_unique<voice::HostVoiceLink>(*p->lanes, address, port_);
    p->voice = std::make_unique<voice::VoiceSession>(clock_, *p->voiceLink, p->microphone.get());
    // Starts at the present, so a peer added late does not owe the sound of the time before it.
    p->samplesDone = int64_t(std::llround(clock_.now() * voice::kSampleRate));

    Device* device = p->device.get();
    p->client->setSpawner(
        [device](std::string_view name, Vec3 pos, Quat rot, const std::function<void(Object&)>& before) {
            return makeNetObject(*device, name, pos, rot, before);
        });
    DeviceScope scope(*device);
    Object* shared = makeNetObject(*device, "Shared", Vec3(0), Quat(1, 0, 0, 0), [](Object& o) {
        o.get<NetworkView>()->assign(kSharedView, 0, false, {});
    });
    p->shared = Ref<NetworkView>(shared->get<NetworkView>());
    peers_.push_back(std::move(p));
    // Peers are held by pointer, so this reference stays good when more are added.
    return *peers_.back();
}

bool RoomWorld::connect(Peer& p) {
    if (!p.client->connect()) return false;
    return runUntil([&] { return p.client->state() == RoomClient::State::Connected; }, 10);
}

bool RoomWorld::joinChat(Peer& p) {
    if (!p.chat->connect("quillfen", "1", p.nickname)) return false;
    if (!runUntil([&] { return p.chat->isConnected(); }, 10)) return false;
    if (!p.chat->subscribe(kChannel)) return false;
    return runUntil([&] { return p.chat->isSubscribed(kChannel); }, 10);
}

bool RoomWorld::enter(Peer& p, const std::string& room, int maxPlayers) {
    if (!p.client->isConnected() && !connect(p)) return false;
    // Looks for the room among the other peers instead of asking the server. The first one in
    // creates it, so `maxPlayers` has an effect only then.
    bool exists = services_ && [&] {
        for (auto& other : peers_)
            if (other.get() != &p && other->client->inRoom() && other->client->room().name == room)
                return true;
        return false;
    }();
    if (exists)
        p.client->joinRoom(room);
    else
        p.client->createRoom(room, RoomOptions{maxPlayers, true, {}});
    if (!runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 10)) return false;
    DeviceScope scope(*p.device);
    p.avatar = p.client->instantiate("Avatar", Vec3(1, 0, 2), Quat(1, 0, 0, 0));
    return p.avatar != nullptr;
}

void RoomWorld::kill(Peer& p) {
    // Gone without a word: nothing more goes out, not even a disconnect.
    if (sim_) sim_->kill(*p.host);
    p.wire->cut();
}

void RoomWorld::step() {
    if (backend_.udp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock_.set(1 + system_.now() - systemStart_);
    } else {
        clock_.advance(1.0 / 60);
    }
    // Pumped here for what arrived since the last step, and again at the end for what the server
    // and peers have just sent.
    if (proxy_) proxy_->pump(clock_.now());
    if (services_) services_->pump();
    // Taken from the total time and not from the step's length, so rounding errors don't add up.
    int64_t samplesNow = int64_t(std::llround(clock_.now() * voice::kSampleRate));
    for (auto& p : peers_) {
        p->device->frame();
        p->chat->service();
        // Capture and playback keep the pace of the clock, but a step that came late (a busy
        // machine, in real time) moves both by at most two frames, as a sound card would drop.
        auto n = size_t(std::min<int64_t>(samplesNow - p->samplesDone, 2 * voice::kFrameSamples));
        // Moves to the present even when `n` was capped, so the excess is dropped and not caught
        // up later.
        p->samplesDone = samplesNow;
        if (p->tone && p->microphone) p->microphone->push(p->tone->next(n));
        p->voice->service();
        std::vector<int16_t> played(n);
        for (uint32_t speaker : p->voice->speakers()) {
            p->voice->readSpeaker(speaker, played);
            auto& heard = p->heard[speaker];
            heard.insert(heard.end(), played.begin(), played.end());
        }
    }
    if (proxy_) proxy_->pump(clock_.now());
}

bool RoomWorld::runUntil(const std::function<bool()>& done, double seconds) {
    double until = clock_.now() + seconds;
    while (clock_.now() < until) {
        if (done()) return true;
        step();
    }
    // Asks once more, since the last step may have made it true just as time ran out.
    return done();
}

void RoomWorld::run(double seconds) {
    runUntil([] { return false; }, seconds);
}

} // namespace qf::test
