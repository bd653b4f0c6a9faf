// Half an hour of the haunted wing on a bad network, with three players wandering about: the
// enemy is never stuck in one state or one place, never off the navigation mesh, and the devices
// agree on what it does whenever its decisions have had time to arrive.

#include "engine/base/random.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/ai/enemy_room.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace qf::test {
namespace {

// Places a wandering player may be found in: the cell, the hall, the bedroom, the passage and the
// landing, some in sight of the enemy's rounds and some not.
constexpr std::array<Vec3, 7> kHaunts{{{-9.5f, 0.05f, 2.0f},
                                       {-3.0f, 0.05f, 2.0f},
                                       {1.0f, 0.05f, 1.0f},
                                       {3.8f, 0.05f, 2.2f},
                                       {6.2f, 0.05f, 2.0f},
                                       {9.0f, 0.05f, 2.4f},
                                       {13.0f, 0.65f, 1.6f}}};

TEST(EnemySoak, HalfAnHourOnABadNetworkNeverStuckNorOffTheMesh) {
    EnemyRoom room(0, net::LinkProfile::bad());
    ASSERT_TRUE(room.startOnline({"ana", "ben", "cai"})) << room.content.error;
    Random wander(11);
    constexpr double kMinutes = 30, kStep = 0.5, kLongest = 120;
    std::string lastState;
    Vec3 lastPlace = room.view(0).position;
    double stateSince = 0, placeSince = 0, worstState = 0, worstPlace = 0, disagreeing = 0;
    int changes = 0;
    std::map<std::string, int> entered;
    for (double t = 0; t < kMinutes * 60; t += kStep) {
        if (static_cast<int>(t / kStep) % 40 == 0)
            for (size_t i = 0; i < room.sides.size(); ++i)
                room.placePlayer(
                    i, kHaunts[static_cast<size_t>(wander.range(0, static_cast<int>(kHaunts.size())))],
                    wander.range(0.0f, 360.0f));
        const int tick = static_cast<int>(t / kStep);
        const size_t who = static_cast<size_t>(wander.range(0, static_cast<int>(room.sides.size())));
        if (tick % 60 == 30) // a shot, heard where the shooter stands
            room.on(who, [&](Side& s) {
                ManageEvent::eventos()->soundPos.raise(s.mg->jugador->transform());
                return 0;
            });
        if (tick % 240 == 120) { // and now and then one that hits
            const bool shot = room.on(who, [&](Side&) {
                // The colliders that shots hit ride on the body's bones.
                HitDamageEnemy* hit = room.enemy(who).object().getInChildren<HitDamageEnemy>();
                if (hit) hit->HitDamage(60);
                return hit != nullptr;
            });
            ASSERT_TRUE(shot) << "the enemy has no collider that shots hit";
        }
        room.run(kStep);
        const size_t c = room.controller();
        const EnemyView v = room.view(c);
        const std::string state = v.state == "wait" ? v.selected : v.state;
        if (state != lastState) {
            lastState = state;
            stateSince = t;
            ++changes;
            ++entered[state];
        }
        if (glm::distance(v.position, lastPlace) > 0.5f) {
            lastPlace = v.position;
            placeSince = t;
        }
        worstState = std::max(worstState, t - stateSince);
        worstPlace = std::max(worstPlace, t - placeSince);
        disagreeing = room.agree() ? 0 : disagreeing + kStep;
        const bool onMesh = room.on(c, [&](Side& s) {
            return navigationOf(s.device->scene()).mesh().samplePosition(v.position, 0.3f).found;
        });
        ASSERT_TRUE(onMesh) << t << " s: off the mesh: " << room.describe();
        ASSERT_LT(t - stateSince, kLongest) << t << " s: stuck in " << state << ": " << room.describe();
        ASSERT_LT(t - placeSince, kLongest) << t << " s: stuck in place: " << room.describe();
        ASSERT_LT(disagreeing, 10.0) << t << " s: the devices disagree: " << room.describe();
    }
    // The half hour took it through its whole round: rest, patrol, noises, the hunt, the kill, a stun.
    for (const char* s : {"idle", "patrol", "attack", "fatality"})
        EXPECT_GT(entered[s], 0) << s;
    std::string visits;
    for (const auto& [name, n] : entered)
        visits += name + " " + std::to_string(n) + ", ";
    RecordProperty("state_changes", changes);
    RecordProperty("longest_in_one_state_s", static_cast<int>(worstState));
    RecordProperty("longest_in_one_place_s", static_cast<int>(worstPlace));
    std::printf("soak: %d state changes (%s), longest %.0f s in one state, %.0f s in one place\n", changes,
                visits.c_str(), worstState, worstPlace);
}

} // namespace
} // namespace qf::test
