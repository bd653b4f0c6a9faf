#include "game/player/inventory_database.hpp"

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
}

void DataBaseInventory::describe(Schema<DataBaseInventory>& s) {
    s.field("listaObjetos", &DataBaseInventory::listaObjetos);
}

} // namespace qf
