#pragma once
// The messages between a chat client and the chat server, and their binary form.
//
// A frame is one message: a kind byte, then its fields in order. Texts are a 16-bit length and
// UTF-8 bytes, lists a 16-bit count, numbers little-endian. Decoding is strict: a frame with a
// short or long tail, a text over its bound, bad UTF-8 or an unknown kind is refused with a reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace qf::chat {

/// Bounds every decoder enforces, so that no frame can make the other side hold much.
struct WireLimits {
    size_t maxFrameBytes = 8192;
    size_t maxIdBytes = 64;     // user ids, channel names, application ids and versions
    size_t maxTextBytes = 1024; // message and status texts
    size_t maxListItems = 128;  // channels per request, friends per request, history per reply
    size_t maxReasonBytes = 256;
};

/// The presence a user shows to friends.
enum class OnlineStatus : uint8_t {
    Offline = 0,
    Invisible = 1,
    Online = 2,
    Away = 3,
    LookingToPlay = 4,
    Playing = 5
};
constexpr uint8_t kMaxOnlineStatus = 5;

// From the client.

struct Hello {
    std::string appId;
    std::string appVersion;
    std::string userId;
    bool operator==(const Hello&) const = default;
};
struct Subscribe {
    std::vector<std::string> channels;
    int32_t historyLength = -1; // -1: the server's default; 0: none
    int64_t afterMessageId = 0; // history only holds messages with a larger id
    bool operator==(const Subscribe&) const = default;
};
struct Unsubscribe {
    std::vector<std::string> channels;
    bool operator==(const Unsubscribe&) const = default;
};
struct Publish {
    std::string channel;
    std::string text;
    bool operator==(const Publish&) const = default;
};
struct SendPrivate {
    std::string target;
    std::string text;
    bool operator==(const SendPrivate&) const = default;
};
struct SetStatus {
    OnlineStatus status = OnlineStatus::Online;
    bool hasMessage = false;
    std::string message;
    bool operator==(const SetStatus&) const = default;
};
struct AddFriends {
    std::vector<std::string> userIds;
    bool operator==(const AddFriends&) const = default;
};
struct RemoveFriends {
    std::vector<std::string> userIds;
    bool operator==(const RemoveFriends&) const = default;
};

using ClientMessage =
    std::variant<Hello, Subscribe, Unsubscribe, Publish, SendPrivate, SetStatus, AddFriends, RemoveFriends>;

// From the server.

struct Welcome {
    std::string userId;
    bool operator==(const Welcome&) const = default;
};
struct SubscribeResult {
    std::string channel;
    bool ok = false;
    bool operator==(const SubscribeResult&) const = default;
};
struct UnsubscribeResult {
    std::string channel;
    bool operator==(const UnsubscribeResult&) const = default;
};
/// One message of a channel, stamped by the server.
struct ChannelEntry {
    int64_t id = 0;
    std::string sender;
    std::string text;
    bool operator==(const ChannelEntry&) const = default;
};
struct ChannelMessages {
    std::string channel;
    std::vector<ChannelEntry> entries;
    bool operator==(const ChannelMessages&) const = default;
};
struct PrivateMessage {
    std::string sender;
    std::string target;
    std::string text;
    bool operator==(const PrivateMessage&) const = default;
};
struct StatusUpdate {
    std::string userId;
    OnlineStatus status = OnlineStatus::Offline;
    bool hasMessage = false;
    std::string message;
    bool operator==(const StatusUpdate&) const = default;
};
struct MemberChange {
    std::string channel;
    std::string userId;
    bool joined = false;
    bool operator==(const MemberChange&) const = default;
};
/// The last frame before the server closes a connection.
struct Dropped {
    std::string reason;
    bool operator==(const Dropped&) const = default;
};

using ServerMessage = std::variant<Welcome, SubscribeResult, UnsubscribeResult, ChannelMessages,
                                   PrivateMessage, StatusUpdate, MemberChange, Dropped>;

/// A decoded message, or why the frame was refused.
template <typename T>
struct Decoded {
    bool ok = false;
    T message{};
    std::string error;
};

std::vector<uint8_t> encode(const ClientMessage& message);
std::vector<uint8_t> encode(const ServerMessage& message);
Decoded<ClientMessage> decodeClient(std::span<const uint8_t> frame, const WireLimits& limits = {});
Decoded<ServerMessage> decodeServer(std::span<const uint8_t> frame, const WireLimits& limits = {});

/// True for well-formed UTF-8 without overlong forms, surrogates or code points past U+10FFFF.
bool isValidUtf8(std::string_view text);

} // namespace qf::chat
