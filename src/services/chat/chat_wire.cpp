/*
 * Turns chat messages into frames and back. Encoding writes the variant's index as the kind byte,
 * then walks the message's field list with a Writer; decoding checks the frame's size, reads the
 * kind, builds that alternative and walks the same list with a Reader. The Reader remembers its
 * first failure and stops moving from then on, so the field lists need no checks of their own and
 * the outcome is judged once at the end. The order of alternatives and fields is the wire format,
 * so both ends must agree on it.
 */
#include "services/chat/chat_wire.hpp"

#include <cstring>
#include <utility>

namespace qf::chat {
namespace {

// Each message lists its fields once; the writer and the reader walk the same list.
template <typename M, typename F>
void fields(M& m, F& f) {
    using T = std::remove_const_t<M>;
    // M is const while writing and mutable while reading, so the comparisons use T, which has the
    // const removed. The order of calls in a branch is the byte order on the wire. Hello{"a", "1",
    // "u"} takes 10 bytes: the kind, then three texts of a two-byte length and one byte each.
    if constexpr (std::is_same_v<T, Hello>) {
        f.id(m.appId);
        f.id(m.appVersion);
        f.id(m.userId);
    } else if constexpr (std::is_same_v<T, Subscribe>) {
        f.ids(m.channels);
        f.i32(m.historyLength);
        f.i64(m.afterMessageId);
    } else if constexpr (std::is_same_v<T, Unsubscribe>) {
        f.ids(m.channels);
    } else if constexpr (std::is_same_v<T, Publish>) {
        f.id(m.channel);
        f.text(m.text);
    } else if constexpr (std::is_same_v<T, SendPrivate>) {
        f.id(m.target);
        f.text(m.text);
    } else if constexpr (std::is_same_v<T, SetStatus>) {
        f.status(m.status);
        // The flag does not make the text optional: its length travels even when the flag is
        // false.
        f.flag(m.hasMessage);
        f.text(m.message);
    } else if constexpr (std::is_same_v<T, AddFriends> || std::is_same_v<T, RemoveFriends>) {
        // Both messages have the same body; the kind byte (6 or 7) is what tells them apart.
        f.ids(m.userIds);
    } else if constexpr (std::is_same_v<T, Welcome>) {
        f.id(m.userId);
    } else if constexpr (std::is_same_v<T, SubscribeResult>) {
        f.id(m.channel);
        f.flag(m.ok);
    } else if constexpr (std::is_same_v<T, UnsubscribeResult>) {
        f.id(m.channel);
    } else if constexpr (std::is_same_v<T, ChannelMessages>) {
        f.id(m.channel);
        f.entries(m.entries);
    } else if constexpr (std::is_same_v<T, PrivateMessage>) {
        f.id(m.sender);
        f.id(m.target);
        f.text(m.text);
    } else if constexpr (std::is_same_v<T, StatusUpdate>) {
        f.id(m.userId);
        f.status(m.status);
        f.flag(m.hasMessage);
        f.text(m.message);
    } else if constexpr (std::is_same_v<T, MemberChange>) {
        f.id(m.channel);
        f.id(m.userId);
        f.flag(m.joined);
    } else if constexpr (std::is_same_v<T, Dropped>) {
        f.reason(m.reason);
    } else {
        // The condition depends on T, so it fires only when this branch is instantiated: a new
        // alternative without a field list stops the build.
        static_assert(sizeof(T) == 0, "message without a field list");
    }
}

// Appends fields to `bytes`. It does not apply WireLimits: a text over the receiver's bound is
// still encoded, and the decoder there refuses it.
class Writer {
public:
    std::vector<uint8_t> bytes;

    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void i32(int32_t v) {
        // Shifting the unsigned form gives the two's complement bytes, low first: -1 becomes ff ff
        // ff ff and 258 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(uint32_t(v) >> (8 * i)));
    }
    void i64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            u8(uint8_t(uint64_t(v) >> (8 * i)));
    }
    void flag(bool v) { u8(v ? 1 : 0); }
    void status(OnlineStatus s) { u8(uint8_t(s)); }
    void string(const std::string& s) {
        // The length and the copy share one cap, so the prefix matches the bytes that follow even
        // for a text over 65535 bytes.
        u16(uint16_t(std::min<size_t>(s.size(), 0xffff)));
        bytes.insert(bytes.end(), s.begin(), s.begin() + std::min<size_t>(s.size(), 0xffff));
    }
    // These three write the same form. They have separate names because the field lists also drive
    // the Reader, which gives each its own bound.
    void id(const std::string& s) { string(s); }
    void text(const std::string& s) { string(s); }
    void reason(const std::string& s) { string(s); }
    void ids(const std::vector<std::string>& list) {
        u16(uint16_t(std::min<size_t>(list.size(), 0xffff)));
        for (size_t i = 0; i < list.size() && i < 0xffff; ++i)
            string(list[i]);
    }
    void entries(const std::vector<ChannelEntry>& list) {
        u16(uint16_t(std::min<size_t>(list.size(), 0xffff)));
        for (size_t i = 0; i < list.size() && i < 0xffff; ++i) {
            i64(list[i].id);
            id(list[i].sender);
            text(list[i].text);
        }
    }
};

// Reads fields from a frame it does not own; the bytes and the limits must both outlive it. After
// a failure, reads give zero or leave their target alone, so a value counts only once failed() has
// been checked.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, const WireLimits& limits)
        : bytes_(bytes)
        , limits_(limits) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint8_t u8() {
        if (!need(1)) return 0;
        return bytes_[pos_++];
    }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    void i32(int32_t& out) {
        if (!need(4)) return;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(bytes_[pos_++]) << (8 * i);
        out = int32_t(v);
    }
    void i64(int64_t& out) {
        if (!need(8)) return;
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= uint64_t(bytes_[pos_++]) << (8 * i);
        out = int64_t(v);
    }
    void flag(bool& out) {
        uint8_t v = u8();
        // Other values are refused rather than taken as true, so a flag has one encoding for each
        // state.
        if (v > 1) fail("a flag is neither 0 nor 1");
        out = v == 1;
    }
    void status(OnlineStatus& out) {
        uint8_t v = u8();
        if (v > kMaxOnlineStatus) fail("unknown online status");
        // Stored even when the check failed; the caller learns from Decoded::ok that the message
        // is unusable.
        out = OnlineStatus(v);
    }
    void id(std::string& out) { string(out, limits_.maxIdBytes, "name"); }
    void text(std::string& out) { string(out, limits_.maxTextBytes, "text"); }
    void reason(std::string& out) { string(out, limits_.maxReasonBytes, "reason"); }
    void ids(std::vector<std::string>& out) {
        size_t n = count();
        // Stopping at the first failure keeps a frame that claims 128 items but holds none from
        // growing the list past one empty entry.
        for (size_t i = 0; i < n && !failed(); ++i)
            id(out.emplace_back());
    }
    void entries(std::vector<ChannelEntry>& out) {
        size_t n = count();
        for (size_t i = 0; i < n && !failed(); ++i) {
            ChannelEntry& e = out.emplace_back();
            i64(e.id);
            id(e.sender);
            text(e.text);
        }
    }
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }

private:
    bool need(size_t n) {
        if (failed()) return false;
        // Subtracting is exact because pos_ never passes the size, whereas adding n to pos_ could
        // wrap for a huge n.
        if (bytes_.size() - pos_ < n) {
            fail("frame ends inside a field");
            return false;
        }
        return true;
    }
    size_t count() {
        size_t n = u16();
        if (n > limits_.maxListItems) fail("list longer than allowed");
        return failed() ? 0 : n;
    }
    void string(std::string& out, size_t bound, const char* what) {
        size_t n = u16();
        if (failed()) return;
        // The bound is tested before the bytes are looked for, so an overlong text is reported as
        // such even if the frame is also short.
        if (n > bound) return fail(std::string(what) + " longer than allowed");
        if (!need(n)) return;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        if (!isValidUtf8(out)) fail(std::string(what) + " is not UTF-8");
    }

    std::span<const uint8_t> bytes_;
    const WireLimits& limits_;
    size_t pos_ = 0;
    std::string error_;
};

template <typename Variant>
std::vector<uint8_t> encodeVariant(const Variant& message) {
    Writer w;
    // The index counts within its own variant: 1 is Subscribe from a client but SubscribeResult
    // from the server, so the direction must be known to decode a frame.
    w.u8(uint8_t(message.index()));
    std::visit([&](const auto& m) { fields(m, w); }, message);
    return std::move(w.bytes);
}

// Turns the run-time kind into a compile-time index: the fold compares it with each I, and the
// match builds that alternative in `out` and reads its fields. Kind 3 of ClientMessage builds a
// Publish. A kind past the last alternative would match nothing, so the caller checks the range
// first.
template <typename Variant, size_t... I>
void decodeAlternative(size_t kind, Reader& r, Variant& out, std::index_sequence<I...>) {
    ((kind == I ? (void)fields(out.template emplace<I>(), r) : void()), ...);
}

template <typename Variant>
Decoded<Variant> decodeVariant(std::span<const uint8_t> frame, const WireLimits& limits) {
    Decoded<Variant> result;
    if (frame.empty()) {
        result.error = "empty frame";
        return result;
    }
    if (frame.size() > limits.maxFrameBytes) {
        result.error = "frame larger than allowed";
        return result;
    }
    Reader r(frame, limits);
    size_t kind = r.u8();
    if (kind >= std::variant_size_v<Variant>) {
        result.error = "unknown message kind " + std::to_string(kind);
        return result;
    }
    decodeAlternative(kind, r, result.message, std::make_index_sequence<std::variant_size_v<Variant>>{});
    // A Welcome for "ab" is 5 bytes (kind, length, text); a sixth byte makes the frame refused.
    if (!r.failed() && !r.atEnd()) r.fail("bytes after the end of the message");
    result.ok = !r.failed();
    result.error = r.error();
    return result;
}

} // namespace

std::vector<uint8_t> encode(const ClientMessage& message) {
    return encodeVariant(message);
}

std::vector<uint8_t> encode(const ServerMessage& message) {
    return encodeVariant(message);
}

Decoded<ClientMessage> decodeClient(std::span<const uint8_t> frame, const WireLimits& limits) {
    return decodeVariant<ClientMessage>(frame, limits);
}

Decoded<ServerMessage> decodeServer(std::span<const uint8_t> frame, const WireLimits& limits) {
    return decodeVariant<ServerMessage>(frame, limits);
}

bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        if ((c & 0xe0) == 0xc0) {
            len = 2;
            cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            len = 3;
            cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Keeps the loop below from reading past the end when the text stops inside a character.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3f);
        }
        // Indexed by the sequence length; the first two entries are padding. The bytes c0 af give
        // 0x2f, below the 0x80 that two bytes must reach, and ed a0 80 gives the surrogate 0xd800;
        // both are refused.
        static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

} // namespace qf::chat
