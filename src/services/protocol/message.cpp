/*
 * Answers yes-or-no questions about call targets and turns disconnect causes and message kinds
 * into text. The functions share no state, and a value outside its enum gives "Unknown", so a
 * number taken from a message can be cast and named.
 */
#include "services/protocol/message.hpp"

namespace qf::net {

bool isBuffered(Target t) {
    return t == Target::AllBuffered || t == Target::OthersBuffered || t == Target::AllBufferedViaServer;
}

// Buffering and routing are independent: AllBufferedViaServer is true here and in isBuffered,
// while AllBuffered is true there alone.
bool viaServer(Target t) {
    return t == Target::AllViaServer || t == Target::AllBufferedViaServer;
}

// Two texts differ from their enumerators: ServerLogic gives "DisconnectByServerLogic" and
// ServerFull gives "MaxPlayersReached".
std::string_view causeName(Cause cause) {
    switch (cause) {
    case Cause::None:
        return "None";
    case Cause::ClientDisconnect:
        return "ClientDisconnect";
    case Cause::ServerLogic:
        return "DisconnectByServerLogic";
    case Cause::ServerFull:
        return "MaxPlayersReached";
    case Cause::ProtocolMismatch:
        return "ProtocolMismatch";
    case Cause::WrongRegion:
        return "WrongRegion";
    case Cause::Timeout:
        return "Timeout";
    case Cause::ServerShutdown:
        return "ServerShutdown";
    case Cause::ConnectFailed:
        return "ConnectFailed";
    case Cause::RoomExists:
        return "RoomExists";
    case Cause::RoomNotFound:
        return "RoomNotFound";
    case Cause::RoomFull:
        return "RoomFull";
    case Cause::RoomClosed:
        return "RoomClosed";
    case Cause::NicknameTaken:
        return "NicknameTaken";
    case Cause::NoMatch:
        return "NoMatch";
    case Cause::BadRequest:
        return "BadRequest";
    }
    return "Unknown";
}

std::string_view kindName(Kind kind) {
    // Indexed by the numeric value of Kind, so the order must follow the enum: Welcome is 18 and
    // takes the nineteenth entry. The assert below catches a missing name, but not two swapped
    // ones.
    static constexpr std::string_view names[] = {
        "Hello",      "SetNickname",   "JoinLobby",    "LeaveLobby",   "CreateRoom",     "JoinRoom",
        "JoinRandom", "LeaveRoom",     "SetRoomState", "SetRoomProps", "SetPlayerProps", "Spawn",
        "Despawn",    "Call",          "State",        "RequestOwner", "LoadScene",      "Ping",
        "Welcome",    "Refused",       "LobbyStats",   "Joined",       "JoinFailed",     "PlayerEntered",
        "PlayerLeft", "MasterChanged", "RoomState",    "RoomProps",    "PlayerProps",    "Spawned",
        "Despawned",  "CallRelay",     "StateRelay",   "OwnerChanged", "SceneLoad",      "Pong",
        "Left",       "Dropped"};
    static_assert(std::size(names) == static_cast<size_t>(Kind::Count));
    auto i = static_cast<size_t>(kind);
    // Kind::Count equals the table size, so it too yields "Unknown".
    return i < std::size(names) ? names[i] : "Unknown";
}

} // namespace qf::net
