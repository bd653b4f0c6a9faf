// The game-scene manager: start-up, the avatar registry, message lines, the room's opening and
// the level-start interstitial, alone and with the real room server on the simulated network.

#include "engine/scene/object.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/controlador.hpp"
#include "game/player/look_camera.hpp"
#include "services/room_world.hpp"
#include "support/log_capture.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::RoomWorld;

// The scope is declared after the device it makes current, so it is also released before that
// device is destroyed.
struct SinglePlayer : ::testing::Test {
    test::GameContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
};

TEST_F(SinglePlayer, StartsAloneAtTheFirstSlotWithTheChosenCharacter) {
    ManageGame& mg = test::buildGameScene(d.device(), content, {.playerId = "Alma"});
    EXPECT_EQ(ManageGame::mg(), &mg);
    EXPECT_FALSE(mg.IsMultiplayer);
    EXPECT_EQ(mg.playerName, "unknow");
    EXPECT_EQ(mg.CantidadDeJugadores(), 0);
    EXPECT_EQ(mg.startGame, 0);
    EXPECT_GE(mg.randomIndex, 0);
    EXPECT_LE(mg.randomIndex, 2);
    ASSERT_TRUE(mg.jugador);
    EXPECT_EQ(mg.jugador->name(), "Alma");
    // Slot ids count from 1 but the list counts from 0, so slot 1 is points[0]. Taking it clears
    // its disponible flag.
    EXPECT_EQ(mg.ourPointId, 1);
    EXPECT_FALSE(mg.cr->points[0].disponible);
    EXPECT_EQ(mg.jugador->transform().position(), Vec3(2, 0, 1));
    // The camera takes over the yaw of the start point, which is 30 degrees for slot 1.
    EXPECT_NEAR(mg.MainCamara->get<cam>()->angle.y, 30, 1e-3);
    // Alone, any name leads to the one player, even an empty name. Online, an unknown name gives
    // null instead.
    for (const char* anyone : {"ana", "", "nobody#12"})
        EXPECT_EQ(mg.GetPlayerByName(anyone), &mg.jugador->transform());
}

// No template is called "Nobody", so the manager falls back to the first entry of jugadoresClone,
// which the scene builder sets to "Bruno".
TEST_F(SinglePlayer, AnUnknownCharacterStartsAsTheFirstTemplate) {
    test::LogCapture log;
    ManageGame& mg = test::buildGameScene(d.device(), content, {.playerId = "Nobody"});
    ASSERT_TRUE(mg.jugador);
    EXPECT_EQ(mg.jugador->name(), "Bruno");
}

TEST_F(SinglePlayer, OnlyTheFirstObjectSetOfTheModeApplies) {
    Object& first = d.scene().create("First", nullptr, false);
    Object& second = d.scene().create("Second", nullptr, false);
    Object& online = d.scene().create("Online", nullptr, false);
    Object& doomed = d.scene().create("Doomed");
    Ref<Object> doomedRef(doomed);
    test::buildGameScene(d.device(), content, {.configure = [&](ManageGame& mg) {
                             // The last field marks a set as online or alone. Alone, the first set
                             // is passed over, the second destroys "Doomed" and activates "First",
                             // and the third matches too but is not reached, so "Second" stays
                             // inactive.
                             mg.objGameMode = {{{}, {Ref<Object>(online)}, {}, true},
                                               {{Ref<Object>(doomed)}, {Ref<Object>(first)}, {}, false},
                                               {{}, {Ref<Object>(second)}, {}, false}};
                         }});
    d.frames(1);
    EXPECT_TRUE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_FALSE(online.activeSelf());
    EXPECT_FALSE(doomedRef);
}

// The duplicate check is per container: the same text is refused a second time in the manager's
// own paper but accepted in another parent. A time of 0 keeps the line.
TEST_F(SinglePlayer, MessageLinesAreNeverShownTwiceInOneContainer) {
    ManageGame& mg = test::buildGameScene(d.device(), content);
    Object& other = d.scene().create("OtherPaper");
    Object* kept = mg.ShowText("Find the key", 0, true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->get<Text>()->text, "Find the key");
    EXPECT_EQ(kept->transform().parent(), &mg.papel->transform());
    EXPECT_EQ(mg.ShowText("Find the key", 3, true), nullptr);
    EXPECT_EQ(mg.papel->transform().childCount(), 1);
    EXPECT_TRUE(mg.ShowText("Find the key", 0, true, &other.transform()));
    // An empty text adds no line, so the count stays at 1.
    EXPECT_EQ(mg.ShowText("", 3), nullptr);
    EXPECT_EQ(mg.papel->transform().childCount(), 1);

    // Null does not mean refused here: the third argument is left out, and the count still rises
    // to 2, the kept line plus this one.
    EXPECT_EQ(mg.ShowText("Timed", 1.0f), nullptr); // shown, then gone after its time
    EXPECT_EQ(mg.papel->transform().childCount(), 2);
    // 0.9 seconds is just short of the line's one second; the next 0.2 brings the total to 1.1 and
    // takes it past the end.
    d.run(0.9f);
    EXPECT_EQ(mg.papel->transform().childCount(), 2);
    d.run(0.2f);
    EXPECT_EQ(mg.papel->transform().childCount(), 1);
}

// Only a stored 1 holds the interstitial back. A key that was never written behaves like a stored
// 0.
TEST_F(SinglePlayer, TheLevelStartInterstitialFollowsTheStoredFlag) {
    struct Case {
        int stored;
        bool shown;
    };
    for (Case c : {Case{-1, true}, Case{0, true}, Case{1, false}}) {
        // Each case gets its own device, so neither the stored flag nor the card log carries over
        // from the case before.
        test::TestDevice fresh;
        DeviceScope s(fresh.device());
        test::buildGameScene(fresh.device(), content, {.storedInterstitial = c.stored});
        EXPECT_EQ(test::cardLog(fresh.device()).count(ads::Format::Interstitial) == 1, c.shown)
            << "stored " << c.stored;
    }
}

// --- online ----------------------------------------------------------------------------------

struct Online : ::testing::Test {
    // Declared before the world so that it is destroyed after it: the devices hold plain pointers
    // into this library.
    test::GameContent content;
    RoomWorld world{test::Backend{"lossless", false, {}}};
    // Player counts heard by each peer, by its index in the test, so at most four peers can take
    // part.
    std::vector<int> counts[4];

    void SetUp() override { ASSERT_TRUE(world.startServer()); }

    /// Gives avatars the controller and relay, as the character templates do.
    void useAvatars(RoomWorld::Peer& p) {
        // The spawner keeps this plain pointer, so it must not be called once the peer's device is
        // gone.
        Device* device = p.device.get();
        p.client->setSpawner(
            [device](std::string_view name, Vec3 pos, Quat rot, const std::function<void(Object&)>& before) {
                return test::makeNetObject(*device, name, pos, rot, [&](Object& o) {
                    // The caller's step is optional, and it runs before the controller and relay
                    // are added.
                    if (before) before(o);
                    o.add<controlador>();
                    o.add<DataMultiplayer>();
                });
            });
    }

    /// Enters the room and starts the game scene there.
    ManageGame& play(RoomWorld::Peer& p, size_t index, const std::string& room, int maxPlayers) {
        enterRoom(p, index, room, maxPlayers);
        return startScene(p, index);
    }

    // Index 0 creates the room and the others join it by name, so peer 0 has to enter first.
    // Joiners' maxPlayers is not used.
    void enterRoom(RoomWorld::Peer& p, size_t index, const std::string& room, int maxPlayers) {
        useAvatars(p);
        EXPECT_TRUE(world.connect(p));
        bool create = index == 0;
        if (create)
            p.client->createRoom(room, {maxPlayers, true, {{"G", 0}, {"R", 2}, {"E", 7}}});
        else
            p.client->joinRoom(room);
        // Being in the room is not enough: the local player must exist as well before a scene is
        // started.
        EXPECT_TRUE(world.runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 10));
    }

    /// Avatars spawned before a device's scene exists are not registered there (in the game the
    /// room's messages wait while its scene loads), so tests enter first and start after.
    ManageGame& startScene(RoomWorld::Peer& p, size_t index) {
        bool create = index == 0;
        // The scope ends with this function, so a test must make the device current again before
        // calling anything that depends on it.
        DeviceScope scope(*p.device);
        ManageGame& mg = test::buildGameScene(*p.device, content,
                                              {.playerId = "Bruno", .online = true, .createdRoom = create});
        // Subscribed once the scene is built, so counts raised during the build are not recorded.
        ManageEvent::eventos()->PlayerCounter.subscribe(this,
                                                        [this, index](int n) { counts[index].push_back(n); });
        return mg;
    }

    bool everyoneSees(std::vector<ManageGame*>& mgs, int n) {
        for (ManageGame* mg : mgs)
            if (mg->CantidadDeJugadores() != n) return false;
        return true;
    }
};

TEST_F(Online, EveryDeviceRegistersEveryAvatarAndFindsItByNickname) {
    std::vector<RoomWorld::Peer*> peers;
    std::vector<ManageGame*> mgs;
    for (const char* n : {"ana#01", "ben#02", "cleo#03"})
        peers.push_back(&world.add(n));
    for (size_t i = 0; i < peers.size(); ++i)
        enterRoom(*peers[i], i, "house", 4);
    // This only proves that the first peer knows all three players; the half second after it gives
    // the other two time to catch up.
    ASSERT_TRUE(world.runUntil([&] { return peers[0]->client->players().size() == 3; }, 10));
    world.run(0.5);
    for (size_t i = 0; i < peers.size(); ++i)
        mgs.push_back(&startScene(*peers[i], i));
    ASSERT_TRUE(world.runUntil([&] { return everyoneSees(mgs, 3); }, 10));
    for (size_t i = 0; i < peers.size(); ++i) {
        DeviceScope scope(*peers[i]->device);
        EXPECT_EQ(mgs[i]->playerName, peers[i]->nickname);
        // This and the 7 below come from the "R" and "E" properties given to createRoom, so every
        // device agrees on them. Alone, randomIndex is any value from 0 to 2.
        EXPECT_EQ(mgs[i]->randomIndex, 2);
        EXPECT_EQ(mgs[i]->EnemigoID, 7);
        // Start slots follow the order of entry: ana has 1, ben 2 and cleo 3.
        EXPECT_EQ(mgs[i]->ourPointId, static_cast<int>(i) + 1);
        EXPECT_EQ(mgs[i]->GetPlayerByName(peers[i]->nickname), &mgs[i]->jugador->transform());
        for (RoomWorld::Peer* other : peers)
            EXPECT_NE(mgs[i]->GetPlayerByName(other->nickname), nullptr) << other->nickname;
        EXPECT_EQ(mgs[i]->GetPlayerByName("dan#04"), nullptr);
    }
    // On ana's device a destroyed avatar entry stands before ben's; ben leaves: both go, one count.
    {
        DeviceScope scope(*peers[0]->device);
        Object& ghost = peers[0]->device->scene().create("Ghost");
        ghost.add<NetworkView>();
        // Index 1 is right behind the first entry. Once the ghost is destroyed its reference stays
        // in the list but points to nothing, so the registry has to cope with dead entries.
        mgs[0]->jugadores.insert(mgs[0]->jugadores.begin() + 1, Ref<NetworkView>(ghost.get<NetworkView>()));
        peers[0]->device->scene().destroyNow(ghost);
    }
    // Forgets the counts from the joins, so that only those caused by ben's leaving remain.
    counts[0].clear();
    peers[1]->client->leaveRoom();
    ASSERT_TRUE(world.runUntil(
        [&] { return mgs[0]->CantidadDeJugadores() == 2 && mgs[2]->CantidadDeJugadores() == 2; }, 10));
    // The whole list is compared, not just its last value: a separate event for removing the dead
    // entry would show up as an extra element.
    EXPECT_EQ(counts[0], std::vector<int>{2});
    DeviceScope scope(*peers[0]->device);
    EXPECT_EQ(mgs[0]->GetPlayerByName("ben#02"), nullptr);
    EXPECT_NE(mgs[0]->GetPlayerByName("cleo#03"), nullptr);
}

// The room holds two. It closes at two players, opens again when ben leaves, and closes once more
// when cleo takes his place. After startGame is set, a leaver no longer opens it.
TEST_F(Online, AFullRoomClosesAndReopensOnlyBeforeTheMatchStarts) {
    auto& ana = world.add("ana#01");
    auto& ben = world.add("ben#02");
    auto& cleo = world.add("cleo#03");
    ManageGame& host = play(ana, 0, "full", 2);
    play(ben, 1, "full", 2);
    ASSERT_TRUE(world.runUntil([&] { return !ana.client->room().open; }, 10));
    ben.client->leaveRoom();
    ASSERT_TRUE(world.runUntil([&] { return ana.client->room().open; }, 10));

    ManageGame& second = play(cleo, 1, "full", 2);
    ASSERT_TRUE(world.runUntil([&] { return !ana.client->room().open; }, 10));
    host.startGame = 1;
    {
        DeviceScope scope(*cleo.device);
        // Cleo's device is not the room's master, so asking for an open room from there must
        // change nothing.
        second.RoomStatus(true); // not the master: nothing
    }
    cleo.client->leaveRoom();
    // Something that must not happen cannot be waited for, so the test lets 2 seconds pass, enough
    // for a wrong reopening to show.
    world.run(2);
    EXPECT_FALSE(ana.client->room().open);
}

// The wait is bracketed: nothing at once or after 0.9 seconds, one card after 1.1. By then the
// creator would have shown one too, so its empty log means that it shows none.
TEST_F(Online, AJoinerShowsTheLevelStartInterstitialASecondInAndTheCreatorDoesNot) {
    auto& ana = world.add("ana#01");
    auto& ben = world.add("ben#02");
    play(ana, 0, "ads", 4);
    play(ben, 1, "ads", 4);
    auto shown = [](RoomWorld::Peer& p) {
        // The log is looked up per device, so ana's and ben's cards are counted apart.
        DeviceScope scope(*p.device);
        return test::cardLog(*p.device).count(ads::Format::Interstitial) == 1;
    };
    EXPECT_FALSE(shown(ben));
    world.run(0.9);
    EXPECT_FALSE(shown(ben));
    world.run(0.2);
    EXPECT_TRUE(shown(ben));
    EXPECT_FALSE(shown(ana));
}

} // namespace
} // namespace qf
