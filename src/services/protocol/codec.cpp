/*
 * Packs a Message into one MessagePack array and unpacks it under strict limits. A field is known
 * by its place in the array, and a tail of default fields is left out. Encoding gathers bytes in a
 * Sink; decoding first lets the library unpack the bytes within bounds, then has Reader check each
 * field's type, range and size before storing it. The field list in usedFields and the switches in
 * encode and decode use the same numbering and must change together.
 */
#include "services/protocol/codec.hpp"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <msgpack.hpp>

namespace qf::net {
namespace {

// These tags travel in the message and tell a point from a rotation, so both ends must use the
// same values.
constexpr int8_t kExtVec3 = 1;
constexpr int8_t kExtQuat = 2;
// The kind at place 0 and the fields at places 1 to 14.
constexpr size_t kFieldCount = 15;

/// Gathers the packer's many small writes (a byte or a few each) and appends them to `out` in few
/// larger ones; `spill` appends what is gathered.
struct Sink {
    std::vector<uint8_t>& out;
    char gathered[512];
    size_t used = 0;
    void write(const char* p, size_t n) {
        // With 510 bytes gathered, a write of 5 would need 515, so the 510 go out first. A write
        // larger than the whole buffer then goes straight to `out`, still in order.
        if (used + n > sizeof gathered) {
            spill();
            if (n > sizeof gathered) return (void)out.insert(out.end(), p, p + n);
        }
        std::memcpy(gathered + used, p, n);
        used += n;
    }
    void spill() {
        // Nothing calls this on destruction: whoever finishes writing must spill, or up to 512
        // bytes are lost.
        out.insert(out.end(), gathered, gathered + used);
        used = 0;
    }
};
using Packer = msgpack::packer<Sink>;

// The packer writes integral floating-point numbers as integers; a boxed float must stay a float.
void putFloat(Sink& sink, float f) {
    // The marker for a 32-bit float, then its bits with the high byte first, as MessagePack orders
    // numbers: 1.0f becomes ca 3f 80 00 00.
    uint32_t u = std::bit_cast<uint32_t>(f);
    char b[5] = {static_cast<char>(0xca), static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                 static_cast<char>(u >> 8), static_cast<char>(u)};
    sink.write(b, 5);
}
void putDouble(Sink& sink, double d) {
    uint64_t u = std::bit_cast<uint64_t>(d);
    char b[9];
    // The same for a 64-bit float: a marker and eight bytes, high byte first.
    b[0] = static_cast<char>(0xcb);
    for (int i = 0; i < 8; ++i)
        b[1 + i] = static_cast<char>(u >> (56 - 8 * i));
    sink.write(b, 9);
}

void putFloats(Packer& pk, int8_t type, const float* f, int n) {
    // Room for four floats, so n must not exceed 4. Inside the extension the low byte comes first,
    // unlike MessagePack's own numbers; Reader::floats undoes exactly this.
    char bytes[16];
    for (int i = 0; i < n; ++i) {
        uint32_t u = std::bit_cast<uint32_t>(f[i]);
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<char>((u >> (8 * b)) & 0xff);
    }
    pk.pack_ext(static_cast<size_t>(n * 4), type);
    pk.pack_ext_body(bytes, static_cast<uint32_t>(n * 4));
}

// Takes both the sink and the packer because floats bypass the packer. The packer writes straight
// into the same sink, so the order of the bytes holds.
void putValue(Sink& sink, Packer& pk, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::None:
        pk.pack_nil();
        break;
    case Value::Kind::Bool:
        v.asBool() ? pk.pack_true() : pk.pack_false();
        break;
    case Value::Kind::Int:
        // The packer picks the shortest form for the number, which is why Reader::i32 accepts both
        // positive and negative integer types.
        pk.pack_int32(v.asInt());
        break;
    case Value::Kind::Float:
        putFloat(sink, v.asFloat());
        break;
    case Value::Kind::String:
        pk.pack(v.asString());
        break;
    case Value::Kind::Vec3: {
        Vec3 p = v.asVec3();
        float f[3] = {p.x, p.y, p.z};
        putFloats(pk, kExtVec3, f, 3);
        break;
    }
    case Value::Kind::Quat: {
        Quat q;
        v.get(q);
        // The scalar part goes last on the wire, while the decoder passes it first to Quat's
        // constructor.
        float f[4] = {q.x, q.y, q.z, q.w};
        putFloats(pk, kExtQuat, f, 4);
        break;
    }
    }
}

void putProps(Sink& sink, Packer& pk, const Properties& props) {
    pk.pack_map(static_cast<uint32_t>(props.size()));
    for (const auto& [k, v] : props) {
        pk.pack(k);
        putValue(sink, pk, v);
    }
}

// Counts the fields up to the last one that differs from its default. Only the tail is cut, since
// a field is known by its place: if `seq` (place 5) is the last one set, six fields are written,
// zeros among them. A field left out comes back as Message{} has it, so each test here must name
// that same default.
size_t usedFields(const Message& m) {
    const bool used[kFieldCount] = {true,
                                    m.actor != 0,
                                    m.view != 0,
                                    m.code != 0,
                                    m.flags != 0,
                                    m.seq != 0,
                                    m.time != 0,
                                    m.serverTime != 0,
                                    !m.name.empty(),
                                    !m.text.empty(),
                                    m.pos != Vec3(0),
                                    m.rot != Quat(1, 0, 0, 0),
                                    !m.args.empty(),
                                    !m.props.empty(),
                                    !m.createProps.empty()};
    size_t n = kFieldCount;
    // Stops at 1, so the kind is always written.
    while (n > 1 && !used[n - 1])
        --n;
    return n;
}

// --- decoding ------------------------------------------------------------------------------

struct Reader {
    // Checks unpacked objects against what a field expects. Its methods return false after setting
    // `error`, which lets callers stop at the first failure.
    const Limits& limits;
    std::string& error;

    bool fail(std::string what) {
        error = std::move(what);
        return false;
    }

    bool u32(const msgpack::object& o, uint32_t& out, const char* field) {
        // The unpacker gives zero and above as POSITIVE_INTEGER, so a negative number fails on its
        // type and 4294967296 on its size.
        if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > std::numeric_limits<uint32_t>::max())
            return fail(std::string(field) + ": not an unsigned 32-bit integer");
        out = static_cast<uint32_t>(o.via.u64);
        return true;
    }
    bool i32(const msgpack::object& o, int32_t& out, const char* field) {
        // The two signs live in different union members, so each is tested against its own end of
        // the range: 2147483648 is refused, -2147483648 accepted.
        if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= std::numeric_limits<int32_t>::max()) {
            out = static_cast<int32_t>(o.via.u64);
            return true;
        }
        if (o.type == msgpack::type::NEGATIVE_INTEGER && o.via.i64 >= std::numeric_limits<int32_t>::min()) {
            out = static_cast<int32_t>(o.via.i64);
            return true;
        }
        return fail(std::string(field) + ": not a 32-bit integer");
    }
    bool f64(const msgpack::object& o, double& out, const char* field) {
        // Integers are refused even when whole, which is why encode writes times with putDouble.
        // The library keeps both float widths in via.f64.
        if (o.type != msgpack::type::FLOAT64 && o.type != msgpack::type::FLOAT32)
            return fail(std::string(field) + ": not a number");
        if (!std::isfinite(o.via.f64)) return fail(std::string(field) + ": not finite");
        out = o.via.f64;
        return true;
    }
    bool str(const msgpack::object& o, std::string& out, const char* field) {
        if (o.type != msgpack::type::STR) return fail(std::string(field) + ": not a text");
        // The length is checked before the bytes are scanned and copied.
        if (o.via.str.size > limits.maxString) return fail(std::string(field) + ": text too long");
        std::string_view s(o.via.str.ptr, o.via.str.size);
        if (!validUtf8(s)) return fail(std::string(field) + ": not UTF-8");
        out.assign(s);
        return true;
    }
    bool floats(const msgpack::object& o, int8_t type, float* f, int n, const char* field) {
        // The size must match exactly: 12 bytes for a point, 16 for a rotation.
        if (o.type != msgpack::type::EXT || o.via.ext.type() != type ||
            o.via.ext.size != static_cast<uint32_t>(n * 4))
            return fail(std::string(field) + ": not a point or rotation");
        const auto* b = reinterpret_cast<const uint8_t*>(o.via.ext.data());
        for (int i = 0; i < n; ++i) {
            uint32_t u = 0;
            for (int k = 0; k < 4; ++k)
                u |= static_cast<uint32_t>(b[i * 4 + k]) << (8 * k);
            f[i] = std::bit_cast<float>(u);
            // NaN and infinity are refused here, so they do not reach a position, a rotation or a
            // value.
            if (!std::isfinite(f[i])) return fail(std::string(field) + ": not finite");
        }
        return true;
    }
    bool value(const msgpack::object& o, Value& out) {
        switch (o.type) {
        case msgpack::type::NIL:
            out = Value();
            return true;
        case msgpack::type::BOOLEAN:
            out = Value(o.via.boolean);
            return true;
        case msgpack::type::POSITIVE_INTEGER:
        case msgpack::type::NEGATIVE_INTEGER: {
            int32_t i = 0;
            if (!i32(o, i, "value")) return false;
            out = Value(static_cast<int>(i));
            return true;
        }
        case msgpack::type::FLOAT32:
        case msgpack::type::FLOAT64: {
            double d = 0;
            if (!f64(o, d, "value")) return false;
            // Checked before the cast, since converting a double outside float's range is
            // undefined: 1e39 is finite and passes f64, but is refused here.
            if (std::fabs(d) > std::numeric_limits<float>::max()) return fail("value: out of float range");
            out = Value(static_cast<float>(d));
            return true;
        }
        case msgpack::type::STR: {
            std::string s;
            if (!str(o, s, "value")) return false;
            out = Value(std::move(s));
            return true;
        }
        case msgpack::type::EXT: {
            float f[4];
            if (o.via.ext.type() == kExtVec3) {
                if (!floats(o, kExtVec3, f, 3, "value")) return false;
                out = Value(Vec3(f[0], f[1], f[2]));
                return true;
            }
            // Extension types other than the point land here as well, and floats() refuses those
            // that are not a rotation.
            if (!floats(o, kExtQuat, f, 4, "value")) return false;
            out = Value(Quat(f[3], f[0], f[1], f[2]));
            return true;
        }
        default:
            // Arrays and maps end up here, so a list inside an argument cannot hold another list.
            return fail("value: unsupported type");
        }
    }
    bool args(const msgpack::object& o, Args& out) {
        if (o.type != msgpack::type::ARRAY) return fail("args: not an array");
        if (o.via.array.size > limits.maxArgs) return fail("args: too many");
        // Relies on decode() having cleared the list: the elements are then new, and a single
        // value can leave `list` at its default.
        out.resize(o.via.array.size);
        for (uint32_t i = 0; i < o.via.array.size; ++i) {
            const msgpack::object& a = o.via.array.ptr[i];
            if (a.type == msgpack::type::ARRAY) {
                if (a.via.array.size > limits.maxListItems) return fail("args: list too long");
                out[i].list = true;
                out[i].items.resize(a.via.array.size);
                for (uint32_t k = 0; k < a.via.array.size; ++k)
                    if (!value(a.via.array.ptr[k], out[i].items[k])) return false;
            } else if (!value(a, out[i].value)) {
                return false;
            }
        }
        return true;
    }
    bool props(const msgpack::object& o, Properties& out) {
        if (o.type != msgpack::type::MAP) return fail("properties: not a table");
        if (o.via.map.size > limits.maxProperties) return fail("properties: too many");
        for (uint32_t i = 0; i < o.via.map.size; ++i) {
            std::string key;
            Value v;
            if (!str(o.via.map.ptr[i].key, key, "property key")) return false;
            if (key.empty()) return fail("property key: empty");
            if (!value(o.via.map.ptr[i].val, v)) return false;
            // emplace leaves the first entry in place and reports the second, so a repeated key
            // refuses the message instead of one value silently winning.
            if (!out.emplace(std::move(key), std::move(v)).second) return fail("properties: duplicate key");
        }
        return true;
    }
};

} // namespace

// Appends to `out` without clearing it, so a caller reusing a buffer empties it first.
void encode(const Message& m, std::vector<uint8_t>& out) {
    Sink sink{out};
    Packer pk(sink);
    size_t n = usedFields(m);
    pk.pack_array(static_cast<uint32_t>(n));
    pk.pack_uint8(static_cast<uint8_t>(m.kind));
    // The case numbers are the places in the array. A default field before the last used one is
    // still written, to keep the later ones in place.
    for (size_t i = 1; i < n; ++i) {
        switch (i) {
        case 1:
            pk.pack_uint32(m.actor);
            break;
        case 2:
            pk.pack_uint32(m.view);
            break;
        case 3:
            pk.pack_int32(m.code);
            break;
        case 4:
            pk.pack_uint32(m.flags);
            break;
        case 5:
            pk.pack_uint32(m.seq);
            break;
        case 6:
            putDouble(sink, m.time);
            break;
        case 7:
            putDouble(sink, m.serverTime);
            break;
        case 8:
            pk.pack(m.name);
            break;
        case 9:
            pk.pack(m.text);
            break;
        case 10: {
            float f[3] = {m.pos.x, m.pos.y, m.pos.z};
            putFloats(pk, kExtVec3, f, 3);
            break;
        }
        case 11: {
            float f[4] = {m.rot.x, m.rot.y, m.rot.z, m.rot.w};
            putFloats(pk, kExtQuat, f, 4);
            break;
        }
        case 12:
            pk.pack_array(static_cast<uint32_t>(m.args.size()));
            for (const Arg& a : m.args) {
                // A list becomes a nested array and a single value stands bare; the decoder tells
                // them apart by that type alone.
                if (a.list) {
                    pk.pack_array(static_cast<uint32_t>(a.items.size()));
                    for (const Value& v : a.items)
                        putValue(sink, pk, v);
                } else {
                    putValue(sink, pk, a.value);
                }
            }
            break;
        case 13:
            putProps(sink, pk, m.props);
            break;
        case 14:
            putProps(sink, pk, m.createProps);
            break;
        }
    }
    // The last bytes are still in the sink; without this the message would lack its end.
    sink.spill();
}

std::vector<uint8_t> encode(const Message& message) {
    std::vector<uint8_t> out;
    encode(message, out);
    return out;
}

// Returns false with the reason in `error`. A refusal before the fields are read leaves `out` as
// it was; a later one can leave it partly filled.
bool decode(const uint8_t* data, size_t size, Message& out, std::string& error, const Limits& limits) {
    if (size == 0) {
        error = "empty message";
        return false;
    }
    if (size > limits.maxBytes) {
        error = "message too large";
        return false;
    }
    // The library has one bound for arrays of any role, so it gets the widest, and Reader::args
    // applies the exact ones later. With both list limits at 8 this is 15, so a message with its
    // full set of fields still unpacks.
    size_t widest = std::max({limits.maxArgs, limits.maxListItems, kFieldCount});
    // After the text bound: no binary data, extensions of 17 bytes (a rotation's 16 and the type
    // byte), and arrays three deep, for the message, its arguments and a list among them.
    msgpack::unpack_limit bound(widest, limits.maxProperties, limits.maxString, 0, 17, 3);
    // One zone a thread, emptied for each message: a zone of its own would cost each message an
    // allocation of a whole chunk, which also makes the allocator sweep its small blocks.
    thread_local msgpack::zone zone;
    // Frees what the previous decode on this thread unpacked. Nothing may keep pointing into it,
    // so Reader copies texts and numbers out.
    zone.clear();
    msgpack::object o;
    size_t offset = 0;
    try {
        bool referenced = false;
        o = msgpack::unpack(zone, reinterpret_cast<const char*>(data), size, offset, referenced, nullptr,
                            nullptr, bound);
    } catch (const std::exception& e) {
        error = std::string("malformed: ") + e.what();
        return false;
    }
    // Unpacking stops after one object, and `offset` tells where; anything behind it refuses the
    // message.
    if (offset != size) {
        error = "trailing bytes";
        return false;
    }
    // An empty array has no kind, and more than 15 entries have no field to go to.
    if (o.type != msgpack::type::ARRAY || o.via.array.size == 0 || o.via.array.size > kFieldCount) {
        error = "not a message";
        return false;
    }
    Reader r{limits, error};
    const msgpack::object* f = o.via.array.ptr;
    uint32_t kind = 0;
    if (!r.u32(f[0], kind, "kind")) return false;
    if (kind >= static_cast<uint32_t>(Kind::Count)) return r.fail("unknown message kind");
    // Decoding into the same message again keeps its list of arguments, and so its allocation.
    Args args = std::move(out.args);
    args.clear();
    // Resets the fields, so those missing from a shortened array have their defaults rather than
    // values from an earlier decode.
    out = Message{};
    out.args = std::move(args);
    out.kind = static_cast<Kind>(kind);
    for (uint32_t i = 1; i < o.via.array.size; ++i) {
        bool ok = true;
        switch (i) {
        case 1:
            ok = r.u32(f[i], out.actor, "actor");
            break;
        case 2:
            ok = r.u32(f[i], out.view, "view");
            break;
        case 3:
            ok = r.i32(f[i], out.code, "code");
            break;
        case 4:
            ok = r.u32(f[i], out.flags, "flags");
            break;
        case 5:
            ok = r.u32(f[i], out.seq, "seq");
            break;
        case 6:
            ok = r.f64(f[i], out.time, "time");
            break;
        case 7:
            ok = r.f64(f[i], out.serverTime, "server time");
            break;
        case 8:
            ok = r.str(f[i], out.name, "name");
            break;
        case 9:
            ok = r.str(f[i], out.text, "text");
            break;
        case 10: {
            float v[3];
            ok = r.floats(f[i], kExtVec3, v, 3, "position");
            // `v` is filled completely only on success, so the field is set only then.
            if (ok) out.pos = Vec3(v[0], v[1], v[2]);
            break;
        }
        case 11: {
            float v[4];
            ok = r.floats(f[i], kExtQuat, v, 4, "rotation");
            if (ok) out.rot = Quat(v[3], v[0], v[1], v[2]);
            break;
        }
        case 12:
            ok = r.args(f[i], out.args);
            break;
        case 13:
            ok = r.props(f[i], out.props);
            break;
        case 14:
            ok = r.props(f[i], out.createProps);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<uint8_t>(s[i]);
        // `n` counts the bytes that follow the first, not the whole length: 0 for ASCII, up to 3,
        // and -1 for a byte that cannot start a character.
        int n = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        // The last byte of the character, at i + n, must lie within the text. A two-byte character
        // cut to one byte gives 0 + 1 >= 1 and is refused; the added 1 lets a final ASCII byte
        // pass.
        if (n < 0 || i + static_cast<size_t>(n) >= s.size() + (n == 0 ? 1 : 0)) return false;
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1f) : n == 2 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k <= n; ++k) {
            auto d = static_cast<uint8_t>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Indexed by the number of following bytes. e0 80 80 decodes to 0, below the 0x800 that
        // three bytes must reach, so this overlong form is refused.
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += static_cast<size_t>(n) + 1;
    }
    return true;
}

} // namespace qf::net
