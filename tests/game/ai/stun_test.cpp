// Shots stun the enemy on every device; it ignores hits while down and recovers at full points.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/enemy_hideouts.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

// Shoots the enemy of a room with one or more devices and follows it through stun and recovery.
// The hit box is added on first use and reused afterwards, with no extra damage, so points lost
// equal the damage passed in. Shots are made inside room.on for the side that fires; the room then
// runs and the health and state of each side are read.
HitDamageEnemy& hitBox(EnemyHideouts& room, size_t side) {
    Object* e = room.sides[side].find("/Enemy");
    HitDamageEnemy* box = e->get<HitDamageEnemy>();
    if (!box) {
        box = &e->add<HitDamageEnemy>();
        box->enemyHealth = Ref<HealthEnemy>(*room.enemy(side).health);
        box->intensifyDamage = 0;
    }
    return *box;
}

TEST(EnemyStun, TwoShotsInOneFrameStunItEverywhereAndItRecovers) {
    EnemyHideouts room;
    ASSERT_TRUE(room.start({"ana", "bo"}, {.sees = false})) << room.content.error;
    room.run(0.5);
    // Neither shot of 60 would empty 100 points alone. Together they make 120, and the health must
    // stop at 0 rather than at -20.
    for (size_t i : {0u, 1u})
        room.on(i, [&](Side&) { hitBox(room, i).HitDamage(60); });
    ASSERT_TRUE(room.runUntilState("stunned", 5)) << room.enemy(0).state();
    for (size_t i : {0u, 1u})
        EXPECT_EQ(room.enemy(i).health->Health, 0);
    room.run(1);
    for (size_t i : {0u, 1u}) {
        EXPECT_TRUE(room.enemy(i).health->isHealing);
        // The stun may still be blending in at this moment, so a running transition is accepted
        // too.
        EXPECT_TRUE(room.enemy(i).hub->anim->currentState(0).is("stunned") ||
                    room.enemy(i).hub->anim->isInTransition(0));
    }
    // Hits while it is down change nothing.
    room.on(0, [&](Side&) { hitBox(room, 0).HitDamage(30); });
    room.run(0.5);
    for (size_t i : {0u, 1u})
        EXPECT_EQ(room.enemy(i).health->Health, 0);
    room.run(4);
    // About 5.5 s after the stun was seen, the animation has moved on while the state has not:
    // getting up still counts as stunned.
    EXPECT_EQ(room.enemy(0).hub->anim->getInteger("accion"), 12); // getting up
    EXPECT_EQ(room.enemy(0).state(), "stunned");
    ASSERT_TRUE(room.runUntilState("idle", 6));
    for (size_t i : {0u, 1u}) {
        EXPECT_EQ(room.enemy(i).health->Health, 100);
        EXPECT_FALSE(room.enemy(i).health->isHealing);
    }
    std::string why;
    EXPECT_TRUE(room.agree(why)) << why;
}

TEST(EnemyStun, AloneOneShotAppliesAtOnce) {
    EnemyHideouts room;
    ASSERT_TRUE(room.start({}, {.sees = false})) << room.content.error;
    room.on(0, [&](Side&) { hitBox(room, 0).HitDamage(40); });
    // Read with no frame in between: 100 - 40 = 60 must already hold. The later shot of 70 exceeds
    // those 60 points and stuns.
    EXPECT_EQ(room.enemy(0).health->Health, 60);
    room.run(1);
    EXPECT_EQ(room.enemy(0).state(), "idle");
    room.on(0, [&](Side&) { hitBox(room, 0).HitDamage(70); });
    EXPECT_TRUE(room.runUntilState("stunned", 2));
}

} // namespace
} // namespace qf::test
