#pragma once
// Devices and the real server (rooms, chat, voice) in one process, on the simulated network
// (manual clock) or over UDP on loopback (real time), directly or through a lossy relay, stepped
// together. Each device has a room client, a chat client and a voice session on one connection.

#include "engine/base/clock.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "server/service_server.hpp"
#include "services/chat/chat_client.hpp"
#include "services/chat/host_chat_links.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"
#include "services/rooms/transform_sync.hpp"
#include "services/transport/service_lanes.hpp"
#include "services/transport/sim_network.hpp"
#include "services/voice/host_voice_link.hpp"
#include "services/voice/microphone_source.hpp"
#include "services/voice/tone.hpp"
#include "services/voice/voice_session.hpp"
#include "support/lossy_udp_proxy.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace qf::test {

/// Notes every "Note" call its object receives, with who sent it and how late it was.
class Recorder : public Component {
public:
    std::vector<std::string> notes;
    std::vector<double> lags;
    void Note(std::string text, CallInfo info);

protected:
    void onCreate() override;
};

struct Backend {
    std::string name;
    bool udp = false;
    net::LinkProfile profile;
    /// How close the synchronised clock must come to the server's.
    double clockTolerance = 0.02;
    /// UDP only: through a relay that loses, delays and reorders datagrams.
    bool lossy = false;
    /// How much of a tone's power must come through voice: little is left where half is lost.
    double toneShare = 0.2;
    /// UDP only: threads servicing the server's sockets (0: the server's own thread does).
    int serverIoThreads = 0;
};

/// What a chat client reported: "sender: text" for every channel message, in order.
struct ChatLog : chat::ChatListener {
    std::vector<std::string> lines;
    bool connected = false;
    std::string disconnectReason;
    void onConnected() override { connected = true; }
    void onDisconnected(const std::string& reason) override {
        connected = false;
        disconnectReason = reason;
    }
    void onGetMessages(const std::string&, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        for (size_t i = 0; i < senders.size(); ++i)
            lines.push_back(senders[i] + ": " + messages[i]);
    }
};

/// A host that can be cut off: from then on nothing goes out or comes in, as when a device or
/// the server dies without a word.
class SilenceableHost final : public net::Host {
public:
    explicit SilenceableHost(net::Host& inner)
        : inner_(inner) {}
    void cut() { cut_ = true; }
    net::PeerId connect(std::string_view address, uint16_t port) override {
        return cut_ ? 0 : inner_.connect(address, port);
    }
    bool send(net::PeerId peer, const uint8_t* data, size_t size, net::Delivery delivery) override {
        return !cut_ && inner_.send(peer, data, size, delivery);
    }
    void disconnect(net::PeerId peer) override {
        if (!cut_) inner_.disconnect(peer);
    }
    void service() override {
        if (!cut_) inner_.service();
    }
    bool poll(net::HostEvent& out) override { return !cut_ && inner_.poll(out); }
    void flush() override {
        if (!cut_) inner_.flush();
    }
    size_t peerCount() const override { return inner_.peerCount(); }

private:
    net::Host& inner_;
    bool cut_ = false;
};

inline void PrintTo(const Backend& b, std::ostream* os) {
    *os << b.name;
}

/// Two scenes: "Lobby" (empty) and "Game", which holds a networked "Door" with view id 7.
class TwoScenes final : public SceneCatalog {
public:
    int count() const override { return 2; }
    std::string nameAt(int index) const override { return index == 0 ? "Lobby" : index == 1 ? "Game" : ""; }
    int indexOf(std::string_view name) const override {
        return name == "Lobby" ? 0 : name == "Game" ? 1 : -1;
    }
    bool prepare(std::string_view, std::string&) override { return true; }
    bool build(Scene& scene, std::string& error) override;
};

class RoomWorld {
public:
    static constexpr uint32_t kSharedView = 5;
    static constexpr uint32_t kDoorView = 7;

    explicit RoomWorld(Backend backend, uint64_t seed = 7);
    ~RoomWorld();

    static constexpr const char* kChannel = "Quillfen";

    struct Peer {
        std::string nickname;
        std::unique_ptr<Device> device;
        std::unique_ptr<net::Host> host;
        std::unique_ptr<SilenceableHost> wire; // over `host`; cut when the device is killed
        std::unique_ptr<net::ServiceLanes> lanes;
        std::unique_ptr<RoomClient> client;
        ChatLog chatLog;
        std::unique_ptr<chat::HostChatLinks> chatLinks;
        std::unique_ptr<chat::ChatClient> chat;
        std::unique_ptr<voice::PushMicrophone> microphone; // none on a device without one
        std::unique_ptr<voice::HostVoiceLink> voiceLink;
        std::unique_ptr<voice::VoiceSession> voice;
        /// Spoken into the microphone every step while set.
        std::optional<voice::test::Tone> tone;
        /// Every sample played, by the speaker id the relay stamped.
        std::map<uint32_t, std::vector<int16_t>> heard;
        int64_t samplesDone = 0;
        Ref<NetworkView> shared; // a scene object every device has
        Recorder& sharedLog() const { return *shared->object().get<Recorder>(); }
        Object* avatar = nullptr;
    };

    bool startServer(server::ServiceConfig config = {});
    void killServer();
    server::RoomServer* server() { return services_ ? &services_->rooms() : nullptr; }
    server::ServiceServer* services() { return services_.get(); }
    net::SimNetwork* sim() { return sim_.get(); }

    /// A device with its client; its scenes come from `scenes` when given.
    Peer& add(std::string nickname, bool microphone = true, SceneCatalog* scenes = nullptr);
    /// Signs the chat client in under the nickname and joins the channel.
    bool joinChat(Peer& p);
    /// Connects and waits for the welcome.
    bool connect(Peer& p);
    /// Connects, creates or joins `room`, and spawns an avatar.
    bool enter(Peer& p, const std::string& room, int maxPlayers = 0);
    /// The device vanishes without a word.
    void kill(Peer& p);

    void step();
    bool runUntil(const std::function<bool()>& done, double seconds);
    void run(double seconds);
    double now() const { return clock_.now(); }
    const Backend& backend() const { return backend_; }
    std::vector<std::unique_ptr<Peer>>& peers() { return peers_; }

private:
    Backend backend_;
    ManualClock clock_;
    SystemClock system_;
    double systemStart_ = 0;
    std::unique_ptr<net::SimNetwork> sim_;
    std::unique_ptr<net::Host> serverHost_;
    std::unique_ptr<SilenceableHost> serverWire_;
    std::unique_ptr<server::ServiceServer> services_;
    std::unique_ptr<LossyUdpProxy> proxy_;
    uint16_t serverPort_ = 5055;
    uint16_t port_ = 5055; // where devices connect: the server, or the relay in front of it
    uint64_t seed_;
    TwoScenes scenes_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

/// Makes an object with a network view, a recorder and a transform sync.
Object* makeNetObject(Device& device, std::string_view name, Vec3 p, Quat r,
                      const std::function<void(Object&)>& beforeCreate);

} // namespace qf::test
