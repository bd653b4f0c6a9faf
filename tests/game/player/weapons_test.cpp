// Weapons on a real device: the two guns aimed, fired by physics ray and reloaded, the throwable's
// bottles breaking on what they hit, and an equip cut short when the player becomes busy.

#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/throwable.hpp"
#include "game/player/weapon_firearm.hpp"
#include "game/player/weapon_world.hpp"
#include "game/player/weapons.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::kBottle, test::kKey, test::kPistol, test::kPistolAmmo, test::kShells, test::kShotgun;

// Members are built in this order and destroyed in reverse: the content outlives the device, the
// scope is in force before the scene is built, and the armoury comes last because it needs both
// scene and manager.
struct Weapons : ::testing::Test {
    test::WeaponContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    test::Armoury arms{d.scene(), mg, [this] { d.frames(1); }};
    int noises = 0;

    // The noise counter is subscribed before anything can fire. The two frames after arm let the
    // new weapon manager start before a test selects an item.
    void SetUp() override {
        ManageEvent::eventos()->soundPos.subscribe(this, [this](Transform&) { ++noises; });
        arms.arm(mg);
        d.frames(2);
    }
    controlador& player() { return *mg.jugador->get<controlador>(); }
    WeaponManage& manager() { return *mg.jugador->get<WeaponManage>(); }
    // T has to be the class behind the id, since the result of the cast is used unchecked. The
    // weapon need not be the one in hand.
    template <typename T>
    T& weapon(int id) {
        return *dynamic_cast<T*>(manager().GetWeapon(id));
    }
    // The item must have been given first, because its icon is dereferenced.
    void select(int id) { arms.iv->SelectItem(*arms.iv->GetItemControl(id), false); }
    void fire() { ManageEvent::eventos()->Disparar.raise(); }
    // For a gun this is the number of rounds loaded, for other items the units owned:
    // give(kPistol, 3) means a pistol with three rounds.
    int count(int id) { return arms.db->GetObjFromList(id)->amount; }
};

TEST_F(Weapons, ThePistolHitsByRayLeavesAMarkCountsRoundsAndKeepsItsRate) {
    arms.give(kPistol, 3);
    select(kPistol);
    Pistol& pistol = weapon<Pistol>(kPistol);
    EXPECT_TRUE(pistol.object().activeSelf());
    EXPECT_TRUE(arms.icon(kPistol)->lockByWeapon) << "the inventory is held while the gun comes out";
    d.run(0.6f);
    ASSERT_TRUE(player().isWeapon);
    EXPECT_FALSE(arms.icon(kPistol)->lockByWeapon);
    EXPECT_EQ(pistol.transform().parent(), &mg.MainCamara->transform()) << "created in the camera's socket";

    // Aimed: no spread, the mark sits where the camera's axis meets the wall.
    ManageEvent::eventos()->Apuntar.raise();
    ASSERT_TRUE(pistol.apuntando);
    fire();
    EXPECT_EQ(count(kPistol), 2);
    EXPECT_EQ(noises, 1);
    std::vector<Object*> marks = arms.marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0]->transform().position().x, 0, 1e-4f);
    EXPECT_NEAR(marks[0]->transform().position().y, 1.6f, 1e-4f);
    // The mark sits 0.001 in front of the wall's face, at z = 4.999.
    EXPECT_NEAR(marks[0]->transform().position().z, test::kWallZ - 0.001f, 1e-4f);

    // 0.5 s later is too soon; 0.6 s is not.
    d.run(0.5f);
    fire();
    EXPECT_EQ(count(kPistol), 2);
    d.run(0.1f);
    // The same event switches aiming on and off, so this second raise lowers the gun.
    ManageEvent::eventos()->Apuntar.raise();
    ASSERT_FALSE(pistol.apuntando);
    fire();
    EXPECT_EQ(count(kPistol), 1);
    marks = arms.marks();
    ASSERT_EQ(marks.size(), 2u);
    // The first mark is only 0.6 s old and still there, so the new one is second. Its offset is
    // measured from the wall point on the camera's axis and may reach 0.2 each way, the range set
    // in the pistol's template.
    Vec3 off = marks[1]->transform().position() - Vec3(0, 1.6f, test::kWallZ);
    EXPECT_LE(std::abs(off.x), 0.2f + 1e-4f);
    EXPECT_LE(std::abs(off.y), 0.2f + 1e-4f);
    EXPECT_GT(std::abs(off.x) + std::abs(off.y), 0) << "an unaimed shot starts off the axis";

    // Marks go after 1.6 s.
    d.run(1.7f);
    EXPECT_EQ(arms.marks().size(), 0u);
}

TEST_F(Weapons, AShotOnAnEnemyColliderDealsTheDamagePlusTheCollidersExtra) {
    arms.give(kPistol, 2);
    select(kPistol);
    d.run(0.6f);
    ManageEvent::eventos()->Apuntar.raise();
    // A yaw of -90 degrees turns the view from +z to -x, where the enemy stands 5 units away at
    // eye height.
    mg.MainCamara->transform().setRotation(fromEuler(Vec3(0, -90, 0))); // at the enemy, on the left
    fire();
    EXPECT_EQ(arms.enemy->Health, 89) << "10 + 1, added";
    arms.enemy->isHealing = true;
    d.run(0.7f);
    fire();
    EXPECT_EQ(arms.enemy->Health, 89) << "hits do nothing while the enemy is down";
    // Both rounds are gone, which proves that the second shot really went off and that its rate
    // did not hold it back; the health stayed at 89 because of isHealing alone.
    EXPECT_EQ(count(kPistol), 0);
}

TEST_F(Weapons, ReloadsFillTheMagazineFromTheSpareRounds) {
    arms.give(kPistol, 4);
    arms.give(kPistolAmmo, 20);
    select(kPistol);
    Pistol& pistol = weapon<Pistol>(kPistol);
    d.run(0.6f);
    // The magazine holds 15 and has 4, so 11 rounds move over and 20 - 11 = 9 stay spare.
    ManageEvent::eventos()->Recargar.raise();
    EXPECT_EQ(count(kPistol), 15) << "all at once, at the start";
    EXPECT_EQ(count(kPistolAmmo), 9);
    EXPECT_TRUE(pistol.recargando);
    ManageEvent::eventos()->Apuntar.raise();
    EXPECT_FALSE(pistol.apuntando) << "no aiming while reloading";
    fire();
    EXPECT_EQ(count(kPistol), 15) << "no firing while reloading";
    // The rounds have moved already, but the gun stays busy for its reloadTime of 1 s; 1.05 s is
    // just past it.
    d.run(1.05f);
    EXPECT_FALSE(pistol.recargando);

    // Empty with spare rounds: the trigger reloads. Empty without: nothing but the click.
    struct Case {
        int spare, magazineAfter, spareAfter;
        bool reloading;
    };
    // The cases run in order on the same gun. With 9 spare rounds the trigger loads all 9 and
    // leaves none; with 0 it starts no reload and both counts stay at 0.
    for (Case c : {Case{9, 9, 0, true}, Case{0, 0, 0, false}}) {
        int given = 0;
        // Asking for 99 units is more than a magazine can hold, so it is emptied whatever the case
        // before left in it.
        arms.iv->UsedItem(kPistol, 99, given);
        // The ammunition stack may have gone when its last round was loaded. The count is then 0
        // already, which is what the second case needs.
        if (ItemControl* ammo = arms.icon(kPistolAmmo)) ammo->item->amount = c.spare;
        d.run(1.1f);
        fire();
        EXPECT_EQ(pistol.recargando, c.reloading) << "spare " << c.spare;
        EXPECT_EQ(count(kPistol), c.magazineAfter);
        EXPECT_EQ(count(kPistolAmmo), c.spareAfter);
        // Longer than the reload of 1 s, so the next case does not begin with the gun still busy.
        d.run(1.1f);
    }
}

TEST_F(Weapons, TheShotgunLoadsOneShellPerWaitAndReplacesThePistolInTurn) {
    arms.give(kPistol, 5);
    arms.give(kShotgun, 3);
    arms.give(kShells, 2);
    select(kPistol);
    d.run(0.6f);
    Pistol& pistol = weapon<Pistol>(kPistol);
    Shotgun& shotgun = weapon<Shotgun>(kShotgun);
    EXPECT_EQ(shotgun.maxAmmoInCharger, 6);
    EXPECT_EQ(pistol.maxAmmoInCharger, 15);

    select(kShotgun);
    EXPECT_TRUE(pistol.block) << "the pistol goes away first";
    d.frames(3);
    EXPECT_TRUE(shotgun.object().activeSelf());
    // The shotgun's root object is already active while its first child, the model, stays hidden
    // until the pistol has been put away.
    EXPECT_FALSE(shotgun.transform().child(0).object().activeSelf()) << "waits for the pistol";
    d.run(0.6f);
    EXPECT_FALSE(pistol.object().activeSelf());
    EXPECT_TRUE(shotgun.transform().child(0).object().activeSelf());
    d.run(0.6f);
    EXPECT_TRUE(player().isWeapon);
    EXPECT_EQ(manager().actualSelect.get(), &shotgun);

    // Unlike the pistol, nothing is loaded at the start. At 0.5 s a shell the count goes 3, 4
    // after 0.55 s and 5 after 1.05 s; then the two spare shells are used up, one short of the
    // full 6.
    ManageEvent::eventos()->Recargar.raise();
    EXPECT_EQ(count(kShotgun), 3);
    d.run(0.55f);
    EXPECT_EQ(count(kShotgun), 4);
    d.run(0.5f);
    EXPECT_EQ(count(kShotgun), 5);
    EXPECT_EQ(count(kShells), 0);
    d.run(0.6f);
    EXPECT_FALSE(shotgun.recargando);
    EXPECT_EQ(count(kShotgun), 5);
}

TEST_F(Weapons, AnEquipCutShortByBusyReleasesInventoryAndCameraAndHidesTheWeapon) {
    arms.give(kPistol, 5);
    arms.give(kShotgun, 3);
    arms.give(kKey, 1);
    select(kPistol);
    d.run(0.6f);
    select(kShotgun);
    // Two frames are far less than the pistol needs to go away, so the interruption falls in the
    // middle of the change, with both weapons involved.
    d.frames(2);
    player().haciendo = true; // an interaction takes the player while the pistol goes away
    d.run(1);
    Shotgun& shotgun = weapon<Shotgun>(kShotgun);
    cam& look = *mg.MainCamara->get<cam>();
    EXPECT_FALSE(shotgun.object().activeSelf());
    EXPECT_FALSE(weapon<Pistol>(kPistol).object().activeSelf());
    EXPECT_EQ(manager().actualSelect.get(), nullptr);
    EXPECT_FALSE(look.acoplarAngulo);
    for (int id : {kPistol, kShotgun, kKey})
        EXPECT_FALSE(arms.icon(id)->locked()) << "item " << id;

    // Free again, the same stack equips as usual; a key puts it away.
    player().haciendo = false;
    // No frame passes between the two picks, and the later one decides which weapon comes out.
    select(kPistol);
    select(kShotgun);
    d.run(1.2f);
    EXPECT_TRUE(shotgun.object().activeSelf());
    EXPECT_TRUE(player().isWeapon);
    select(kKey);
    d.run(0.7f);
    EXPECT_FALSE(shotgun.object().activeSelf());
    EXPECT_FALSE(player().isWeapon);
}

TEST_F(Weapons, HoldingLookBackTurnsTheHeldWeaponOnlyWithAWeapon) {
    arms.give(kPistol, 2);
    select(kPistol);
    d.run(0.6f);
    Pistol& pistol = weapon<Pistol>(kPistol);
    Quat rest = pistol.transform().localRotation();
    Input::of(d.device()).feedKey("l", true);
    d.run(1);
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // above 0.999 means the two differ by less than about 5 degrees.
    EXPECT_GT(std::abs(glm::dot(pistol.transform().localRotation(), fromEuler(Vec3(-50, 60, 0)))), 0.999f);
    Input::of(d.device()).feedKey("l", false);
    d.run(2);
    EXPECT_GT(std::abs(glm::dot(rest, pistol.transform().localRotation())), 0.999f) << "and back at rest";
}

TEST_F(Weapons, BottlesFlyBreakOnWhatTheyHitAndKeepTheirRate) {
    arms.give(kBottle, 2);
    select(kBottle);
    Throw& bottle = weapon<Throw>(kBottle);
    EXPECT_TRUE(arms.icon(kBottle)->lockByMision) << "the throwable holds the mission lock";
    d.run(0.6f);
    EXPECT_FALSE(arms.icon(kBottle)->lockByMision);

    fire();
    // The bottle leaves the hand some time after the trigger, and the unit is counted off by the
    // end of this quarter second.
    d.run(0.25f);
    EXPECT_EQ(count(kBottle), 1);
    std::vector<HitThrow*> flying = arms.thrown();
    ASSERT_EQ(flying.size(), 1u);
    Vec3 released = flying[0]->transform().position();
    EXPECT_GT(flying[0]->direccion.z, 0.99f);
    d.run(0.1f);
    // The bottle may have broken by now. The wall's distance then stands in for its position, so
    // the check holds in both cases.
    EXPECT_GT(arms.thrown().empty() ? test::kWallZ : arms.thrown()[0]->transform().position().z, released.z);
    d.run(1.5f);
    EXPECT_TRUE(arms.thrown().empty()) << "broken on the wall or floor";
    EXPECT_EQ(noises, 1) << "one break, one noise";

    // With a rate of 1 s the next throw may start 2 s after the release.
    d.run(0.2f);
    // About 2.05 s after the first trigger, which is still under 2 s from the release, so this
    // throw is refused. The one at about 2.85 s is accepted.
    fire();
    d.run(0.3f);
    EXPECT_EQ(count(kBottle), 1);
    d.run(0.5f);
    fire();
    d.run(0.3f);
    EXPECT_EQ(count(kBottle), 0);
    // The last bottle took its stack away, and with it the throwable.
    d.run(0.7f);
    EXPECT_EQ(arms.icon(kBottle), nullptr);
    EXPECT_FALSE(bottle.object().activeSelf());
    EXPECT_FALSE(player().isWeapon);
}

TEST_F(Weapons, DraggingTheGunsIconByPointerMovesItTapsEquipAndADropOutsidePutsItAway) {
    d->app().setScreenSize(800, 600);
    // The cells are laid out before the pistol is given, so its icon goes into a cell that already
    // has its place and size on the screen.
    arms.layOutOnScreen(mg);
    arms.give(kPistol, 4);
    d.frames(1);
    Input& in = Input::of(d.device());
    // Each step gets a frame of its own so that the interface sees a moving finger. From x = 90 to
    // 290 the moves fall at 140, 190, 240 and 290.
    auto drag = [&](Vec2 from, Vec2 to) {
        in.feedTouch(0, TouchPhase::Began, from);
        d.frames(1);
        for (int i = 1; i <= 4; ++i) {
            in.feedTouch(0, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / 4));
            d.frames(1);
        }
        in.feedTouch(0, TouchPhase::Ended, to);
        d.frames(1);
    };
    ItemControl* icon = arms.icon(kPistol);
    ASSERT_EQ(icon->idCell, 0);

    // From the centre of cell 0 to the centre of cell 2.
    drag({90, 90}, {290, 90});
    EXPECT_EQ(icon->idCell, 2) << "onto the third cell";
    EXPECT_EQ(icon->transform().parent(), &arms.iv->cells[2].cell->transform());
    EXPECT_FALSE(arms.iv->cells[0].isAvailable == false) << "the first cell is free again";
    EXPECT_EQ(arms.iv->selected(), nullptr) << "a drag is not a tap";

    // Pressed and released on one spot with no move between, which counts as a tap and selects the
    // stack.
    in.feedTouch(1, TouchPhase::Began, {290, 90});
    d.frames(1);
    in.feedTouch(1, TouchPhase::Ended, {290, 90});
    d.frames(1);
    EXPECT_EQ(arms.iv->selected(), icon);
    d.run(0.6f);
    ASSERT_TRUE(player().isWeapon) << "a tap on the gun's stack equips it";

    // The cells end at x = 630 and y = 130, so (400, 400) lies on none of them and the gun is
    // dropped into the world.
    drag({290, 90}, {400, 400});
    EXPECT_EQ(arms.icon(kPistol), nullptr);
    EXPECT_TRUE(arms.given.back()->object().activeSelf()) << "back in the world";
    EXPECT_EQ(arms.given.back()->amount, 4) << "with its rounds";
    d.run(0.7f);
    EXPECT_FALSE(player().isWeapon);
    EXPECT_FALSE(weapon<Pistol>(kPistol).object().activeSelf());
}

} // namespace
} // namespace qf
