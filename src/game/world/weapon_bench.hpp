#pragma once
// A workbench on which the players put a weapon together from parts found about the level.

#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
struct Item;

/// One part the bench wants: the item it is, and its model on the bench, hidden until laid.
struct ObjectToCraft {
    static void describe(Record<ObjectToCraft>& r);
    std::string name;
    int idDataObj = 0;
    Ref<Object> objeto;
    Item* item = nullptr;
    bool found = false;
    ActionList evento;

    /// Looks up the item record of the part.
    void FindItem();
    /// A list entry the scene left without a part.
    bool empty() const { return idDataObj == 0; }
};

/// A weapon bench: a player who selects a part and taps lays it down for everybody; once every
/// part lies there the bench fires its list (the weapon) and is done.
class BuildWeapon : public PickupObj {
public:
    static void describe(Schema<BuildWeapon>& s);

    std::vector<ObjectToCraft> objetToCraft;
    std::vector<std::string> findPartShotgun;
    Ref<Object> icon;
    Ref<Eventos> Complete;
    int originalLayer = 0;
    bool executeCompleteMision = false;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    /// The first part that is that item, or none.
    bool CanCraftWithThisObj(int id, ObjectToCraft*& part);
    void Craft(int idItem);
    void CraftClone(int idItem);
    void CheckCraft();
    bool isComplete() const;

protected:
    void onStart() override;

private:
    /// Lays a part down: shown, marked and announced; false when the bench has no such part.
    ObjectToCraft* layDown(int idItem);
    void releaseInventory();
    void setIcon(bool shown);
};

} // namespace qf
