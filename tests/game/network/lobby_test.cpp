/*
 * Follows players from gathering in the lobby to the start of the match, online and alone, and
 * through departures at awkward moments, down to a lost server. Seats join a MatchWorld one by
 * one, and the tests read each device's own copy of the lobby, the start object and the notices.
 * The first seat makes the room and so begins as its master, which sends the start once the room
 * is full. Since news needs time to cross the simulated network, the tests wait with runUntil or
 * run before they look at another device.
 */
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/game_status.hpp"
#include "game/network/lobby.hpp"
#include "game/network/match_world.hpp"
#include "services/rooms/room_client.hpp"

#include <gtest/gtest.h>

namespace qf::test {

namespace {
// Positions are floats that went through transforms, so they count as equal within 0.001 units.
bool near(Vec3 a, Vec3 b) {
    return glm::length(a - b) < 1e-3f;
}

// The place is looked up in the seat's own lobby and given in world space, so it can be compared
// directly with an avatar's position.
Vec3 placeOf(MatchWorld::Seat& s, const std::string& name) {
    return s.at("Lobby/Stage/Places/" + name).transform().position();
}

std::string shown(const MatchWorld::Seat& s, const std::string& path) {
    return s.get<Text>(path).text;
}
} // namespace

TEST(Lobby, PlayersGatherOnThePlacesAndTheFullRoomStartsTheMatchOnEveryDevice) {
    MatchWorld m(3);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    m.run(0.3);
    // With two seats, 1 - i is the other one. Each device arranges its own lobby, so Bea stands on
    // First on her screen and on Second on Ana's.
    for (size_t i = 0; i < 2; ++i) {
        DeviceScope scope(m[i].device());
        EXPECT_TRUE(near(m[i].mg->jugador->transform().position(), placeOf(m[i], "First")))
            << "each player stands on the first place of their own lobby";
        EXPECT_TRUE(near(m.copyOf(i, 1 - i)->transform().position(), placeOf(m[i], "Second")));
        EXPECT_EQ(m[i].lobby().points[1].owner, m[1 - i].peer->nickname);
        EXPECT_EQ(m[i].mg->startGame, 0) << "two of three: no start";
        EXPECT_TRUE(m[i].start().owner.empty());
        EXPECT_EQ(shown(m[i], "Hud/LobbyPanel/Count"), "2");
        EXPECT_TRUE(m[i].at("Lobby/Stage/Camera").activeSelf());
    }

    ASSERT_TRUE(m.join("Cai288"));
    // The start has to travel from the master to the others, so the devices switch at different
    // moments; the wait ends when all three have startGame at 1.
    ASSERT_TRUE(m.runUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (m[i].mg->startGame != 1) return false;
            return true;
        },
        5))
        << "the third registration on the master starts the match everywhere";
    for (size_t i = 0; i < 3; ++i) {
        DeviceScope scope(m[i].device());
        EXPECT_EQ(m[i].start().owner, "Ana417") << "the master's start, on device " << i;
        EXPECT_FALSE(m[i].at("Lobby/Stage/Camera").activeSelf()) << "the start list put the lobby away";
        EXPECT_FALSE(m[i].at("Hud/LobbyPanel").activeSelf());
        EXPECT_EQ(m[i].status().score.size(), 3u);
        EXPECT_FALSE(m[i].peer->client->room().open) << "the master closed the room";
    }
    // The room-closed notice, once, in every language's place: here English.
    EXPECT_EQ(m[2].texts("Hud/Notices").back(), "The match has begun: the room is closed");
}

TEST(Lobby, PlayedAloneTheMatchStartsAtOnceWithoutTheNetwork) {
    MatchWorld m(4);
    ASSERT_TRUE(m.playAlone("Ana417"));
    // Offline the owner is the fixed text "unknow" and not the nickname that was given to
    // playAlone.
    EXPECT_EQ(m[0].start().owner, "unknow") << "the local player's name offline";
    EXPECT_EQ(m[0].mg->startGame, 1);
    EXPECT_FALSE(m[0].at("Lobby/Stage/Camera").activeSelf()) << "the start list ran";
    ASSERT_EQ(m[0].status().score.size(), 1u);
    EXPECT_TRUE(m[0].texts("Hud/Notices").empty()) << "no notice offline";
}

TEST(Lobby, TheReadyCheckWantsTwoPlayersOnlineAndNobodyElseAlone) {
    // A check whose two lists show which of them ran.
    const char* fixture = R"(name: Check
CheckReady: {Ready: Ready, NotReady: NotReady}
children:
  - name: Ready
    Eventos: {eventos: [{tiempo: 0, evento: [{on: Ready/Mark, do: ShowHide.Show}]}]}
    children: [{name: Mark, active: false, ShowHide: {}}]
  - name: NotReady
    Eventos: {eventos: [{tiempo: 0, evento: [{on: NotReady/Mark, do: ShowHide.Show}]}]}
    children: [{name: Mark, active: false, ShowHide: {}}]
)";
    struct Case {
        int online; // players in the room; 0 plays alone
        bool ready;
    };
    // Zero players means offline, which counts as ready; one player in an online room has to wait;
    // two are enough. Each case builds a new world, so no player or mark is left over from the one
    // before.
    for (Case c : {Case{0, true}, Case{1, false}, Case{2, true}}) {
        MatchWorld m(4);
        // The fixture goes into the small test content, which is why instantiate below takes its
        // library and not the one with the real match. It has to be written before the template is
        // asked for.
        m.testContent().root.write("templates/ready_check.yaml", fixture);
        if (c.online == 0) ASSERT_TRUE(m.playAlone("Ana417"));
        for (int i = 0; i < c.online; ++i)
            ASSERT_TRUE(m.join(i == 0 ? "Ana417" : "Bea530"));
        DeviceScope scope(m[0].device());
        Object* check =
            instantiate(*m.testContent().library, m[0].device().scene(), "ready_check", Vec3(0), kIdentity);
        ASSERT_NE(check, nullptr);
        check->get<CheckReady>()->Interactuar();
        // Both marks start hidden and both lists act at time 0, so the marks can be read straight
        // after the call. Checking the two together shows that one list ran and the other did not.
        EXPECT_EQ(check->find("Ready/Mark")->activeSelf(), c.ready) << c.online << " in the room";
        EXPECT_EQ(check->find("NotReady/Mark")->activeSelf(), !c.ready) << c.online << " in the room";
    }
}

TEST(Lobby, ALeaverFreesTheirPlaceAndTheNextArrivalTakesTheFirstFreeOne) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    ASSERT_TRUE(m.join("Cai288"));
    m.run(0.3);
    {
        DeviceScope scope(m[0].device());
        // Seat 0 keeps points[0] for its own player, and the others fill the places in the order
        // they came: Bea 1, Cai 2.
        ASSERT_EQ(m[0].lobby().points[1].owner, "Bea530");
        ASSERT_EQ(m[0].lobby().points[2].owner, "Cai288");
    }
    // Bea leaves through her pause menu.
    m.leave(1);
    // leave() only taps the menu. The wait lets the news reach seat 0, whose count then falls from
    // three to two.
    ASSERT_TRUE(m.runUntil([&] { return m[0].mg->CantidadDeJugadores() == 2; }, 5));
    EXPECT_FALSE(m[1].at("Hud/Pause/Lost").activeSelf()) << "leaving on purpose shows no lost connection";
    {
        DeviceScope scope(m[0].device());
        // A place holds both a name and a reference to the player, and both must be cleared for it
        // to count as free.
        EXPECT_TRUE(m[0].lobby().points[1].owner.empty());
        EXPECT_FALSE(m[0].lobby().points[1].PlayerOwner);
    }
    ASSERT_TRUE(m.join("Dov902"));
    m.run(0.3);
    DeviceScope scope(m[0].device());
    EXPECT_EQ(m[0].lobby().points[1].owner, "Dov902") << "the first free place, in order";
    // Bea's seat stays in the MatchWorld after she leaves, so Dov is seat 3 although only three
    // players are in the room.
    EXPECT_TRUE(near(m.copyOf(0, 3)->transform().position(), placeOf(m[0], "Second")));
}

TEST(Lobby, TheStartGoesOnWhenTheMasterLeavesBeforeItTookEffect) {
    MatchWorld m(3);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    // The master has its pause menu open, ready to leave.
    m.tap(0, "Hud/Pause/Open");
    ASSERT_TRUE(m[0].at("Hud/Pause/Menu").activeSelf());
    // The third player arrives; the master sends the start and leaves at once, before its own
    // start came back to it and so before it set the room's "G".
    ASSERT_TRUE(m.join("Cai288", false));
    // Joining without settling returns as soon as Cai's scene stands, which leaves time to catch
    // the start on its way. On seat 0, disponible turns false when the start is sent, while
    // startGame is still 0.
    ASSERT_TRUE(m.runUntil([&] { return !m[0].start().disponible; }, 5));
    // With the menu already open, leaving costs one tap, which is two world steps. leave() would
    // take four and give the start more time to come back.
    m.tap(0, "Hud/Pause/Menu/Window/Leave");
    EXPECT_EQ(m[0].mg->startGame, 0) << "the master left before its start took effect";
    EXPECT_TRUE(m[0].start().owner.empty());

    ASSERT_TRUE(m.runUntil([&] { return m[1].mg->startGame == 1 && m[2].mg->startGame == 1; }, 5))
        << "the new master sent the start again and set the room's \"G\"";
    EXPECT_TRUE(m[1].peer->client->isMasterClient());
    EXPECT_FALSE(m[1].peer->client->room().open);
    for (size_t i = 1; i < 3; ++i) {
        DeviceScope scope(m[i].device());
        EXPECT_FALSE(m[i].at("Lobby/Stage/Camera").activeSelf()) << "the match began on device " << i;
    }
    // Cai's device got Ana's start before she was gone and ignores the second one, while Bea's was
    // reset when she took over as master. The owners differ, but the match runs on both.
    EXPECT_EQ(m[2].start().owner, "Ana417") << "only the first start counts where it arrived";
    EXPECT_EQ(m[1].start().owner, "Bea530") << "the new master's own start, after it was reset";
}

} // namespace qf::test

namespace qf::test {

TEST(PauseMenu, ALostConnectionShowsItsPanelButLeavingOnPurposeDoesNot) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    // Bea goes while the server is still up, so her client closes on purpose and the shutdown
    // below can only be a loss for Ana.
    m.leave(1);
    m.world().killServer();
    // A client learns of a dead server only by no longer hearing from it, hence the long limit of
    // 15 seconds.
    ASSERT_TRUE(m.runUntil([&] { return !m[0].peer->client->isConnected(); }, 15));
    m.run(0.1);
    EXPECT_TRUE(m[0].at("Hud/Pause/Lost").activeSelf());
    EXPECT_FALSE(m[1].at("Hud/Pause/Lost").activeSelf()) << "the one who left";
}

} // namespace qf::test
