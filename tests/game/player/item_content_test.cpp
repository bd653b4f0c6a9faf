// The item content as shipped: the database, the world items, the held weapons and the HUD load
// against their schemas and agree with each other on item ids.

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/text.hpp"
#include "game/core/camera_shake.hpp"
#include "game/game_types.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/throwable.hpp"
#include "game/player/weapon_firearm.hpp"
#include "game/shipped_content.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace qf {
namespace {

using ShippedContent = test::ShippedContent;

// Builds the shipped item scene, then makes templates one by one and checks that the references
// between them resolve. The database found in the scene is the common ground: guns, throwables and
// world items name its records by id, and the records' flags and limits are compared with what the
// templates say. Throwables are also matched against the avatar's DataMultiplayer, which holds
// what other players see in the hand. The scene has to be built first, since the later lookups go
// through db.
TEST_F(ShippedContent, WeaponsWorldItemsAndHudAgreeWithTheItemDatabase) {
    SceneBuilder builder(*library, d.scene());
    ASSERT_TRUE(builder.buildScene("data/items.yaml")) << builder.report();
    ASSERT_TRUE(builder.finish()) << builder.report();
    DataBaseInventory* db = d.scene().find("/ItemDatabase")->get<DataBaseInventory>();
    ASSERT_NE(db, nullptr);
    for (const Item& item : db->listaObjetos) {
        EXPECT_EQ(item.descripcion.size(), 4u) << item.name;
        EXPECT_EQ(item.pickupText.size(), 4u) << item.name;
        // A gun's amount counts its loaded rounds. With a floor of 0 the stack would leave the
        // inventory on the last shot, while with -1 it stays at 0 and can be reloaded. Throwables
        // are exempt, because the unit used up is the thing itself.
        if (item.isWeapon && !item.isThrow) EXPECT_EQ(item.min, -1) << item.name << ": an empty gun stays";
    }

    // The expected magazine size is written out here, so a change to the template or to the
    // database record alone makes the test fail.
    struct Gun {
        const char* name;
        int magazine;
    };
    for (Gun g : {Gun{"player/weapons/pistol", 15}, Gun{"player/weapons/shotgun", 6}}) {
        Object* o = make(g.name);
        ASSERT_NE(o, nullptr);
        Firearm* gun = o->get<Firearm>();
        ASSERT_NE(gun, nullptr) << g.name;
        EXPECT_EQ(gun->maxAmmoInCharger, g.magazine) << g.name;
        // A gun works with two records: its own, whose amount is the rounds loaded, and the
        // ammunition's, whose amount is the spare rounds a reload draws on.
        Item* weapon = db->GetObjFromList(gun->WeaponIdDataBase);
        Item* ammo = db->GetObjFromList(gun->AmmoIdDataBase);
        ASSERT_TRUE(weapon && ammo) << g.name;
        EXPECT_TRUE(weapon->isWeapon);
        // The magazine size is stored twice, in the gun's template and as the record's max. For
        // the pistol both must be 15, or a full magazine would not be a full stack.
        EXPECT_EQ(weapon->max, g.magazine) << "a stack holds one magazine";
        EXPECT_FALSE(ammo->isWeapon);
        EXPECT_NE(gun->boquilla.get(), nullptr);
        EXPECT_EQ(&o->transform().child(0).object(), o->find("Model")) << "the held model comes first";
        const std::vector<Parametros>& shakes = o->get<ShakeSetting>()->shakeMod;
        // The shake is found by its nameId, so its position in the list does not matter.
        EXPECT_TRUE(std::any_of(shakes.begin(), shakes.end(),
                                [](const Parametros& p) { return p.nameId == "shoot"; }))
            << g.name << " has the kick a shot sends";
        EXPECT_FALSE(gun->fireWeapon.empty());
    }
    Object* avatar = make("player/avatar");
    ASSERT_NE(avatar, nullptr);
    DataMultiplayer* link = avatar->get<DataMultiplayer>();
    ASSERT_NE(link, nullptr);
    for (const char* name : {"player/weapons/bottle", "player/weapons/brick"}) {
        Object* o = make(name);
        ASSERT_NE(o, nullptr);
        Throw* t = o->get<Throw>();
        ASSERT_NE(t, nullptr);
        Item* record = db->GetObjFromList(t->WeaponIdDataBase);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_TRUE(record->isThrow);
        // `thrown` is the name of another template, so making it here shows that the name
        // resolves.
        Object* flying = make(t->thrown.c_str());
        ASSERT_NE(flying, nullptr);
        EXPECT_NE(flying->get<HitThrow>(), nullptr);
        // idObjInHand is a different id from WeaponIdDataBase: it selects an entry in the avatar's
        // DataMultiplayer, not a database record.
        const WeaponInHands* seen = link->GetWeaponInHand(t->idObjInHand);
        ASSERT_NE(seen, nullptr) << name;
        EXPECT_EQ(seen->thrown, t->thrown) << name << ": the others see the same thing fly";
    }
    for (const char* name : {"items/pistol", "items/pistol_rounds", "items/shotgun", "items/shotgun_shells",
                             "items/bottle", "items/brick"}) {
        Object* o = make(name);
        ASSERT_NE(o, nullptr);
        ItemPickup* p = o->get<ItemPickup>();
        ASSERT_NE(p, nullptr) << name;
        Item* record = db->GetObjFromList(p->idDataIv);
        ASSERT_NE(record, nullptr) << name;
        // An amount above max would not fit in one stack even when the inventory is empty.
        EXPECT_LE(p->amount, record->max) << name;
        EXPECT_TRUE(o->compareTag("pickup"));
    }
    Object* hud = make("ui/inventory");
    ASSERT_NE(hud, nullptr);
    Inventario* iv = hud->get<Inventario>();
    ASSERT_EQ(iv->cells.size(), 6u);
    for (const Cell& c : iv->cells)
        EXPECT_NE(c.cell->object().get<Slot>(), nullptr);
    // The icon is referred to by template name, so a wrong name would otherwise show only when a
    // stack is first made.
    Object* icon = make(iv->iconTemplate.c_str());
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->get<ItemControl>()->cantidad.get(), nullptr);
}

} // namespace
} // namespace qf
