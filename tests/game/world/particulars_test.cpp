// What sets each interactable of the proving room apart, through the thumbs and taps a player
// uses: the bed's sides and exits, the locker's way out, the lever's positions, power and
// repeated pulls, and the key lock's item.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/templates.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/bed.hpp"
#include "game/world/hideouts.hpp"
#include "game/world/item_use_spot.hpp"
#include "game/world/lever.hpp"
#include "game/world/locker.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::Hideouts;
using test::Side;

// Fixture for the interactables that one player uses: each test gets its own offline device and
// room, with a spy added once the room stands. The helpers enter the device's scope through `on`,
// so a test body can mostly ignore it.
struct Room : ::testing::Test {
    Hideouts h;
    test::WorldSpy* spy = nullptr;

    // The spy needs the device and the type registry, so it is added after the start. A failed
    // start is fatal here, and gtest then skips the test body.
    void SetUp() override {
        ASSERT_TRUE(h.startOffline()) << h.content.error;
        h.on(0, [&](Side& s) { spy = &test::addSpy(*s.device, h.content.types); });
    }
    Side& side() { return h.sides[0]; }
    Object& avatar() { return *side().mg->jugador; }
    AnimatorComponent& body() { return *avatar().get<AnimatorComponent>(); }
    int accion() { return body().getInteger("accion"); }
    template <typename F>
    auto on(F f) {
        // The result comes back by value, because `auto` drops references. A lambda therefore
        // hands out pointers, as `thumbs` does.
        return h.on(0, [&](Side& s) { return f(s); });
    }
    /// Stands the player at a point of the room, turned to a heading.
    void standAt(Vec3 at, float yaw) {
        // The pose is written straight to the transform, not walked. The frames that follow let
        // per-frame code see it before the test taps anything.
        on([&](Side&) { avatar().transform().setPositionAndRotation(at, fromEuler({0, yaw, 0})); });
        h.run(0.3);
    }
    test::HoldStick& thumbs() {
        return *on([&](Side&) {
            // One holder is reused for the whole test. A second one would also write the thumb
            // every frame, and the two would compete.
            test::HoldStick* t = avatar().get<test::HoldStick>();
            return t ? t : &avatar().add<test::HoldStick>();
        });
    }
    void spyOnList(const std::string& path, const std::string& name) {
        on([&](Side& s) {
            // Only the first list of the `Eventos` is watched. The spy's call goes to its end, so
            // a count tells how often that list ran.
            test::spyOn(s.get<Eventos>(path)->eventos[0].evento, spy->object(), name, h.content.types);
        });
    }
    int messages() {
        // Message lines are children of the HUD's paper and go away after a while, so tests
        // compare counts taken shortly before and after one tap.
        return on([](Side& s) { return static_cast<int>(s.mg->papel->transform().childCount()); });
    }
};

// --- the bed --------------------------------------------------------------------------------

struct BedSide {
    const char* name;
    Vec3 local; // where the player stands, in the bed's frame (front is +z, left is -x)
    int accion;
    const char* standPoint;
};

// The two diagonals share a code: front left and back right give 3, front right and back left give
// 4. The stand point depends on the half alone, `EnterPointR` in front and `EnterPointL` behind.
TEST_F(Room, TheBedsEntryFollowsTheSideAndHalfThePlayerStandsOn) {
    const BedSide cases[] = {
        {"in front on the left", {-0.5f, 0, 1.0f}, 3, "EnterPointR"},
        {"in front on the right", {0.5f, 0, 1.0f}, 4, "EnterPointR"},
        {"behind on the left", {-0.5f, 0, -1.0f}, 4, "EnterPointL"},
        {"behind on the right", {0.5f, 0, -1.0f}, 3, "EnterPointL"},
    };
    for (const BedSide& c : cases) {
        SCOPED_TRACE(c.name);
        // An entry leaves the bed occupied, so each case starts in a new room.
        Hideouts fresh;
        ASSERT_TRUE(fresh.startOffline());
        fresh.on(0, [&](Side& s) {
            Transform& b = s.find("/Bed")->transform();
            // Turns the bed-frame offset into a world point, so the cases hold wherever the bed
            // stands and whichever way it faces. The height is then replaced by 0.05, just above
            // the floor.
            const Vec3 at = b.position() + b.rotation() * c.local;
            // All four cases use the bed's own heading, so the position is the only thing that can
            // change the result.
            s.mg->jugador->transform().setPositionAndRotation(Vec3(at.x, 0.05f, at.z), b.rotation());
        });
        fresh.run(0.3);
        fresh.on(0, [](Side& s) { s.get<bed>("/Bed")->Interactuar(); });
        // The wait ends as soon as a code is set, so the checks below read the entry's code and
        // not that of a later act.
        ASSERT_TRUE(fresh.runUntil(
            [&] {
                return fresh.on(0, [](Side& s) {
                    return s.mg->jugador->get<AnimatorComponent>()->getInteger("accion") != 0;
                });
            },
            10));
        fresh.on(0, [&](Side& s) {
            EXPECT_EQ(s.mg->jugador->get<AnimatorComponent>()->getInteger("accion"), c.accion);
            EXPECT_EQ(s.get<PosHelper>("/Bed")->point.get(), s.find(std::string("/Bed/") + c.standPoint));
        });
    }
}

TEST_F(Room, LyingUnderTheBedTheStickLeadsOutOnlyToTheSideThePlayerLooksAtAndThatIsAllowed) {
    standAt({2.6f, 0.05f, 2.3f}, 90); // in front of the bed, facing it
    // The camera gets a second to settle, because the eye height read next is the baseline for
    // both later comparisons.
    h.run(1);
    const auto eyeHeight = [&] {
        return on([](Side& s) { return s.mg->MainCamara->transform().position().y; });
    };
    const float standing = eyeHeight();
    on([](Side& s) { s.get<bed>("/Bed")->Interactuar(); });
    // `IIdleBed` runs while the player lies there, so its start marks the end of the entry act.
    ASSERT_TRUE(h.runUntil(
        [&] { return on([](Side& s) { return s.get<bed>("/Bed")->isRoutineRunning("IIdleBed"); }); }, 10));
    bed* b = on([](Side& s) { return s.get<bed>("/Bed"); });
    // Under the bed the eyes lie with the body, not at standing height.
    h.run(0.5);
    EXPECT_LT(eyeHeight(), standing - 0.8f);

    // Looking straight ahead nothing leads out, however hard the stick is pushed.
    thumbs().stick = {1, 0};
    thumbs().look = 0;
    // A second is five times the 0.2 s of stick an exit needs, so the missing sideways look is
    // what keeps the player in.
    h.run(1);
    EXPECT_TRUE(b->isRoutineRunning("IIdleBed"));

    // Looking right while the right exit of this side is closed: still nothing.
    // The front flags rule while the entry variant is on the left.
    const bool frontFlags = b->isLeft;
    (frontFlags ? b->exitFRight : b->exitBRight) = false;
    thumbs().look = 1;
    h.run(1);
    EXPECT_TRUE(b->isRoutineRunning("IIdleBed"));

    // Open again: 0.2 s of the stick to the right sends exit 5.
    (frontFlags ? b->exitFRight : b->exitBRight) = true;
    // Stick and look are still held to the right from the step before, so opening the flag is the
    // one change that lets the player out.
    ASSERT_TRUE(h.runUntil([&] { return accion() == bed::kExitRight; }, 2));
    thumbs().stick = {0, 0};
    thumbs().look = 0;
    // An empty `owner` means the bed has been given back. The thumbs are released first so they
    // don't go on pushing once the act is over.
    ASSERT_TRUE(h.runUntil([&] { return b->owner.empty(); }, 5));
    EXPECT_TRUE(b->disponible);
    EXPECT_FALSE(avatar().get<controlador>()->haciendo);
    h.run(1);
    EXPECT_NEAR(eyeHeight(), standing, 0.05f);
}

// --- the locker -----------------------------------------------------------------------------

TEST_F(Room, TheLockerLetsThePlayerOutOnlyAfterAFirmPushOfAFifthOfASecondAndNotDuringASearch) {
    standAt({1.0f, 0.05f, 2.6f}, 0);
    taquilla* l = on([](Side& s) { return s.get<taquilla>("/Locker"); });
    on([&](Side&) { l->Interactuar(); });
    ASSERT_TRUE(h.runUntil([&] { return l->isRoutineRunning("IIdleLocker"); }, 10));
    EXPECT_EQ(accion(), 2);
    const Vec3 inside = l->exitPoint->transform().position();
    // Height is left out: x and z alone tell whether the player was moved into the locker.
    EXPECT_LT(glm::length(Vec2(avatar().transform().position().x - inside.x,
                               avatar().transform().position().z - inside.z)),
              0.15f)
        << "the player stands inside the locker";

    struct Push {
        const char* name;
        Vec2 stick;
        float seconds;
        bool leaves;
    };
    // Each push breaks one condition. The first lasts 1 s but is weak, the second is at full
    // strength but lasts 0.1 s, half of the time needed.
    const Push pushes[] = {
        {"a push at 0.2 does nothing", {0, 0.2f}, 1.0f, false},
        {"a short firm push does nothing", {0, 1}, 0.1f, false},
    };
    for (const Push& p : pushes) {
        SCOPED_TRACE(p.name);
        thumbs().stick = p.stick;
        h.run(p.seconds);
        // The stick returns to rest between cases, so the next push starts from nothing.
        thumbs().stick = {0, 0};
        h.run(0.2);
        EXPECT_TRUE(l->isRoutineRunning("IIdleLocker"));
    }

    // An enemy searching holds the door shut.
    l->block = true;
    // This push is firm and long enough to leave, so the block is the one thing that can hold the
    // player here.
    thumbs().stick = {0, 1};
    h.run(1);
    EXPECT_TRUE(l->isRoutineRunning("IIdleLocker"));
    EXPECT_FALSE(l->owner.empty());
    l->block = false;
    // The stick is still pushed when the block lifts, so the exit starts without a new push.
    ASSERT_TRUE(h.runUntil([&] { return l->isRoutineRunning("IExitLocker"); }, 1));
    thumbs().stick = {0, 0};
    ASSERT_TRUE(h.runUntil([&] { return l->owner.empty(); }, 5));
    EXPECT_TRUE(l->disponible);
    EXPECT_FALSE(avatar().get<controlador>()->haciendo);
    // While occupied the locker may sit on another layer. Getting the first one back is what lets
    // a later tap find it again.
    EXPECT_EQ(l->object().layer(), l->originalLayer);
}

// --- the lever ------------------------------------------------------------------------------

TEST_F(Room, ARepeatableLeverAlternatesItsPullsAndItsPositionLists) {
    spyOnList("/LampOn", "on");
    spyOnList("/LampOff", "off");
    palanca* lever = on([](Side& s) { return s.get<palanca>("/Lever"); });
    // The sequence below needs a lever that can be pulled again, so a one-time lever in the room's
    // content stops the test here.
    ASSERT_FALSE(lever->useOneTime);
    standAt({0.6f, 0.05f, 2.2f}, -90);
    std::vector<int> codes;
    for (int pull = 0; pull < 3; ++pull) {
        on([&](Side&) { lever->Interactuar(); });
        ASSERT_TRUE(h.runUntil([&] { return accion() != 0; }, 10)) << "pull " << pull;
        codes.push_back(accion());
        ASSERT_TRUE(h.runUntil([&] { return lever->owner.empty(); }, 5));
        // The next wait accepts any code other than 0. Without this pause, a code left over from
        // this pull could be recorded twice.
        h.run(0.3);
    }
    // The room's lamp starts lit.
    EXPECT_EQ(codes, (std::vector<int>{21, 22, 21}));
    // Starting lit, three pulls go off, on, off: code 21 goes with off and 22 with on, and the
    // lever ends with `On` false.
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"off", "on", "off"}));
    EXPECT_FALSE(lever->On);
}

TEST_F(Room, TakingPowerTurnsALeverOffAndATapThenOnlySaysSo) {
    spyOnList("/LampOff", "off");
    palanca* lever = on([](Side& s) { return s.get<palanca>("/Lever"); });
    // The position is written directly, which sets the starting state without a pull.
    lever->On = true;
    on([&](Side&) { lever->SetEnergy(false); });
    EXPECT_FALSE(lever->On);
    EXPECT_EQ(spy->count("off"), 1);
    standAt({0.6f, 0.05f, 2.2f}, -90);
    // Taken after the player has been placed, so that the tap alone accounts for the one extra
    // line.
    const int before = messages();
    on([&](Side&) { lever->Interactuar(); });
    h.run(0.5);
    EXPECT_EQ(messages(), before + 1) << "the no-power line";
    EXPECT_TRUE(lever->owner.empty());
    EXPECT_FALSE(avatar().get<controlador>()->haciendo);
}

// The two lags lie on either side of 0.4 s, and the limit itself already counts as late. The
// mirrored call is made by hand with a chosen lag, so no second device is needed.
TEST_F(Room, AMirroredPullAtItsLagThresholdJumpsToTheEnd) {
    struct Late {
        float lag;
        bool shortcut;
    };
    for (const Late& c : {Late{0.39f, false}, Late{0.4f, true}}) {
        SCOPED_TRACE(c.lag);
        Hideouts fresh;
        ASSERT_TRUE(fresh.startOffline());
        fresh.on(0, [&](Side& s) {
            palanca* lever = s.get<palanca>("/Lever");
            const bool was = lever->On;
            lever->InteractuarRpcCloneWithData("ben#02", {Value(true)}, c.lag);
            // At 0.39 s the turn still plays as a routine; at 0.4 s it is skipped. `On` flips
            // within the call either way.
            EXPECT_EQ(lever->isRoutineRunning("ITurnClone"), !c.shortcut);
            EXPECT_NE(lever->On, was) << "the handle is thrown at once";
        });
    }
}

// --- a repeatable lever seen late -------------------------------------------------------------

TEST(LateLever, ARepeatableLeverFiresItsPositionListOncePerPullOnALateDeviceToo) {
    // The room's lamp starts lit, so the pull switches it off.
    Hideouts h;
    // Device 0 pulls, device 1 sees it over an undelayed link, and device 2 gets it late.
    ASSERT_TRUE(h.startOnline({"ana#01", "ben#02", "cleo#03"})) << h.content.error;
    std::vector<test::WorldSpy*> spies;
    for (size_t i = 0; i < 3; ++i)
        h.on(i, [&](Side& s) {
            spies.push_back(&test::addSpy(*s.device, h.content.types));
            test::spyOn(s.get<Eventos>("/LampOff")->eventos[0].evento, spies.back()->object(), "off",
                        h.content.types);
            // The avatars stand 0.8 apart, at z 1.2, 2.0 and 2.8, so that they don't share a spot.
            s.mg->jugador->transform().setPositionAndRotation({0.6f, 0.05f, 1.2f + 0.8f * i},
                                                              fromEuler({0, -90, 0}));
        });
    h.delayLink(2, 0.45); // over the lever's 0.4 s
    h.run(0.5);
    h.on(0, [](Side& s) { s.get<palanca>("/Lever")->Interactuar(); });
    // The lever starts on, so a device the pull hasn't reached still has `On` true and keeps this
    // wait going. Without that check, the wait could end before the late device had acted.
    ASSERT_TRUE(h.runUntil(
        [&] {
            for (size_t i = 0; i < 3; ++i)
                if (h.on(i, [](Side& s) {
                        return !s.get<palanca>("/Lever")->owner.empty() || s.get<palanca>("/Lever")->On;
                    }))
                    return false;
            return true;
        },
        20));
    // Leaves time for a second firing to show up, since the test is about exactly one per device.
    h.run(2);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(spies[i]->count("off"), 1) << "device " << i;
}

// --- the key lock ---------------------------------------------------------------------------

TEST_F(Room, TheKeyLockTakesOneKeyAndRefusesAnythingElse) {
    llave* lock = on([](Side& s) { return s.get<llave>("/KeyLock"); });
    standAt({1.8f, 0.05f, 3.4f}, 0);

    // Nothing in hand: the refusal line, and nothing else.
    int before = messages();
    on([&](Side&) { lock->Interactuar(); });
    EXPECT_EQ(messages(), before + 1);
    EXPECT_TRUE(lock->owner.empty());

    // Picked up but another stack selected: refused again.
    ItemPickup* thrown = on([](Side& s) {
        // The key goes into the inventory, and a bottle is made from its template to give the
        // player a second stack to select.
        s.get<ItemPickup>("/Key")->Interactuar();
        return copyTemplate("items/bottle", Vec3(2, 0.5f, 1), kIdentity)->get<ItemPickup>();
    });
    // A new object gets a few frames before it is tapped.
    h.run(0.1);
    on([&](Side&) { thrown->Interactuar(); });
    h.run(3.5); // the earlier lines go
    ItemControl* key = on([](Side& s) { return s.mg->iv->GetItemControl(11); });
    ItemControl* bottle = on([](Side& s) { return s.mg->iv->GetItemControl(5); });
    ASSERT_NE(key, nullptr);
    ASSERT_NE(bottle, nullptr);
    on([&](Side& s) { s.mg->iv->SelectItem(*bottle, true); });
    before = messages();
    on([&](Side&) { lock->Interactuar(); });
    EXPECT_EQ(messages(), before + 1);
    EXPECT_TRUE(lock->owner.empty());

    // The key: one unit goes, the act plays 25, and the lock is done for good.
    on([&](Side& s) { s.mg->iv->SelectItem(*key, true); });
    // Read before the act, as the number the stored count is compared with after one unit is used.
    const int keys = key->item->amount;
    on([&](Side&) { lock->Interactuar(); });
    // Waiting for 25 first proves that the act was played. Completion alone would not show it.
    ASSERT_TRUE(h.runUntil([&] { return accion() == 25; }, 10));
    ASSERT_TRUE(h.runUntil([&] { return lock->executeMisionComplete; }, 5));
    EXPECT_EQ(on([](Side& s) { return s.mg->dataBaseIv->GetObjFromList(11)->amount; }), keys - 1);
    EXPECT_EQ(lock->object().layer(), 0) << "a used lock is out of the pick ray's reach";
    EXPECT_FALSE(lock->icon->activeSelf());
    EXPECT_EQ(on([](Side& s) { return s.find("/KeyLock/Opened/Padlock"); }), nullptr)
        << "the padlock dropped";
}

// Same scheme as the lever's lag test, with the limit at 0.9 s: at 0.89 s the clone routine runs
// and the lock isn't done yet, at 0.9 s it is done within the call and no routine starts.
TEST_F(Room, AMirroredKeyTurnAtItsLagThresholdCompletesAtOnce) {
    for (float lag : {0.89f, 0.9f}) {
        SCOPED_TRACE(lag);
        Hideouts fresh;
        ASSERT_TRUE(fresh.startOffline());
        fresh.on(0, [&](Side& s) {
            llave* lock = s.get<llave>("/KeyLock");
            lock->InteractuarRpcCloneWithData("ben#02", {Value(true)}, lag);
            EXPECT_EQ(lock->executeMisionComplete, lag >= 0.9f);
            EXPECT_EQ(lock->isRoutineRunning("IUseKeyClone"), lag < 0.9f);
        });
    }
}

} // namespace
} // namespace qf
