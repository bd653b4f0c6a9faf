/*
 * Keeps the list of item kinds and finds one by id with a linear search, handing out a pointer
 * into the list itself.
 */
#include "game/player/inventory_database.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void Item::describe(Record<Item>& r) {
    r.field("name", &Item::name);
    r.field("id", &Item::id);
    r.field("max", &Item::max);
    r.field("min", &Item::min);
    r.field("isWeapon", &Item::isWeapon);
    r.field("isThrow", &Item::isThrow);
    r.field("type", &Item::type);
    r.field("img", &Item::img);
    r.field("enoughText", &Item::enoughText);
    r.field("pickupText", &Item::pickupText);
    r.field("descripcion", &Item::descripcion);
}

// The first record with the id wins, so a duplicate further down is never reached. An unknown id
// gives null, which callers must check.
Item* DataBaseInventory::GetObjFromList(int idItem) {
    for (Item& item : listaObjetos)
        if (item.id == idItem) return &item;
    log::info("no existe el objeto");
    return nullptr;
}

void DataBaseInventory::ClearAmounts() {
    for (Item& item : listaObjetos)
        item.amount = 0;
}

void DataBaseInventory::describe(Schema<DataBaseInventory>& s) {
    s.field("listaObjetos", &DataBaseInventory::listaObjetos);
}

} // namespace qf
