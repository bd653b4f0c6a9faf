/*
 * Supplies the weapon tests with a small content folder and a furnished scene. The templates name
 * items by number, the Armoury creates the records with the same numbers, and its inventory,
 * registry and camera are hooked into the ManageGame it is given. A test then stocks the inventory
 * through give, which passes a real pickup object through a frame of the device before it is
 * collected. Shots and throws are judged by searching the scene's root objects for what they left
 * behind.
 */
#include "game/player/weapon_world.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ai/enemy_health.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/metodos.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/throwable.hpp"
#include "game/player/weapons.hpp"

namespace qf::test {

// The ids written in the templates must equal the constants of the header (pistol 10 with rounds
// 11, shotgun 12 with shells 13, bottle 14), for they tie a weapon to its record. The files are
// written before the library is opened.
WeaponContent::WeaponContent() {
    // Anchors from 0 to 1 with no size of its own stretch the icon over the cell that holds it, so
    // it follows the cell when that is resized or the icon changes parent.
    root.write("templates/icon.yaml",
               "name: Icon\nRectTransform: {anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, "
               "0]}\nImage: {}\nItemControl: {}\n");
    root.write("templates/hole.yaml", "name: Hole\n");
    root.write("templates/flash.yaml", "name: Flash\n");
    const char* marks = "bulletHolePack: [{name: wood, tags: [wood], bulletHole: hole}]";
    root.write("templates/pistol.yaml",
               std::string("name: Pistol\nPistol: {WeaponIdDataBase: 10, AmmoIdDataBase: 11, reloadTime: 1, "
                           "randomFirePos: [-0.2, 0.2], muzzleFlash: flash, boquilla: Muzzle, ") +
                   marks +
                   "}\nWeaponMovement: {posX: 1, posY: -1, posZ: 2}\nchildren:\n  - name: Model\n"
                   "  - name: Muzzle\n    at: [0, 0, 0.2]\n");
    root.write(
        "templates/shotgun.yaml",
        std::string("name: Shotgun\nShotgun: {WeaponIdDataBase: 12, AmmoIdDataBase: 13, reloadTime: 0.5, ") +
            marks + "}\nWeaponMovement: {}\nchildren:\n  - name: Model\n");
    root.write("templates/bottle_hand.yaml",
               "name: BottleHand\nThrow: {WeaponIdDataBase: 14, thrown: bottle_thrown, throwRate: 1, "
               "throwForce: 3, throwUpwardForce: 0.5, objThrow: InHand}\nchildren:\n  - name: Model\n"
               "  - name: InHand\n");
    root.write(
        "templates/bottle_thrown.yaml",
        "name: Thrown\nSphereCollider: {radius: 0.05}\nRigidbody: {mass: 0.4}\nHitThrow: {name: botella}\n");
    std::string error;
    library->open(error);
}

// Objects whose components need data are created inactive and switched on only once their fields
// are set, so nothing starts on half-filled data.
Armoury::Armoury(Scene& s, ManageGame& mg, std::function<void()> f)
    : scene(s)
    , frame(std::move(f)) {
    Object& data = scene.create("Database", nullptr, false);
    db = &data.add<DataBaseInventory>();
    // The lower limit differs by kind: with -1 a gun keeps its stack at 0 rounds and can be
    // reloaded, while a bottle stack, with 0, goes away with its last unit.
    auto weapon = [](std::string name, int id, bool isThrow) {
        return Item{.name = std::move(name),
                    .id = id,
                    .max = 99,
                    .min = isThrow ? 0 : -1,
                    .isWeapon = true,
                    .isThrow = isThrow};
    };
    db->listaObjetos = {Item{.name = "key", .id = kKey, .max = 5, .type = TypeObject::Important},
                        weapon("pistol", kPistol, false),
                        Item{.name = "rounds", .id = kPistolAmmo, .max = 99},
                        weapon("shotgun", kShotgun, false),
                        Item{.name = "shells", .id = kShells, .max = 99},
                        weapon("bottle", kBottle, true)};
    data.setActive(true);
    mg.dataBaseIv = Ref<DataBaseInventory>(*db);

    Object& reg = scene.create("Registry");
    registry = &reg.add<ManageObjects>();
    mg.mobj = Ref<ManageObjects>(*registry);

    Object& hud = scene.create("Inventory", nullptr, false);
    iv = &hud.add<Inventario>();
    iv->iconTemplate = "icon";
    // A cell's idCell equals its index in the list; the screen layout and the drag test count on
    // that.
    for (int i = 0; i < 6; ++i) {
        Object& c = scene.create("Cell" + std::to_string(i), &hud.transform());
        c.add<RectTransform>();
        iv->cells.push_back(Cell{Ref<Image>(c.add<Image>()), i});
    }
    hud.setActive(true);
    mg.iv = Ref<Inventario>(*iv);

    auto box = [&](const char* name, Vec3 at, Vec3 size) -> Object& {
        Object& o = scene.create(name, nullptr, false);
        o.transform().setPosition(at);
        o.add<BoxCollider>().size = size;
        o.setActive(true);
        return o;
    };
    // The floor is 1 thick and centred at -0.5, so its top lies at y = 0. The wall is 1 deep and
    // centred at 5.5, so its near face lies exactly at kWallZ = 5. Its tag is the one the
    // templates' bullet hole pack lists.
    box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    box("Wall", Vec3(0, 2, kWallZ + 0.5f), Vec3(20, 6, 1)).setTag("wood");

    Object& body = scene.create("Enemy", nullptr, false);
    // Level with the camera that arm sets at 1.6 and straight to its left, so a quarter turn is
    // enough to aim at it.
    body.transform().setPosition(Vec3(-5, 1.6f, 0));
    body.add<BoxCollider>().size = Vec3(0.6f, 2, 0.6f);
    enemy = &body.add<HealthEnemy>();
    body.add<HitDamageEnemy>().enemyHealth = Ref<HealthEnemy>(*enemy);
    body.setActive(true);
}

void Armoury::arm(ManageGame& mg) {
    mg.MainCamara->transform().setPositionAndRotation(Vec3(0, 1.6f, 0), kIdentity);
    WeaponManage& m = mg.jugador->add<WeaponManage>();
    m.weapons = {"pistol", "shotgun", "", "bottle_hand"};
}

// With anchors and pivot at zero, positions count from a corner of the canvas. Cell 2 covers x 250
// to 330 and y 50 to 130, so its centre is (290, 90).
void Armoury::layOutOnScreen(ManageGame& mg) {
    Object& hud = iv->object();
    hud.add<Canvas>();
    for (Cell& c : iv->cells) {
        Object& o = c.cell->object();
        RectTransform& r = *o.get<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = Vec2(100.0f * static_cast<float>(c.idCell) + 50, 50);
        r.sizeDelta = Vec2(80);
        o.setTag("inventario");
        o.setLayer(5);
        o.add<Slot>().idSlot = c.idCell;
    }
    Object& tools = scene.create("Methods");
    mg.mt = Ref<Metodos>(tools.add<Metodos>());
}

void Armoury::give(int id, int units) {
    Object& o = scene.create("Pickup" + std::to_string(views), nullptr, false);
    ItemPickup& p = o.add<ItemPickup>();
    p.idDataIv = p.idPool = id;
    // Every pickup gets a view number of its own, counted up from 100, even when several hold the
    // same item.
    p.idView = views++;
    p.amount = units;
    auto pool = std::find_if(registry->objetos.begin(), registry->objetos.end(),
                             [&](const TypeObjectPool& tp) { return tp.idPool == id; });
    // Items with the same id share one pool. After adding a pool the iterator is taken afresh,
    // since growing the list can invalidate the old one.
    if (pool == registry->objetos.end()) {
        registry->objetos.push_back(TypeObjectPool{.idPool = id, .idDataObj = id});
        pool = registry->objetos.end() - 1;
    }
    pool->objetos.emplace_back(p);
    given.push_back(&p);
    o.setActive(true);
    // The pickup needs this frame to start and take its item record; collecting it earlier would
    // use an item without one.
    if (frame) frame();
    if (!ManageGame::mg()->IsMultiplayer) {
        p.Interactuar();
        return;
    }
    // Online a pickup is claimed through the registry; these tests stock the inventory directly.
    int cell = -1;
    Cell* free = nullptr;
    iv->IsFull(cell, free);
    // A stack that already holds this item wins over the cell IsFull proposed, so the units join
    // it.
    if (ItemControl* stack = iv->GetItemControl(id)) cell = stack->idCell;
    iv->AddItem(p, cell);
}

ItemControl* Armoury::icon(int id) const {
    return iv->GetItemControl(id);
}

std::vector<Object*> Armoury::marks() const {
    std::vector<Object*> out;
    for (Object* o : scene.roots())
        if (o->name() == "Hole") out.push_back(o);
    return out;
}

std::vector<HitThrow*> Armoury::thrown() const {
    std::vector<HitThrow*> out;
    // Bottles that are no longer active are left out, so an empty result means that none is still
    // in flight.
    for (Object* o : scene.roots())
        if (HitThrow* h = o->get<HitThrow>(); h && o->activeSelf()) out.push_back(h);
    return out;
}

} // namespace qf::test
