/*
 * Runs a bench on which parts are laid one at a time, each use passing through the room before
 * anything is laid. Interactuar checks the selected item and sends its id; the id comes back to
 * InteractuarRpcWithData, which also pays with the item, or to InteractuarRpcCloneWithData, which
 * just shows the part. Both end in CheckCraft, which frees the bench for the next part or fires
 * Complete. The owner string is the lock: while it is set, further uses are turned away.
 */
#include "game/world/weapon_bench.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"

namespace qf {

void ObjectToCraft::describe(Record<ObjectToCraft>& r) {
    r.field("name", &ObjectToCraft::name);
    r.field("idDataObj", &ObjectToCraft::idDataObj);
    r.field("objeto", &ObjectToCraft::objeto);
    r.field("found", &ObjectToCraft::found);
    r.field("evento", &ObjectToCraft::evento);
}

void ObjectToCraft::FindItem() {
    ManageGame* mg = ManageGame::mg();
    // Without a manager or database the item stays null, and Interactuar then refuses this part.
    item = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(idDataObj) : nullptr;
}

void BuildWeapon::describe(Schema<BuildWeapon>& s) {
    s.field("objetToCraft", &BuildWeapon::objetToCraft);
    s.field("findPartShotgun", &BuildWeapon::findPartShotgun);
    s.field("icon", &BuildWeapon::icon);
    s.field("Complete", &BuildWeapon::Complete);
    s.action("Interactuar", &BuildWeapon::Interactuar);
}

void BuildWeapon::onStart() {
    executeCompleteMision = false;
    // Interactuar moves the object to layer 0; CheckCraft needs this value to put it back.
    originalLayer = object().layer();
    for (ObjectToCraft& part : objetToCraft)
        if (!part.empty()) part.FindItem();
}

void BuildWeapon::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void BuildWeapon::releaseInventory() {
    ManageGame* mg = ManageGame::mg();
    if (Inventario* iv = mg ? mg->iv.get() : nullptr) iv->BlockByMision(false);
}

bool BuildWeapon::CanCraftWithThisObj(int id, ObjectToCraft*& part) {
    // Cleared first, so that a caller finds null when nothing matches. Id 0 matches nothing, as
    // entries with that id count as empty.
    part = nullptr;
    for (ObjectToCraft& p : objetToCraft)
        if (!p.empty() && p.idDataObj == id) {
            part = &p;
            return true;
        }
    return false;
}

bool BuildWeapon::isComplete() const {
    // Empty entries are passed over, so a list holding nothing else counts as complete.
    for (const ObjectToCraft& p : objetToCraft)
        if (!p.empty() && !p.found) return false;
    return true;
}

void BuildWeapon::Interactuar() {
    if (!owner.empty()) return;
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    const ItemControl* selected = iv ? iv->selected() : nullptr;
    ObjectToCraft* part = nullptr;
    const int id = selected && selected->item ? selected->item->id : 0;
    // The order matters: part is set once CanCraftWithThisObj succeeds, and is read after that.
    if (!selected || !CanCraftWithThisObj(id, part) || !part->item || part->item->amount < 1) {
        if (!findPartShotgun.empty() && mg) mg->ShowText(localized(findPartShotgun), 3);
        return;
    }
    log::debug("puedes interactuar");
    setIcon(false);
    object().setLayer(0);
    // Stays blocked until the room's answer arrives; iv is not null here, since selected came from
    // it.
    iv->BlockByMision(true);
    // The bench goes through the room even alone, so that its order is the room's.
    SendData({Value(id)}, net::Target::AllViaServer, SendRule::WheneverOnline);
}

void BuildWeapon::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (!owner.empty()) {
        // Another use got here first: nothing is spent, but the block set by Interactuar must
        // still be lifted.
        releaseInventory();
        return;
    }
    owner = who;
    // Missing data gives id 0, which lays nothing; Craft still unblocks the inventory and
    // CheckCraft reopens an unfinished bench.
    Craft(datos.empty() ? 0 : static_cast<int>(datos[0].asInt(0)));
}

void BuildWeapon::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float) {
    if (!owner.empty()) return;
    owner = who;
    CraftClone(datos.empty() ? 0 : static_cast<int>(datos[0].asInt(0)));
}

ObjectToCraft* BuildWeapon::layDown(int idItem) {
    ObjectToCraft* part = nullptr;
    if (!CanCraftWithThisObj(idItem, part)) return nullptr;
    if (Object* model = part->objeto.get()) model->setActive(true);
    part->found = true;
    part->evento.invoke();
    return part;
}

void BuildWeapon::Craft(int idItem) {
    ObjectToCraft* part = nullptr;
    if (CanCraftWithThisObj(idItem, part) && part->item) {
        ManageGame* mg = ManageGame::mg();
        if (Inventario* iv = mg ? mg->iv.get() : nullptr) {
            int given = 0;
            iv->UsedItem(part->item->id, 1, given);
        }
    }
    layDown(idItem);
    releaseInventory();
    CheckCraft();
}

void BuildWeapon::CraftClone(int idItem) {
    layDown(idItem);
    CheckCraft();
}

void BuildWeapon::CheckCraft() {
    if (!isComplete()) {
        // Clearing the owner lets the next part in. A finished bench skips this and keeps its
        // owner, so it stays shut.
        owner.clear();
        object().setLayer(originalLayer);
        setIcon(true);
        return;
    }
    // Keeps Complete from firing a second time.
    if (executeCompleteMision) return;
    if (Eventos* e = Complete.get()) e->Accion();
    executeCompleteMision = true;
    object().setLayer(0);
    setIcon(false);
}

} // namespace qf
