#pragma once
// How a copy of the game gets into a room: it asks whether anything answers at its region's
// address, hosts the room server itself when nothing does and the address is this machine, and
// connects. Started for a scene named on the command line, it goes on by itself: it checks the
// region's cap in the lobby and joins a random room. Started for the menu, it connects when the
// menu asks and leaves the lobby and the rooms to the menu. It is stepped from the device's
// frame-begin hook and never waits.

#include "game/frontend/menu_multiplayer.hpp"
#include "game/network/voice_devices.hpp"
#include "services/chat/host_chat_links.hpp"
#include "services/rooms/room_client.hpp"
#include "services/transport/service_lanes.hpp"
#include "services/voice/host_voice_link.hpp"
#include "services/voice/voice_session.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace qf {

class Device;
class Scene;
class LocalServer;
class Random;

struct OnlineConfig {
    /// The region to play in and where each region's server is.
    ClientSettings client;
    /// The stored player name; the nickname adds three digits to it.
    std::string name;
    /// How long the address may stay silent before this copy hosts the server itself.
    double probeSeconds = 0.75;
    /// Players of a random room.
    int maxPlayers = 4;
    /// The menu drives: nothing is looked for until `connectTo`, and the session neither joins
    /// nor reloads anything by itself.
    bool forMenu = false;
    /// Where the voice chat takes this player's voice from; the system's microphone when none.
    voice::MicrophoneSource* microphone = nullptr;
};

class OnlineSession {
public:
    enum class Phase { Probing, Connecting, Lobby, Joining, InRoom, Offline, Idle };

    /// Opens this device's transport and its room client and, unless the menu drives, starts
    /// looking for the server.
    OnlineSession(Device& device, OnlineConfig config);
    ~OnlineSession();
    OnlineSession(const OnlineSession&) = delete;
    OnlineSession& operator=(const OnlineSession&) = delete;

    Phase phase() const { return phase_; }
    /// None when the transport could not be opened (the phase is then Offline).
    RoomClient* client() { return client_.get(); }
    /// Whether this copy of the game runs the room server.
    bool hosting() const { return local_ != nullptr; }
    const LocalServer* localServer() const { return local_.get(); }
    const RegionAddress& address() const { return address_; }
    /// Why the session went offline.
    const std::string& problem() const { return problem_; }

    /// For the menu: looks for `region`'s server, hosting it when nothing answers on this
    /// machine, and connects the client. A failure to reach it comes as the client's
    /// `disconnected` with ConnectFailed. False when the session cannot even start looking.
    bool connectTo(const std::string& region);

private:
    bool open();
    void start();
    bool lookFor(const std::string& region);
    void step();
    void probe();
    void silent();
    void connect();
    void follow();
    void logRoster();
    void fail(std::string why);
    void reloadOnline();
    void openVoice();

    Device& device_;
    OnlineConfig config_;
    RegionAddress address_;
    Phase phase_ = Phase::Probing;
    std::string problem_;
    // Declared before the client and its transport, so that it stops after they said goodbye.
    std::unique_ptr<LocalServer> local_;
    std::unique_ptr<net::Host> probe_;
    net::PeerId probePeer_ = 0;
    double probeUntil_ = 0;
    std::unique_ptr<net::Host> host_;
    // Rooms and chat share the connection to the server, each on its own lane.
    std::unique_ptr<net::ServiceLanes> lanes_;
    std::unique_ptr<RoomClient> client_;
    std::unique_ptr<chat::HostChatLinks> chatLinks_;
    // The voice chat rides on the same connection; made once the server's address is known.
    RegionAddress voiceAddress_;
    std::unique_ptr<SystemMicrophone> microphone_;
    std::unique_ptr<voice::HostVoiceLink> voiceLink_;
    std::unique_ptr<voice::VoiceSession> voice_;
    std::unique_ptr<VoicePlayback> voicePlayback_;
    std::string roster_; // the room's players as last logged
    bool reloading_ = false;
    bool failPending_ = false;
    const Scene* sceneLeft_ = nullptr; // only compared, never read: the scene being replaced
    std::shared_ptr<bool> alive_;
};

} // namespace qf
