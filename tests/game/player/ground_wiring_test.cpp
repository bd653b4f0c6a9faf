// The shipped proving ground as a new player meets it: the avatar carries every part the player is
// made of, wired to real objects, and every HUD button has an icon and answers a desktop key, the
// weapon buttons once a gun or a bottle is in hand.

#include "engine/animation/animator_components.hpp"
#include "engine/engine_types.hpp"
#include "engine/input/desktop_fingers.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/templates.hpp"
#include "game/game_types.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/hand_ik.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/proving_ground.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/player/weapons.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace qf {
namespace {

bool below(const Transform& t, std::string_view ancestor) {
    for (const Transform* p = t.parent(); p; p = p->parent())
        if (p->object().name() == ancestor) return true;
    return false;
}

constexpr Vec3 kNorth(0, 0, 0.8f);

class GroundWiring : public ::testing::Test {
protected:
    test::ProvingGround ground;
    std::unique_ptr<test::TestDevice> dev;
    std::unique_ptr<DeviceScope> scope;
    ManageGame* mg = nullptr;
    Object* avatar = nullptr;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ground.open(error)) << error;
        dev = std::make_unique<test::TestDevice>(5, ground.catalog.get());
        ASSERT_TRUE(ground.build(dev->device(), error)) << error;
        scope = std::make_unique<DeviceScope>(dev->device());
        dev->run(1);
        mg = ManageGame::mg();
        ASSERT_NE(mg, nullptr);
        avatar = mg->jugador.get();
        ASSERT_NE(avatar, nullptr);
    }

    Input& input() { return Input::of(dev->device()); }
    inputMobile& hud() { return *mg->inputMobile; }
    Inventario& inventory() { return *mg->iv; }

    /// Stands the avatar at `from` with the view on `target`. The eye sits ahead of the body's
    /// axis, so the aim is taken again once the view has turned.
    void lookAt(Vec3 from, Vec3 target) {
        avatar->transform().setPosition(from);
        for (int i = 0; i < 2; ++i) {
            const Vec3 d = target - mg->MainCamara->transform().position();
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            const float pitch = glm::degrees(std::atan2(-d.y, glm::length(Vec2(d.x, d.z))));
            avatar->transform().setEulerAngles(Vec3(0, yaw, 0));
            mg->MainCamara->get<cam>()->angle = Vec3(pitch, yaw, 0);
            dev->run(0.3f);
        }
    }
    void press(const char* key, float hold = 0.1f) {
        input().feedKey(key, true);
        dev->run(hold);
        input().feedKey(key, false);
        dev->run(0.1f);
    }
    void click(MouseButton b) {
        input().feedMouseButton(b, true);
        dev->run(0.1f);
        input().feedMouseButton(b, false);
        dev->run(0.1f);
    }
    /// Looks at a world item from `away` of it and takes it with the interact key. The table's
    /// things are reached from the corridor west of it, the floor's from the room's side.
    void pickUp(const char* path, Vec3 away = Vec3(-0.8f, 0, 0)) {
        Object* item = dev->scene().find(path);
        ASSERT_NE(item, nullptr) << path;
        const Vec3 at = item->transform().position();
        Vec3 from = at + away;
        from.y = 0;
        lookAt(from, at);
        EXPECT_TRUE(avatar->get<controlador>()->interactuar) << path << " is not offered";
        press("E");
        dev->run(0.3f);
        EXPECT_FALSE(item->activeSelf()) << path << " was not taken";
    }
    int units(int id) {
        ItemControl* icon = inventory().GetItemControl(id);
        return icon ? icon->item->amount : 0;
    }
    /// Selects a stack, which takes its weapon out once any other is put away.
    void takeOut(int id) {
        ItemControl* icon = inventory().GetItemControl(id);
        ASSERT_NE(icon, nullptr) << id;
        inventory().SelectItem(*icon, false);
        dev->run(2.0f);
    }
};

TEST_F(GroundWiring, TheAvatarCarriesEveryPartWiredToRealObjects) {
    for (const char* part :
         {"CharacterMovement", "Animator", "FullBodyIk", "InteractionSystem", "handleIk", "myObject",
          "NetworkView", "DataMultiplayer", "SetPos", "motor", "controlador", "WeaponManage", "step"})
        EXPECT_NE(avatar->getByTypeName(part), nullptr) << "the avatar has no " << part;

    controlador& c = *avatar->get<controlador>();
    EXPECT_TRUE(c.isInit) << "play starts on the proving ground by itself";
    EXPECT_TRUE(c.posFoot);
    ASSERT_EQ(c.posCamara.size(), 3u);
    for (const Ref<Object>& mount : c.posCamara)
        EXPECT_TRUE(mount);
    ASSERT_TRUE(c.canvasName);
    ASSERT_GT(c.canvasName->transform().children().size(), 0u);
    EXPECT_NE(c.canvasName->transform().child(0).object().get<Text>(), nullptr) << "the name label's text";
    // The body model's own nodes: the mesh under the full body, shown to the others and never to
    // the player's own eyes, which sit inside its head.
    const MeshBody* full = nullptr;
    for (const MeshBody& m : c.mallas)
        if (m.id == 2) full = &m;
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(full->cuerpo);
    EXPECT_NE(full->cuerpo->getInChildren<SkinnedMeshRenderer>(true), nullptr);
    EXPECT_FALSE(full->cuerpo->activeInHierarchy());

    FullBodyIk& ik = *avatar->get<FullBodyIk>();
    EXPECT_EQ(ik.animator.get(), avatar->get<AnimatorComponent>());
    EXPECT_EQ(avatar->get<InteractionSystem>()->ik.get(), &ik);
    EXPECT_EQ(avatar->get<handleIk>()->ik.get(), &ik);
    EXPECT_EQ(avatar->get<handleIk>()->lookIk.get(), &ik);

    // Carried objects: each shows alone, with both hands on it.
    myObject& hands = *avatar->get<myObject>();
    ASSERT_EQ(hands.objetos.size(), 2u);
    for (const ObjInPlayerHand& e : hands.objetos) {
        ASSERT_TRUE(e.obj && e.HandL && e.HandR) << e.name;
        Object* shown = hands.ObjInHand(true, e.idDataIv);
        EXPECT_EQ(shown, e.obj.get());
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_EQ(ik.leftHand.target.get(), e.HandL.get());
        EXPECT_EQ(ik.weight, 1);
        EXPECT_TRUE(mg->dataBaseIv->GetObjFromList(e.idDataIv)) << e.name;
    }
    hands.ResetAll();
    EXPECT_FALSE(hands.IsCarryObject());

    // What the others see in this player's hand rides on the hand's joint.
    DataMultiplayer& net = *avatar->get<DataMultiplayer>();
    for (int id : {0, 1, 3}) {
        WeaponInHands* held = net.GetWeaponInHand(id);
        ASSERT_NE(held, nullptr) << id;
        ASSERT_TRUE(held->weapon) << id;
        EXPECT_TRUE(below(held->weapon->transform(), "handR")) << id;
        if (id != 3) EXPECT_TRUE(held->flash) << id;
    }

    // Every weapon the inventory can take out, made at the eye.
    WeaponManage& arms = *avatar->get<WeaponManage>();
    cam& look = *mg->MainCamara->get<cam>();
    ASSERT_TRUE(look.weaponSocket);
    EXPECT_EQ(arms.listWeapon.size(), 4u);
    for (const Ref<Weapon>& w : arms.listWeapon) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->transform().parent(), &look.weaponSocket->transform());
        Item* record = mg->dataBaseIv->GetObjFromList(w->WeaponIdDataBase);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->isWeapon);
    }

    // Every world item is in the registry and in the database.
    ASSERT_TRUE(mg->mobj);
    int items = 0;
    for (const TypeObjectPool& pool : mg->mobj->objetos)
        for (const Ref<PickupObj>& p : pool.objetos) {
            ASSERT_TRUE(p) << pool.name;
            EXPECT_EQ(p->idPool, pool.idPool);
            EXPECT_EQ(mg->mobj->GetObject(p->idPool, p->idView), p.get()) << pool.name << " " << p->idView;
            if (pool.idDataObj < 0) continue; // the registry holds shared objects that are no items too
            EXPECT_NE(mg->dataBaseIv->GetObjFromList(p->idDataIv), nullptr);
            ++items;
        }
    EXPECT_GE(items, 12);
}

TEST_F(GroundWiring, EveryHudButtonHasAnIconOfItsOwn) {
    std::set<std::string> icons;
    int buttons = 0;
    for (const PackBoton& pack : hud().packBot)
        for (const Boton& b : pack.botones) {
            ASSERT_TRUE(b.button) << b.idName;
            EXPECT_EQ(b.button->name(), b.idName) << "a key finds a control by its name";
            Image* image = b.button->get<Image>();
            ASSERT_NE(image, nullptr) << b.idName;
            EXPECT_TRUE(image->sprite) << b.idName << " has no icon";
            EXPECT_TRUE(std::filesystem::exists(image->sprite.resolved)) << image->sprite.resolved;
            icons.insert(image->sprite.resolved);
            ++buttons;
        }
    EXPECT_EQ(buttons, 9);
    EXPECT_EQ(icons.size(), 9u) << "no two buttons share an icon";
    for (const Item& item : mg->dataBaseIv->listaObjetos)
        EXPECT_TRUE(item.img) << item.name << " has no inventory picture";
}

// Space and R are read by the game itself; every other button is pressed through the key map.
TEST_F(GroundWiring, DesktopKeysPressEveryMovementButton) {
    inputMobile& in = hud();
    input().feedKey("R", true);
    dev->run(0.1f);
    EXPECT_TRUE(in.run);
    input().feedKey("R", false);
    dev->run(0.1f);
    EXPECT_FALSE(in.run);

    input().feedKey("Space", true);
    dev->frames(2);
    EXPECT_TRUE(in.jump);
    input().feedKey("Space", false);
    dev->run(1.0f);

    press("C");
    dev->run(0.5f);
    EXPECT_TRUE(in.crouch);
    press("C");
    dev->run(0.5f);
    EXPECT_FALSE(in.crouch);

    input().feedKey("Q", true);
    dev->run(0.2f);
    EXPECT_TRUE(in.lookback);
    input().feedKey("Q", false);
    dev->run(0.2f);
    EXPECT_FALSE(in.lookback);

    // The interact button shows only while something is in reach, and E presses it.
    Object* pickupButton = in.GetPackBot(1)->Press("pickup")->button.get();
    lookAt(Vec3(1.5f, 0, 1.0f), Vec3(1.85f, 2.5f, 3.6f));
    EXPECT_FALSE(pickupButton->activeSelf());
    pickUp("/Items/Bottle1", kNorth);
    EXPECT_EQ(units(5), 1);
    ASSERT_TRUE(mg->papel);
    ASSERT_EQ(mg->papel->transform().children().size(), 1u) << "a pick-up says what was taken";
    Text* said = mg->papel->transform().child(0).object().getInChildren<Text>();
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->text, mg->dataBaseIv->GetObjFromList(5)->descripcion[0]);
    pickUp("/Items/Bottle2", kNorth);
    EXPECT_EQ(units(5), 2) << "a second bottle stacks on the first";
}

TEST_F(GroundWiring, DesktopKeysFireAimAndReloadAGunAndThrowABottle) {
    pickUp("/Items/Pistol");
    pickUp("/Items/Rounds1");
    ASSERT_EQ(units(1), 15);
    ASSERT_GT(units(7), 0);
    takeOut(1);
    Weapon* pistol = avatar->get<WeaponManage>()->actualSelect.get();
    ASSERT_NE(pistol, nullptr);
    for (const char* name : {"fire", "aim", "reload"})
        EXPECT_TRUE(hud().GetPackBot(2)->Press(name)->button->activeSelf()) << name;

    lookAt(Vec3(1.85f, 0, 1.5f), Vec3(1.85f, 1.4f, 3.6f));
    // Freed to pick a stack, the pointer comes back with a click into the view, which fires nothing.
    press("Escape");
    ASSERT_FALSE(input().cursorLocked());
    input().feedMouseMotion(Vec2(800, 520), Vec2(0)); // clear of the HUD
    click(MouseButton::Left);
    EXPECT_TRUE(input().cursorLocked());
    EXPECT_EQ(units(1), 15);
    click(MouseButton::Right);
    EXPECT_TRUE(pistol->apuntando);
    click(MouseButton::Left);
    EXPECT_EQ(units(1), 14);
    dev->run(0.7f);
    click(MouseButton::Left);
    EXPECT_EQ(units(1), 13);
    const int spare = units(7);
    press("F");
    dev->run(2);
    EXPECT_EQ(units(1), 15);
    EXPECT_EQ(units(7), spare - 2);

    pickUp("/Items/Bottle1", kNorth);
    takeOut(5);
    EXPECT_FALSE(hud().GetPackBot(2)->Press("fire")->button->activeSelf())
        << "the gun's buttons went with it";
    EXPECT_TRUE(hud().GetPackBot(3)->Press("throw")->button->activeSelf());
    click(MouseButton::Left);
    dev->run(0.5f);
    EXPECT_EQ(units(5), 0);
}

} // namespace
} // namespace qf
