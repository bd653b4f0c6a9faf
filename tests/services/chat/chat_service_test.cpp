/*
 * Runs the chat server logic and real clients against each other over in-memory links, with a
 * clock moved by hand. When a client connects, its link factory makes a pair, keeps one end for
 * the client and gives the other to the server. From then on messages move when service is called
 * on both sides, which pump does in rounds. What a client reports lands in its Recorder as text,
 * and the tests compare that text. Where a client would refuse to send something, the test puts
 * encoded frames straight on the link.
 */
#include "engine/base/clock.hpp"
#include "services/chat/chat_client.hpp"
#include "services/chat/chat_server_logic.hpp"
#include "services/chat/memory_chat_link.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace qf::chat {
namespace {

/// Writes down what a client reports, one line an event.
struct Recorder : ChatListener {
    // Channel messages go to lines instead, so the size of this list is not changed by ordinary
    // chat.
    std::vector<std::string> events;
    std::vector<std::string> lines; // "channel|sender|text" for every message received
    std::string reason;
    ChatClient* client = nullptr;
    std::function<void()> whenConnected;

    void onConnected() override {
        events.push_back("connected");
        // Runs inside the callback, after the event is noted, so whatever it triggers is recorded
        // behind "connected".
        if (whenConnected) whenConnected();
    }
    void onDisconnected(const std::string& r) override {
        events.push_back("disconnected");
        reason = r;
    }
    void onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        // The lists are parallel: sender i wrote message i.
        EXPECT_EQ(senders.size(), messages.size());
        for (size_t i = 0; i < senders.size(); ++i)
            lines.push_back(channel + "|" + senders[i] + "|" + messages[i]);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& target) override {
        // Sender and recipient both get this call with the same arguments, so both record the same
        // line, such as "private Ana>Bo: psst".
        events.push_back("private " + sender + ">" + target + ": " + message);
    }
    void onStatusUpdate(const std::string& user, OnlineStatus status, bool got,
                        const std::string& message) override {
        // The status is written as its number, and the message is added when one came along:
        // "status Bo 3 brb" with it, "status Bo 2" without.
        events.push_back("status " + user + " " + std::to_string(int(status)) + (got ? " " + message : ""));
    }
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        // A refused channel is still reported, with false at its index.
        for (size_t i = 0; i < channels.size(); ++i)
            events.push_back((results[i] ? "subscribed " : "refused ") + channels[i]);
    }
    void onUnsubscribed(const std::vector<std::string>& channels) override {
        for (const auto& c : channels)
            events.push_back("unsubscribed " + c);
    }
    void onUserSubscribed(const std::string& channel, const std::string& user) override {
        events.push_back("joined " + channel + " " + user);
    }
    void onUserUnsubscribed(const std::string& channel, const std::string& user) override {
        events.push_back("left " + channel + " " + user);
    }
    // Compares the whole text against everything since the start. Events are not cleared, so a
    // negative check also covers earlier steps of the test.
    bool saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

class ChatServiceTest : public ::testing::Test {
protected:
    // One simulated user. The listener is declared before the client because the client is built
    // on a reference to it and has to be destroyed first.
    struct Device {
        Recorder listener;
        ChatClient client;
        // Borrowed from the client, which owns the link; it is set when the client connects and is
        // good just as long as the client keeps that link.
        ChatLink* rawLink = nullptr;
        // The factory captures this, so a Device must not move after construction; the fixture
        // therefore holds each one in a unique_ptr.
        explicit Device(ChatServiceTest& t)
            : client(listener, [this, &t] {
                auto [near, far] = makeMemoryChatLinks();
                rawLink = near.get();
                t.server.accept(std::move(far));
                // The move has to be spelled out: a structured binding is not moved implicitly on
                // return, and a unique_ptr cannot be copied.
                return std::move(near);
            }) {
            listener.client = &client;
        }
    };

    // Connects a user and pumps until the sign-in has gone through. The reference stays good when
    // more devices are added, since the container holds pointers. The pump also serves the devices
    // that already exist and moves the clock by 4 * 0.05 = 0.2.
    Device& device(const std::string& user, const std::string& version = "1.0") {
        devices.emplace_back(std::make_unique<Device>(*this));
        Device& d = *devices.back();
        EXPECT_TRUE(d.client.connect("quillfen", version, user));
        pump();
        return d;
    }
    // The server goes first in each round, so a request made before the call is answered and its
    // reply read within one round. A request made from a callback waits for the next round, which
    // is why the default is more than one.
    void pump(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            clock.advance(0.05);
            server.service();
            for (auto& d : devices)
                d->client.service();
        }
    }
    // Sets just the application id, so the limits that the tests run into are the server's
    // defaults. It is called while members are being initialised and so must not use them.
    ChatServerSettings settings() {
        ChatServerSettings s;
        s.appId = "quillfen";
        return s;
    }

    // Declaration order matters: the server is built from the clock, and the devices, declared
    // later, are destroyed before the server they talk to.
    ManualClock clock;
    ChatServerLogic server{clock, settings()};
    std::deque<std::unique_ptr<Device>> devices;
    test::LogCapture log{log::Level::Info};
};

TEST_F(ChatServiceTest, ChannelMessagesFanOutStampedWithTheSender) {
    Device& ana = device("Ana");
    Device& bo = device("Bo");
    ASSERT_TRUE(ana.client.isConnected());
    EXPECT_EQ(ana.listener.events.front(), "connected");
    EXPECT_TRUE(ana.client.subscribe("Quillfen"));
    pump();
    EXPECT_TRUE(bo.client.subscribe("Quillfen"));
    pump();
    // Ana joined first, so she hears of Bo's arrival.
    EXPECT_TRUE(ana.listener.saw("joined Quillfen Bo"));
    EXPECT_TRUE(bo.listener.saw("subscribed Quillfen"));

    EXPECT_TRUE(ana.client.publish("Quillfen", "hola"));
    EXPECT_TRUE(bo.client.publish("Quillfen", ""));
    pump();
    // A published message carries no sender, so the names come from the server. An empty text
    // counts as a message and takes an id of its own, which makes Bo's the second.
    const std::vector<std::string> expected = {"Quillfen|Ana|hola", "Quillfen|Bo|"};
    EXPECT_EQ(ana.listener.lines, expected);
    EXPECT_EQ(bo.listener.lines, expected);
    EXPECT_EQ(bo.client.lastMessageId("Quillfen"), 2);

    // Refused by the client itself, from the return value, before a pump takes place.
    EXPECT_FALSE(ana.client.publish("elsewhere", "x")) << "publishing needs the channel joined";
    EXPECT_TRUE(bo.client.unsubscribe({"Quillfen"}));
    pump();
    EXPECT_TRUE(bo.listener.saw("unsubscribed Quillfen"));
    EXPECT_TRUE(ana.listener.saw("left Quillfen Bo"));
    ana.client.publish("Quillfen", "solo");
    pump();
    EXPECT_EQ(bo.listener.lines.size(), 2u) << "no messages after unsubscribing";
    EXPECT_EQ(ana.listener.lines.back(), "Quillfen|Ana|solo");
}

TEST_F(ChatServiceTest, HistoryIsBoundedAndSentToNewSubscribersAsAsked) {
    Device& ana = device("Ana");
    ana.client.subscribe("Quillfen");
    pump();
    // Each message takes 0.05 in the pump and 0.2 here, about four for each unit of time, which
    // keeps ana under the sending limit over all 150.
    for (int i = 1; i <= 150; ++i) {
        ana.client.publish("Quillfen", "m" + std::to_string(i));
        pump(1);
        clock.advance(0.2);
    }
    pump();
    // Of m1 to m150 the newest hundred are kept, m51 to m150; message ids run along with the
    // numbers.
    EXPECT_EQ(server.historySize("1.0", "Quillfen"), 100u);

    struct Case {
        int historyLength;
        int64_t after;
        std::string first;
        size_t count;
    };
    // Both limits apply together. With -1 and 145, the default of ten would start at m141, but ids
    // above 145 leave m146 to m150, so five. With 50 and 10, the newest fifty start at m101 and
    // the old id cuts nothing.
    const Case cases[] = {
        {-1, 0, "m141", 10},  // the server's default
        {0, 0, "", 0},        // none
        {3, 0, "m148", 3},    //
        {500, 0, "m51", 100}, // no more than is kept
        {-1, 145, "m146", 5}, // only what is newer than the last id seen
        {50, 10, "m101", 50}, // an old last id does not widen the request
    };
    for (const Case& c : cases) {
        // Each case is a new user, so no subscription or last id carries over from the case
        // before.
        Device& late = device("late" + std::to_string(c.historyLength) + "_" + std::to_string(c.after));
        late.client.subscribe("Quillfen", c.historyLength, c.after);
        pump();
        // Has to stop on a wrong count, because front() and back() below must not touch an empty
        // list.
        ASSERT_EQ(late.listener.lines.size(), c.count) << c.historyLength << " after " << c.after;
        if (c.count) {
            EXPECT_EQ(late.listener.lines.front(), "Quillfen|Ana|" + c.first);
            EXPECT_EQ(late.listener.lines.back(), "Quillfen|Ana|m150");
        }
    }
}

TEST_F(ChatServiceTest, ConnectedCallbackCanSubscribeAndSetStatusLikeTheGameDoes) {
    // Built by hand instead of through device(), because the callback must be in place before
    // connect is called.
    devices.emplace_back(std::make_unique<Device>(*this));
    Device& ana = *devices.back();
    ana.listener.whenConnected = [&] {
        ana.client.subscribe("Quillfen", -1, 10);
        ana.client.setOnlineStatus(OnlineStatus::Online);
    };
    ana.client.connect("quillfen", "1.0", "Ana");
    pump();
    EXPECT_TRUE(ana.client.isSubscribed("Quillfen"));
    // The whole list is compared, so this also shows that setting a status reports nothing back to
    // the user who set it.
    EXPECT_EQ(ana.listener.events, (std::vector<std::string>{"connected", "subscribed Quillfen"}));
}

TEST_F(ChatServiceTest, PrivateMessagesAndStatusReachOnlyThoseConcerned) {
    Device& ana = device("Ana");
    Device& bo = device("Bo");
    Device& cy = device("Cy");
    Device& otherVersion = device("Bo2", "2.0");
    ana.client.addFriends({"Bo", "Zed"});
    pump();
    // Adding friends is answered with their present status: Bo is signed in and shows 2, while Zed
    // has not connected and shows 0.
    EXPECT_TRUE(ana.listener.saw("status Bo 2"));
    EXPECT_TRUE(ana.listener.saw("status Zed 0"));

    bo.client.setOnlineStatus(OnlineStatus::Away, "brb");
    pump();
    EXPECT_TRUE(ana.listener.saw("status Bo 3 brb"));
    EXPECT_FALSE(cy.listener.saw("status Bo 3 brb")) << "only friends hear of a status";
    bo.client.setOnlineStatus(OnlineStatus::Invisible);
    pump();
    EXPECT_TRUE(ana.listener.saw("status Bo 0")) << "invisible shows as offline";

    ana.client.sendPrivateMessage("Bo", "psst");
    // A user named Bo2 is signed in, but under version 2.0, so the name alone does not reach him.
    ana.client.sendPrivateMessage("Bo2", "wrong version");
    pump();
    EXPECT_TRUE(bo.listener.saw("private Ana>Bo: psst"));
    EXPECT_TRUE(ana.listener.saw("private Ana>Bo: psst")) << "the sender sees its own message";
    EXPECT_FALSE(cy.listener.saw("private Ana>Bo: psst"));
    EXPECT_FALSE(otherVersion.listener.saw("private Ana>Bo2: wrong version")) << "versions are kept apart";

    // Bo already shows as offline to ana, so his leaving must not add a second report.
    size_t before = ana.listener.events.size();
    bo.client.disconnect();
    pump();
    EXPECT_EQ(bo.client.state(), ChatState::Disconnected);
    // Four signed in and Bo left; the count spans both versions.
    EXPECT_EQ(server.signedInCount(), 3u);
    EXPECT_EQ(ana.listener.events.size(), before) << "an invisible user leaving says nothing";
}

TEST_F(ChatServiceTest, SigningInAgainReplacesTheOldConnection) {
    // Both devices use the same user id, and the pump inside the second call is enough for the
    // first to learn that it was replaced.
    Device& first = device("Ana");
    Device& second = device("Ana");
    EXPECT_TRUE(second.client.isConnected());
    EXPECT_EQ(first.client.state(), ChatState::Disconnected);
    EXPECT_EQ(first.listener.reason, "signed in from another connection");
    EXPECT_EQ(server.signedInCount(), 1u);
}

TEST_F(ChatServiceTest, OffendersAreDroppedWithAReasonAndOthersCarryOn) {
    struct Case {
        const char* name;
        std::function<void(Device&)> offend;
        const char* reason;
    };
    // Writes a ready frame past the client and its own checks. The frame is captured by value
    // because the returned function runs long after this call.
    auto raw = [](std::vector<uint8_t> frame) { return [frame](Device& d) { d.rawLink->send(frame); }; };
    const std::vector<Case> cases = {
        {"garbage", raw({0xde, 0xad, 0xbe, 0xef}), "bad frame"},
        {"second hello", raw(encode(ClientMessage{Hello{"quillfen", "1.0", "x"}})), "signed in twice"},
        {"publish unjoined", raw(encode(ClientMessage{Publish{"nowhere", "hi"}})), "had not joined"},
        {"text too long", raw(encode(ClientMessage{Publish{"Quillfen", std::string(2000, 'a')}})),
         "longer than allowed"},
        {"control bytes in a name", raw(encode(ClientMessage{Subscribe{{"a\nb"}, -1, 0}})),
         "bad channel name"},
        {"offline while connected", raw(encode(ClientMessage{SetStatus{OnlineStatus::Offline, false, ""}})),
         "offline"},
        {"too many channels",
         [](Device& d) {
             for (int i = 0; i < 20; ++i)
                 d.client.subscribe("c" + std::to_string(i));
         },
         "too many channels"},
        {"flood",
         [](Device& d) {
             // Each publish is valid in itself and goes to a joined channel, so nothing but the
             // rate is at fault.
             for (int i = 0; i < 100; ++i)
                 d.client.publish("Quillfen", "spam");
         },
         "sending too fast"},
    };
    // Sits in the same channel as every offender, so it sees each one leave and shows that the
    // drop does not spread.
    Device& witness = device("witness");
    witness.client.subscribe("Quillfen");
    pump();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Device& d = device("offender" + std::to_string(i));
        d.client.subscribe("Quillfen");
        pump();
        // Earlier messages must not count against this case; otherwise a single bad frame could be
        // dropped for its rate and give the wrong reason.
        clock.advance(10); // a full rate allowance
        c.offend(d);
        pump();
        EXPECT_EQ(d.client.state(), ChatState::Disconnected) << c.name;
        EXPECT_NE(d.listener.reason.find(c.reason), std::string::npos) << c.name << ": " << d.listener.reason;
        EXPECT_TRUE(witness.client.isConnected()) << c.name;
        EXPECT_TRUE(witness.listener.saw("left Quillfen offender" + std::to_string(i))) << c.name;
    }
    EXPECT_TRUE(log.contains("dropping connection"));
    // All eight offenders are gone from the server's books and the witness is left.
    EXPECT_EQ(server.signedInCount(), 1u);
}

TEST_F(ChatServiceTest, ConnectionsThatNeverSignInAreDropped) {
    struct Case {
        const char* name;
        std::vector<uint8_t> first; // empty: says nothing at all
        double wait;
        const char* reason;
    };
    const Case cases[] = {
        {"silent", {}, 6, "did not sign in in time"},
        {"speaks first", encode(ClientMessage{Publish{"Quillfen", "hi"}}), 0.1, "before signing in"},
        {"wrong application", encode(ClientMessage{Hello{"other", "1.0", "x"}}), 0.1,
         "unknown application id"},
        {"empty user", encode(ClientMessage{Hello{"quillfen", "1.0", ""}}), 0.1, "bad user id"},
    };
    for (const Case& c : cases) {
        // No client is used: the test holds the bare end of the link, so it can stay silent or say
        // the wrong thing first.
        auto [near, far] = makeMemoryChatLinks();
        server.accept(std::move(far));
        if (!c.first.empty()) near->send(c.first);
        // Lets the server read the first frame, if there is one. The second call after the wait is
        // what ends the silent connection, whose wait of 6 is past the sign-in limit.
        server.service();
        clock.advance(c.wait);
        server.service();
        EXPECT_FALSE(near->isOpen()) << c.name;
        EXPECT_NE(near->closeReason().find(c.reason), std::string::npos)
            << c.name << ": " << near->closeReason();
    }
    EXPECT_EQ(server.connectionCount(), 0u);
}

// With room for two, a and b fill the server and c is refused. Leaving a empties it, so its place
// can go to d, and b and d remain.
TEST_F(ChatServiceTest, ChannelsAreBoundedAndIdleOnesForgotten) {
    ChatServerSettings s = settings();
    s.maxChannels = 2;
    ChatServerLogic small(clock, s);
    auto [near, far] = makeMemoryChatLinks();
    small.accept(std::move(far));
    near->send(encode(ClientMessage{Hello{"quillfen", "1.0", "Ana"}}));
    near->send(encode(ClientMessage{Subscribe{{"a", "b"}, -1, 0}}));
    near->send(encode(ClientMessage{Subscribe{{"c"}, -1, 0}}));
    near->send(encode(ClientMessage{Unsubscribe{{"a"}}}));
    near->send(encode(ClientMessage{Subscribe{{"d"}, -1, 0}}));
    // All five frames are waiting by now and are handled in the order sent, in this one call.
    small.service();
    std::vector<ServerMessage> replies;
    // The replies are gathered first and then searched, so the checks do not depend on what else
    // the server sends between them.
    while (auto f = near->receive())
        replies.push_back(decodeServer(*f).message);
    EXPECT_NE(std::find(replies.begin(), replies.end(), ServerMessage{SubscribeResult{"c", false}}),
              replies.end());
    EXPECT_NE(std::find(replies.begin(), replies.end(), ServerMessage{SubscribeResult{"d", true}}),
              replies.end());
    EXPECT_EQ(small.channelCount(), 2u);
    EXPECT_TRUE(near->isOpen()) << "a full server refuses the channel, not the user";
}

TEST_F(ChatServiceTest, ClientRefusesWhatItCannotSendAndNonsenseFromTheServer) {
    Recorder listener;
    // The test keeps the server's end and plays the server itself, which lets it send what a real
    // one would not.
    std::unique_ptr<ChatLink> serverEnd;
    ChatClient client(listener, [&] {
        auto [near, far] = makeMemoryChatLinks();
        serverEnd = std::move(far);
        return std::move(near);
    });
    EXPECT_FALSE(client.publish("Quillfen", "x")) << "not connected";
    EXPECT_FALSE(client.subscribe("Quillfen"));
    // An empty user is turned down without using up the client: the next connect still works.
    EXPECT_FALSE(client.connect("quillfen", "1.0", ""));
    ASSERT_TRUE(client.connect("quillfen", "1.0", "Ana"));
    EXPECT_FALSE(client.connect("quillfen", "1.0", "Ana")) << "already connecting";
    EXPECT_EQ(client.state(), ChatState::Connecting);
    // Connecting lasts until this welcome is read; opening the link alone does not make the client
    // connected.
    serverEnd->send(encode(ServerMessage{Welcome{"Ana"}}));
    client.service();
    ASSERT_TRUE(client.isConnected());
    // Too long a text, and below a byte that is not valid UTF-8: both are refused through the
    // return value, and the connection lives on.
    EXPECT_FALSE(client.sendPrivateMessage("Bo", std::string(5000, 'x')));
    EXPECT_FALSE(client.setOnlineStatus(OnlineStatus::Online, "\xff"));
    // An unreadable frame makes the client hang up, which also closes the end held here.
    serverEnd->send(std::vector<uint8_t>{99, 1, 2});
    client.service();
    EXPECT_EQ(client.state(), ChatState::Disconnected);
    EXPECT_NE(listener.reason.find("bad frame from the server"), std::string::npos);
    EXPECT_FALSE(serverEnd->isOpen());

    // A factory that yields no link makes connect fail and leaves the state at Idle, not
    // Disconnected.
    ChatClient noServer(listener, [] { return std::unique_ptr<ChatLink>(); });
    EXPECT_FALSE(noServer.connect("quillfen", "1.0", "Ana"));
    EXPECT_EQ(noServer.state(), ChatState::Idle);
}

} // namespace
} // namespace qf::chat
