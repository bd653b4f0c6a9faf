/*
 * Checks the chat wire format in both directions: sample messages are encoded, decoded and
 * compared, and then damaged frames are fed to the decoders. Decoding reports through a result
 * that holds either the message or an error text, so the tests read ok first and then one of the
 * two. The bad frames are mostly made by encoding a message and spoiling it, or by decoding under
 * tighter limits than it was written for.
 */
#include "engine/base/random.hpp"
#include "services/chat/chat_wire.hpp"

#include <gtest/gtest.h>

namespace qf::chat {
namespace {

// Holds messages with lists, empty text and text beyond ASCII, so the round trip covers lengths in
// bytes that differ from lengths in characters.
std::vector<ClientMessage> clientSamples() {
    return {Hello{"app", "1.0", "Ana"},
            Subscribe{{"Quillfen", "otro"}, -1, 10},
            Unsubscribe{{"Quillfen"}},
            Publish{"Quillfen", "hola, ¿qué tal? привет"},
            Publish{"Quillfen", ""},
            SendPrivate{"Bo", "psst"},
            SetStatus{OnlineStatus::Away, true, "brb"},
            AddFriends{{"Bo", "Cy"}},
            RemoveFriends{{"Cy"}}};
}

std::vector<ServerMessage> serverSamples() {
    return {Welcome{"Ana"},
            SubscribeResult{"Quillfen", true},
            UnsubscribeResult{"Quillfen"},
            ChannelMessages{"Quillfen", {{1, "Ana", "uno"}, {int64_t(1) << 40, "Bo", ""}}},
            PrivateMessage{"Ana", "Bo", "psst"},
            StatusUpdate{"Bo", OnlineStatus::Playing, false, ""},
            MemberChange{"Quillfen", "Cy", true},
            Dropped{"sending too fast"}};
}

TEST(ChatWire, EveryMessageRoundTripsAndEveryTruncationIsRefused) {
    for (const ClientMessage& m : clientSamples()) {
        std::vector<uint8_t> frame = encode(m);
        Decoded<ClientMessage> d = decodeClient(frame);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.message, m);
        // Every shorter prefix must fail, the empty one included, so no cut can pass as a complete
        // message.
        for (size_t n = 0; n < frame.size(); ++n)
            EXPECT_FALSE(decodeClient(std::span(frame).first(n)).ok)
                << "kind " << m.index() << " cut at " << n;
        // The decoder has to use up the whole frame; one byte left over is an error.
        frame.push_back(0);
        EXPECT_FALSE(decodeClient(frame).ok) << "kind " << m.index() << " with a trailing byte";
    }
    for (const ServerMessage& m : serverSamples()) {
        std::vector<uint8_t> frame = encode(m);
        Decoded<ServerMessage> d = decodeServer(frame);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.message, m);
        for (size_t n = 0; n < frame.size(); ++n)
            EXPECT_FALSE(decodeServer(std::span(frame).first(n)).ok)
                << "kind " << m.index() << " cut at " << n;
    }
}

// Encoding does not apply these limits, which is how the oversized frames can be built here.
// "Anastasia" has 9 bytes against 4, the text 9 against 8, the list 3 items against 2. The
// 100-byte text breaks both the text and the frame limit, and the expected error shows that the
// frame size is checked first.
TEST(ChatWire, BoundsAndNonsenseAreRefusedWithAReason) {
    WireLimits small;
    small.maxIdBytes = 4;
    small.maxTextBytes = 8;
    small.maxListItems = 2;
    small.maxFrameBytes = 64;
    struct Case {
        const char* name;
        std::vector<uint8_t> frame;
        const char* error;
    };
    // In this frame byte 0 is the kind, byte 1 the status and byte 2 the flag, so each edit spoils
    // exactly one field.
    std::vector<uint8_t> badStatus = encode(ClientMessage{SetStatus{OnlineStatus::Online, false, ""}});
    badStatus[1] = 9;
    std::vector<uint8_t> badFlag = encode(ClientMessage{SetStatus{OnlineStatus::Online, false, ""}});
    badFlag[2] = 2;
    std::vector<uint8_t> badUtf8 = encode(ClientMessage{Publish{"c", "ab"}});
    // The text ends the frame, so this replaces its "b" with a byte that UTF-8 does not allow
    // anywhere.
    badUtf8.back() = 0xc0;
    std::vector<uint8_t> surrogate = encode(ClientMessage{Publish{"c", "\xed\xa0\x80"}});
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"unknown kind", {200}, "unknown message kind"},
        {"long id", encode(ClientMessage{Hello{"app", "1", "Anastasia"}}), "longer than allowed"},
        {"long text", encode(ClientMessage{Publish{"c", "123456789"}}), "longer than allowed"},
        {"long list", encode(ClientMessage{AddFriends{{"a", "b", "c"}}}), "list longer"},
        {"huge frame", encode(ClientMessage{Publish{"c", std::string(100, 'x')}}), "frame larger"},
        {"bad status", badStatus, "online status"},
        {"bad flag", badFlag, "flag"},
        {"bad utf-8", badUtf8, "UTF-8"},
        {"surrogate", surrogate, "UTF-8"},
    };
    for (const Case& c : cases) {
        Decoded<ClientMessage> d = decodeClient(c.frame, small);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_NE(d.error.find(c.error), std::string::npos) << c.name << ": " << d.error;
    }
}

TEST(ChatWire, RandomBytesNeverCrashAndFlippedFramesStayBounded) {
    // The fixed seed repeats the same frames on each run, so a failure can be reproduced.
    Random random(7);
    WireLimits limits;
    for (int i = 0; i < 20000; ++i) {
        std::vector<uint8_t> frame(size_t(random.range(0, 40)));
        for (uint8_t& b : frame)
            b = uint8_t(random.next());
        // Brings the first byte down to 0 to 9, so that many frames get past the kind check and
        // reach the field decoding.
        if (!frame.empty()) frame[0] = uint8_t(frame[0] % 10);
        Decoded<ClientMessage> c = decodeClient(frame, limits);
        Decoded<ServerMessage> s = decodeServer(frame, limits);
        EXPECT_TRUE(c.ok || !c.error.empty());
        EXPECT_TRUE(s.ok || !s.error.empty());
        // A message has one accepted encoding: if the decoder let two different frames mean the
        // same, one of them would not come back unchanged.
        if (c.ok) EXPECT_EQ(encode(c.message), frame) << "a decoded frame re-encodes to itself";
    }
}

TEST(ChatWire, Utf8Validation) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused ones are, in order, a lone continuation byte, a cut sequence, two overlong forms
    // of "/", a value above U+10FFFF, a surrogate and a byte that UTF-8 does not use.
    const Case cases[] = {{"", true},
                          {"plain", true},
                          {"ñandú", true},
                          {"\xe2\x82\xac", true},
                          {"\xf0\x9f\x98\x80", true},
                          {"\x80", false},
                          {"\xc3", false},
                          {"\xc0\xaf", false},
                          {"\xe0\x80\xaf", false},
                          {"\xf4\x90\x80\x80", false},
                          {"\xed\xbf\xbf", false},
                          {"\xff", false}};
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

} // namespace
} // namespace qf::chat
