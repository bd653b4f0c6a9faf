#pragma once
// The messages between a game device and the room server, as plain values. One struct carries
// every kind; which fields a kind uses is listed by the kind (docs/protocol.md has the wire).

#include "engine/base/value.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qf::net {

inline constexpr int kProtocolVersion = 1;

/// One argument of a remote call or state record: a boxed value, or a flat array of them.
struct Arg {
    Value value;
    Values items;
    bool list = false;

    Arg() = default;
    Arg(Value v)
        : value(std::move(v)) {}
    static Arg of(Values items) {
        Arg a;
        a.items = std::move(items);
        a.list = true;
        return a;
    }
    bool operator==(const Arg&) const = default;
};
using Args = std::vector<Arg>;

/// A property table of a room or a player. Setting a key to none removes it.
using Properties = std::map<std::string, Value, std::less<>>;

/// Who receives a remote call.
enum class Target : uint8_t {
    All,                  // the sender at once, the others through the server
    Others,               // everybody but the sender
    MasterClient,         // the master only (at once when the sender is the master)
    AllViaServer,         // everybody, the sender too, in the server's order
    AllBuffered,          // All, and kept for late joiners
    OthersBuffered,       // Others, and kept for late joiners
    AllBufferedViaServer, // AllViaServer, and kept for late joiners
    Player,               // one player, named by `Message::actor`
};
inline constexpr int kTargetCount = 8;
bool isBuffered(Target t);
bool viaServer(Target t);

/// Why a connection ended or a request failed.
enum class Cause : uint8_t {
    None,
    ClientDisconnect, // the client asked for it
    ServerLogic,      // the server dropped the client (bad message, bounds); see the reason text
    ServerFull,       // the region's player cap is reached
    ProtocolMismatch, // the client speaks another protocol version
    WrongRegion,      // the server serves another region
    Timeout,          // nothing heard for too long
    ServerShutdown,   // the server is stopping
    ConnectFailed,    // the server could not be reached
    RoomExists,       // create: the name is taken
    RoomNotFound,     // join: no such room
    RoomFull,         // join: no free place
    RoomClosed,       // join: closed to joiners
    NicknameTaken,    // join: a player with the same nickname is in the room
    NoMatch,          // random: no room fits
    BadRequest,       // a request that is not allowed in the current state
};
std::string_view causeName(Cause cause);

enum class Kind : uint8_t {
    // client -> server
    Hello,          // code = version, name = nickname, text = region
    SetNickname,    // name
    JoinLobby,      //
    LeaveLobby,     //
    CreateRoom,     // name = room (empty: the server names it), code = max players, flags = visible,
                    // props = room properties
    JoinRoom,       // name = room
    JoinRandom,     // code = max players (0 = any), props = expected, flags: 1 create when none,
                    // 2 visible; createProps = props given for a created room
    LeaveRoom,      //
    SetRoomState,   // flags: 1 open, 2 visible (master only)
    SetRoomProps,   // props (master only)
    SetPlayerProps, // props (own only)
    Spawn,          // view, name = template, pos, rot, args = instantiation data
    Despawn,        // view
    Call,           // view, name = method, code = target, actor = receiver for Target::Player,
                    // time = send time, args
    State,          // view, seq, time, args (unreliable)
    RequestOwner,   // view
    LoadScene,      // name = scene, code = build index (-1 when given by name) (master only)
    Ping,           // time = client clock
    // server -> client
    Welcome,       // actor = connection id, time = server time, name = nickname
    Refused,       // code = cause, text = reason (the connection then ends)
    LobbyStats,    // code = players connected, seq = rooms
    Joined,        // name = room, actor = you, code = max players, flags: 1 open 2 visible 4 created,
                   // props = room properties, text = scene name (empty: none), seq = master
    JoinFailed,    // code = cause, flags: 1 create, 2 random
    PlayerEntered, // actor, name = nickname, props, flags: 1 listed before you joined
    PlayerLeft,    // actor, code = cause
    MasterChanged, // reserved: the master travels with Joined and PlayerLeft
    RoomState,     // flags: 1 open, 2 visible
    RoomProps,     // actor = setter, props = changed
    PlayerProps,   // actor, props = changed
    Spawned,       // as Spawn, actor = owner, time
    Despawned,     // view, actor = by whom
    CallRelay,     // as Call, actor = sender
    StateRelay,    // as State, actor = sender
    OwnerChanged,  // view, actor = new owner (0 = the room)
    SceneLoad,     // name, code = build index
    Pong,          // time = client clock echoed, serverTime
    Left,          // you left the room
    Dropped,       // code = cause, text = reason (the server ends the connection after it)
    Count
};
std::string_view kindName(Kind kind);

/// View ids: a player's own views carry their actor number above these bits; ids below belong
/// to the scene (the room), owned by nobody until somebody asks.
inline constexpr uint32_t kViewActorShift = 12;
inline constexpr uint32_t kMaxSceneView = (1u << kViewActorShift) - 1;
inline uint32_t viewActor(uint32_t view) {
    return view >> kViewActorShift;
}
inline uint32_t makeView(uint32_t actor, uint32_t index) {
    return (actor << kViewActorShift) | (index & kMaxSceneView);
}

struct Message {
    Kind kind = Kind::Ping;
    uint32_t actor = 0;
    uint32_t view = 0;
    int32_t code = 0;
    uint32_t flags = 0;
    uint32_t seq = 0;
    double time = 0;
    double serverTime = 0;
    std::string name;
    std::string text;
    Vec3 pos{0};
    Quat rot{1, 0, 0, 0};
    Args args;
    Properties props;
    Properties createProps;

    bool operator==(const Message&) const = default;
};

/// Bounds on everything a message may hold; decoding refuses anything larger.
struct Limits {
    size_t maxBytes = 8192;
    size_t maxString = 256;
    size_t maxArgs = 32;
    size_t maxListItems = 64;
    size_t maxProperties = 32;
};

} // namespace qf::net
