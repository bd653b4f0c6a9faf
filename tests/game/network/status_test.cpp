/*
 * Checks the notices a match shows and what a device does when a player's or the room's properties
 * change. Players join, leave or set a property through their client; after some simulated time
 * the notice lines, avatars, name tags and scores of the other seats are compared. Running long
 * enough for timed notices to go matters, since an old line would otherwise be counted with the
 * new ones.
 */
#include "engine/scene/object.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/utf8.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/game_status.hpp"
#include "game/network/match_world.hpp"
#include "game/network/name_tags.hpp"
#include "game/player/controlador.hpp"
#include "services/rooms/room_client.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace qf::test {

namespace {
constexpr const char* kWaiting = "Waiting for other players...";

std::vector<std::string> notices(MatchWorld::Seat& s) {
    std::vector<std::string> out;
    for (const std::string& t : s.texts("Hud/Notices"))
        out.push_back(shownText(t).text);
    return out;
}

// Counts whole lines that match exactly, so a test can tell a missing notice from one shown twice.
size_t count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}
} // namespace

TEST(MatchStatus, JoinAndLeaveNoticesAndAWaitingNoticeThatComesBackAndStays) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    m.run(1);
    // The waiting notice is already up after a second alone; asking for it again by hand must not
    // add another.
    m[0].status().ManageTextWaitPlayers();
    m.run(0.1);
    EXPECT_EQ(notices(m[0]), std::vector<std::string>{kWaiting}) << "alone: one waiting notice, never two";

    ASSERT_TRUE(m.join("Bea530"));
    m.run(0.2);
    std::vector<std::string> seen = notices(m[0]);
    EXPECT_EQ(count(seen, kWaiting), 0u);
    EXPECT_EQ(count(seen, "Bea joined the match"), 1u);
    EXPECT_EQ(notices(m[1]), std::vector<std::string>{}) << "the joiner is not alone: no waiting notice";

    m.leave(1);
    m.run(0.5);
    seen = notices(m[0]);
    EXPECT_EQ(count(seen, "Bea left the match"), 1u);
    EXPECT_EQ(count(seen, kWaiting), 1u) << "alone again";
    // Five seconds outlast the notice of Bea's leaving, so only the line without a time limit is
    // left.
    m.run(5);
    EXPECT_EQ(notices(m[0]), std::vector<std::string>{kWaiting}) << "timed notices go; the waiting one stays";
}

TEST(MatchStatus, AnEscapedPlayerIsAnnouncedInGreenPutAwayAndTheirLeavingSaysTheyEscaped) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    ASSERT_TRUE(m.join("Cai288"));
    // By now the notices about joining have run out, and the escape is the latest line in the
    // list.
    m.run(3.5);
    ASSERT_NE(m[0].tags().GetPointerByOnwer("Bea530"), nullptr);

    // Bea's own client sets the property, and the server passes it on to the others. The value 1
    // is what they take as escaped.
    m[1].peer->client->setPlayerProperties({{"Status", Value(1)}});
    m.run(0.3);
    for (size_t i : {0u, 2u}) {
        DeviceScope scope(m[i].device());
        const std::vector<std::string> lines = m[i].texts("Hud/Notices");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), noticeLine("Bea530", "escaped", true));
        EXPECT_EQ(lines.back().rfind("<color=#008000ff>", 0), 0u) << "the name in green";
        Object* copy = m.copyOf(i, 1);
        ASSERT_NE(copy, nullptr);
        // The avatar is only switched off, not destroyed, which is why copyOf still finds it.
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_TRUE(copy->get<controlador>()->ThisPlayerHasFinish);
        EXPECT_EQ(m[i].tags().GetPointerByOnwer("Bea530"), nullptr) << "the name tag went";
        EXPECT_EQ(m[i].status().ListPlayerfinish, std::vector<std::string>{"Bea530"});
    }
    EXPECT_TRUE(m[1].status().ListPlayerfinish.empty()) << "a player's own status is not news to them";

    m.run(3.5);
    m.leave(1);
    m.run(0.5);
    // The announcement of the escape has run out by now, so this single line comes from her
    // leaving, worded as an escape.
    EXPECT_EQ(count(notices(m[0]), "Bea escaped"), 1u);
    EXPECT_EQ(count(notices(m[0]), "Bea left the match"), 0u);
}

TEST(MatchStatus, TheRoomsStartPropertyStartsTheOthersAndIsIgnoredByTheMaster) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    // "G" set behind the start's back: the master hears its own change and leaves it be.
    m[0].peer->client->setRoomProperties({{"G", Value(1)}});
    m.run(0.5);
    EXPECT_EQ(m[0].mg->startGame, 0) << "the master starts the match itself";
    // Seat 1 starts on the property alone; no start object was used and the room is not full.
    EXPECT_EQ(m[1].mg->startGame, 1);
    EXPECT_EQ(count(notices(m[1]), "The match has begun: the room is closed"), 1u);
    EXPECT_EQ(m[1].status().score.size(), 2u);
}

} // namespace qf::test
