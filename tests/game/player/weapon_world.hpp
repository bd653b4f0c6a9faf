#pragma once
// A small armoury on a built game scene: the weapon item records, an inventory, a wall to shoot
// at, a floor, an enemy to stun, and weapon templates in a content folder.

#include "engine/base/math.hpp"
#include "game/core/game_scene.hpp"

#include <functional>
#include <vector>

namespace qf {

class DataBaseInventory;
class HealthEnemy;
class HitThrow;
class Inventario;
class ItemPickup;
class ManageObjects;
class ItemControl;
class ManageGame;
class Object;
class Scene;

namespace test {

constexpr int kKey = 2, kPistol = 10, kPistolAmmo = 11, kShotgun = 12, kShells = 13, kBottle = 14;
constexpr float kWallZ = 5;

/// The game scene's templates, a stack icon, the three weapons, a bullet mark and a thrown bottle.
struct WeaponContent : GameContent {
    WeaponContent();
};

struct Armoury {
    /// `frame` runs one frame of the device (a world item takes its record at its start).
    Armoury(Scene& scene, ManageGame& mg, std::function<void()> frame);
    /// Gives the avatar its weapon manager and puts the camera at eye height, looking along z.
    void arm(ManageGame& mg);
    /// Puts the inventory on a screen canvas: cell i at (100 i + 50, 50), 80 units a side, each
    /// a drop target of the inventory.
    void layOutOnScreen(ManageGame& mg);
    /// Picks up a world item of `units` of the item.
    void give(int id, int units);
    ItemControl* icon(int id) const;
    /// The world objects given so far, oldest first.
    std::vector<ItemPickup*> given;
    std::vector<Object*> marks() const;
    std::vector<HitThrow*> thrown() const;

    Scene& scene;
    std::function<void()> frame;
    DataBaseInventory* db = nullptr;
    Inventario* iv = nullptr;
    HealthEnemy* enemy = nullptr;
    ManageObjects* registry = nullptr;
    int views = 100;
};

} // namespace test
} // namespace qf
