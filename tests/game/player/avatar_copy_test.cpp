// Two devices on the proving ground in one room, through the real server on the simulated wifi
// link: the first one's player walks, turns and crouches with the desktop keys, and takes out,
// aims, fires and reloads its weapons with the touch buttons; the second device's copy of that
// avatar follows.

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_components.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/save_load.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/smooth_sync_movement.hpp"
#include "game/player/controlador.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/inventory.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/proving_ground.hpp"
#include "game/player/room_peers.hpp"
#include "game/player/touch_buttons.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace qf {
namespace {

// Distance on the ground plane, with height ignored: from (0, 5, 0) to (3, 0, 4) it is 5.
float flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// Both devices hold the same scene and the same room. Index 0 is Ana, whose input is driven, and
// index 1 is the device whose copy of her is examined; `peers` and `mgs` share these indices.
struct GroundRoom : ::testing::Test {
    test::ProvingGround ground;
    test::RoomWorld world{test::Backend{"wifi", false, net::LinkProfile::wifi()}};
    std::vector<test::RoomWorld::Peer*> peers;
    std::vector<ManageGame*> mgs;

    // The steps depend on each other: the content is opened first, the room is joined, then each
    // device builds its scene with the online flags already set, and last the world runs until
    // both managers are ready.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ground.open(error)) << error;
        ASSERT_TRUE(test::joinOneRoom(
            world, {"ana#01", "ben#02"}, [](Object&) {}, peers, 2));
        for (size_t i = 0; i < peers.size(); ++i) {
            Device& device = *peers[i]->device;
            // `SaveLoad::state()` takes no device, so the scope decides whose state is written.
            // Only the first device is marked as the creator of the room.
            DeviceScope scope(device);
            peers[i]->client->useContent(*ground.library);
            SaveLoad::state().multijugador = true;
            SaveLoad::state().create = i == 0;
            ASSERT_TRUE(ground.build(device, error)) << error;
        }
        ASSERT_TRUE(world.runUntil(
            [&] {
                // The predicate is polled many times and may give up after pushing the first
                // manager, so each try starts from an empty list. On success `mgs[i]` belongs to
                // `peers[i]`.
                mgs.clear();
                for (test::RoomWorld::Peer* p : peers) {
                    DeviceScope scope(*p->device);
                    ManageGame* mg = ManageGame::mg();
                    // Both are in once the room is full and the lobby has let them go.
                    if (!mg || !mg->jugador || mg->CantidadDeJugadores() != 2 || mg->startGame != 1)
                        return false;
                    mgs.push_back(mg);
                }
                return true;
            },
            20));
        world.run(1);
    }

    Object& ana() { return *mgs[0]->jugador; }
    /// Device 1's copy of the avatar of device 0.
    Object* anasCopy() {
        // The copy is recognised by its owner's nickname, after empty references and the device's
        // own avatar are skipped. The result is null once the owner has left, which the leaver
        // test relies on.
        for (const Ref<NetworkView>& v : mgs[1]->jugadores)
            if (v && !v->isMine() && v->owner() && v->owner()->nickname == peers[0]->nickname)
                return &v->object();
        return nullptr;
    }
    void key(const char* name, bool down) { Input::of(*peers[0]->device).feedKey(name, down); }
    void look(Vec2 drag) { Input::of(*peers[0]->device).feedMouseMotion(Vec2(960, 360), drag); }
    // The raw angle jumps by 360 where it wraps, so comparisons go through `Metodos::FixAngle`,
    // which brings it to the turn nearest a reference.
    float yawOf(Object& o) { return o.transform().eulerAngles().y; }
};

TEST_F(GroundRoom, TheCopyFollowsPlaceHeadingCrouchAndGaitSmoothly) {
    Object* copy = anasCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->compareTag("PlayerClone"));
    EXPECT_LT(flat(copy->transform().position(), ana().transform().position()), 0.05f) << "starts together";

    // Walk along the south wall while turning a little: the copy trails, never jumps.
    {
        // Ana is put in place by hand, so the run that follows lets the copy catch up before any
        // speed is measured; otherwise this shift would count as a jump.
        DeviceScope scope(*peers[0]->device);
        ana().transform().setPosition(Vec3(0.5f, 0, 0.5f));
        ana().transform().setEulerAngles(Vec3(0, 80, 0));
    }
    world.run(1.5);
    key("W", true);
    // The largest movement in a single step is kept for each avatar, along with the largest gap
    // between them. An average would hide one snap among 90 steps.
    float fastestOwner = 0, fastestCopy = 0, farthest = 0;
    Vec3 ownerBefore = ana().transform().position(), copyBefore = copy->transform().position();
    for (int i = 0; i < 90; ++i) {
        // Only the first 30 steps turn, by 60 units of drag in all; the remaining 60 are a
        // straight walk.
        if (i < 30) look(Vec2(2, 0));
        world.step();
        const Vec3 owner = ana().transform().position(), now = copy->transform().position();
        fastestOwner = std::max(fastestOwner, flat(owner, ownerBefore));
        fastestCopy = std::max(fastestCopy, flat(now, copyBefore));
        farthest = std::max(farthest, flat(owner, now));
        ownerBefore = owner;
        copyBefore = now;
    }
    AnimatorComponent* copyAnim = copy->get<AnimatorComponent>();
    EXPECT_NEAR(copyAnim->getFloat("RotarCaminar"), 1, 0.1f) << "the copy plays the walk";
    key("W", false);
    EXPECT_GT(fastestOwner, 0.01f);
    // The copy eases toward each record as it comes, ten a second: never a snap onto it.
    EXPECT_LT(fastestCopy, 1.5f * fastestOwner) << "a jump of the copy";
    EXPECT_LT(farthest, 0.6f) << "the copy falls behind";
    world.run(2);
    EXPECT_LT(flat(copy->transform().position(), ana().transform().position()), 0.02f);
    // The copy's heading is first brought to the owner's turn, so 359.9 against 0.1 counts as a
    // difference of 0.2 and not of 359.8.
    EXPECT_NEAR(Metodos::FixAngle(yawOf(*copy), yawOf(ana())), yawOf(ana()), 0.5f);
    // She began at a heading of 80, so anything above 85 must come from the mouse. Without this
    // check, two bodies that both ignored the drag would pass the comparison above.
    EXPECT_GT(Metodos::FixAngle(yawOf(ana()), 80), 85) << "the look turned the body";
    EXPECT_LT(copyAnim->getFloat("RotarCaminar"), 0.05f) << "and stands again";

    // Crouching is a call, and the copy's footsteps go quiet with its own crouch.
    step* copySteps = copy->get<step>();
    ASSERT_NE(copySteps, nullptr);
    EXPECT_FLOAT_EQ(copySteps->volumen, 0.45f);
    // A short press toggles the crouch: this one lowers her, and the same press further down makes
    // her stand again.
    key("C", true);
    world.run(0.1);
    key("C", false);
    world.run(0.8);
    EXPECT_TRUE(copyAnim->getBool("agachado"));
    EXPECT_FLOAT_EQ(copySteps->volumen, 0.2f) << "the copy is heard crouched";
    {
        // Both avatars live on device 1, whose own player never crouched. The quieter volume can
        // therefore not have been taken from that device's input.
        DeviceScope scope(*peers[1]->device);
        EXPECT_FALSE(mgs[1]->inputMobile->crouch) << "while the player of this device stands";
    }
    key("C", true);
    world.run(0.1);
    key("C", false);
    world.run(0.8);
    EXPECT_FALSE(copyAnim->getBool("agachado"));
    EXPECT_FLOAT_EQ(copySteps->volumen, 0.45f);
}

TEST_F(GroundRoom, TheCopyTurnsTheShortWayHoldsStillInARootMotionAndLandsByItsFall) {
    Object* copy = anasCopy();
    ASSERT_NE(copy, nullptr);
    auto turnAna = [&](float yaw) {
        DeviceScope scope(*peers[0]->device);
        ana().transform().setEulerAngles(Vec3(0, yaw, 0));
    };
    // The copy has to have settled at 350 first, because the unwrapped count below starts from
    // that number.
    turnAna(350);
    world.run(2);
    ASSERT_NEAR(Metodos::FixAngle(yawOf(*copy), 350), 350, 0.5f);
    turnAna(10);
    // Each new angle is expressed near the previous one, so the count runs on past the wrap: 350,
    // then a raw 5 read as 365, and finally 10 as 370. A turn the long way would fall from 350
    // towards 10 and fail the first check.
    float unwrapped = 350;
    for (int i = 0; i < 120; ++i) {
        world.step();
        const float now = Metodos::FixAngle(yawOf(*copy), unwrapped);
        EXPECT_GE(now, unwrapped - 0.05f) << "turned back the long way";
        unwrapped = now;
    }
    EXPECT_NEAR(unwrapped, 370, 0.5f) << "forward through 360";

    // A frame of 0.2 s or more puts the copy on the received place at once.
    {
        DeviceScope scope(*peers[0]->device);
        ana().transform().setPosition(Vec3(2.0f, 0, 0.5f));
    }
    // This is long enough for the new place to arrive as a record, so that `CorrectPos` holds it
    // when the long frame comes.
    world.run(0.3);
    SmoothSyncMovement* sync = copy->get<SmoothSyncMovement>();
    {
        DeviceScope scope(*peers[1]->device);
        // Only device 1 gets the long frame of 0.25 s. The comparison after it is exact because
        // the position is assigned and not eased.
        peers[1]->device->frameWith(0.25f);
    }
    EXPECT_EQ(copy->transform().position(), sync->CorrectPos);

    // While the copy plays a state that moves it by itself, the stream moves it not, but its
    // gait still follows.
    AnimatorComponent* copyAnim = copy->get<AnimatorComponent>();
    {
        // The state is set on the copy alone. Ana herself does not vault, so her device goes on
        // streaming her walk, and it is the copy that must refuse the movement.
        DeviceScope scope(*peers[1]->device);
        copyAnim->setInteger("accion", 1); // the vault, which moves the body by itself
    }
    world.run(1.0); // past the vault's own travel, still in its state
    ASSERT_FALSE(copy->get<controlador>()->transmitir);
    // Taken after the vault's own travel has ended, so movement beyond 0.05 from here would come
    // from the stream.
    const Vec3 held = copy->transform().position();
    key("W", true);
    world.run(0.8);
    EXPECT_LT(flat(copy->transform().position(), held), 0.05f);
    EXPECT_GT(copyAnim->getFloat("RotarCaminar"), 0.5f);
    key("W", false);
    {
        // Leaving the state must switch following back on; the copy then has to make up the
        // distance Ana walked in the meantime.
        DeviceScope scope(*peers[1]->device);
        copyAnim->setInteger("accion", 0);
    }
    world.run(2);
    EXPECT_TRUE(copy->get<controlador>()->transmitir);
    EXPECT_LT(flat(copy->transform().position(), ana().transform().position()), 0.05f) << "follows again";

    // Landing: a fall shorter than the controller's 0.5 lands soft, a longer one hard.
    struct Case {
        float drop;
        int aterrizar;
    };
    // This scope stays open to the end of the test. That suits the loop below, which calls the
    // copy directly and never steps the world.
    DeviceScope scope(*peers[1]->device);
    DataMultiplayer* dm = copy->get<DataMultiplayer>();
    for (Case c : {Case{0.1f, 2}, Case{1.0f, 1}}) {
        const Vec3 at = copy->transform().position();
        // The fall is the height lost between the two calls, so the copy has to be lowered after
        // the first and before the second. A drop of 0.1 is under 0.5 and gives 2; a drop of 1.0
        // gives 1.
        dm->GroundRpc(false);
        copy->transform().setPosition(at - Vec3(0, c.drop, 0));
        dm->GroundRpc(true);
        EXPECT_EQ(copyAnim->getInteger("aterrizar"), c.aterrizar) << "fell " << c.drop;
        EXPECT_TRUE(copyAnim->getBool("onGround"));
        // Back to the starting height, so that the second case measures its own drop alone.
        copy->transform().setPosition(at);
    }
}

TEST_F(GroundRoom, AStreamRecordThatIsNotFiniteIsDroppedAndALeaverBreaksNoStep) {
    Object* copy = anasCopy();
    ASSERT_NE(copy, nullptr);
    const Vec3 at = copy->transform().position();
    {
        DeviceScope scope(*peers[1]->device);
        SmoothSyncMovement* sync = copy->get<SmoothSyncMovement>();
        ASSERT_NE(sync, nullptr);
        // NaN fails every comparison while the infinities pass some of them, so a range check
        // alone could treat them differently; all three are tried.
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            // The record goes straight into the reader, past the network. The last two arguments
            // are the place and the heading, and both carry the bad value while the rest are
            // ordinary numbers.
            sync->readState({rpc::toArg(1.0f), rpc::toArg(0.0f), rpc::toArg(1.0f), rpc::toArg(0.0f),
                             rpc::toArg(Vec3(bad, 0, 0)), rpc::toArg(bad)},
                            {});
            // Only this device is stepped, before Ana's device runs again and could send a good
            // record that covers up the effect.
            peers[1]->device->frameWith(1.0f / 60);
            EXPECT_TRUE(std::isfinite(yawOf(*copy))) << bad;
            EXPECT_LT(flat(copy->transform().position(), at), 0.05f) << bad;
        }
    }
    {
        // From here on `copy` must not be used, since her avatar goes away on device 1; the checks
        // below look it up anew.
        DeviceScope scope(*peers[0]->device);
        peers[0]->client->leaveRoom();
    }
    world.run(2);
    EXPECT_EQ(mgs[1]->CantidadDeJugadores(), 1) << "the leaver is gone from the list";
    EXPECT_EQ(anasCopy(), nullptr);
    // Further steps are run with the avatar gone, so that code walking the player list meets the
    // shorter list.
    world.run(1);
    DeviceScope scope(*peers[1]->device);
    EXPECT_TRUE(std::isfinite(mgs[1]->jugador->transform().position().x));
}

TEST_F(GroundRoom, AStreamOfLocalPositionsSendsWhatTheManagerHoldsForIt) {
    Object* copy = anasCopy();
    ASSERT_NE(copy, nullptr);
    // The flag has to agree at both ends: Ana's component chooses what is sent, and the copy's
    // chooses the space in which it is applied.
    for (size_t i : {0u, 1u}) {
        DeviceScope scope(*peers[i]->device);
        Object& avatar = i == 0 ? ana() : *copy;
        avatar.get<SmoothSyncMovement>()->localPos = true;
    }
    const Vec3 there(1.5f, 0, 2.5f);
    // Ana is not moved there, so the copy can only arrive at this point if the manager's value was
    // sent in place of her own position.
    mgs[0]->localPosForClone = there;
    world.run(2);
    EXPECT_LT(flat(copy->transform().localPosition(), there), 0.05f) << "the manager's place, not Ana's own";
}

// Layer 1 carries the arms. The next state counts too, so a state is seen from the start of the
// blend into it and not only once the blend is over.
bool onArms(AnimatorComponent& a, std::string_view state) {
    return a.currentState(1).is(state) || a.nextState(1).is(state);
}

TEST_F(GroundRoom, EachWeaponShowsOnTheArmsOfThePlayerAndOfItsCopy) {
    Object* copy = anasCopy();
    ASSERT_NE(copy, nullptr);
    Device& anas = *peers[0]->device;
    auto asAna = [&](const std::function<void()>& act) {
        DeviceScope scope(anas);
        act();
    };
    // The items are picked up directly by scene path, without walking to them. The guns come with
    // ammunition because the loop below fires and reloads both.
    asAna([&] {
        for (const char* path :
             {"/Items/Pistol", "/Items/Rounds1", "/Items/Shotgun", "/Items/Shells1", "/Items/Bottle1"})
            anas.scene().find(path)->get<ItemPickup>()->Interactuar();
    });
    world.run(1.5);
    AnimatorComponent& own = *ana().get<AnimatorComponent>();
    AnimatorComponent& seen = *copy->get<AnimatorComponent>();
    DataMultiplayer& copyLink = *copy->get<DataMultiplayer>();
    inputMobile& buttons = *mgs[0]->inputMobile;
    // Selects the item from Ana's own inventory, then waits 1.5 s so that the checks after it see
    // the settled hold and not the drawing of the weapon.
    auto take = [&](int item) {
        asAna([&] {
            ItemControl* stack = mgs[0]->iv->GetItemControl(item);
            ASSERT_NE(stack, nullptr) << item;
            mgs[0]->iv->SelectItem(*stack, false);
        });
        world.run(1.5);
    };
    // Both see it: the player's own body and the copy reach the state within the time.
    auto bothReach = [&](const std::function<void()>& act, const std::string& state) {
        // Each side is remembered once seen. The copy runs behind its owner, so a short state such
        // as firing may be over on the player before the copy enters it, and the two need never
        // show it together.
        bool mine = false, theirs = false;
        asAna(act);
        world.runUntil(
            [&] {
                mine = mine || onArms(own, state);
                theirs = theirs || onArms(seen, state);
                return mine && theirs;
            },
            2);
        // The result of `runUntil` is left aside because these two lines tell which side failed to
        // reach the state.
        EXPECT_TRUE(mine) << state << " on the player";
        EXPECT_TRUE(theirs) << state << " on the copy";
    };

    // The inventory and the network number the guns differently: the pistol is 1 in both, while
    // the shotgun is item 8 but weapon 0 on the copies.
    struct Gun {
        int item;
        int id; // as the copies are told
        std::string arms;
    };
    for (const Gun& gun : {Gun{1, 1, "Pistol"}, Gun{8, 0, "Shotgun"}}) {
        SCOPED_TRACE(gun.arms);
        take(gun.item);
        EXPECT_TRUE(own.currentState(1).is(gun.arms + "Hold"));
        EXPECT_TRUE(seen.currentState(1).is(gun.arms + "Hold"));
        EXPECT_FLOAT_EQ(own.runtime()->layerWeight(1), 1);
        EXPECT_FLOAT_EQ(seen.runtime()->layerWeight(1), 1);
        EXPECT_TRUE(copyLink.GetWeaponInHand(gun.id)->weapon->activeSelf()) << "the copy holds its model";
        // The other gun of the pair: for the pistol (1) it looks at 0, for the shotgun (0) at 1.
        // On the second pass this also shows that the pistol was put away.
        EXPECT_FALSE(copyLink.GetWeaponInHand(gun.id == 1 ? 0 : 1)->weapon->activeSelf()) << "and no other";

        asAna([&] { buttons.Apuntar(); });
        world.run(0.5);
        EXPECT_TRUE(own.currentState(1).is(gun.arms + "Aim"));
        // The button is pressed inside the helper, so the watching starts with the very next step
        // and a brief firing state is not missed.
        bothReach([&] { buttons.Disparar(); }, gun.arms + "Fire");
        world.run(1.5);
        bothReach([&] { buttons.Recargar(); }, gun.arms + "Reload");
        world.run(3);
        // Aiming was switched on before the shot, so ending in the hold shows that the reload
        // cancelled it.
        EXPECT_TRUE(own.currentState(1).is(gun.arms + "Hold")) << "back from the reload, not aiming";
    }

    // The bottle is taken straight from the shotgun, so the copy has to hide one model as part of
    // changing to the next.
    take(5);
    EXPECT_TRUE(seen.currentState(1).is("ThrowHold"));
    EXPECT_FALSE(copyLink.GetWeaponInHand(0)->weapon->activeSelf()) << "the shotgun went away";
    bothReach([&] { buttons.Disparar(); }, "Throw");

    world.run(1.5);
    asAna([&] { mgs[0]->iv->DeselectedAll(); });
    world.run(1.5);
    for (AnimatorComponent* a : {&own, &seen}) {
        EXPECT_TRUE(a->currentState(1).is("noWeapon"));
        // With the layer's weight at 0 the arms layer adds nothing to the pose; the state name
        // alone would not prove that.
        EXPECT_FLOAT_EQ(a->runtime()->layerWeight(1), 0) << "the body's own arms again";
    }
    for (int id : {0, 1, 3})
        EXPECT_FALSE(copyLink.GetWeaponInHand(id)->weapon->activeSelf()) << id;
}

} // namespace
} // namespace qf
