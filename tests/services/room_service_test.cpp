// The services end to end (rooms, chat and voice on one connection): real server logic and real
// clients, on every simulated network profile, over UDP on loopback and through a lossy relay.

#include "services/protocol/codec.hpp"
#include "services/room_world.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

using net::Target;

// Runs every TEST_P below once per backend listed at the end of the file. Each run gets its own
// world, so rooms, actor numbers and the clock start afresh.
class Services : public ::testing::TestWithParam<Backend> {
protected:
    RoomWorld world{GetParam()};

    // A fatal failure here makes gtest skip the test body, so no test goes on without a server.
    void SetUp() override { ASSERT_TRUE(world.startServer()); }

    /// Every device of the room has `count` notes on the shared object.
    bool allHave(size_t count) {
        // Counts at least `count` notes, not exactly that many, so a caller that cares about
        // extras has to compare the contents as well.
        for (auto& p : world.peers())
            if (p->client && p->sharedLog().notes.size() < count) return false;
        return true;
    }
};

TEST_P(Services, EveryDeviceSeesCallsInTheSameOrder) {
    std::vector<RoomWorld::Peer*> ps;
    for (const char* n : {"ana", "ben", "cleo", "dan"})
        ps.push_back(&world.add(n));
    // Entering one at a time lets the first peer create the room, with its limit of four, and the
    // others find it and join.
    for (auto* p : ps)
        ASSERT_TRUE(world.enter(*p, "order", 4)) << p->nickname;
    ASSERT_TRUE(world.runUntil([&] { return ps[0]->client->players().size() == 4; }, 10));
    // Interleaved bursts from all four, sent in the same frames.
    for (int round = 0; round < 10; ++round) {
        for (auto* p : ps) {
            DeviceScope scope(*p->device);
            // The sender's own note also comes back by way of the server, so it takes its place in
            // the common order on the sender's device too.
            p->shared->rpc("Note", Target::AllViaServer, std::to_string(round));
        }
        world.step();
    }
    // Four senders times ten rounds make 40 notes on each device.
    ASSERT_TRUE(world.runUntil([&] { return allHave(40); }, 30));
    for (auto* p : ps)
        EXPECT_EQ(p->sharedLog().notes, ps[0]->sharedLog().notes) << p->nickname;
    // Each sender's own calls keep their order.
    for (auto* sender : ps) {
        int last = -1;
        // One log is enough here, since all four were just found equal. `rfind` with position 0
        // matches only at the start: for "ben:3" and sender "ben" the number is read from index 4.
        for (const std::string& note : ps[0]->sharedLog().notes)
            if (note.rfind(sender->nickname + ":", 0) == 0) {
                int n = std::stoi(note.substr(sender->nickname.size() + 1));
                // `last` starts at -1, so the first number has to be 0. A gap, a repeat or a swap
                // breaks the step of one.
                EXPECT_EQ(n, last + 1);
                last = n;
            }
    }
}

TEST_P(Services, LateJoinerGetsPropertiesThenSpawnsThenKeptCalls) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    ASSERT_TRUE(world.enter(ana, "late"));
    ASSERT_TRUE(world.enter(ben, "late"));
    {
        DeviceScope scope(*ana.device);
        ana.client->setRoomProperties({{"G", Value(0)}, {"R", Value(2)}});
        ana.client->setPlayerProperties({{"Weapon", Value(3)}});
        ana.shared->rpc("Note", Target::AllBuffered, "first");
        ana.avatar->get<NetworkView>()->rpc("Note", Target::OthersBuffered, "on avatar");
    }
    {
        DeviceScope scope(*ben.device);
        ben.shared->rpc("Note", Target::AllBufferedViaServer, "second");
        ben.shared->rpc("Note", Target::OthersBuffered, "from ben");
    }
    // Ben's shared object has "first" and his own "second", as OthersBuffered skips its sender;
    // ana's has "first", "second" and "from ben". "on avatar" goes to the avatar's recorder and
    // counts in neither.
    ASSERT_TRUE(world.runUntil(
        [&] { return ben.sharedLog().notes.size() == 2 && ana.sharedLog().notes.size() == 3; }, 20));
    // Ben leaves: his kept calls go with him.
    {
        DeviceScope scope(*ben.device);
        ben.client->leaveRoom();
    }
    // Ana hears of the departure from the server, so by now the server has dealt with it, and cleo
    // cannot join ahead of it.
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 1; }, 20));

    auto& cleo = world.add("cleo");
    std::vector<std::string> seen;
    // Subscribed before entering, so the line shows what the client knew at the moment of joining
    // and not what arrived later.
    cleo.client->joinedRoom.subscribe(&seen, [&] {
        // Ana was first into the room, which makes her actor 1.
        const Player* a = cleo.client->player(1);
        seen.push_back("joined R=" + std::to_string(cleo.client->room().props.at("R").asInt()) +
                       " weapon=" + (a ? std::to_string(a->props.at("Weapon").asInt()) : "?") +
                       " views=" + std::to_string(cleo.device->scene().roots().size()));
    });
    ASSERT_TRUE(world.enter(cleo, "late"));
    ASSERT_TRUE(world.runUntil([&] { return cleo.sharedLog().notes.size() >= 1; }, 20));
    // One more second gives a call of ben's that was wrongly kept the time to arrive and spoil the
    // comparison below.
    world.run(1);
    ASSERT_EQ(seen.size(), 1u);
    // Room and player properties were there when the room was joined; the spawns came after
    // (only the scene object was there).
    EXPECT_EQ(seen[0], "joined R=2 weapon=3 views=1");
    EXPECT_EQ(cleo.sharedLog().notes, (std::vector<std::string>{"ana:first"}));
    // A view id names the same object on every device, so ana's own id finds her avatar's copy on
    // cleo's.
    NetworkView* anaAvatar = cleo.client->findView(ana.avatar->get<NetworkView>()->viewId());
    ASSERT_NE(anaAvatar, nullptr);
    EXPECT_EQ(anaAvatar->ownerActor(), 1u);
    EXPECT_FALSE(anaAvatar->isMine());
    EXPECT_EQ(anaAvatar->object().get<Recorder>()->notes, (std::vector<std::string>{"ana:on avatar"}));
    // Ben came second, so his first spawned view is number 1 of actor 2.
    EXPECT_EQ(cleo.client->findView(net::makeView(2, 1)), nullptr) << "ben's avatar left with him";
}

TEST_P(Services, MasterLeavingHandsOverToTheLongestStanding) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    auto& cleo = world.add("cleo");
    for (auto* p : {&ana, &ben, &cleo})
        ASSERT_TRUE(world.enter(*p, "master"));
    // Cleo came in last. Waiting until she knows all three makes sure that the later drop to two
    // is ana leaving.
    ASSERT_TRUE(world.runUntil([&] { return cleo.client->players().size() == 3; }, 10));
    EXPECT_TRUE(ana.client->isMasterClient());
    EXPECT_EQ(cleo.client->masterClient()->nickname, "ana");
    std::vector<std::string> events;
    // The id is taken while ana is still in the room, so that the handlers and checks below need
    // nothing of her avatar after she has left.
    uint32_t anaAvatar = ana.avatar->get<NetworkView>()->viewId();
    // Looks the avatar up during the event itself: a handler of `playerLeft` can still reach the
    // objects of the player who left. They are gone by the check after the wait.
    cleo.client->playerLeft.subscribe(&events, [&](const Player& p) {
        events.push_back("left " + p.nickname +
                         (cleo.client->findView(anaAvatar) ? " avatar still here" : ""));
    });
    cleo.client->masterClientSwitched.subscribe(
        &events, [&](const Player& p) { events.push_back("master " + p.nickname); });
    {
        DeviceScope scope(*ana.device);
        ana.client->leaveRoom();
    }
    ASSERT_TRUE(world.runUntil(
        [&] { return cleo.client->players().size() == 2 && ben.client->players().size() == 2; }, 20));
    // The wait above ends on the player counts alone; the extra half second lets a late or
    // repeated event show up in the list.
    world.run(0.5);
    // Fixes the order as well as the contents: first the player leaves, then the master changes.
    // Ben follows because he entered before cleo.
    EXPECT_EQ(events, (std::vector<std::string>{"left ana avatar still here", "master ben"}));
    EXPECT_TRUE(ben.client->isMasterClient());
    EXPECT_FALSE(cleo.client->isMasterClient());
    EXPECT_EQ(cleo.client->findView(anaAvatar), nullptr);
    // Only the new master may now set room properties; they reach everyone.
    {
        DeviceScope scope(*ben.device);
        ben.client->setRoomProperties({{"G", Value(1)}});
    }
    ASSERT_TRUE(world.runUntil([&] { return cleo.client->room().props.count("G") == 1; }, 20));
    EXPECT_EQ(world.server()->stats().dropped, 0u);
}

TEST_P(Services, AKilledClientIsNoticedWithinEightSeconds) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    ASSERT_TRUE(world.enter(ana, "kill"));
    ASSERT_TRUE(world.enter(ben, "kill"));
    ASSERT_TRUE(world.joinChat(ana));
    ASSERT_TRUE(world.joinChat(ben));
    // Without this wait ana might not know ben yet, and the wait for a single player after the
    // kill would be over at once.
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 2; }, 10));
    EXPECT_EQ(world.services()->chat().signedInCount(), 2u);
    double killedAt = world.now();
    world.kill(ben);
    // The wait is longer than the eight seconds allowed, so a notice that is somewhat late fails
    // on the measured time below.
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 1; }, 12));
    EXPECT_LT(world.now() - killedAt, 8.0);
    EXPECT_EQ(world.server()->playerCount(), 1u);
    // The same connection carried ben's chat and voice: both services forget him with it.
    ASSERT_TRUE(world.runUntil([&] { return world.services()->chat().signedInCount() == 1; }, 2));
    EXPECT_EQ(world.services()->voice().memberCount(1), 1u);
    EXPECT_TRUE(ana.chat->isConnected());
}

TEST_P(Services, AKilledServerDisconnectsEveryoneWithATimeout) {
    auto& ana = world.add("ana");
    ASSERT_TRUE(world.enter(ana, "gone"));
    ASSERT_TRUE(world.joinChat(ana));
    std::vector<net::Cause> causes;
    ana.client->disconnected.subscribe(&causes, [&](net::Cause c) { causes.push_back(c); });
    double killedAt = world.now();
    world.killServer();
    ASSERT_TRUE(world.runUntil([&] { return !causes.empty(); }, 12));
    EXPECT_LT(world.now() - killedAt, 8.0);
    // Compares the whole list, so a second cause raised along with the timeout would fail too.
    EXPECT_EQ(causes, (std::vector<net::Cause>{net::Cause::Timeout}));
    EXPECT_FALSE(ana.client->inRoom());
    EXPECT_EQ(ana.avatar ? ana.device->scene().find("Avatar") : nullptr, nullptr) << "spawned objects go";
    // Chat runs over the same connection as the room, so it needs only a moment more to notice the
    // end.
    ASSERT_TRUE(world.runUntil([&] { return !ana.chat->isConnected(); }, 2));
    EXPECT_EQ(ana.chatLog.disconnectReason, "the other end stopped answering");
}

TEST_P(Services, ClockAgreesWithTheServerAndCallsCarryTheirSendTime) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    ASSERT_TRUE(world.enter(ana, "clock"));
    ASSERT_TRUE(world.enter(ben, "clock"));
    // UDP runs in real time, so it gets three seconds; simulated seconds cost only steps, so the
    // other networks get thirty to settle the clocks.
    world.run(world.backend().udp ? 3 : 30);
    for (auto* p : {&ana, &ben})
        EXPECT_NEAR(p->client->time(), world.server()->now(), world.backend().clockTolerance) << p->nickname;
    {
        DeviceScope scope(*ana.device);
        ana.shared->rpc("Note", Target::Others, "t");
    }
    // The recorder works out each lag when the call runs, as the receiver's idea of server time
    // minus the send time in the call.
    ASSERT_TRUE(world.runUntil([&] { return !ben.sharedLog().lags.empty(); }, 20));
    // The lag is the time the call took, never negative beyond the clock's error.
    EXPECT_GT(ben.sharedLog().lags[0], -world.backend().clockTolerance);
    // Allows for two trips, sender to server and server to receiver, each with its latency and
    // jitter, plus five seconds of slack. With no latency or jitter the limit is 5.
    EXPECT_LT(ben.sharedLog().lags[0],
              2 * world.backend().profile.latency + 2 * world.backend().profile.jitter + 5);
}

TEST_P(Services, OwnedStreamsMoveCopiesAndOwnershipMovesWithRequests) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    ASSERT_TRUE(world.enter(ana, "stream"));
    ASSERT_TRUE(world.enter(ben, "stream"));
    uint32_t id = ana.avatar->get<NetworkView>()->viewId();
    // The checks below follow the pointer from `findView` without testing it, so ben has to have
    // the avatar first.
    ASSERT_TRUE(world.runUntil([&] { return ben.client->findView(id) != nullptr; }, 10));
    // The avatar was spawned at (1, 0, 2), about 5.8 away from here, so the wait below cannot pass
    // before the move has reached ben.
    ana.avatar->transform().setPosition(Vec3(4, 0, 7));
    ASSERT_TRUE(world.runUntil(
        [&] { return distance(ben.client->findView(id)->transform().position(), Vec3(4, 0, 7)) < 0.05f; },
        20));
    // The scene object streams from the master until someone asks for it.
    EXPECT_TRUE(ana.shared->isMine());
    EXPECT_FALSE(ben.shared->isMine());
    {
        DeviceScope scope(*ben.device);
        ben.shared->requestOwnership();
    }
    // Waits for both ends: ana has to see actor 2 as the owner and ben has to see the view as his.
    // Moving the object before that could leave it with the wrong owner.
    ASSERT_TRUE(world.runUntil([&] { return ana.shared->ownerActor() == 2 && ben.shared->isMine(); }, 20));
    EXPECT_FALSE(ana.shared->isMine());
    ben.shared->transform().setPosition(Vec3(-2, 1, 0));
    ASSERT_TRUE(world.runUntil(
        [&] { return distance(ana.shared->transform().position(), Vec3(-2, 1, 0)) < 0.05f; }, 20));
}

TEST_P(Services, SceneLoadsForTheRoomAndMessagesWaitForIt) {
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    for (auto* p : {&ana, &ben}) {
        // Set before entering, so that the client already follows the room's scene when it joins.
        p->client->automaticallySyncScene = true;
        ASSERT_TRUE(world.enter(*p, "scene"));
    }
    {
        DeviceScope scope(*ana.device);
        ASSERT_TRUE(ana.client->loadLevel("Game"));
    }
    world.step();
    ASSERT_EQ(ana.device->scene().name(), "Game");
    // Looks the door up anew on each call, because the object exists only once "Game" has been
    // built on that device. It gives null until then, so the waits below test it first.
    auto door = [](RoomWorld::Peer& p) { return p.client->findView(RoomWorld::kDoorView); };
    ASSERT_NE(door(ana), nullptr);
    {
        // Sent at once: it reaches the others after their scene load, which it follows.
        DeviceScope scope(*ana.device);
        door(ana)->rpc("Note", Target::OthersBuffered, "open");
        // Spawned objects went with the old scene; the new one gets its own.
        ana.avatar = ana.client->instantiate("Avatar", Vec3(0), Quat(1, 0, 0, 0));
    }
    ASSERT_TRUE(
        world.runUntil([&] { return door(ben) && !door(ben)->object().get<Recorder>()->notes.empty(); }, 20));
    EXPECT_EQ(ben.device->scene().name(), "Game");
    EXPECT_EQ(door(ben)->object().get<Recorder>()->notes, (std::vector<std::string>{"ana:open"}));
    uint32_t newAvatar = ana.avatar->get<NetworkView>()->viewId();
    ASSERT_TRUE(world.runUntil([&] { return ben.client->findView(newAvatar) != nullptr; }, 20));
    // Actor 1's view 1 is the avatar ana got on entering. The one she spawned in the new scene has
    // an id of its own, so the two can be told apart.
    EXPECT_EQ(ben.client->findView(net::makeView(1, 1)), nullptr) << "the avatar of the old scene is gone";

    // A late joiner loads the room's scene first, then gets what was kept for it.
    auto& cleo = world.add("cleo");
    cleo.client->automaticallySyncScene = true;
    ASSERT_TRUE(world.enter(cleo, "scene"));
    ASSERT_TRUE(world.runUntil(
        [&] { return door(cleo) && !door(cleo)->object().get<Recorder>()->notes.empty(); }, 20));
    EXPECT_EQ(door(cleo)->object().get<Recorder>()->notes, (std::vector<std::string>{"ana:open"}));
    // Needs no further wait: a late joiner gets the spawns before the kept calls, and the kept
    // call has just been seen.
    EXPECT_NE(cleo.client->findView(newAvatar), nullptr);
    EXPECT_EQ(cleo.client->findView(net::makeView(1, 1)), nullptr);

    // A paused queue holds what arrives until it runs again.
    ben.client->isMessageQueueRunning = false;
    {
        DeviceScope scope(*ana.device);
        door(ana)->rpc("Note", Target::Others, "shut");
    }
    world.run(3);
    // Still only "open": "shut" has had three seconds to arrive and must not have run.
    EXPECT_EQ(door(ben)->object().get<Recorder>()->notes.size(), 1u);
    ben.client->isMessageQueueRunning = true;
    ASSERT_TRUE(world.runUntil([&] { return door(ben)->object().get<Recorder>()->notes.size() == 2; }, 20));
    EXPECT_EQ(door(ben)->object().get<Recorder>()->notes.back(), "ana:shut");
}

TEST_P(Services, ChatLinesReachEveryoneInOneOrderStampedByTheServerAndLateJoinersGetHistory) {
    std::vector<RoomWorld::Peer*> ps;
    for (const char* n : {"ana", "ben", "cleo"})
        ps.push_back(&world.add(n));
    for (auto* p : ps) {
        ASSERT_TRUE(world.enter(*p, "chat"));
        ASSERT_TRUE(world.joinChat(*p)) << p->nickname;
    }
    // Rooms, chat and voice share the device's one connection.
    EXPECT_EQ(ps[0]->host->peerCount(), 1u);
    for (int round = 0; round < 4; ++round) {
        for (auto* p : ps)
            ASSERT_TRUE(p->chat->publish(RoomWorld::kChannel, p->nickname + " " + std::to_string(round)));
        world.step();
    }
    auto allHaveLines = [&](size_t n) {
        for (auto* p : ps)
            if (p->chatLog.lines.size() < n) return false;
        return true;
    };
    // Three senders times four rounds make 12 lines.
    ASSERT_TRUE(world.runUntil([&] { return allHaveLines(12); }, 30));
    // Half a second more lets a line delivered twice turn up before the exact count is checked.
    world.run(0.5);
    // This is a reference to ana's live log, so it grows with it. The history check further down
    // has to run before "welcome" is published.
    const std::vector<std::string>& order = ps[0]->chatLog.lines;
    ASSERT_EQ(order.size(), 12u);
    for (auto* p : ps)
        EXPECT_EQ(p->chatLog.lines, order) << p->nickname;
    for (const std::string& line : order) {
        // Each text starts with its sender's name, so a line reads "ana: ana 0". The part before
        // the colon is "ana", and the three characters from index 3 + 2 = 5 have to be "ana"
        // again.
        std::string sender = line.substr(0, line.find(':'));
        EXPECT_EQ(line.substr(sender.size() + 2, sender.size()), sender) << "stamped with who sent it";
    }

    // A late joiner gets the channel's last ten, then what follows.
    auto& dan = world.add("dan");
    // Dan joins the chat without entering a room, so the history depends on the channel alone.
    ASSERT_TRUE(world.joinChat(dan));
    ASSERT_TRUE(world.runUntil([&] { return dan.chatLog.lines.size() == 10; }, 10));
    // Of the twelve lines the first two are too old, so dan gets the third to the twelfth, in the
    // same order.
    EXPECT_EQ(dan.chatLog.lines, std::vector<std::string>(order.end() - 10, order.end()));
    ASSERT_TRUE(ps[1]->chat->publish(RoomWorld::kChannel, "welcome"));
    ASSERT_TRUE(world.runUntil([&] { return dan.chatLog.lines.size() == 11; }, 20));
    EXPECT_EQ(dan.chatLog.lines.back(), "ben: welcome");
}

/// The power at `hz` of the last `seconds` heard from `speaker`, averaged over blocks of 50 ms:
/// a jitter buffer that stretches or skips a frame shifts the tone's phase after it, which would
/// cancel the tone out of one long transform.
double heardPower(RoomWorld::Peer& listener, uint32_t speaker, double hz, double seconds = 0.5) {
    auto it = listener.heard.find(speaker);
    if (it == listener.heard.end()) return 0;
    constexpr size_t kBlock = voice::kSampleRate / 20;
    // The division rounds down to whole blocks: half a second gives at most 10, and 130 ms heard
    // gives 2. What is left over is cut from the older end.
    const size_t blocks = std::min(it->second.size(), size_t(seconds * voice::kSampleRate)) / kBlock;
    // Less than one block counts as no power, which also keeps the division below from dividing by
    // zero.
    if (blocks == 0) return 0;
    std::span<const int16_t> last = std::span(it->second).last(blocks * kBlock);
    double sum = 0;
    for (size_t b = 0; b < blocks; ++b)
        sum += voice::test::powerAt(last.subspan(b * kBlock, kBlock), hz);
    return sum / double(blocks);
}

TEST_P(Services, AToneSpokenIsHeardInTheRoomOnlyAndNotWhenMutedOrDeafened) {
    constexpr double kHz = 440;
    auto& ana = world.add("ana");
    auto& ben = world.add("ben", false); // no microphone: still hears
    auto& cleo = world.add("cleo");
    ASSERT_TRUE(world.enter(ana, "voice"));
    ASSERT_TRUE(world.enter(ben, "voice"));
    ASSERT_TRUE(world.enter(cleo, "elsewhere"));
    ana.tone.emplace(kHz);
    // Cleo speaks the same tone in another room. If it leaked, ben would have a second speaker in
    // `heard`.
    cleo.tone.emplace(kHz);
    EXPECT_FALSE(ben.voice->setMicrophoneEnabled(true));

    // Until the microphone is on, nothing is captured or sent.
    world.run(1);
    EXPECT_EQ(ana.microphone->pushedWhileCapturing(), 0u);
    EXPECT_EQ(ana.voice->stats().framesSent, 0);
    EXPECT_TRUE(ben.heard.empty());

    ASSERT_TRUE(ana.voice->setMicrophoneEnabled(true));
    ASSERT_TRUE(cleo.voice->setMicrophoneEnabled(true));
    uint32_t anaActor = ana.client->localActor();
    double full = voice::test::Tone(kHz).rms() * voice::test::Tone(kHz).rms() / 2; // a pure tone's bin
    // `full` is the level of the undamaged tone, and each backend asks for a share of it: 0.2 by
    // default, but 0.02 on the "terrible" network, where much of the sound is lost.
    auto hears = [&] { return heardPower(ben, anaActor, kHz) > world.backend().toneShare * full; };
    ASSERT_TRUE(world.runUntil(hears, 10));
    world.run(1);
    EXPECT_TRUE(hears());
    // In a block of 50 ms, 440 Hz makes 22 whole periods and 1000 Hz makes 50, so a pure tone puts
    // next to nothing at 1000 Hz. Power there would be distortion or noise.
    EXPECT_LT(heardPower(ben, anaActor, 1000), 0.01 * full) << "the tone, not noise";
    EXPECT_EQ(ben.heard.size(), 1u) << "only the speaker in ben's room, by its actor";
    EXPECT_TRUE(ana.heard.empty()) << "nobody hears themselves";
    EXPECT_TRUE(cleo.heard.empty());
    EXPECT_EQ(cleo.voice->stats().packetsReceived, 0);

    // Looks at the last half second heard, so it turns true only after the tone still in that
    // window has been followed by enough silence.
    auto silent = [&] { return heardPower(ben, anaActor, kHz) < 0.001 * full; };
    ana.voice->setMuted(true);
    ASSERT_TRUE(world.runUntil(silent, 5));
    // Read only after ben hears silence, so that frames sent before the mute took hold are already
    // in the count.
    int sent = ana.voice->stats().framesSent;
    world.run(1);
    EXPECT_TRUE(silent());
    EXPECT_EQ(ana.voice->stats().framesSent, sent) << "muted sends nothing";

    ana.voice->setMuted(false);
    ASSERT_TRUE(world.runUntil(hears, 10));
    // Ana goes on sending here; the silence has to come from ben's side alone.
    ben.voice->setDeafened(true);
    ASSERT_TRUE(world.runUntil(silent, 5));
    world.run(1);
    EXPECT_TRUE(silent());
    ben.voice->setDeafened(false);
    ASSERT_TRUE(world.runUntil(hears, 10));
}

TEST_P(Services, GivingUpWhileConnectingEndsAtOnceAndLeavesTheClientReadyToTryAgain) {
    auto& ana = world.add("ana");
    std::vector<net::Cause> causes;
    ana.client->disconnected.subscribe(&causes, [&](net::Cause c) { causes.push_back(c); });
    ASSERT_TRUE(ana.client->connect());
    // No step runs between the two calls, so the attempt is still under way when it is given up.
    ana.client->disconnect();
    // Checked without a step in between: the state and the event have to change inside
    // `disconnect` itself.
    EXPECT_EQ(ana.client->state(), RoomClient::State::Disconnected);
    EXPECT_EQ(causes, (std::vector<net::Cause>{net::Cause::ClientDisconnect}));
    // Whatever the transport says later of the abandoned attempt belongs to nobody.
    world.run(world.backend().udp ? 1 : 6);
    EXPECT_EQ(causes.size(), 1u);
    ASSERT_TRUE(world.connect(ana));
    EXPECT_EQ(ana.client->disconnectCause(), net::Cause::None);
}

TEST(RoomServiceStalls, AShortStallDelaysALongOneDisconnects) {
    RoomWorld world(Backend{"wifi", false, net::LinkProfile::wifi()});
    ASSERT_TRUE(world.startServer());
    auto& ana = world.add("ana");
    auto& ben = world.add("ben");
    ASSERT_TRUE(world.enter(ana, "stall"));
    ASSERT_TRUE(world.enter(ben, "stall"));
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 2; }, 10));

    world.sim()->stall(*ben.host, 2);
    {
        DeviceScope scope(*ana.device);
        ana.shared->rpc("Note", Target::Others, "during");
    }
    // 1.5 s is inside the stall of 2 s, so the note must not be there yet; the wait after it
    // covers the end of the stall.
    world.run(1.5);
    EXPECT_TRUE(ben.sharedLog().notes.empty());
    ASSERT_TRUE(world.runUntil([&] { return !ben.sharedLog().notes.empty(); }, 5));
    EXPECT_EQ(ana.client->players().size(), 2u) << "a short stall loses nobody";

    std::vector<net::Cause> causes;
    ben.client->disconnected.subscribe(&causes, [&](net::Cause c) { causes.push_back(c); });
    double at = world.now();
    world.sim()->stall(*ben.host, 7);
    // Ana learns of the loss from the server, while ben's own client has to find out by itself;
    // that is why his cause has a separate wait.
    ASSERT_TRUE(world.runUntil([&] { return ana.client->players().size() == 1; }, 10));
    EXPECT_LT(world.now() - at, 8.0);
    ASSERT_TRUE(world.runUntil([&] { return !causes.empty(); }, 10));
    EXPECT_EQ(causes[0], net::Cause::Timeout);
}

// The server's side by hand: it welcomes the client, then says one last thing and no more, as
// a server does when it goes before its goodbye is sent or heard.
TEST(RoomClientEnds, ARefusalOrDropNoticeAloneEndsTheConnectionWithItsCause) {
    for (auto [kind, cause] : {std::pair{net::Kind::Dropped, net::Cause::ServerShutdown},
                               std::pair{net::Kind::Dropped, net::Cause::ServerLogic},
                               std::pair{net::Kind::Refused, net::Cause::ServerFull}}) {
        SCOPED_TRACE(net::causeName(cause));
        ManualClock clock(1);
        net::SimNetwork sim(clock, 3);
        auto server = sim.listen("server", 5055);
        Device device(DeviceConfig{&clock, 1, nullptr, nullptr, "ana"});
        auto host = sim.open(net::LinkProfile::wifi());
        ClientSettings settings;
        settings.regions["us"] = {"server", 5055};
        RoomClient client(device, *host, settings);
        std::vector<net::Cause> causes;
        client.disconnected.subscribe(&causes, [&](net::Cause c) { causes.push_back(c); });

        net::PeerId peer = 0;
        // Captures `peer` by reference, so it sends to whoever connected last. It may be used only
        // after the Connected event has set the number.
        auto sendToClient = [&](const net::Message& m) {
            std::vector<uint8_t> bytes = net::encode(m);
            server->send(peer, bytes.data(), bytes.size(), net::Delivery::Reliable);
        };
        // One round of 10 ms: the server's events are emptied and a Hello is answered with a
        // Welcome of the same name, then the client runs.
        auto step = [&] {
            clock.advance(0.01);
            server->service();
            net::HostEvent ev;
            while (server->poll(ev)) {
                if (ev.type == net::HostEvent::Type::Connected) peer = ev.peer;
                net::Message m;
                std::string error;
                if (ev.type == net::HostEvent::Type::Received &&
                    net::decode(ev.data.data(), ev.data.size(), m, error) && m.kind == net::Kind::Hello) {
                    net::Message welcome;
                    welcome.kind = net::Kind::Welcome;
                    welcome.name = m.name;
                    sendToClient(welcome);
                }
            }
            client.pump();
        };
        ASSERT_TRUE(client.connect());
        // Gives up after 100 rounds, which is one second on this clock; the assertion after the
        // loop tells the two ways out apart.
        for (int i = 0; i < 100 && client.state() != RoomClient::State::Connected; ++i)
            step();
        ASSERT_EQ(client.state(), RoomClient::State::Connected);

        net::Message notice;
        notice.kind = kind;
        notice.code = static_cast<int>(cause);
        notice.text = "the last word";
        sendToClient(notice);
        for (int i = 0; i < 10; ++i) // 0.1 s: the notice's trip, far short of any timeout
            step();
        EXPECT_EQ(client.state(), RoomClient::State::Disconnected);
        EXPECT_EQ(causes, (std::vector<net::Cause>{cause}));
        EXPECT_EQ(client.disconnectReason(), "the last word");
        EXPECT_EQ(server->peerCount(), 0u) << "the client closed the connection itself";
    }
}

// Fills in what the simulated networks share: no UDP, a clock tolerance of 0.02 s and no lossy
// relay. Only the link profile and the share of the tone differ.
Backend sim(std::string name, net::LinkProfile p, double toneShare = 0.2) {
    return Backend{std::move(name), false, p, 0.02, false, toneShare};
}

// The backend's name becomes the end of the test's name, so it has to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Networks, Services,
                         ::testing::Values(sim("perfect", net::LinkProfile::perfect()),
                                           sim("wifi", net::LinkProfile::wifi()),
                                           sim("bad", net::LinkProfile::bad()),
                                           sim("terrible", net::LinkProfile::terrible(), 0.02),
                                           Backend{"udp", true, {}, 0.02},
                                           Backend{"udp_lossy", true, {}, 0.02, true},
                                           Backend{"udp_io_threads", true, {}, 0.02, false, 0.2, 2}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace qf::test
