// The caretaker in the haunted wing, with the real physics, navigation mesh and animator: he sits,
// walks to his next waypoint and sits again, faces the player who talks to him, and trades
// through the trading character that sits on him; alone and on three devices.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_room.hpp"
#include "game/ai/friendly.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/world/trader.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

// The AI hub, Talking and FriendlyTrade are all fetched from this one object; his states and
// waypoints have scene paths of their own.
constexpr const char* kCaretaker = "/Caretaker";

// Each test gets a fresh fixture and starts the room itself, since some play offline and others
// online. The helpers read side 0 unless told otherwise.
struct Caretaker : ::testing::Test {
    test::EnemyRoom room;

    // Dereferences the lookup unchecked, which is why the tests assert that the room started
    // before they ask for anything.
    AIController& hub(size_t i = 0) { return *room.sides[i].get<AIController>(kCaretaker); }
    // A state that is current but not enabled reads as "", so waiting for "idle" also waits for
    // that state to be switched on.
    std::string state(size_t i = 0) {
        return room.on(i, [&](test::Side&) {
            StateController* s = hub(i).actualState.get();
            return s && s->enabled() ? s->nameState : std::string();
        });
    }
    // During a transition this names the state being entered, otherwise the current one, so a pose
    // counts as reached once the blend towards it has begun.
    std::string pose(size_t i = 0) {
        return room.on(i, [&](test::Side&) {
            AnimatorComponent& a = *hub(i).anim;
            const AnimatorStateInfo next = a.nextState(0);
            return std::string(next.name.empty() ? a.currentState(0).name : next.name);
        });
    }
    Vec3 where(size_t i = 0) {
        return room.on(i, [&](test::Side&) { return hub(i).transform().position(); });
    }
    /// Degrees between where he faces and where the local player stands.
    float facingOff(size_t i = 0) {
        return room.on(i, [&](test::Side& s) {
            const Transform& me = hub(i).transform();
            // Both directions are flattened to the floor plane, so a height difference does not
            // count as facing away. The player must not stand exactly above or below him, as a
            // zero vector cannot be normalised.
            Vec3 to = s.mg->jugador->transform().position() - me.position();
            to.y = 0;
            Vec3 ahead = me.rotation() * Vec3(0, 0, 1);
            ahead.y = 0;
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN; the clamp prevents that. A dot of 1 gives 0 degrees, 0 gives 90 and -1
            // gives 180.
            return glm::degrees(
                std::acos(std::clamp(glm::dot(glm::normalize(to), glm::normalize(ahead)), -1.0f, 1.0f)));
        });
    }
    // Sets the amount outright instead of adding to it, in that device's own inventory.
    void giveCans(size_t i, int n) {
        room.on(i, [&](test::Side& s) { s.mg->dataBaseIv->GetObjFromList(12)->amount = n; });
    }
};

TEST_F(Caretaker, SitsThenWalksToHisNextWaypointAndSitsThere) {
    ASSERT_TRUE(room.startOffline()) << room.content.error;
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 5)) << state();
    room.run(1.5);
    // The player standing in the cell is in sight: he sits up and watches.
    EXPECT_EQ(pose(), "sit_watch");
    // Taken while he is still seated, to measure later how far he has moved.
    const Vec3 chair = where();

    ASSERT_TRUE(room.runUntil([&] { return state() == "patrol"; }, 14)) << state();
    room.run(1.5);
    EXPECT_EQ(pose(), "locomotion");
    EXPECT_GT(room.on(0, [&](test::Side&) { return hub().anim->getFloat("locomotion"); }), 0.5f) << "walking";
    const Vec3 stool =
        room.on(0, [](test::Side& s) { return s.find("/CaretakerStool")->transform().position(); });
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 12)) << "never arrived; at " << where().z;
    // Height is left out of the distance. Being off by 0.3 on both axes gives about 0.42 and
    // passes; 0.4 and 0.3 gives 0.5 and fails.
    EXPECT_LT(glm::length(Vec3(where().x - stool.x, 0, where().z - stool.z)), 0.45f) << "by the stool";
    // Idle alone would also be reached by giving up on the walk, so he must have clearly left the
    // chair too.
    EXPECT_GT(glm::length(where() - chair), 1.2f);
    room.run(2);
    // Either seated pose will do here, because whether he has the player in view is not what this
    // step checks.
    EXPECT_TRUE(pose() == "sit" || pose() == "sit_watch") << pose();
}

TEST_F(Caretaker, FacesThePlayerWhoTalksAndGoesBackToIdleWhenTheTalkEnds) {
    ASSERT_TRUE(room.startOffline()) << room.content.error;
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 5));
    // The player is moved before the talk begins, so the angle measured below is towards this
    // spot.
    room.placePlayer(0, {-8.6f, 0.05f, 1.6f}, 0);
    room.on(0, [](test::Side& s) { s.get<Talking>(kCaretaker)->Interactuar(); });
    ASSERT_TRUE(room.runUntil([&] { return state() == "talk"; }, 2)) << state();
    // Leaves time for both the turn and the blend into the talking pose before either is checked.
    room.run(2.5);
    EXPECT_EQ(pose(), "talk");
    EXPECT_LT(facingOff(), 12) << "turned to the player";
    room.on(0, [](test::Side& s) { s.get<Talking>(kCaretaker)->LeaveInteraction("caretaker"); });
    room.run(0.5);
    EXPECT_EQ(state(), "idle");
}

TEST_F(Caretaker, TwoCansCompleteTheTradeAndHeGivesThenRests) {
    ASSERT_TRUE(room.startOffline()) << room.content.error;
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 5));
    // The cans must be in the inventory before the interaction: with two he enters "give", where
    // the same call in the previous test led to "talk".
    giveCans(0, 2);
    room.on(0, [](test::Side& s) { s.get<Talking>(kCaretaker)->Interactuar(); });
    ASSERT_TRUE(room.runUntil([&] { return state() == "give"; }, 2)) << state();
    room.run(1);
    EXPECT_EQ(pose(), "give");
    room.on(0, [](test::Side& s) {
        Talking* t = s.get<Talking>(kCaretaker);
        // Read while the trade is still open, before the interaction is ended below.
        EXPECT_EQ(t->actualAmount, 2);
        t->LeaveInteraction("caretaker");
    });
    room.run(0.5);
    EXPECT_EQ(state(), "idle");
    EXPECT_TRUE(room.on(0, [](test::Side& s) { return s.get<Talking>(kCaretaker)->giveTheObject; }));
}

TEST_F(Caretaker, OnThreeDevicesTheTalkIsTheTalkersAloneAndHisRoundsAgree) {
    ASSERT_TRUE(room.startOnline({"ana#01", "ben#02", "cid#03"})) << room.content.error;
    ASSERT_TRUE(
        room.runUntil([&] { return state(0) == "idle" && state(1) == "idle" && state(2) == "idle"; }, 6));
    room.placePlayer(1, {-8.6f, 0.05f, 1.6f}, 0);
    room.on(1, [](test::Side& s) { s.get<Talking>(kCaretaker)->Interactuar(); });
    ASSERT_TRUE(room.runUntil([&] { return state(1) == "talk"; }, 3)) << state(1);
    // Checked as soon as side 1 shows "talk", while that conversation is still open.
    EXPECT_EQ(state(0), "idle");
    EXPECT_EQ(state(2), "idle");
    // The talk has to end before the next round is awaited, since side 1 must reach "patrol" along
    // with the others.
    room.on(1, [](test::Side& s) { s.get<Talking>(kCaretaker)->LeaveInteraction("caretaker"); });
    // The master's rounds reach everyone: all three walk to the window and sit there.
    ASSERT_TRUE(room.runUntil([&] { return state(0) == "patrol"; }, 16));
    // Side 0 is already walking at this point, so the 2 seconds cover only the delay until the
    // other two follow.
    ASSERT_TRUE(room.runUntil([&] { return state(1) == "patrol" && state(2) == "patrol"; }, 2))
        << state(1) << " " << state(2);
    ASSERT_TRUE(
        room.runUntil([&] { return state(0) == "idle" && state(1) == "idle" && state(2) == "idle"; }, 14))
        << state(0) << " " << state(1) << " " << state(2);
    // Side 0 is the reference, so the loop starts at 1. Two copies may each be just under 0.3 from
    // it and still be further than that from each other.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_LT(glm::length(where(i) - where(0)), 0.3f) << i;
}

TEST_F(Caretaker, NoIdleTimeKeepsHimSeatedAndAnUnreachableWaypointSendsHimBackAtOnce) {
    ASSERT_TRUE(room.startOffline()) << room.content.error;
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 5));
    room.on(0, [&](test::Side& s) {
        // The time is set to zero before idle is entered again. The final argument forces the
        // entry, as he is already in idle.
        s.get<Idle>("/Caretaker/States/Idle")->timeIdle = 0;
        hub().SetState(Values{hub().StateId("idle")}, false, true);
    });
    // Far longer than the 14 seconds within which the first test expects him to get up.
    room.run(30);
    EXPECT_EQ(state(), "idle") << "for ever";

    room.on(0, [&](test::Side& s) {
        // The waypoint is moved before the patrol is ordered, so its goal is already out of reach
        // when the state is requested.
        s.find("/CaretakerWalk/Window")->transform().setPosition(Vec3(-10, 40, 2)); // far above the mesh
        hub().SetState(Values{hub().StateId("patrol"), 1}, false, false);
    });
    // Too short for any real walk, so finding him idle shows that the patrol was dropped at once.
    room.run(0.1);
    EXPECT_EQ(state(), "idle");
}

TEST_F(Caretaker, ATalkWhosePlayerLeavesTheRoomEndsInIdle) {
    ASSERT_TRUE(room.startOnline({"ana#01", "ben#02"})) << room.content.error;
    ASSERT_TRUE(room.runUntil([&] { return state(0) == "idle"; }, 6));
    // The talk is entered directly on side 0 in the name of side 1's player, because a talk begun
    // by interacting stays on the talker's own device.
    room.on(0, [](test::Side& s) { s.get<FriendlyTrade>(kCaretaker)->EnterLocalState("talk", "ben#02"); });
    room.run(0.3);
    // Without this check the final wait could pass on an idle state that he had never left.
    ASSERT_EQ(state(0), "talk");
    room.leave(1);
    // Nothing here calls LeaveInteraction, so the departure of the other player is what has to end
    // the talk.
    EXPECT_TRUE(room.runUntil([&] { return state(0) == "idle"; }, 5)) << state(0);
}

} // namespace
} // namespace qf
