// Each enemy in the haunted wing on one offline device: its rounds, its sight and its hearing.

#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_model.hpp"
#include "game/ai/enemy_room.hpp"
#include "game/ai/listen.hpp"
#include "game/ai/obstacles.hpp"
#include "game/ai/patrol_states.hpp"
#include "game/ai/senses.hpp"
#include "game/ai/sound_pack.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/templates.hpp"
#include "game/world/door.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace qf::test {
namespace {

// The parking spot: about twelve units west of the enemy's start, so a player put here is out of
// the way until a test brings them back. SetUp uses it before each test body runs.
constexpr Vec3 kInTheCell{-9.5f, 0.05f, 2.0f};
constexpr Vec3 kBedroom{2.5f, 0.05f, 2.0f};

// The 0.3 search radius lets a body standing slightly above or beside the mesh still count as on
// it.
bool onMesh(Scene& scene, Vec3 p) {
    return navigationOf(scene).mesh().samplePosition(p, 0.3f).found;
}

// The enemy kinds, with the waypoints each one's round walks to before it first stands on the
// landing, from the bedroom.
struct Kind {
    int kind;
    const char* name;
    // Compared as a whole list, so order matters and an extra waypoint fails the test too.
    std::vector<int> goalsToTheLanding;
    bool chaseMusic; // its chase starts the music
};

// Every TEST_P below runs once for each Kind in the instantiation at the end. The room is built
// from the parameter, which googletest sets before it constructs the fixture.
struct Wing : ::testing::TestWithParam<Kind> {
    EnemyRoom room{GetParam().kind};
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to use
        // an enemy that was never loaded.
        ASSERT_TRUE(room.startOffline()) << room.content.error;
        room.placePlayer(0, kInTheCell);
        // Every kind starts from the bedroom, so that each test meets it at the same place.
        room.on(0, [&](Side&) {
            enemy().transform().setPosition({2.5f, 0, 1.6f});
            return 0;
        });
    }
    AIController& enemy() { return room.enemy(0); }
    template <typename T>
    T* part(const std::string& path) {
        // The path is appended to the enemy's own, so an empty string reaches components on the
        // enemy itself and "/States/Listen" those of a child.
        return room.sides[0].get<T>(room.enemyPath() + path);
    }
    std::string state() { return room.view(0).state; }
    template <typename F>
    auto here(F f) {
        return room.on(0, [&](Side&) { return f(); });
    }
    /// Holds the enemy idle for ever where it stands.
    void holdIdle() {
        here([&] {
            AIController& e = enemy();
            // Sent as an ordinary state request, with the idle id first and a time of 0. Tests
            // that hold the enemy rely on this idle not running out while they wait.
            e.SetState(Values{e.StateId("idle"), 0.0f}, false, true);
            return 0;
        });
        // Gives the request a few frames to take hold before a test reads the state.
        room.run(0.1);
    }
};

TEST_P(Wing, PatrolsThroughTheShutDoorOverTheCrateAndUpTheStairs) {
    // The predicate below runs again and again while the room advances, so brief events are
    // gathered into these variables; looking once at the end would miss a kick or a jump that is
    // already over.
    bool kicked = false, jumped = false, offMesh = false, doorOpenBeforeKick = false;
    std::vector<int> goals;
    std::set<std::string> heard; // what the enemy's sound packs played, by clip
    const bool landed = room.runUntil(
        [&] {
            return here([&] {
                AIController& e = enemy();
                auto* door = part<DoorObstacle>("/Handlers/Door");
                auto* jump = part<JumpObstacle>("/Handlers/Jump");
                auto* wingDoor = room.sides[0].get<Door>("/WingDoor/Hinge");
                // Must come before kicked is updated: the door's state is wanted from the first
                // poll that sees the interaction, as later polls may find the door already open
                // because of the kick.
                if (door->isInteracting && !kicked) doorOpenBeforeKick = wingDoor->isOpen;
                kicked = kicked || door->isInteracting;
                jumped = jumped || jump->isInteracting;
                // Stores changes of goal, not samples: polls that see 1, 1, 1, 2, 2 leave {1, 2}.
                // The empty check keeps back() from being called on an empty list.
                if (e.SelectedWaypoint && (goals.empty() || goals.back() != e.SelectedWaypoint->idPoint))
                    goals.push_back(e.SelectedWaypoint->idPoint);
                const Vec3 p = e.transform().position();
                offMesh = offMesh || !onMesh(e.scene(), p);
                if (Object* sound = part<SoundNpc>("")->lastPlayed())
                    if (AudioSource* source = sound->get<AudioSource>(); source && source->clip)
                        heard.insert(source->clip->name());
                // Both conditions are needed: x alone would accept a body that far along but still
                // at floor height.
                return p.x > 11.5f && p.y > 0.5f;
            });
        },
        120);
    EXPECT_TRUE(landed) << room.describe();
    // Goes into the test report as a measurement; no limit is checked against it.
    RecordProperty("landing_reached_at_s", static_cast<int>(here([&] { return enemy().now(); })));
    EXPECT_TRUE(kicked) << "the shut door was never kicked";
    EXPECT_FALSE(doorOpenBeforeKick);
    EXPECT_TRUE(here([&] { return room.sides[0].get<Door>("/WingDoor/Hinge")->isOpen; }));
    EXPECT_TRUE(jumped) << "the crate was never jumped";
    EXPECT_FALSE(offMesh);
    // The wing's boards sound under its steps, and the kick is heard.
    const auto heardOf = [&](const std::string& start) {
        return std::any_of(heard.begin(), heard.end(),
                           [&](const std::string& c) { return c.starts_with(start); });
    };
    EXPECT_TRUE(heardOf("sounds/steps/wood")) << "no step on the boards";
    // Searches the whole clip name rather than its start, since a step sound belonging to the
    // enemy could sit in any folder.
    EXPECT_FALSE(std::any_of(heard.begin(), heard.end(), [](const std::string& c) {
        return c.find("_step") != std::string::npos;
    })) << "a step of its own where the floor is known";
    EXPECT_TRUE(heardOf("sounds/world/door_kick")) << "the kick was silent";
    EXPECT_EQ(goals, GetParam().goalsToTheLanding);
    // Back again: the door stands open now and is walked through; the crate is jumped again.
    bool kickedAgain = false;
    // Cleared so that the jump on the way out cannot satisfy the check for the way back.
    jumped = false;
    const bool back = room.runUntil(
        [&] {
            return here([&] {
                kickedAgain = kickedAgain || part<DoorObstacle>("/Handlers/Door")->isInteracting;
                jumped = jumped || part<JumpObstacle>("/Handlers/Jump")->isInteracting;
                return enemy().transform().position().x < 4.0f;
            });
        },
        120);
    EXPECT_TRUE(back) << room.describe();
    EXPECT_FALSE(kickedAgain);
    EXPECT_TRUE(jumped);
}

TEST_P(Wing, SeesAPlayerInTheOpenButNotBehindTheShutDoor) {
    holdIdle();
    // In the passage behind the shut door, well within the sight sphere.
    const Vec3 e = here([&] { return enemy().transform().position(); });
    room.placePlayer(0, {5.6f, 0.05f, 2.0f});
    // Guards the negative check that follows. From about (2.5, 1.6) to (5.6, 2) is roughly 3.1
    // units, well under 6.5, so staying unseen cannot be put down to distance.
    ASSERT_LT(glm::distance(e, Vec3(5.6f, 0, 2)), 6.5f);
    // A full second, as long as the open sighting below is given, so a sighting through the door
    // would have had time to show.
    room.run(1.0);
    EXPECT_EQ(room.view(0).owner, "") << room.describe();
    // In the bedroom, in the open.
    room.placePlayer(0, kBedroom);
    // An owner appearing is the sign of a sighting; the two checks after it confirm that the name
    // and the target are this device's player.
    ASSERT_TRUE(room.runUntil([&] { return !room.view(0).owner.empty(); }, 1.0)) << room.describe();
    EXPECT_EQ(room.view(0).owner, room.sides[0].mg->playerName);
    EXPECT_EQ(here([&] { return enemy().targetPlayer.get(); }), room.sides[0].mg->jugador.get());
    // The hunt has its music, which stops once the enemy is at rest again.
    ChaseSound* music = part<ChaseSound>("/ChaseMusic");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->isPlaySound, GetParam().chaseMusic);
    // The player leaves before the enemy is put to rest; left in the bedroom, they would be seen
    // again and the hunt would restart.
    room.placePlayer(0, kInTheCell);
    holdIdle();
    EXPECT_FALSE(music->isPlaySound);
}

TEST_P(Wing, GoesToWhereAThrownBottleBreaksThenRestsAgain) {
    holdIdle();
    // Dropped over the bed's foot, it breaks there; the enemy walks to the floor under it.
    here([&] { return copyTemplate("items/bottle_thrown", {3.4f, 1.4f, 3.0f}, kIdentity); });
    // No noise is raised by hand here: the listen state has to come from the falling bottle
    // itself.
    ASSERT_TRUE(room.runUntil([&] { return state() == "listen"; }, 3)) << room.describe();
    const Vec3 heard = here([&] { return enemy().targetPosition(); });
    EXPECT_NEAR(heard.y, 0.0f, 0.2f) << "the heard point is on the floor";
    // endReach marks the arrival, and the six seconds are timed from it, not from the moment the
    // noise was heard.
    ASSERT_TRUE(room.runUntil([&] { return part<Listen>("/States/Listen")->endReach; }, 15))
        << room.describe();
    EXPECT_LT(glm::distance(room.view(0).position, heard), 1.6f);
    // It looks around for six seconds from its arrival, then rests.
    room.run(5.5);
    EXPECT_EQ(state(), "listen");
    // Together with the 5.5 seconds before, this brackets the six: still listening at 5.5, at rest
    // by 7.0.
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 1.5)) << room.describe();
}

TEST_P(Wing, ASecondNoiseWhileListeningStartsTheWalkAgainAndTheSightIsGivenBack) {
    holdIdle();
    auto* eyes = part<Vision>("");
    const float normal = eyes->Distance;
    const float widened = part<Listen>("/States/Listen")->MaxRangeVision;
    // If the two distances were equal, the checks below could not tell a widened sight from a
    // restored one.
    ASSERT_NE(widened, normal);
    // The source object is destroyed straight after the event, so the enemy has to keep the point
    // it heard and cannot go on following the transform.
    auto noiseAt = [&](Vec3 p) {
        here([&] {
            Object& n = enemy().scene().create("Noise");
            n.transform().setPosition(p);
            ManageEvent::eventos()->soundPos.raise(n.transform());
            enemy().scene().destroy(n);
            return 0;
        });
    };
    noiseAt({4.0f, 0.5f, 3.0f});
    ASSERT_TRUE(room.runUntil([&] { return state() == "listen"; }, 1)) << room.describe();
    EXPECT_EQ(eyes->Distance, widened);
    room.run(0.3);
    noiseAt({3.6f, 0.5f, 1.0f});
    room.run(0.2);
    EXPECT_EQ(state(), "listen");
    // The noises lie 0.4 apart in x (4.0 and 3.6), so with a tolerance of 0.3 a target still at
    // the first one fails.
    EXPECT_NEAR(here([&] { return enemy().targetPosition().x; }), 3.6f, 0.3f) << "walks to the second noise";
    EXPECT_EQ(eyes->Distance, widened);
    // Back at rest the sight is what it was before either noise.
    ASSERT_TRUE(room.runUntil([&] { return state() == "idle"; }, 20)) << room.describe();
    // Fails if the second noise, arriving while the sight is already widened, stored that widened
    // value as the one to go back to.
    EXPECT_EQ(eyes->Distance, normal);
}

TEST_P(Wing, HearsAShotWithinItsRangeOnly) {
    holdIdle();
    here([&] { // sight would find the shooter once the listen widens it
        ManageEvent::eventos()->BlindEnemy.raise(true);
        return 0;
    });
    const Vec3 at = here([&] { return enemy().transform().position(); });
    const float range = part<CanListen>("")->MaxRange;
    struct Case {
        float distance;
        bool heard;
    };
    // The unheard case runs first, because a heard shot sets the enemy walking, and the distances
    // are measured from the position taken before the loop.
    for (Case c : {Case{range + 0.1f, false}, Case{range - 0.1f, true}}) {
        // The shooter stands in the hall west of the bedroom; a shot is announced at the shooter.
        const Vec3 shooter{at.x - c.distance, 0.05f, at.z};
        room.placePlayer(0, shooter);
        room.run(0.5);
        const Vec3 before = here([&] { return room.sides[0].mg->jugador->transform().position(); });
        here([&] {
            ManageEvent::eventos()->soundPos.raise(room.sides[0].mg->jugador->transform());
            return 0;
        });
        EXPECT_EQ(here([&] { return room.sides[0].mg->jugador->transform().position(); }), before)
            << "the shooter is not moved";
        room.run(0.2);
        EXPECT_EQ(state() == "listen", c.heard) << c.distance << ": " << room.describe();
        room.placePlayer(0, kInTheCell);
    }
}

TEST_P(Wing, UnreadableOrUnknownStateRequestsAreLoggedAndTheEnemyGoesOn) {
    holdIdle();
    // Errors and warnings are counted together, so the test does not depend on which level a bad
    // request is logged at.
    const int errorsBefore = log::count(log::Level::Error) + log::count(log::Level::Warning);
    here([&] {
        AIController& e = enemy();
        e.SetState(Values{99}, false, false);                  // no such state
        e.SetState(Values{"patrol"}, false, false);            // the id mistyped
        e.SetState(Values{e.StateId("patrol")}, false, false); // too short
        return 0;
    });
    room.run(0.1);
    EXPECT_EQ(state(), "idle") << "a patrol it cannot read sends it back to rest";
    EXPECT_EQ(room.view(0).selected, "idle");
    here([&] {
        AIController& e = enemy();
        // Sent separately, after the checks on idle, because this request names a real state and
        // may leave the enemy somewhere other than at rest.
        e.SetState(Values{e.StateId("listen"), 6.0f, true}, false, true); // the point missing
        return 0;
    });
    room.run(0.1);
    // More than three new entries means at least four, one for each of the four bad requests.
    EXPECT_GT(log::count(log::Level::Error) + log::count(log::Level::Warning), errorsBefore + 3);
    // Whatever it was left in, it rests and patrols on by itself.
    EXPECT_TRUE(
        room.runUntil([&] { return state() == "patrol" && enemy().SelectedWaypoint.has_value(); }, 30))
        << room.describe();
}

TEST_P(Wing, BlindWhileThePlayerHidesAndSeesAgainAfter) {
    holdIdle();
    here([&] {
        ManageEvent::eventos()->BlindEnemy.raise(true);
        return 0;
    });
    room.placePlayer(0, kBedroom);
    room.run(1.0);
    EXPECT_EQ(room.view(0).owner, "");
    here([&] {
        ManageEvent::eventos()->BlindEnemy.raise(false);
        return 0;
    });
    // The player has not moved since the blind second, so lifting the blindness is the one change
    // that can explain the sighting.
    EXPECT_TRUE(room.runUntil([&] { return !room.view(0).owner.empty(); }, 0.5)) << room.describe();
}

TEST(Waypoints, PicksTheAvailableOnesInTurnAndAnIdMakesOneAvailableAgain) {
    Waypoints w;
    // The values after the object are availability, id, stopping distance and speed. Point 20
    // starts unavailable, so picking in turn skips it and wraps round: 10, 30, 10, 30.
    w.waypoints = {{{}, true, 10, 2, 0.5f}, {{}, false, 20, 2, 0.5f}, {{}, true, 30, 1.5f, 1.2f}};
    std::vector<int> picked;
    for (int i = 0; i < 4; ++i)
        picked.push_back(w.GetWaypoint(false)->idPoint);
    EXPECT_EQ(picked, (std::vector<int>{10, 30, 10, 30}));
    // Starting from -1 shows that the calls write stop: it becomes 1.5 for id 30 and 0 for id -1,
    // where no waypoint is returned.
    float stop = -1, speed = -1;
    ASSERT_NE(w.GetWaypointById(stop, speed, 20), nullptr);
    // Asking for point 20 by id is what makes it available; nothing else here changes the flag.
    EXPECT_TRUE(w.waypoints[1].disponible);
    EXPECT_EQ(w.GetWaypointById(stop, speed, 30)->speed, 1.2f);
    EXPECT_EQ(stop, 1.5f);
    EXPECT_EQ(w.GetWaypointById(stop, speed, -1), nullptr);
    EXPECT_EQ(stop, 0.0f);
    EXPECT_EQ(w.GetWaypointById(stop, speed, 99), nullptr);
    // Fewer than two, or none available: nothing to pick.
    Waypoints one;
    one.waypoints = {{{}, true, 1, 2, 0.5f}};
    EXPECT_EQ(one.GetWaypoint(false), nullptr);
    Waypoints none;
    none.waypoints = {{{}, false, 1, 2, 0.5f}, {{}, false, 2, 2, 0.5f}};
    EXPECT_EQ(none.GetWaypoint(false), nullptr);
}

TEST_P(Wing, OnlyTheChosenEnemyKindIsShown) {
    here([&] {
        Scene& scene = enemy().scene();
        Object& a = scene.create("KindZero");
        Object& b = scene.create("KindOne");
        a.setActive(false);
        b.setActive(false);
        ManageAI& ai = *room.sides[0].get<ManageAI>("/Enemies");
        // Kind 1 also lists an empty reference, so SetActiveEnemy has to get past an entry with no
        // object behind it.
        ai.enemies = {{0, {Ref<Object>(a)}}, {1, {Ref<Object>(b), Ref<Object>()}}};
        struct Case {
            int chosen;
            bool zero, one;
        };
        // An id that matches no kind comes first and must leave both objects off; then 1 must turn
        // on b alone. Both start inactive, so b can only be shown by the call.
        for (Case c : {Case{7, false, false}, Case{1, false, true}}) {
            room.sides[0].mg->EnemigoID = c.chosen;
            ai.SetActiveEnemy();
            EXPECT_EQ(a.activeSelf(), c.zero) << c.chosen;
            EXPECT_EQ(b.activeSelf(), c.one) << c.chosen;
        }
        return 0;
    });
}

// The last argument names each run after its kind, which googletest requires to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Enemies, Wing,
                         ::testing::Values(Kind{0, "Spirit", {1, 2}, true}, Kind{1, "Grelvina", {1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qf::test
