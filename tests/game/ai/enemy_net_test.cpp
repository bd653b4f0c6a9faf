// Each enemy in the haunted wing on three devices in one room: who decides for it, who it hunts,
// and that every device ends with the same decisions however the messages travel.

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_room.hpp"
#include "game/ai/obstacles.hpp"
#include "game/core/manage_game.hpp"
#include "game/world/door.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

constexpr Vec3 kInTheCell{-9.5f, 0.05f, 2.0f};

struct WingOnline : ::testing::TestWithParam<int> {
    EnemyRoom room{GetParam()};
    void SetUp() override {
        ASSERT_TRUE(room.startOnline({"ana", "ben", "cai"})) << room.content.error;
        for (size_t i = 0; i < room.sides.size(); ++i) {
            room.placePlayer(i, kInTheCell + Vec3(0.6f * static_cast<float>(i), 0, 0));
            // Every kind starts from the bedroom, so that each test meets it at the same place.
            room.on(i, [&](Side&) {
                room.enemy(i).transform().setPosition({2.5f, 0, 1.6f});
                return 0;
            });
        }
        room.run(0.5);
    }
    /// The id of the landing among the kind's waypoints: a patrol from the bedroom walks there.
    int landing() const { return GetParam() == 0 ? 2 : 1; }
    /// Holds the enemy idle for ever at the bedroom's middle, on every device.
    void holdIdleInTheBedroom() {
        for (size_t i = 0; i < room.sides.size(); ++i)
            room.on(i, [&](Side&) {
                room.enemy(i).transform().setPosition({2.0f, 0, 1.2f});
                return 0;
            });
        room.request(Values{room.on(0, [&](Side&) { return room.enemy(0).StateId("idle"); }), 0.0f}, true);
        ASSERT_TRUE(room.runUntil([&] { return room.agree() && room.view(0).state == "idle"; }, 5))
            << room.describe();
    }
};

// What an enemy's sight meets on each device: the player's own walking capsule, tagged as the
// one to hunt, and of each other player a trigger capsule of the same shape, tagged as a copy.
TEST_P(WingOnline, EachDeviceMeetsItsOwnPlayersCapsuleAndATriggerOfEachCopy) {
    for (size_t i = 0; i < room.sides.size(); ++i)
        room.on(i, [&](Side& s) {
            Object* me = s.mg->jugador.get();
            ASSERT_TRUE(me);
            PhysicsSystem& physics = physicsOf(s.device->scene());
            const Vec3 at = me->transform().position();
            auto hit = physics.raycast(at + Vec3(0, 1, -2), axis::forward, 3, LayerMask::of({8}));
            ASSERT_TRUE(hit) << i;
            EXPECT_EQ(&hit->object(), me);
            EXPECT_TRUE(me->compareTag("Player"));
            int copies = 0;
            for (const char* name : {"ana", "ben", "cai"}) {
                Object* copy = s.copyOf(name);
                if (!copy || copy == me) continue;
                ++copies;
                EXPECT_FALSE(copy->get<CharacterMovement>()) << name;
                const CapsuleCollider* capsule = copy->get<CapsuleCollider>();
                ASSERT_TRUE(capsule) << name;
                EXPECT_TRUE(capsule->isTrigger);
                EXPECT_FLOAT_EQ(capsule->radius, 0.3f);
                EXPECT_FLOAT_EQ(capsule->height, 1.75f);
                EXPECT_TRUE(copy->compareTag("PlayerClone")) << name;
                const Vec3 middle = copy->transform().position() + Vec3(0, 0.9f, 0);
                bool met = false;
                for (Collider* c : physics.overlapSphere(middle, 0.1f, LayerMask::of({8})))
                    met = met || c == capsule;
                EXPECT_TRUE(met) << name;
            }
            EXPECT_EQ(copies, 2) << i;
        });
}

TEST_P(WingOnline, EveryDeviceStartsItsOwnCopyAndTheMasterDecides) {
    EXPECT_TRUE(room.agree()) << room.describe();
    EXPECT_EQ(room.controller(), 0u);
    for (size_t i = 1; i < room.sides.size(); ++i)
        EXPECT_FALSE(room.on(i, [&](Side&) { return room.enemy(i).IamControllingThis(); }));
    // A device that does not decide parks its copy until the decision arrives, and sends nothing.
    room.on(1, [&](Side&) {
        AIController& e = room.enemy(1);
        e.SetState(Values{e.StateId("patrol"), landing()}, false, false);
        return 0;
    });
    EXPECT_EQ(room.view(1).state, "wait");
    room.run(1.0);
    EXPECT_EQ(room.view(1).state, "wait");
    EXPECT_NE(room.view(0).state, "wait");
    room.request(Values{room.on(0, [&](Side&) { return room.enemy(0).StateId("patrol"); }), landing()});
    EXPECT_TRUE(room.runUntil([&] { return room.agree() && room.view(1).state == "patrol"; }, 3))
        << room.describe();
}

TEST_P(WingOnline, EveryCopyKicksItsOwnDoorAndJumpsTheCrateOnItsWayUpTheStairs) {
    std::vector<bool> kicked(room.sides.size(), false), jumped(room.sides.size(), false);
    const bool landed = room.runUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < room.sides.size(); ++i) {
                const Side& s = room.sides[i];
                kicked[i] =
                    kicked[i] || s.get<DoorObstacle>(room.enemyPath() + "/Handlers/Door")->isInteracting;
                jumped[i] =
                    jumped[i] || s.get<JumpObstacle>(room.enemyPath() + "/Handlers/Jump")->isInteracting;
                const Vec3 p = room.view(i).position;
                all = all && p.x > 11.5f && p.y > 0.5f;
            }
            return all;
        },
        120);
    EXPECT_TRUE(landed) << room.describe();
    for (size_t i = 0; i < room.sides.size(); ++i) {
        EXPECT_TRUE(kicked[i]) << room.sides[i].nickname;
        EXPECT_TRUE(jumped[i]) << room.sides[i].nickname;
        EXPECT_TRUE(room.sides[i].get<Door>("/WingDoor/Hinge")->isOpen) << room.sides[i].nickname;
    }
    EXPECT_TRUE(room.runUntil([&] { return room.agree(); }, 3)) << room.describe();
}

TEST_P(WingOnline, TwoDevicesSeeItAtOnceAndTheFirstClaimWins) {
    holdIdleInTheBedroom();
    room.placePlayer(0, {3.2f, 0.05f, 1.5f});
    room.placePlayer(1, {3.2f, 0.05f, 2.6f});
    ASSERT_TRUE(room.runUntil(
        [&] {
            for (size_t i = 0; i < room.sides.size(); ++i)
                if (room.view(i).owner.empty()) return false;
            return true;
        },
        5))
        << room.describe();
    room.run(1.0);
    const std::string owner = room.view(2).owner;
    EXPECT_TRUE(owner == "ana" || owner == "ben") << owner;
    EXPECT_TRUE(room.agree()) << room.describe();
    // The owner's device decides now; the others follow it.
    const size_t ownerSide = owner == "ana" ? 0 : 1;
    EXPECT_EQ(room.controller(), ownerSide);
    EXPECT_EQ(room.on(2, [&](Side& s) { return room.enemy(2).targetPlayer.get() == s.copyOf(owner); }), true);
}

TEST_P(WingOnline, TheHuntedPlayerLeavingFreesItAndTheMasterSendsItToRest) {
    holdIdleInTheBedroom();
    room.placePlayer(1, {3.2f, 0.05f, 1.5f});
    ASSERT_TRUE(room.runUntil([&] { return room.view(0).owner == "ben" && room.agree(); }, 5))
        << room.describe();
    room.leave(1);
    ASSERT_TRUE(room.runUntil(
        [&] { return room.view(0).owner.empty() && room.view(0).state == "idle" && room.agree(); }, 5))
        << room.describe();
    EXPECT_EQ(room.controller(), 0u);
}

TEST_P(WingOnline, StateChangesAndClaimsLaterThanTheLagLimitsStillAgree) {
    holdIdleInTheBedroom();
    // The listen walk, the patrol and a claim, each reaching one device seconds after the others.
    const int listen = room.on(0, [&](Side&) { return room.enemy(0).StateId("listen"); });
    const int patrol = room.on(0, [&](Side&) { return room.enemy(0).StateId("patrol"); });
    for (double delay : {0.5, 1.5, 3.0}) {
        room.delayLink(2, delay);
        room.request(Values{listen, Vec3(3.5f, 0, 2.5f), 6.0f, true}, true);
        room.run(0.1);
        room.request(Values{patrol, landing()});
        EXPECT_TRUE(room.runUntil([&] { return room.agree() && room.view(2).state == "patrol"; }, delay + 5))
            << delay << ": " << room.describe();
    }
    room.placePlayer(2, room.view(0).position + Vec3(1.2f, 0.05f, 0));
    EXPECT_TRUE(room.runUntil([&] { return !room.view(0).owner.empty() && room.agree(); }, 10))
        << room.describe();
    EXPECT_EQ(room.view(1).owner, "cai");
}

TEST_P(WingOnline, TheMasterLeavingWhileACopyWaitsSetsItGoingAgain) {
    holdIdleInTheBedroom();
    // Ben's copy decided on its own and waits for the master's word, which will never come.
    room.on(1, [&](Side&) {
        AIController& e = room.enemy(1);
        e.SetState(Values{e.StateId("patrol"), landing()}, false, false);
        return 0;
    });
    ASSERT_EQ(room.view(1).state, "wait");
    room.leave(0);
    EXPECT_TRUE(room.runUntil([&] { return room.view(1).state == "idle" && room.agree(); }, 5))
        << room.describe();
    EXPECT_EQ(room.controller(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Enemies, WingOnline, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Spirit" : "Grelvina"; });

} // namespace
} // namespace qf::test
