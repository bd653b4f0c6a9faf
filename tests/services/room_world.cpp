#include "services/room_world.hpp"

#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"

#include <chrono>
#include <thread>

namespace qf::test {

void Recorder::onCreate() {
    if (auto* v = object().get<NetworkView>()) v->remote("Note", this, &Recorder::Note);
}

void Recorder::Note(std::string text, CallInfo info) {
    notes.push_back(info.sender.nickname + ":" + text);
    if (RoomClient* c = RoomClient::of(device())) lags.push_back(c->time() - info.sentServerTime);
}

Object* makeNetObject(Device& device, std::string_view name, Vec3 p, Quat r,
                      const std::function<void(Object&)>& beforeCreate) {
    Object& o = device.scene().create(std::string(name), nullptr, false);
    o.transform().setPositionAndRotation(p, r);
    o.add<NetworkView>();
    o.add<Recorder>();
    o.add<TransformSync>();
    if (beforeCreate) beforeCreate(o);
    o.setActive(true);
    return &o;
}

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
    systemStart_ = system_.now();
    if (!backend_.udp) sim_ = std::make_unique<net::SimNetwork>(clock_, seed);
}

RoomWorld::~RoomWorld() {
    for (auto& p : peers_)
        p->client.reset();
    peers_.clear();
    server_.reset();
    serverHost_.reset();
}

bool RoomWorld::startServer(server::ServerConfig config) {
    if (backend_.udp) {
        std::string error;
        net::EnetOptions options;
        serverHost_ = net::listenEnet("127.0.0.1", 0, options, error);
        if (!serverHost_) return false;
        port_ = net::enetPort(*serverHost_);
    } else {
        serverHost_ = sim_->listen("server", port_);
    }
    server_ = std::make_unique<server::RoomServer>(*serverHost_, clock_, std::move(config));
    return true;
}

void RoomWorld::killServer() {
    if (sim_) sim_->kill(*serverHost_);
    server_.reset();
    serverHost_.reset();
}

RoomWorld::Peer& RoomWorld::add(std::string nickname) {
    auto p = std::make_unique<Peer>();
    p->nickname = nickname;
    p->device =
        std::make_unique<Device>(DeviceConfig{&clock_, seed_ + peers_.size(), &scenes_, nullptr, nickname});
    if (backend_.udp) {
        std::string error;
        p->host = net::openEnetClient(1, error);
    } else {
        p->host = sim_->open(backend_.profile);
    }
    ClientSettings settings;
    settings.regions["us"] = {backend_.udp ? "127.0.0.1" : "server", port_};
    p->client = std::make_unique<RoomClient>(*p->device, *p->host, settings);
    p->client->setNickname(nickname);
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
    return *peers_.back();
}

bool RoomWorld::connect(Peer& p) {
    if (!p.client->connect()) return false;
    return runUntil([&] { return p.client->state() == RoomClient::State::Connected; }, 10);
}

bool RoomWorld::enter(Peer& p, const std::string& room, int maxPlayers) {
    if (!p.client->isConnected() && !connect(p)) return false;
    bool exists = server_ && [&] {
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
    if (sim_) {
        sim_->kill(*p.host);
    } else {
        // Gone without a word: no disconnect goes out.
        p.client.reset();
        p.host.reset();
    }
}

void RoomWorld::step() {
    if (backend_.udp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clock_.set(1 + system_.now() - systemStart_);
    } else {
        clock_.advance(1.0 / 60);
    }
    if (server_) server_->pump();
    for (auto& p : peers_)
        if (p->client) p->device->frame();
}

bool RoomWorld::runUntil(const std::function<bool()>& done, double seconds) {
    double until = clock_.now() + seconds;
    while (clock_.now() < until) {
        if (done()) return true;
        step();
    }
    return done();
}

void RoomWorld::run(double seconds) {
    runUntil([] { return false; }, seconds);
}

} // namespace qf::test
