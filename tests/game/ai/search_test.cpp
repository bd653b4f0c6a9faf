// The enemy searches beds and lockers: empty, and with a player it saw hide; and a hidden player
// who leaves the room mid-search leaves the place free.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/enemy_hideouts.hpp"
#include "game/ai/hideplace.hpp"
#include "game/ai/scan.hpp"
#include "game/ai/search.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/world/bed.hpp"
#include "game/world/locker.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

struct PlaceCase {
    const char* name;
    // The id a search order names the place by; the tests also use it to tell the locker (1) from
    // the bed (2).
    int id;
    const char* path;
};
const PlaceCase kPlaces[] = {{"locker", 1, "/Locker"}, {"bed", 2, "/Bed"}};

// Each side has its own copy of the place, so the same case must be looked up once per device.
// Null if the side lacks the object.
HidingPlace* placeOf(Side& s, const PlaceCase& c) {
    Object* o = s.find(c.path);
    return o ? o->get<HidingPlace>() : nullptr;
}

// Runs alone and on three devices. The order is given on side 0 only; the others have to follow
// it, hold the place during the search and free it again afterwards.
TEST(EnemySearch, EmptyBedAndLockerAreSearchedAndFreedThenTheEnemyPatrols) {
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, {"ana", "bo", "cy"}})
        for (const PlaceCase& c : kPlaces) {
            SCOPED_TRACE(std::string(c.name) + (names.empty() ? " alone" : " on three devices"));
            EnemyHideouts room;
            ASSERT_TRUE(room.start(names, {.sees = false})) << room.content.error;
            room.run(0.5);
            room.on(0, [&](Side&) {
                room.enemy(0).hub->SetState(Values{kSearch, c.id, false, 1}, false, false);
            });
            // All devices must be searching at the same moment, because the checks that follow
            // read every side without stepping the room further.
            ASSERT_TRUE(room.runUntil(
                [&] {
                    for (size_t i = 0; i < room.sides.size(); ++i)
                        if (!room.enemy(i).scan->isInteracting) return false;
                    return true;
                },
                20))
                << room.enemy(0).state();
            for (size_t i = 0; i < room.sides.size(); ++i) {
                HidingPlace* place = placeOf(room.sides[i], c);
                EXPECT_TRUE(place->block);
                Hideplace* record = place->object().get<Hideplace>();
                const Vec3 stand = record->actualPos.posCheck->transform().position();
                const Vec3 at = room.enemy(i).hub->transform().position();
                // Measured on the ground plane only; a stand point at another height than the
                // enemy doesn't count as distance.
                EXPECT_LT(glm::length(Vec2(stand.x - at.x, stand.z - at.z)), 1.6f);
                // An ordered search of an empty place runs without "alert"; after a player was
                // seen hiding, the next test expects that flag to be on.
                EXPECT_FALSE(room.enemy(i).hub->anim->getBool("alert"));
            }
            ASSERT_TRUE(room.runUntilState("patrol", 15));
            for (size_t i = 0; i < room.sides.size(); ++i) {
                HidingPlace* place = placeOf(room.sides[i], c);
                EXPECT_FALSE(place->block);
                EXPECT_TRUE(place->disponible);
                EXPECT_FALSE(room.enemy(i).scan->isInteracting);
            }
            std::string why;
            EXPECT_TRUE(room.agree(why)) << why;
        }
}

TEST(EnemySearch, APlayerSeenHidingIsPulledOutOnEveryDevice) {
    for (int enemyKind : {0, 1})
        for (const PlaceCase& c : kPlaces) {
            SCOPED_TRACE(std::string(c.name) + (enemyKind == 0 ? " by the spirit" : " by the second enemy"));
            EnemyHideouts room;
            ASSERT_TRUE(room.start({"ana", "bo", "cy"}, {.attackClass = enemyKind, .unseen = {0, 2}}))
                << room.content.error;
            room.placePlayer(1, {3.0f, 0.05f, 3.0f});
            // The chase has to be on bo before he hides, since it is what makes the enemy go to
            // the place and pull him out.
            ASSERT_TRUE(room.runUntilState("attack", 10, "bo"));
            // Run on bo's own device. The 1 given to locker and bedOf is not the place's id: the
            // bed has id 2 and gets 1 as well.
            room.on(1, [&](Side& s) {
                if (c.id == 1)
                    room.locker(1)->Interactuar();
                else
                    room.bedOf(1)->Interactuar();
                (void)s;
            });
            ASSERT_TRUE(room.runUntilState("searchhideplace", 10));
            for (size_t i = 0; i < room.sides.size(); ++i)
                EXPECT_TRUE(room.enemy(i).hub->anim->getBool("alert"));
            // Latched, and set by whichever device shows the flag first, since the flag need not
            // still be up when the enemy leaves its search.
            bool pulled = false;
            ASSERT_TRUE(room.runUntil(
                [&] {
                    for (Side& s : room.sides)
                        pulled = pulled || placeOf(s, c)->isExitByEnemy;
                    return pulled && room.enemy(1).state() != "searchhideplace";
                },
                30));
            // Gives the pull-out time to finish on all three devices before each is checked for a
            // freed place.
            room.run(5);
            for (size_t i = 0; i < room.sides.size(); ++i) {
                SCOPED_TRACE(room.sides[i].nickname);
                HidingPlace* place = placeOf(room.sides[i], c);
                EXPECT_EQ(place->owner, "");
                EXPECT_FALSE(place->block);
                EXPECT_FALSE(room.enemy(i).scan->isInteracting);
            }
            std::string why;
            EXPECT_TRUE(room.agree(why)) << why;
        }
}

TEST(EnemySearch, TheHiddenPlayerLeavingMidSearchEndsItAndFreesThePlace) {
    for (const PlaceCase& c : kPlaces) {
        SCOPED_TRACE(c.name);
        EnemyHideouts room;
        ASSERT_TRUE(room.start({"ana", "bo"}, {.sees = false})) << room.content.error;
        room.placePlayer(1, c.id == 1 ? Vec3(1.0f, 0.05f, 2.7f) : Vec3(2.9f, 0.05f, 2.3f));
        room.run(0.5);
        room.on(1, [&](Side&) {
            if (c.id == 1)
                room.locker(1)->Interactuar();
            else
                room.bedOf(1)->Interactuar();
        });
        // Waits until ana's device knows that bo is inside, because the search is ordered there
        // and has to find the place occupied.
        ASSERT_TRUE(room.runUntil([&] { return placeOf(room.sides[0], c)->owner == "bo"; }, 10));
        room.run(3);
        room.on(0, [&](Side&) {
            room.enemy(0).hub->SetState(Values{kSearch, c.id, false, 1}, false, false);
        });
        ASSERT_TRUE(room.runUntil([&] { return room.enemy(0).scan->isInteracting; }, 20))
            << room.enemy(0).state();
        // A short step into the search, so that bo leaves while it is running and not before it
        // begins.
        room.run(0.3);
        room.leave(1);
        ASSERT_TRUE(room.runUntilState("patrol", 10)) << room.enemy(0).state();
        HidingPlace* place = placeOf(room.sides[0], c);
        // Nobody is left to climb out, so the place must be freed on ana's device without bo's
        // help: unblocked, available and without an owner.
        EXPECT_FALSE(place->block);
        EXPECT_TRUE(place->disponible);
        EXPECT_EQ(place->owner, "");
        EXPECT_FALSE(room.enemy(0).scan->isInteracting);
    }
}

TEST(EnemySearch, SearchPositionsByIdAndByTheWayIn) {
    EnemyHideouts room;
    ASSERT_TRUE(room.start({}, {.sees = false})) << room.content.error;
    room.on(0, [&](Side& s) {
        Hideplace* bedRecord = s.find("/Bed")->get<Hideplace>();
        Hideplace* lockerRecord = s.find("/Locker")->get<Hideplace>();
        // An id that a place doesn't have falls back to its first point: 7 on the bed and 5 on the
        // locker both give entry 0, while 2 finds the bed's second entry.
        EXPECT_EQ(bedRecord->GetPointById(2), bedRecord->points[1].posCheck.get());
        EXPECT_EQ(bedRecord->GetPointById(7), bedRecord->points[0].posCheck.get());
        EXPECT_EQ(lockerRecord->GetPointById(5), lockerRecord->points[0].posCheck.get());
        const Vec3 front = bedRecord->points[0].posCheck->transform().position();
        const Vec3 back = bedRecord->points[1].posCheck->transform().position();
        const Vec3 there = bedRecord->transform().position();
        // The way in decides: a path with a corner on the first point gives 1, one through the
        // second gives 2, and a path that touches neither gives the default.
        EXPECT_EQ(bedRecord->GetPosId({front + Vec3(0, 0, 1), front, there}), 1);
        EXPECT_EQ(bedRecord->GetPosId({back, there}), 2);
        EXPECT_EQ(bedRecord->GetPosId({there}), bedRecord->defaultPointIDToMove);
        bedRecord->toUseDefault = true;
        // The same path gave 2 above; with toUseDefault set, the way in no longer matters.
        EXPECT_EQ(bedRecord->GetPosId({back, there}), bedRecord->defaultPointIDToMove);
        EXPECT_EQ(lockerRecord->GetPosId({back, there}), lockerRecord->defaultPointIDToMove);
    });
}

// One delay below and one above the limit for each place. 2.2 s appears twice: too late for the
// locker's 1.8 s, still in time for the bed's 2.8 s.
TEST(EnemySearch, ASearchMessageLaterThanItsLimitEndsTheSearchAtOnce) {
    // A locker's search is played up to 1.8 s late, a bed's up to 2.8 s.
    struct Late {
        PlaceCase place;
        double delay;
        bool played;
    };
    const Late cases[] = {
        {kPlaces[0], 1.2, true}, {kPlaces[0], 2.2, false}, {kPlaces[1], 2.2, true}, {kPlaces[1], 3.2, false}};
    for (const Late& c : cases) {
        SCOPED_TRACE(std::string(c.place.name) + " " + std::to_string(c.delay));
        EnemyHideouts room;
        ASSERT_TRUE(room.start({"ana", "bo"}, {.sees = false})) << room.content.error;
        // Only bo's link is slowed; the search is ordered and timed on ana's device.
        room.delayLink(1, c.delay);
        room.on(0, [&](Side&) {
            room.enemy(0).hub->SetState(Values{kSearch, c.place.id, false, 1}, false, false);
        });
        ASSERT_TRUE(room.runUntil([&] { return room.enemy(0).scan->isInteracting; }, 20));
        double searchedOnBo = 0;
        room.runUntil(
            [&] {
                // Counts the time bo's enemy spends searching, a sixtieth of a second per check. A
                // search that is refused may add less than 0.1 s, about six checks.
                if (room.enemy(1).scan->isInteracting) searchedOnBo += 1.0 / 60;
                return !room.enemy(0).scan->isInteracting && !room.enemy(1).scan->isInteracting &&
                       searchedOnBo + c.delay < 100 && room.enemy(1).state() != "searchhideplace";
            },
            30);
        if (c.played)
            EXPECT_GT(searchedOnBo, 1.0);
        else
            EXPECT_LT(searchedOnBo, 0.1);
        // Played or not, the search must not leave the place blocked on bo's device.
        EXPECT_FALSE(placeOf(room.sides[1], c.place)->block);
        room.delayLink(1, 0);
        // Outlasts the old delay by a second, so that late messages are in before the devices are
        // compared.
        room.run(c.delay + 1);
        std::string why;
        EXPECT_TRUE(room.agree(why)) << why;
    }
}

} // namespace
} // namespace qf::test
