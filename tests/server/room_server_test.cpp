// The room server's rules, spoken to over the simulated network by hand-written clients that
// may lie: who may do what, what gets a player dropped, refusals and matchmaking.

#include "server/room_server.hpp"
#include "services/protocol/codec.hpp"
#include "services/transport/sim_network.hpp"

#include <gtest/gtest.h>

namespace qf::server {
namespace {

using net::Cause;
using net::Kind;
using net::Message;

/// A client that sends whatever it is told to.
struct Raw {
    std::unique_ptr<net::Host> host;
    net::PeerId peer = 0;
    std::vector<Message> inbox;
    bool closed = false;

    void send(const Message& m, net::Delivery d = net::Delivery::Reliable) { sendBytes(net::encode(m), d); }
    void sendBytes(const std::vector<uint8_t>& b, net::Delivery d = net::Delivery::Reliable) {
        host->send(peer, b.data(), b.size(), d);
    }
    void pump() {
        host->service();
        net::HostEvent ev;
        while (host->poll(ev)) {
            if (ev.type == net::HostEvent::Type::Disconnected) closed = true;
            if (ev.type != net::HostEvent::Type::Received) continue;
            Message m;
            std::string error;
            ASSERT_TRUE(net::decode(ev.data.data(), ev.data.size(), m, error)) << error;
            inbox.push_back(m);
        }
    }
    const Message* last(Kind k) const {
        for (auto it = inbox.rbegin(); it != inbox.rend(); ++it)
            if (it->kind == k) return &*it;
        return nullptr;
    }
};

class ServerRules : public ::testing::Test {
protected:
    ManualClock clock{1};
    net::SimNetwork net{clock, 3};
    std::unique_ptr<net::Host> host = net.listen("server", 1);
    std::unique_ptr<RoomServer> server;
    std::vector<std::unique_ptr<Raw>> raws;

    void start(ServerConfig config = {}) { server = std::make_unique<RoomServer>(*host, clock, config); }

    void step(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            clock.advance(0.01);
            server->pump();
            for (auto& r : raws)
                r->pump();
        }
    }

    Raw& hello(std::string nickname, int version = net::kProtocolVersion, std::string region = "us") {
        auto r = std::make_unique<Raw>();
        r->host = net.open();
        r->peer = r->host->connect("server", 1);
        raws.push_back(std::move(r));
        step();
        Message h;
        h.kind = Kind::Hello;
        h.code = version;
        h.name = std::move(nickname);
        h.text = std::move(region);
        raws.back()->send(h);
        step();
        return *raws.back();
    }

    Raw& player(std::string nickname, std::string room, bool create) {
        Raw& r = hello(std::move(nickname));
        Message m;
        m.kind = create ? Kind::CreateRoom : Kind::JoinRoom;
        m.name = std::move(room);
        m.code = 4;
        m.flags = 2;
        r.send(m);
        step();
        return r;
    }

    void spawnAvatar(Raw& r, uint32_t actor) {
        Message s;
        s.kind = Kind::Spawn;
        s.view = net::makeView(actor, 1);
        s.name = "Avatar";
        r.send(s);
        step();
    }
};

struct Offence {
    const char* name;
    const char* reason; // a fragment of the reason the offender gets
    std::function<void(Raw& offender)> act;
};

Message msg(Kind k) {
    Message m;
    m.kind = k;
    return m;
}

class Offences : public ServerRules, public ::testing::WithParamInterface<Offence> {};

TEST_P(Offences, OffenderIsDroppedWithAReasonWhileTheRoomGoesOn) {
    ServerConfig config;
    config.keptCallsPerPlayer = 8;
    start(config);
    Raw& ana = player("ana", "r", true);
    Raw& mal = player("mal", "r", false);
    spawnAvatar(ana, 1);
    spawnAvatar(mal, 2);
    ASSERT_NE(mal.last(Kind::Joined), nullptr);

    GetParam().act(mal);
    step(5);
    const Message* dropped = mal.last(Kind::Dropped);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->code, static_cast<int>(Cause::ServerLogic));
    EXPECT_NE(dropped->text.find(GetParam().reason), std::string::npos) << dropped->text;
    step(5);
    EXPECT_TRUE(mal.closed);
    const Message* left = ana.last(Kind::PlayerLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->actor, 2u);
    EXPECT_EQ(left->code, static_cast<int>(Cause::ServerLogic));
    // Nothing of the offence reached the others, and the room goes on.
    EXPECT_EQ(ana.last(Kind::RoomProps), nullptr);
    EXPECT_EQ(ana.last(Kind::SceneLoad), nullptr);
    EXPECT_EQ(ana.last(Kind::StateRelay), nullptr);
    Message call = msg(Kind::Call);
    call.view = net::makeView(1, 1);
    call.name = "Ping";
    call.code = static_cast<int>(net::Target::AllViaServer);
    ana.send(call);
    step();
    ASSERT_NE(ana.last(Kind::CallRelay), nullptr);
    EXPECT_EQ(ana.last(Kind::CallRelay)->name, "Ping");
    EXPECT_EQ(server->roomCount(), 1u);
}

Message callOn(uint32_t view, net::Target t = net::Target::All) {
    Message m = msg(Kind::Call);
    m.view = view;
    m.name = "X";
    m.code = static_cast<int>(t);
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Server, Offences,
    ::testing::Values(Offence{"RoomPropsByNonMaster", "only the master sets room properties",
                              [](Raw& r) {
                                  Message m = msg(Kind::SetRoomProps);
                                  m.props["G"] = Value(1);
                                  r.send(m);
                              }},
                      Offence{"CloseByNonMaster", "only the master opens or closes",
                              [](Raw& r) { r.send(msg(Kind::SetRoomState)); }},
                      Offence{"SceneByNonMaster", "only the master loads",
                              [](Raw& r) {
                                  Message m = msg(Kind::LoadScene);
                                  m.name = "House";
                                  r.send(m);
                              }},
                      Offence{"PropsOfAnotherPlayer", "properties of another player",
                              [](Raw& r) {
                                  Message m = msg(Kind::SetPlayerProps);
                                  m.actor = 1;
                                  m.props["Weapon"] = Value(2);
                                  r.send(m);
                              }},
                      Offence{"CallForAnotherAvatar", "call on a view of another player",
                              [](Raw& r) { r.send(callOn(net::makeView(1, 1))); }},
                      Offence{"StreamForAnotherAvatar", "state of a view of another player",
                              [](Raw& r) {
                                  Message m = msg(Kind::State);
                                  m.view = net::makeView(1, 1);
                                  m.args.emplace_back(Value(Vec3(1, 2, 3)));
                                  r.send(m, net::Delivery::Unreliable);
                              }},
                      Offence{"SpawnWithAnotherPlayersId", "view id of another player",
                              [](Raw& r) {
                                  Message m = msg(Kind::Spawn);
                                  m.view = net::makeView(1, 9);
                                  m.name = "Avatar";
                                  r.send(m);
                              }},
                      Offence{"Garbage", "bad message",
                              [](Raw& r) {
                                  r.sendBytes({0xc1, 0x00, 0xff});
                              }},
                      Offence{"Oversized", "too large",
                              [](Raw& r) { r.sendBytes(std::vector<uint8_t>(9000, 0x90)); }},
                      Offence{"UnknownTarget", "unknown target",
                              [](Raw& r) {
                                  Message m = callOn(net::makeView(2, 1));
                                  m.code = 42;
                                  r.send(m);
                              }},
                      Offence{"CallFlood", "too many calls",
                              [](Raw& r) {
                                  for (int i = 0; i < 300; ++i)
                                      r.send(callOn(net::makeView(2, 1)));
                              }},
                      Offence{"TooManyKeptCalls", "too many kept calls",
                              [](Raw& r) {
                                  for (int i = 0; i < 9; ++i)
                                      r.send(callOn(net::makeView(2, 1), net::Target::AllBuffered));
                              }},
                      Offence{"SecondHello", "unexpected Hello", [](Raw& r) { r.send(msg(Kind::Hello)); }},
                      Offence{"ReliableOnlyKindUnreliably", "unreliable",
                              [](Raw& r) { r.send(msg(Kind::JoinLobby), net::Delivery::Unreliable); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerRules, CallOutsideARoomIsDropped) {
    start();
    Raw& r = hello("lone");
    r.send(callOn(net::makeView(1, 1)));
    step(5);
    ASSERT_NE(r.last(Kind::Dropped), nullptr);
    EXPECT_NE(r.last(Kind::Dropped)->text.find("outside a room"), std::string::npos);
}

TEST_F(ServerRules, RefusalsSayWhy) {
    ServerConfig config;
    config.maxPlayers = 1;
    start(config);
    Raw& ok = hello("ok");
    ASSERT_NE(ok.last(Kind::Welcome), nullptr);
    struct Case {
        int version;
        const char* region;
        Cause cause;
        const char* text;
    };
    for (Case c :
         {Case{2, "us", Cause::ProtocolMismatch, "protocol version 2, this server speaks 1"},
          Case{1, "eu", Cause::WrongRegion, "serves region us"}, Case{1, "us", Cause::ServerFull, "full"}}) {
        Raw& r = hello("x", c.version, c.region);
        step(3);
        const Message* refused = r.last(Kind::Refused);
        ASSERT_NE(refused, nullptr) << c.text;
        EXPECT_EQ(refused->code, static_cast<int>(c.cause));
        EXPECT_NE(refused->text.find(c.text), std::string::npos) << refused->text;
        EXPECT_EQ(r.last(Kind::Welcome), nullptr);
        EXPECT_TRUE(r.closed);
    }
    EXPECT_EQ(server->playerCount(), 1u);
}

TEST_F(ServerRules, JoinFailuresNameTheirCause) {
    start();
    player("ana", "full", true);
    for (const char* n : {"b", "c", "d"})
        player(n, "full", false);
    player("bea", "closed", true).send(msg(Kind::SetRoomState)); // closed and hidden
    step();
    struct Case {
        const char* nickname;
        Kind kind;
        const char* room;
        Cause cause;
    };
    for (Case c : {Case{"e", Kind::JoinRoom, "missing", Cause::RoomNotFound},
                   Case{"f", Kind::JoinRoom, "full", Cause::RoomFull},
                   Case{"g", Kind::JoinRoom, "closed", Cause::RoomClosed},
                   Case{"h", Kind::CreateRoom, "full", Cause::RoomExists}}) {
        Raw& r = hello(c.nickname);
        Message m = msg(c.kind);
        m.name = c.room;
        r.send(m);
        step();
        ASSERT_NE(r.last(Kind::JoinFailed), nullptr) << c.room;
        EXPECT_EQ(r.last(Kind::JoinFailed)->code, static_cast<int>(c.cause)) << c.room;
    }
    // Nicknames identify players in the game: a second equal one is refused entry.
    player("solo", "solo", true);
    Raw& twin = hello("solo");
    Message join = msg(Kind::JoinRoom);
    join.name = "solo";
    twin.send(join);
    step();
    ASSERT_NE(twin.last(Kind::JoinFailed), nullptr);
    EXPECT_EQ(twin.last(Kind::JoinFailed)->code, static_cast<int>(Cause::NicknameTaken));
}

TEST_F(ServerRules, RandomJoinFillsTheFullestOpenVisibleRoomThatFits) {
    start();
    auto room = [&](const char* name, int players, bool visible, bool open, int e) {
        Raw& m = hello(std::string(name) + "0");
        Message c = msg(Kind::CreateRoom);
        c.name = name;
        c.code = 4;
        c.flags = visible ? 2 : 0;
        c.props["E"] = Value(e);
        m.send(c);
        step();
        if (!open) {
            Message s = msg(Kind::SetRoomState);
            s.flags = visible ? 2 : 0;
            m.send(s);
        }
        for (int i = 1; i < players; ++i)
            player(std::string(name) + std::to_string(i), name, false);
    };
    room("one", 1, true, true, 0);
    room("two", 2, true, true, 0);
    room("twoE", 2, true, true, 1);
    room("closed", 3, true, false, 0);
    room("hidden", 3, false, true, 0);
    step();
    auto random = [&](const char* nick, net::Properties expected, bool create) {
        Raw& r = hello(nick);
        Message m = msg(Kind::JoinRandom);
        m.props = std::move(expected);
        m.flags = create ? 3 : 0;
        m.code = 4;
        r.send(m);
        step();
        const Message* j = r.last(Kind::Joined);
        return j ? j->name : std::string("failed:") + std::to_string(r.last(Kind::JoinFailed)->code);
    };
    EXPECT_EQ(random("p", {}, false), "two");
    EXPECT_EQ(random("q", {{"E", Value(1)}}, false), "twoE");
    EXPECT_EQ(random("r", {{"E", Value(7)}}, false),
              "failed:" + std::to_string(static_cast<int>(Cause::NoMatch)));
    std::string made = random("s", {{"E", Value(7)}}, true);
    EXPECT_EQ(made.rfind("room-", 0), 0u) << made;
    EXPECT_EQ(random("t", {}, false), "two") << "three of four now; still the fullest open one";
}

} // namespace
} // namespace qf::server
