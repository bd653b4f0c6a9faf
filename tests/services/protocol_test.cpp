// Encoding round trips, and decoding that refuses anything malformed, oversized or not finite.

#include "services/protocol/codec.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace qf::net {
namespace {

// Fills the message with values that differ from the defaults. Fractions such as 12.5 and 3.5 have
// exact binary forms, so the comparison after a round trip can demand equality.
Message full() {
    Message m;
    m.kind = Kind::CallRelay;
    m.actor = 3;
    m.view = makeView(3, 2);
    m.code = -7;
    m.flags = 5;
    m.seq = 99;
    m.time = 12.5;
    m.serverTime = 13.25;
    m.name = "PickUpDataRpc";
    m.text = "привет";
    m.pos = Vec3(1, -2, 3.5f);
    m.rot = Quat(0.5f, 0.5f, 0.5f, 0.5f);
    // Mixes lists, single values and an empty value, so the difference between a list and a lone
    // value must survive as well.
    m.args = {Arg::of({Value(4), Value(9)}),
              Arg::of({Value(true), Value(2.0f), Value("x"), Value(Vec3(1, 2, 3))}), Arg(Value(1.0f)),
              Arg(Value()), Arg(Value(Quat(1, 0, 0, 0)))};
    // "gone" holds an empty value, and the key has to come back with it rather than vanish.
    m.props = {{"G", Value(1)}, {"name", Value("ana")}, {"gone", Value()}};
    m.createProps = {{"R", Value(2)}};
    return m;
}

TEST(Protocol, EveryFieldAndValueKindSurvivesARoundTrip) {
    // The default message is the other extreme: what is not set must decode to the same defaults.
    for (const Message& m : {full(), Message{}}) {
        std::vector<uint8_t> bytes = encode(m);
        Message back;
        std::string error;
        ASSERT_TRUE(decode(bytes.data(), bytes.size(), back, error)) << error;
        EXPECT_EQ(back, m);
    }
    // A whole float stays a float, not an int.
    Message m;
    m.args = {Arg(Value(2.0f))};
    std::vector<uint8_t> bytes = encode(m);
    Message back;
    std::string error;
    ASSERT_TRUE(decode(bytes.data(), bytes.size(), back, error));
    // The kind is checked by itself, since 2.0 and 2 are easily merged by a compact number
    // encoding.
    EXPECT_TRUE(back.args[0].value.is(Value::Kind::Float));
}

std::vector<uint8_t> withArgs(Args args) {
    Message m;
    m.kind = Kind::Call;
    m.args = std::move(args);
    return encode(m);
}

TEST(Protocol, DecodingRefusesWhatIsNotAValidMessage) {
    std::vector<uint8_t> good = encode(full());
    // The cut falls inside the last values, after a valid beginning.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> trailing = good;
    // A complete nil value in MessagePack, so the extra byte is well formed and wrong just because
    // the message has already ended.
    trailing.push_back(0xc0);
    std::vector<uint8_t> deeper = withArgs({Arg::of({Value(1)})});
    // [[1]] becomes [[[1]]]: one level more than any message has.
    auto at = std::find(deeper.begin(), deeper.end(), uint8_t{0x91});
    // 0x91 opens an array of one element, so doubling it adds a level without making any length
    // wrong.
    deeper.insert(at, uint8_t{0x91});
    std::vector<uint8_t> nan = withArgs({Arg(Value(1.0f))});
    std::vector<uint8_t> inf = nan;
    for (auto* b : {&nan, &inf}) {
        // 0xca marks a 32-bit float and the four bytes after it are its value. The check below
        // must stop the test if the marker is absent, because the loop writes behind it.
        auto p = std::find(b->begin(), b->end(), uint8_t{0xca});
        ASSERT_NE(p, b->end());
        float f =
            b == &nan ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        uint32_t u = std::bit_cast<uint32_t>(f);
        // Highest byte first: i = 0 shifts by 24 and i = 3 by 0, so infinity, 0x7f800000, is
        // written as 7f 80 00 00.
        for (int i = 0; i < 4; ++i)
            p[1 + i] = static_cast<uint8_t>(u >> (24 - 8 * i));
    }
    Message textMessage;
    textMessage.name = "ok";
    std::vector<uint8_t> badUtf8 = encode(textMessage);
    // Relies on the name being the last thing encoded here, so that the byte hit is the "k" of
    // "ok".
    badUtf8[badUtf8.size() - 1] = 0xff;
    // Encoding accepts all of these sizes; the limits are enforced when decoding.
    Args many(40, Arg(Value(1)));
    Values longList(100, Value(1));
    Message manyProps;
    for (int i = 0; i < 40; ++i)
        manyProps.props["k" + std::to_string(i)] = Value(i);
    Message longName;
    longName.name = std::string(300, 'a');

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The handwritten frames are small arrays with the kind first and the actor second: 0x92 opens
    // two elements, 0xa1 a one-letter string, 0xff is -1 and 0xc4 starts binary data. Errors about
    // a single field name it, as "actor" does.
    std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"not an array", {0x01}, "not a message"},
        {"unknown kind", {0x91, 0x7f}, "unknown message kind"},
        {"field of the wrong type", {0x92, 0x00, 0xa1, 'x'}, "actor"},
        {"negative unsigned", {0x92, 0x00, 0xff}, "actor"},
        {"truncated", truncated, "malformed"},
        {"trailing bytes", trailing, "trailing"},
        {"nested too deep", deeper, "malformed"},
        {"NaN", nan, "not finite"},
        {"infinity", inf, "not finite"},
        {"bad UTF-8", badUtf8, "UTF-8"},
        {"too many values", withArgs(many), "args: too many"},
        {"list too long", withArgs({Arg::of(longList)}), "malformed"},
        {"too many properties", encode(manyProps), "malformed"},
        {"text too long", encode(longName), "malformed"},
        {"too large", std::vector<uint8_t>(9000, 0x90), "too large"},
        {"binary", {0x92, 0x00, 0xc4, 0x01, 0x00}, "malformed"},
    };
    for (const Case& c : cases) {
        Message out;
        std::string error;
        EXPECT_FALSE(decode(c.bytes.data(), c.bytes.size(), out, error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Protocol, Utf8Validation) {
    EXPECT_TRUE(validUtf8("ana"));
    EXPECT_TRUE(validUtf8("Жанна 日本 🎮"));
    // An overlong form, a cut sequence, a surrogate, a value above U+10FFFF and a stray
    // continuation byte. A failure prints the size, since the bytes themselves are not printable
    // text.
    for (std::string bad : {std::string("\xc0\xaf"), std::string("\xe2\x82"), std::string("\xed\xa0\x80"),
                            std::string("\xf4\x90\x80\x80"), std::string("a\x80")})
        EXPECT_FALSE(validUtf8(bad)) << bad.size();
}

} // namespace
} // namespace qf::net
