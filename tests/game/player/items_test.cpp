// Items on real devices: the inventory's stacks, world items picked up, dropped and contested by
// several players through the real room server on the simulated network.

#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/save_load.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/room_peers.hpp"
#include "services/room_world.hpp"
#include "support/log_capture.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::RoomWorld;

// Runs the inventory, the item database and the registry of world items together, first on one
// device and then on several joined through the room server. Items builds the three and wires them
// into ManageGame; Interactuar then moves a world object into a stack, and UsedItem and DropObj
// take units out again. The amount is read from the database record, while the stack's queue names
// the world objects behind it, so the tests watch both. With several devices, each is touched only
// inside its own DeviceScope, and results are awaited with runUntil because claims take time to
// travel.
constexpr int kKey = 2, kFuse = 5;

/// Content with a stack icon on top of the game scene's templates.
struct ItemContent : test::GameContent {
    ItemContent() {
        // The file must be on disk before the library is opened, as the inventory later asks for
        // this template by the name "icon".
        root.write("templates/icon.yaml", "name: Icon\nRectTransform: {}\nImage: {}\nItemControl: {}\n");
        std::string error;
        library->open(error);
    }
};

/// The inventory, its database and a registry pool of world items, added to a built game scene.
struct Items {
    // These point at components owned by the scene, so an Items may be copied or moved freely but
    // must not be used after its device is gone.
    Inventario* iv = nullptr;
    DataBaseInventory* db = nullptr;
    std::vector<ItemPickup*> pickups;

    // The database, inventory, registry and items are created inactive, filled in and only then
    // activated, so their start-up code finds the fields set. Each pair in worldItems makes one
    // world object, and a repeated id means several objects of the same item.
    Items(Scene& scene, ManageGame& mg, int cellCount, std::vector<std::pair<int, TypeObject>> worldItems) {
        Object& data = scene.create("Database", nullptr, false);
        db = &data.add<DataBaseInventory>();
        db->listaObjetos = {Item{.name = "key", .id = kKey, .max = 5, .type = TypeObject::Important},
                            Item{.name = "fuse", .id = kFuse, .max = 9, .type = TypeObject::NotImportant}};
        data.setActive(true);
        Object& hud = scene.create("Inventory", nullptr, false);
        iv = &hud.add<Inventario>();
        iv->iconTemplate = "icon";
        for (int i = 0; i < cellCount; ++i) {
            Object& c = scene.create("Cell" + std::to_string(i), &hud.transform());
            c.add<RectTransform>();
            // Cells are numbered from 0 in the order they are made; the tests rely on these
            // numbers when they ask for a free cell.
            iv->cells.push_back(Cell{Ref<Image>(c.add<Image>()), i});
        }
        Object& throwPos = scene.create("ThrowPos");
        // DropObj puts an object back at this point. The height of 1.5 gives it room to fall,
        // which the dropping test measures.
        throwPos.transform().setPosition(Vec3(0, 1.5f, 0.5f));
        iv->throwPos = Ref<Object>(throwPos);
        hud.setActive(true);

        Object& reg = scene.create("Registry", nullptr, false);
        ManageObjects& mobj = reg.add<ManageObjects>();
        for (size_t i = 0; i < worldItems.size(); ++i) {
            auto [id, type] = worldItems[i];
            Object& spawn = scene.create("Spawn" + std::to_string(i));
            spawn.transform().setPosition(Vec3(static_cast<float>(i), 0, 3));
            Object& o = scene.create("Item" + std::to_string(i), nullptr, false);
            o.add<SphereCollider>();
            // Kinematic at first, so gravity leaves the item where it was placed until it is
            // dropped.
            o.add<Rigidbody>().isKinematic = true;
            ItemPickup& p = o.add<ItemPickup>();
            p.idDataIv = id;
            p.idPool = id;
            // View ids start at 10, clear of the item ids 2 and 5, so code that mixes up the two
            // kinds of id cannot pass by chance.
            p.idView = static_cast<int>(i) + 10;
            p.type = type;
            p.pos = {Ref<Object>(spawn)};
            pickups.push_back(&p);
            // One pool serves each item id: two fuses and a key give two pools, one with two
            // objects and one with a single object.
            auto pool = std::find_if(mobj.objetos.begin(), mobj.objetos.end(),
                                     [&](const TypeObjectPool& tp) { return tp.idPool == id; });
            if (pool == mobj.objetos.end()) {
                mobj.objetos.push_back(TypeObjectPool{.idPool = id, .idDataObj = id, .type = type});
                // push_back may move the vector's storage and invalidate the old iterator, so it
                // is taken again from the new end.
                pool = mobj.objetos.end() - 1;
            }
            pool->objetos.emplace_back(p);
            o.setActive(true);
        }
        // Activated last, once the pools are complete and the items in them are live.
        reg.setActive(true);
        mg.iv = Ref<Inventario>(*iv);
        mg.dataBaseIv = Ref<DataBaseInventory>(*db);
        mg.mobj = Ref<ManageObjects>(mobj);
    }
    // Reads the record rather than the stack, so it also answers 0 for an item that has no stack.
    // The id must be one of the two in the database.
    int count(int id) const { return db->GetObjFromList(id)->amount; }
};

// --- one device -------------------------------------------------------------------------------

struct Offline : ::testing::Test {
    ItemContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    // Item events in the order they came: the on or off flag and the stack it concerns.
    std::vector<std::pair<bool, ItemControl*>> raised;

    // The two frames let the new components start before a test uses them. A second call within
    // one test builds another set and points mg at it, leaving the first set in the scene.
    Items make(int cells, std::vector<std::pair<int, TypeObject>> world) {
        Items items(d.scene(), mg, cells, std::move(world));
        ManageEvent::eventos()->item.subscribe(this, [this](bool on, ItemControl* i) {
            raised.push_back({on, i});
        });
        d.frames(2);
        return items;
    }
};

TEST_F(Offline, PickingUpStacksByItemIdAndDroppingThrowsOneObjectBack) {
    Items items = make(3, {{kFuse, TypeObject::NotImportant},
                           {kFuse, TypeObject::NotImportant},
                           {kKey, TypeObject::Important}});
    // The objects go in with view ids 10, 11 and 12: the fuses share the first stack and the key
    // opens a second.
    for (ItemPickup* p : items.pickups)
        p->Interactuar();
    ASSERT_EQ(items.iv->itemsInventory.size(), 2u);
    ItemControl* fuses = items.iv->GetItemControl(kFuse);
    ASSERT_NE(fuses, nullptr);
    EXPECT_EQ(items.count(kFuse), 2);
    // New view ids join at the back and a drop takes from the front, so 10 leaves before 11.
    EXPECT_EQ(fuses->ListaIdView, (std::deque<int>{10, 11}));
    EXPECT_FALSE(items.pickups[0]->object().activeSelf());
    // Without a room a taken item still gets a non-empty owner; an empty one means the item is
    // free.
    EXPECT_EQ(items.pickups[0]->owner, "unknow");
    int freeCell = -1;
    Cell* cell = nullptr;
    // Besides its result, IsFull reports the free cell through its arguments. The starting value
    // of -1 is no cell's number, so an untouched argument would be noticed.
    EXPECT_FALSE(items.iv->IsFull(freeCell, cell));
    EXPECT_EQ(freeCell, 2) << "two stacks take two cells";

    // Two objects of one unit: a drop gives back the oldest and keeps one unit.
    items.iv->DropObj(*fuses);
    EXPECT_TRUE(items.pickups[0]->object().activeSelf());
    EXPECT_EQ(items.pickups[0]->owner, "");
    EXPECT_EQ(items.pickups[0]->transform().position(), Vec3(0, 1.5f, 0.5f));
    EXPECT_EQ(items.count(kFuse), 1);
    // The stack is still the same ItemControl and not a rebuilt one, so a pointer to it survives a
    // drop that leaves units behind.
    ASSERT_EQ(items.iv->GetItemControl(kFuse), fuses);

    // Selected first so that the last drop also has a selection to clear and an event with false
    // to raise.
    items.iv->SelectItem(*fuses, false);
    items.iv->DropObj(*fuses);
    EXPECT_EQ(items.count(kFuse), 0);
    EXPECT_EQ(items.iv->GetItemControl(kFuse), nullptr);
    EXPECT_EQ(items.iv->selected(), nullptr);
    // The emptied stack has to give its cell back, or the inventory would slowly fill with cells
    // that hold nothing.
    EXPECT_TRUE(items.iv->GetCell(fuses->idCell)->isAvailable);
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.back(), (std::pair<bool, ItemControl*>{false, fuses}));

    // The dropped object falls under the real physics and can be picked up again.
    d.run(0.5f);
    EXPECT_LT(items.pickups[1]->transform().position().y, 1.5f);
    items.pickups[1]->Interactuar();
    EXPECT_EQ(items.count(kFuse), 1);
}

// The cases share one rule: what is given is the smaller of the request and the units above the
// floor, where a floor of -1 counts as 0. The stack goes when a use brings its amount to a floor
// of 0, and stays at 0 when the floor is -1.
TEST_F(Offline, UsedItemNeverGivesMoreThanItHoldsNorBelowItsFloor) {
    struct Case {
        int min, units, request, given, left;
        bool stackStays;
    };
    // With floor 0 and 3 units, a request for 5 gives 3 and removes the stack, while a request for
    // 2 gives 2 and leaves 1. With floor 3 and 3 units nothing is above the floor, so a request
    // for 1 gives 0 and the stack stays at 3.
    for (Case c : {Case{0, 3, 5, 3, 0, false}, Case{-1, 3, 5, 3, 0, true}, Case{0, 3, 2, 2, 1, true},
                   Case{3, 3, 1, 0, 3, true}, Case{0, 3, 0, 0, 3, true}}) {
        Items items = make(2, {{kFuse, TypeObject::NotImportant}});
        items.db->GetObjFromList(kFuse)->min = c.min;
        // A single world object can carry several units, so here 3 units arrive with just one view
        // id in the queue.
        items.pickups[0]->amount = c.units;
        items.pickups[0]->Interactuar();
        // No case expects -7, so a call that never writes its result fails even where 0 is the
        // right answer.
        int given = -7;
        items.iv->UsedItem(kFuse, c.request, given);
        EXPECT_EQ(given, c.given) << "min " << c.min << " request " << c.request;
        EXPECT_EQ(items.count(kFuse), c.left);
        EXPECT_EQ(items.iv->GetItemControl(kFuse) != nullptr, c.stackStays);
        items.iv->GetCell(0)->Clear(); // the next case builds a fresh inventory
    }
}

// Takes the stack, its queue and the registry out of step with each other on purpose. The amount
// alone decides what is given; the queue only tells which world object to mark or throw back.
TEST_F(Offline, UsingUpAnImportantItemMarksItsObjectUsedAndMissingDataNeverCrashes) {
    Items items = make(2, {{kKey, TypeObject::Important}});
    items.pickups[0]->Interactuar();
    int given = 0;
    items.iv->UsedItem(kKey, 1, given);
    EXPECT_EQ(given, 1);
    EXPECT_TRUE(items.pickups[0]->wasUsed);

    test::LogCapture logs;
    items.iv->UsedItem(kKey, 1, given);
    // `given` still held 1 from the call before, so 0 shows that it is written even when the item
    // has no stack.
    EXPECT_EQ(given, 0);
    EXPECT_TRUE(logs.contains("no hay datos de este objeto en el inventario"));

    // A stack whose queue is empty, or names an object the registry lacks, still gives and drops.
    items.pickups[0]->ActiveObj();
    items.pickups[0]->Interactuar();
    ItemControl* keys = items.iv->GetItemControl(kKey);
    ASSERT_NE(keys, nullptr);
    // The only world object here has view id 10, so 99 finds nothing in the registry. The amount
    // of 2 leaves one unit over for the empty-queue step that follows.
    keys->ListaIdView = {99};
    keys->item->amount = 2;
    items.iv->UsedItem(kKey, 1, given);
    EXPECT_EQ(given, 1);
    keys->ListaIdView.clear();
    // One unit is left, so a request for 5 gives 1 although the queue names no object.
    items.iv->UsedItem(kKey, 5, given);
    EXPECT_EQ(given, 1);
    // The previous call used up the last unit and its stack. Putting the world object back lets it
    // be picked up once more, which makes a new stack for the drop.
    items.pickups[0]->ActiveObj();
    items.pickups[0]->Interactuar();
    keys = items.iv->GetItemControl(kKey);
    ASSERT_NE(keys, nullptr);
    // With an empty queue the drop has no object to throw back, yet the stack must still leave.
    keys->ListaIdView.clear();
    items.iv->DropObj(*keys);
    EXPECT_EQ(items.iv->GetItemControl(kKey), nullptr);
}

// The only cell goes to the first fuse. The key would need a cell of its own, so it is refused and
// stays in the world, while the second fuse joins the existing stack and needs none.
TEST_F(Offline, AFullInventoryRefusesNewItemsButStillStacksKnownOnes) {
    Items items = make(1, {{kFuse, TypeObject::NotImportant},
                           {kKey, TypeObject::Important},
                           {kFuse, TypeObject::NotImportant}});
    items.iv->fullInventory = {"Inventory full"};
    items.pickups[0]->Interactuar();
    items.pickups[1]->Interactuar();
    EXPECT_EQ(items.count(kKey), 0);
    EXPECT_TRUE(items.pickups[1]->object().activeSelf());
    // Exactly one line: the first pick-up, whose record was given no text, adds none of its own.
    EXPECT_EQ(mg.papel->transform().childCount(), 1u) << "the full-inventory line";
    items.pickups[2]->Interactuar();
    EXPECT_EQ(items.count(kFuse), 2);
}

TEST_F(Offline, TheGKeyUsesAMissionItemOnlyForDevelopers) {
    Items items = make(2, {{kKey, TypeObject::Important}});
    items.pickups[0]->Interactuar();
    // Press and release get a frame each, so that the second call counts as a new press and not as
    // a key still held.
    auto pressG = [&] {
        Input::of(d.device()).feedKey("g", true);
        d.frames(1);
        Input::of(d.device()).feedKey("g", false);
        d.frames(1);
    };
    pressG();
    EXPECT_EQ(items.count(kKey), 1);
    // Key and stack are the same as in the refused press, so the flag is the only difference
    // between the two outcomes.
    SaveLoad::state().developer = true;
    pressG();
    EXPECT_EQ(items.count(kKey), 0);
    SaveLoad::state().developer = false;
}

// --- several devices --------------------------------------------------------------------------

struct Peers {
    // Members are destroyed in reverse order: the lists of pointers go first, then the world with
    // its devices, and last the content their scenes were built from.
    ItemContent content;
    RoomWorld world;
    std::vector<RoomWorld::Peer*> peers;
    std::vector<ManageGame*> mgs;
    std::vector<Items> items;

    explicit Peers(test::Backend backend)
        : world(std::move(backend)) {}

    // Returns false when the room cannot be joined or the players have not all seen each other
    // before the limit of 20. Afterwards an index means the same device in peers, mgs and items.
    bool start(std::vector<std::string> names, std::vector<std::pair<int, TypeObject>> worldItems) {
        auto dress = [](Object& o) {
            o.add<controlador>();
            o.add<DataMultiplayer>();
        };
        if (!test::joinOneRoom(world, names, dress, peers)) return false;
        for (size_t i = 0; i < peers.size(); ++i) {
            // Scoped to one pass of the loop, so each scene is built with its own device current.
            DeviceScope scope(*peers[i]->device);
            ManageGame& mg = test::buildGameScene(
                *peers[i]->device, content, {.playerId = "Bruno", .online = true, .createdRoom = i == 0});
            mgs.push_back(&mg);
            // The same list on each device gives an object the same pool and view ids everywhere,
            // so pickups[k] is one shared item seen from several devices.
            items.emplace_back(peers[i]->device->scene(), mg, 3, worldItems);
        }
        // Asks every device, as each learns of the others in its own time; a test that began
        // earlier could claim an item before the rest had its player.
        return world.runUntil(
            [&] {
                for (ManageGame* mg : mgs)
                    if (mg->CantidadDeJugadores() != static_cast<int>(peers.size()) ||
                        !mg->dataMultiplayerMine)
                        return false;
                return true;
            },
            20);
    }
    template <typename F>
    void on(size_t i, F f) {
        // Makes device i current for the length of the call, so that what f does acts on that
        // device's game and not on another's.
        DeviceScope scope(*peers[i]->device);
        f(items[i]);
    }
};

struct Profiles : ::testing::TestWithParam<test::Backend> {};

// Ana and Ben press before the world runs again, so both claims are under way at once, and Cleo
// only watches. Either may win; what counts is that all three devices name the same owner and one
// inventory holds the key.
TEST_P(Profiles, AContestedItemEndsInExactlyOneInventory) {
    Peers w(GetParam());
    ASSERT_TRUE(w.start({"ana#01", "ben#02", "cleo#03"}, {{kKey, TypeObject::Important}}));
    w.on(0, [](Items& it) { it.pickups[0]->Interactuar(); });
    w.on(1, [](Items& it) { it.pickups[0]->Interactuar(); });
    // A second press while the claim travels does nothing more.
    w.on(1, [](Items& it) { it.pickups[0]->Interactuar(); });
    ASSERT_TRUE(w.world.runUntil(
        [&] {
            // Settled means that each device knows an owner and none still has recogiendo set, the
            // sign of a claim waiting for its answer.
            for (Items& it : w.items)
                if (it.pickups[0]->owner.empty() || it.pickups[0]->recogiendo) return false;
            return true;
        },
        30));
    // Runs on a little after everything has settled, so that a late message can still upset the
    // result before it is checked.
    w.world.run(1);
    int holders = 0;
    std::string winner = w.items[0].pickups[0]->owner;
    for (size_t i = 0; i < w.items.size(); ++i)
        w.on(i, [&](Items& it) {
            // Added up over the three devices, so a lost key shows as 0 and a duplicated one as 2.
            holders += it.count(kKey);
            EXPECT_EQ(it.pickups[0]->owner, winner) << "device " << i;
            EXPECT_FALSE(it.pickups[0]->object().activeSelf());
            // A losing claim must not keep the cell it reserved: the free cell would then be 1
            // instead of 0.
            if (w.peers[i]->nickname != winner) {
                int freeCell = -1;
                Cell* cell = nullptr;
                it.iv->IsFull(freeCell, cell);
                EXPECT_EQ(freeCell, 0) << "the loser's reserved cell is free again";
            }
        });
    EXPECT_EQ(holders, 1);
}

// Repeats the contest on links from perfect to terrible, because the link changes when claims and
// answers arrive. Each run is named after its backend.
INSTANTIATE_TEST_SUITE_P(Network, Profiles,
                         ::testing::Values(test::Backend{"perfect", false, net::LinkProfile::perfect()},
                                           test::Backend{"wifi", false, net::LinkProfile::wifi()},
                                           test::Backend{"bad", false, net::LinkProfile::bad()},
                                           test::Backend{"terrible", false, net::LinkProfile::terrible()}),
                         [](const auto& info) { return info.param.name; });

// Ben takes both keys, uses one up and leaves. The one he still held must return to Ana's world
// without an owner, while the used one stays away.
TEST(Leaving, ALeaversImportantItemsComeBackUnlessUsedUp) {
    Peers w(test::Backend{"wifi", false, net::LinkProfile::wifi()});
    ASSERT_TRUE(
        w.start({"ana#01", "ben#02"}, {{kKey, TypeObject::Important}, {kKey, TypeObject::Important}}));
    w.on(1, [](Items& it) {
        it.pickups[0]->Interactuar();
        it.pickups[1]->Interactuar();
    });
    ASSERT_TRUE(w.world.runUntil([&] { return w.items[0].pickups[1]->owner == "ben#02"; }, 20));
    // Ben uses one key up: the others learn its object was used.
    w.on(1, [](Items& it) {
        int given = 0;
        // The queue holds 10 and then 11 and is taken from the front, so pickups[0] is the key
        // marked as used and pickups[1] stays in Ben's hands.
        it.iv->UsedItem(kKey, 1, given);
    });
    // Ana must have the used mark before Ben leaves; otherwise his leaving could bring back both
    // keys on her device.
    ASSERT_TRUE(w.world.runUntil([&] { return w.items[0].pickups[0]->wasUsed; }, 20));
    w.peers[1]->client->leaveRoom();
    ASSERT_TRUE(w.world.runUntil([&] { return w.items[0].pickups[1]->object().activeSelf(); }, 20));
    EXPECT_EQ(w.items[0].pickups[1]->owner, "");
    EXPECT_FALSE(w.items[0].pickups[0]->object().activeSelf()) << "a used-up key stays gone";
}

} // namespace
} // namespace qf
