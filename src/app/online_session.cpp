#include "app/online_session.hpp"

#include "app/local_server.hpp"
#include "app/regions.hpp"
#include "app/server_address.hpp"
#include "engine/audio/audio_service.hpp"
#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/base/random.hpp"
#include "engine/scene/device.hpp"
#include "game/core/save_load.hpp"
#include "game/network/chats.hpp"
#include "game/network/voice_controls.hpp"
#include "services/transport/host.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>

namespace qf {
namespace {

constexpr double kGoodbyeSeconds = 0.25;

// The name as players see it: without the nickname's three digits.
std::string_view shown(std::string_view nickname) {
    return nickname.substr(0, nickname.size() >= 3 ? nickname.size() - 3 : 0);
}

// Looked up once, before the first frame, so that no frame waits on a name server. The
// transport speaks IPv4.
bool resolve(const std::string& host, std::string& numeric, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (int code = getaddrinfo(host.c_str(), nullptr, &hints, &found); code != 0 || !found) {
        error = "cannot find the address of " + host + ": " + gai_strerror(code);
        return false;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    numeric = text;
    return true;
}

} // namespace

OnlineSession::OnlineSession(Device& device, OnlineConfig config)
    : device_(device)
    , config_(std::move(config))
    , alive_(std::make_shared<bool>(true)) {
    if (!open()) return;
    if (config_.forMenu)
        phase_ = Phase::Idle;
    else
        start();
}

bool OnlineSession::open() {
    std::string error;
    host_ = net::openEnetClient(1, error);
    if (!host_) {
        fail(error);
        return false;
    }
    lanes_ = std::make_unique<net::ServiceLanes>(*host_);
    client_ = std::make_unique<RoomClient>(device_, lanes_->lane(net::Lane::Rooms), config_.client);
    chatLinks_ = std::make_unique<chat::HostChatLinks>(lanes_->lane(net::Lane::Chat));
    chatLinks_->setPumpOnReceive(true);
    // The chat goes where the rooms went: the address is the one last looked for.
    device_.local<ChatService>().connector = [this] {
        return chatLinks_->connect(address_.host, address_.port);
    };
    std::weak_ptr<bool> alive = alive_;
    device_.addFrameBeginHook([this, alive] {
        if (alive.lock()) step();
    });
    return true;
}

void OnlineSession::start() {
    client_->setNickname(numberedNickname(config_.name, device_.random()));
    client_->joinedRoom.subscribe(this, [this] { reloadOnline(); });
    lookFor(config_.client.region);
}

bool OnlineSession::connectTo(const std::string& region) {
    if (!client_) return false;
    // Already on its way, or there.
    if (phase_ == Phase::Probing || client_->state() != RoomClient::State::Disconnected) return true;
    problem_.clear();
    return lookFor(region);
}

bool OnlineSession::lookFor(const std::string& region) {
    auto it = config_.client.regions.find(region);
    if (it == config_.client.regions.end()) {
        fail("no server is known for region \"" + region + "\"");
        return false;
    }
    RegionAddress where = it->second;
    std::string error;
    if (!resolve(where.host, where.host, error)) {
        fail(error);
        return false;
    }
    address_ = where;
    config_.client.region = region;
    client_->settings().region = region;
    client_->settings().regions[region] = where;

    probe_ = net::openEnetClient(1, error);
    if (!probe_) {
        fail(error);
        return false;
    }
    probePeer_ = probe_->connect(address_.host, address_.port);
    if (!probePeer_) {
        probe_.reset();
        fail("cannot start a connection to " + address_.host);
        return false;
    }
    phase_ = Phase::Probing;
    probeUntil_ = device_.clock().now() + config_.probeSeconds;
    log::info("region {}: looking for its server at {}:{}", region, address_.host, address_.port);
    return true;
}

OnlineSession::~OnlineSession() {
    // The game's chat clients and voice controls talk through this session: they go first, with
    // the scene.
    if (chatLinks_) {
        DeviceScope scope(device_);
        device_.local<ChatService>().connector = {};
        device_.resetScene();
        device_.local<VoiceChat>().session = nullptr;
    }
    // A goodbye the server hears now, rather than a silence it has to wait out. Bounded in real
    // time, whatever clock the device runs on.
    if (!client_ || client_->state() == RoomClient::State::Disconnected) return;
    client_->disconnect();
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kGoodbyeSeconds);
    while (client_->state() != RoomClient::State::Disconnected && std::chrono::steady_clock::now() < until) {
        client_->pump();
        host_->wait(0.005);
    }
}

void OnlineSession::step() {
    if (failPending_) {
        failPending_ = false;
        client_->disconnected.raise(net::Cause::ConnectFailed);
    }
    if (probe_) probe();
    if (phase_ != Phase::Probing && phase_ != Phase::Offline && phase_ != Phase::Idle) follow();
    if (voice_) {
        voice_->service();
        voicePlayback_->step();
    }
}

void OnlineSession::probe() {
    probe_->service();
    net::HostEvent ev;
    while (probe_ && probe_->poll(ev)) {
        if (ev.peer != probePeer_) continue;
        if (ev.type == net::HostEvent::Type::Disconnected) {
            if (phase_ == Phase::Probing) return silent();
            probe_.reset(); // the goodbye was heard
        } else if (ev.type == net::HostEvent::Type::Connected && phase_ == Phase::Probing) {
            // Said goodbye to, and serviced until the server hears it, so that the server does not
            // keep a silent connection around for its timeout.
            probe_->disconnect(probePeer_);
            probeUntil_ = device_.clock().now() + kGoodbyeSeconds;
            connect();
        }
    }
    if (probe_ && device_.clock().now() >= probeUntil_) {
        if (phase_ == Phase::Probing) return silent();
        probe_.reset();
    }
}

void OnlineSession::silent() {
    probe_.reset();
    const std::string where = address_.host + ":" + std::to_string(address_.port);
    if (!isLoopbackHost(address_.host)) return fail("nothing answers at " + where);
    LocalServer::Outcome outcome = LocalServer::Outcome::Failed;
    std::string error;
    local_ = LocalServer::start(address_.host, address_.port, config_.client.region, outcome, error);
    if (local_)
        log::info("nothing answers at {}: this game serves region {} there", where, config_.client.region);
    else if (outcome == LocalServer::Outcome::Taken)
        log::info("{}: joining it", error);
    else
        log::warning("cannot serve at {}: {}; connecting in case another program does", where, error);
    connect();
}

void OnlineSession::connect() {
    phase_ = Phase::Connecting;
    if (!client_->connect()) return fail("cannot connect to " + address_.host);
    openVoice();
}

void OnlineSession::openVoice() {
    if (voice_ && voiceAddress_.host == address_.host && voiceAddress_.port == address_.port) return;
    DeviceScope scope(device_);
    device_.local<VoiceChat>().session = nullptr;
    voicePlayback_.reset();
    voice_.reset();
    voiceLink_ = std::make_unique<voice::HostVoiceLink>(*lanes_, address_.host, address_.port);
    // Without a microphone the game still hears the others. Nothing is opened or captured until
    // the player turns the microphone on.
    if (!config_.microphone && !microphone_ && AudioCapture::available())
        microphone_ = std::make_unique<SystemMicrophone>();
    voice::MicrophoneSource* microphone = config_.microphone ? config_.microphone : microphone_.get();
    voice_ = std::make_unique<voice::VoiceSession>(device_.clock(), *voiceLink_, microphone);
    voicePlayback_ = std::make_unique<VoicePlayback>(AudioService::of(device_), *voice_);
    device_.local<VoiceChat>().session = voice_.get();
    voiceAddress_ = address_;
}

void OnlineSession::follow() {
    RoomClient& c = *client_;
    if (config_.forMenu) {
        // The menu hears of a lost connection from the client itself, and may ask again.
        if (c.state() == RoomClient::State::Disconnected) {
            phase_ = Phase::Idle;
            return;
        }
        phase_ = c.inRoom() ? Phase::InRoom : Phase::Connecting;
        if (c.inRoom()) logRoster();
        return;
    }
    if (c.state() == RoomClient::State::Disconnected) {
        std::string why(net::causeName(c.disconnectCause()));
        if (!c.disconnectReason().empty()) why += ": " + c.disconnectReason();
        return fail(why);
    }
    switch (phase_) {
    case Phase::Connecting:
        if (c.state() == RoomClient::State::Connected) {
            c.joinLobby();
            phase_ = Phase::Lobby;
        }
        return;
    case Phase::Lobby:
        // The lobby's first count includes this player, so it is never 0 once it came.
        if (c.playersOnline() == 0) return;
        log::info("ccu {}", c.playersOnline());
        if (!regionAccepts(config_.client.region, c.playersOnline())) {
            c.disconnect();
            return fail("region " + config_.client.region + " is full");
        }
        {
            RandomOptions random;
            random.maxPlayers = config_.maxPlayers;
            random.create.maxPlayers = config_.maxPlayers;
            random.create.props = newRoomProperties(device_);
            c.joinRandom(random);
        }
        phase_ = Phase::Joining;
        return;
    case Phase::Joining:
        if (c.inRoom())
            phase_ = Phase::InRoom;
        else if (c.state() == RoomClient::State::Connected)
            return fail("no room could be joined or made");
        break;
    case Phase::InRoom:
        if (!c.inRoom()) return fail("left the room");
        // The scene was built online at the start of this frame: what the room said can come in.
        if (reloading_ && &device_.scene() != sceneLeft_) {
            reloading_ = false;
            c.isMessageQueueRunning = true;
        }
        break;
    default:
        return;
    }
    logRoster();
}

void OnlineSession::logRoster() {
    std::string roster;
    for (const Player& p : client_->players())
        roster += (roster.empty() ? "" : ", ") + std::string(shown(p.nickname));
    if (roster != roster_) {
        roster_ = roster;
        log::info("room {}: {}", client_->room().name, roster);
    }
}

void OnlineSession::reloadOnline() {
    // The scene the game started with was built alone; it is built again as an online one, and
    // the room's messages (players, their avatars) wait for it as during any scene load.
    SaveLoad::state().multijugador = true;
    SaveLoad::state().nombre = config_.name; // as the online menu leaves it: the chat's user id
    sceneLeft_ = &device_.scene();
    if (!device_.loadScene(device_.scene().buildIndex())) return;
    client_->isMessageQueueRunning = false;
    reloading_ = true;
}

void OnlineSession::fail(std::string why) {
    problem_ = std::move(why);
    if (config_.forMenu && client_) {
        log::warning("cannot play online: {}", problem_);
        phase_ = Phase::Idle;
        // The client never got as far as connecting, so it says nothing itself; it is said on
        // the next frame, to whoever listens once the menu's request has returned.
        failPending_ = client_->state() == RoomClient::State::Disconnected;
        return;
    }
    phase_ = Phase::Offline;
    log::warning("playing offline: {}", problem_);
}

} // namespace qf
