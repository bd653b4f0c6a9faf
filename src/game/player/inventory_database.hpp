#pragma once
// The item database, as far as the game core reaches into it.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/manage_objects.hpp"

#include <string>
#include <vector>

namespace qf {

/// One kind of item: its id and the live count of the local player's stack of it.
struct Item {
    static void describe(Record<Item>& r);
    std::string name;
    int id = 0;
    int amount = 0; // live, not scene data
    int max = 1;
    int min = 0;
    bool isWeapon = false;
    bool isThrow = false;
    TypeObject type = TypeObject::NotImportant;
    AssetPath img;
    std::vector<std::string> enoughText, pickupText, descripcion; // one per language
};

/// Every item kind of the game. Records are kept in place, so pointers to them stay valid.
class DataBaseInventory : public Component {
public:
    static void describe(Schema<DataBaseInventory>& s);
    std::vector<Item> listaObjetos;

    /// The record of an item id; none (logged) when there is none.
    Item* GetObjFromList(int idItem);
    /// Every stack count back to 0, as a game scene starts.
    void ClearAmounts();
};

} // namespace qf
