#pragma once
// A device's connection to the room service: region, nickname, lobby, rooms, players and
// master, properties, spawned and scene views, remote calls, the state stream, the
// synchronised clock, scene loading for the room and the disconnect cause. Messages are handled
// in the device's frame-begin hook, on the main thread.

#include "engine/base/math.hpp"
#include "engine/scene/event.hpp"
#include "services/protocol/message.hpp"
#include "services/rooms/player.hpp"
#include "services/transport/host.hpp"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qf {

class Device;
class Object;
class NetworkView;
class ContentLibrary;

struct RegionAddress {
    std::string host;
    uint16_t port = 0;
};

struct ClientSettings {
    /// Region code to connect to, and where each region's server is.
    std::string region = "us";
    std::map<std::string, RegionAddress, std::less<>> regions;
    /// State records per second of each view this device owns.
    double sendRate = 10;
};

struct RoomOptions {
    int maxPlayers = 0; // 0: no limit
    bool visible = true;
    net::Properties props;
};

struct RandomOptions {
    int maxPlayers = 0; // 0: any
    net::Properties expected;
    /// Create a room with `create` when none fits.
    bool createIfNone = true;
    RoomOptions create;
};

struct RoomInfo {
    std::string name;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    net::Properties props;
    int playerCount = 0;
};

class RoomClient {
public:
    enum class State { Disconnected, Connecting, Connected, Joining, InRoom, Leaving };

    RoomClient(Device& device, net::Host& host, ClientSettings settings = {});
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    /// The client of a device, or none.
    static RoomClient* of(Device& device);

    // --- connection ------------------------------------------------------------------------
    ClientSettings& settings() { return settings_; }
    /// Connects to the region of the settings. False when it has no address or a connection is open.
    bool connect();
    void disconnect();
    State state() const { return state_; }
    bool isConnected() const { return state_ != State::Disconnected && state_ != State::Connecting; }
    bool inRoom() const { return state_ == State::InRoom; }
    bool inLobby() const { return inLobby_; }
    net::Cause disconnectCause() const { return cause_; }
    const std::string& disconnectReason() const { return reason_; }
    /// Without a server: calls run here as their target says; this device owns everything.
    bool offlineMode = false;

    const std::string& nickname() const { return nickname_; }
    void setNickname(std::string nickname);
    int playersOnline() const { return playersOnline_; }
    int roomCount() const { return roomCount_; }

    // --- lobby and rooms --------------------------------------------------------------------
    bool joinLobby();
    void leaveLobby();
    bool createRoom(std::string name, const RoomOptions& options = {});
    bool joinRoom(std::string name);
    bool joinRandom(const RandomOptions& options = {});
    void leaveRoom();

    const RoomInfo& room() const { return room_; }
    /// In order of joining; the first is the master.
    const std::vector<Player>& players() const { return players_; }
    const Player* localPlayer() const;
    const Player* player(uint32_t actor) const;
    const Player* masterClient() const;
    bool isMasterClient() const;
    uint32_t localActor() const { return actor_; }

    void setRoomOpen(bool open);
    void setRoomVisible(bool visible);
    void setRoomProperties(const net::Properties& props);
    void setPlayerProperties(const net::Properties& props);

    // --- time, scenes, the queue --------------------------------------------------------------
    /// The server's clock, in seconds, as well as this device can tell.
    double time() const;
    /// Follow the master's scene loads (and load the room's scene on joining).
    bool automaticallySyncScene = false;
    /// On the master: loads a scene here and on every device of the room.
    bool loadLevel(std::string_view name);
    bool loadLevel(int buildIndex);
    /// While false, received messages wait and calls to send are held.
    bool isMessageQueueRunning = true;

    // --- spawned objects ----------------------------------------------------------------------
    /// Makes the object for a template on this device (onCreate has run, with the owner set).
    using Spawner = std::function<Object*(std::string_view templateName, Vec3 position, Quat rotation,
                                          const std::function<void(Object&)>& beforeCreate)>;
    void setSpawner(Spawner spawner) { spawner_ = std::move(spawner); }
    /// Spawns from the content library's templates.
    void useContent(ContentLibrary& library);
    /// Spawns an object for the whole room, owned by this device. None when not in a room (or
    /// offline without a spawner).
    Object* instantiate(std::string_view templateName, Vec3 position, Quat rotation, Values data = {});
    /// Removes a spawned object of this device everywhere.
    void destroy(NetworkView& view);
    NetworkView* findView(uint32_t viewId) const;

    // --- callbacks ------------------------------------------------------------------------
    Event<> connectedToMaster, joinedLobby, leftLobby, createdRoom, joinedRoom, leftRoom;
    Event<net::Cause> disconnected, createRoomFailed, joinRoomFailed, joinRandomFailed;
    Event<const Player&> playerEntered, playerLeft, masterClientSwitched;
    Event<const net::Properties&> roomPropertiesUpdate;
    Event<const Player&, const net::Properties&> playerPropertiesUpdate;
    Event<> lobbyStatsUpdate;

    // Used by network views.
    void registerView(NetworkView& view);
    void unregisterView(NetworkView& view);
    void sendCall(NetworkView& view, std::string_view method, net::Target target, net::Args args,
                  uint32_t player);
    void requestOwnership(NetworkView& view);
    /// Runs one pump now (the frame-begin hook does this every frame).
    void pump();
    /// The owner the server gave a scene view before it was made here (0: the room).
    uint32_t pendingOwner(uint32_t viewId);

private:
    void handle(const net::Message& m);
    bool holdsRoomMessages() const;
    void send(const net::Message& m, net::Delivery d = net::Delivery::Reliable);
    void closed(net::Cause cause);
    void clearRoom();
    void spawned(const net::Message& m);
    void deliverCall(const net::Message& m);
    void sendStates();
    void ping();
    void startSceneLoad(const std::string& name, int index);
    Player* findPlayer(uint32_t actor);
    void refreshMaster(uint32_t masterActor);

    Device& device_;
    net::Host& host_;
    ClientSettings settings_;
    std::shared_ptr<bool> alive_;
    State state_ = State::Disconnected;
    net::PeerId peer_ = 0;
    net::Cause cause_ = net::Cause::None;
    std::string reason_;
    bool leaving_ = false;
    std::string nickname_;
    bool inLobby_ = false;
    int playersOnline_ = 0;
    int roomCount_ = 0;
    RoomInfo room_;
    std::vector<Player> players_;
    uint32_t actor_ = 0;
    uint32_t nextView_ = 1;
    std::map<uint32_t, Ref<NetworkView>> views_;
    std::deque<net::Message> inbox_;
    std::vector<net::Message> outbox_;
    bool sceneLoading_ = false;
    bool lobbyStatsSeen_ = false;
    uint32_t masterOnJoin_ = 0;
    bool joinedCreated_ = false;
    struct SceneOnJoin {
        std::string name;
        int index = -1;
    };
    std::optional<SceneOnJoin> sceneOnJoin_; // the room's scene, loaded once the roster is in
    std::map<uint32_t, uint32_t> pendingOwners_;
    uint32_t stateSeq_ = 0;
    double nextStates_ = 0;
    double nextPing_ = 0;
    int pings_ = 0;
    struct Sample {
        double sent;       // this device's clock
        double received;   // this device's clock
        double serverTime; // the server's, somewhere between the two
    };
    std::deque<Sample> samples_;
    double offset_ = 0;
    bool synced_ = false;
    Spawner spawner_;
    std::vector<uint8_t> scratch_;
};

} // namespace qf
