/*
 * Keeps the player's stacks as icons in grid cells and moves units between them, the world objects
 * they came from and the code that asks for an item. AddItem merges a pickup into the stack with
 * its id or builds a new icon in a cell; UsedItem and DropObj take units out and remove the icon
 * once the stack is spent. A press on an icon runs OnBeingDrag, OnDrag and OnEndDrag, which can
 * end in a change of cell, a toggled selection or a drop. The unit count lives in the Item record,
 * while the icon holds the queue of view ids and the cell id, so these have to change together.
 */
#include "game/player/inventory.hpp"

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/metodos.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_back.hpp"

namespace qf {

namespace {
ManageObjects* registry() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->mobj.get() : nullptr;
}

PickupObj* worldObject(int idPool, int idView) {
    ManageObjects* r = registry();
    return r ? r->GetObject(idPool, idView) : nullptr;
}

// Passes the icon itself to the listeners, so it has to be raised while the icon is still usable,
// before removeIcon.
void raiseItem(bool selected, ItemControl& icon) {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->item.raise(selected, &icon);
}

/// The player is busy, or looking back: stacks stay where they are.
bool playerBusy() {
    ManageGame* mg = ManageGame::mg();
    // With no game manager there is nothing to be busy with, so this counts as free.
    if (!mg) return false;
    controlador* c = mg->jugador ? mg->jugador->get<controlador>() : nullptr;
    LookBack* lb = mg->lb.get();
    return (c && c->haciendo) || (lb && lb->isExecute);
}
} // namespace

// isAvailable is not read from scene data: a cell starts available and is taken or freed at run
// time by AddItem, ChangeSlot and Clear.
void Cell::describe(Record<Cell>& r) {
    r.field("cell", &Cell::cell);
    r.field("idCell", &Cell::idCell);
    r.field("unselect", &Cell::unselect);
    r.field("selected", &Cell::selected);
}

void Cell::Clear() {
    isAvailable = true;
    if (Image* i = cell.get()) i->color = unselect;
}

void Slot::describe(Schema<Slot>& s) {
    s.field("idSlot", &Slot::idSlot);
}

void propiedades::describe(Schema<propiedades>& s) {
    s.field("idDataIv", &propiedades::idDataIv);
    s.field("contador", &propiedades::contador);
    s.field("descripcion", &propiedades::descripcion);
}

// --- the stack icon ---------------------------------------------------------------------------

void ItemControl::describe(Schema<ItemControl>& s) {
    s.field("cloneRect", &ItemControl::cloneRect);
    s.field("cantidad", &ItemControl::cantidad);
    s.field("img", &ItemControl::img);
    s.field("delayTime", &ItemControl::delayTime);
}

void ItemControl::onCreate() {
    thisRect = Ref<RectTransform>(object().get<RectTransform>());
    // An image named in the scene data wins; otherwise the icon draws on the Image of its own
    // object.
    if (!img) img = Ref<Image>(object().get<Image>());
}

// Units are added to the record's count, not assigned, so the record should stand at zero when a
// new stack begins; DropObj zeroes it for that reason. The anchored position at this moment
// becomes the resting place that ResetPosition returns to.
void ItemControl::CreateItem(Item& record, int pool, int idView, int units, int cellId) {
    item = &record;
    idPool = pool;
    idCell = cellId;
    ListaIdView.push_back(idView);
    item->amount += units;
    if (RectTransform* r = thisRect.get()) OriginalPos = r->anchoredPosition;
    UpdateAmount();
}

void ItemControl::OverrideItem(int units, int idView) {
    if (!item) return;
    item->amount += units;
    // A pickup without a view id adds its units but no queue entry, so the queue can be shorter
    // than the number of pickups merged.
    if (idView != -1) ListaIdView.push_back(idView);
    UpdateAmount();
}

void ItemControl::UpdateAmount() {
    if (!item) {
        log::error("no existe item");
        return;
    }
    if (Image* i = img.get()) i->sprite = item->img;
    if (Text* t = cantidad.get()) t->text = std::to_string(item->amount);
}

void ItemControl::LockByDrag(bool lock) {
    lockByDrag = lock;
    // With raycastTarget off the icon no longer catches the pointer, which lets a release reach
    // the cell beneath it.
    if (Image* i = img.get()) i->raycastTarget = !lock;
}

Vec2 ItemControl::screenPosition() const {
    RectTransform* r = thisRect.get();
    return r ? r->screenPosition() : Vec2(0);
}

void ItemControl::returnClone() {
    RectTransform* clone = cloneRect.get();
    if (clone && clone->object().activeSelf()) clone->object().setActive(false);
    // The devolver flag makes this repeatable: units go back once, and later calls just hide the
    // clone. With 20 on the icon and 10 on the clone the record returns to 30. The shown number is
    // not refreshed here.
    if (devolver && item) {
        item->amount += tempAmountMove;
        tempAmountMove = 0;
        devolver = false;
    }
}

// Starts a possible drag and also notes the time and screen position that let OnEndDrag recognise
// a plain click. A locked icon or a busy player ends it before anything changes.
void ItemControl::OnBeingDrag(PointerEventData&) {
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    if (!iv || !item || locked() || playerBusy()) return;
    tiempo = device().time().time + delayTime;
    OrigenPos = screenPosition();
    iv->ResetPosition();
    // Locks the icons for the length of the drag. A stack of fewer than two units exempts its own
    // cell; a larger one passes -1 and is locked with the rest.
    iv->SlotControl(true, item->amount < 2 ? idCell : -1);
    PickupObj* oldest = ListaIdView.empty() ? nullptr : worldObject(idPool, ListaIdView.front());
    RectTransform* clone = cloneRect.get();
    // When the oldest pickup holds less than the stack and others are queued behind it, just that
    // pickup's units are dragged. For pickups of 10 and 20, the clone shows 10 and the icon drops
    // to 20; otherwise the icon itself moves.
    if (oldest && clone && oldest->amount < item->amount && ListaIdView.size() > 1) {
        clone->object().setActive(true);
        clone->anchoredPosition = Vec2(0);
        if (Image* ci = clone->object().get<Image>()) ci->sprite = item->img;
        if (Text* t = clone->object().getInChildren<Text>()) t->text = std::to_string(oldest->amount);
        tempAmountMove = oldest->amount;
        item->amount -= oldest->amount;
        devolver = true;
        UpdateAmount();
        moveRect = cloneRect;
    } else {
        moveRect = thisRect;
        devolver = false;
    }
    // SlotControl may have locked this icon too; without clearing the flag, locked() would make
    // the next OnDrag cancel the drag.
    lockByDrag = false;
    DropOnInventory = false;
}

void ItemControl::OnDrag(PointerEventData& data) {
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    if (!iv || !item) return;
    // A lock or a busy player can arrive in mid-drag, so the drag is undone here: clone units
    // return to the stack and the icons go back to their resting places.
    if (locked() || playerBusy()) {
        returnClone();
        iv->ResetPosition();
        UpdateAmount();
        return;
    }
    if (RectTransform* r = moveRect.get()) r->setScreenPosition(data.position);
}

void ItemControl::OnEndDrag(PointerEventData& data) {
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    if (!iv || !item) return;
    if (locked() || playerBusy()) {
        returnClone();
        iv->ResetPosition();
        return;
    }
    Transform* under = mg->mt ? mg->mt->CheckUI(data.position, "inventario") : nullptr;
    if (under) {
        DropOnInventory = true;
        if (Slot* slot = under->object().get<Slot>()) {
            bool ok = false;
            // The whole stack changes cell, even when the clone was being dragged. Releasing over
            // its own cell leaves ok false, because that cell is occupied by this very stack, and
            // ResetPosition puts the icon back.
            iv->ChangeSlot(idCell, slot->idSlot, *this, ok);
            if (ok) {
                log::info("exito cambiar casilla");
                transform().setParent(under, false);
                // The same anchored offset is applied under the new parent, so the icon sits in
                // the new cell as it did in the old one.
                if (RectTransform* r = thisRect.get()) r->anchoredPosition = OriginalPos;
            }
        }
    }
    iv->SlotControl(false, -1);
    // Taken before DropObj, which may destroy this icon; the later steps check it before touching
    // members.
    Ref<ItemControl> self(*this);
    if (DropOnInventory) {
        returnClone();
        iv->ResetPosition();
        UpdateAmount();
    } else {
        // DropObj works from the full count, so the clone's units must be back first. With 10 on
        // the clone and 20 left, it sees 30, drops 10 and leaves 20. Clearing devolver keeps
        // returnClone from adding them again.
        if (devolver && item) {
            item->amount += tempAmountMove;
            tempAmountMove = 0;
            devolver = false;
        }
        iv->DropObj(*this);
        if (self) returnClone();
    }
    // A quick release with the icon back at its starting place is a click, which toggles the
    // selection. With the default delay of 0.2, a press at 5.0 counts until 5.2. A move to another
    // cell changes the screen position and so does not select.
    if (self && device().time().time <= tiempo && DropOnInventory && screenPosition() == OrigenPos)
        iv->SelectItem(*this, false);
}

void ItemControl::onDisable() {
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = mg ? mg->iv.get() : nullptr;
    // Runs before the inventory is checked, so units on the clone are restored even when there is
    // no inventory to reset.
    returnClone();
    if (!iv) return;
    iv->ResetPosition();
    if (item) UpdateAmount();
    iv->SlotControl(false, -1);
}

// --- the inventory ----------------------------------------------------------------------------

void Inventario::describe(Schema<Inventario>& s) {
    // itemsInventory and ActualItemSelected are absent because AddItem and SelectItem fill them at
    // run time.
    s.field("throwPos", &Inventario::throwPos);
    s.required("iconTemplate", &Inventario::iconTemplate);
    s.field("descripcion", &Inventario::descripcion);
    s.field("cells", &Inventario::cells);
    s.field("fullInventory", &Inventario::fullInventory);
}

ItemControl* Inventario::GetItemControl(int idDataIv) const {
    // Skips references that no longer resolve and icons without a record, so callers may use the
    // returned icon's item without a check.
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get(); icon && icon->item && icon->item->id == idDataIv) return icon;
    return nullptr;
}

bool Inventario::TryGetValue(int idDataIv, ItemControl*& icon) const {
    icon = GetItemControl(idDataIv);
    return icon != nullptr;
}

// The pointer leads into the cells vector and is valid only until that vector is resized.
Cell* Inventario::GetCell(int idCell) {
    for (Cell& c : cells)
        if (c.idCell == idCell) return &c;
    return nullptr;
}

// Finds a cell without reserving it: asking twice gives the same one until isAvailable is cleared.
bool Inventario::IsFull(int& idCell, Cell*& cell) {
    for (Cell& c : cells)
        if (c.isAvailable) {
            idCell = c.idCell;
            cell = &c;
            return false;
        }
    idCell = -1;
    cell = nullptr;
    return true;
}

bool Inventario::ActulaSelectedIsWeapon() const {
    ItemControl* s = selected();
    return s && s->item && s->item->isWeapon;
}

void Inventario::AddItem(PickupObj& pickup, int idCell) {
    ManageGame* mg = ManageGame::mg();
    Item* record = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(pickup.idDataIv) : nullptr;
    if (!record) {
        log::error("este objeto no existe en el scriptable");
        return;
    }
    if (ItemControl* icon = GetItemControl(pickup.idDataIv)) {
        // The caller's cell may have been reserved for a new stack. As the units join an existing
        // one, a different cell is released; an id that matches no cell, such as -1, is ignored.
        if (idCell != icon->idCell)
            if (Cell* reserved = GetCell(idCell)) reserved->Clear();
        icon->OverrideItem(pickup.amount, pickup.idView);
        return;
    }
    Cell* cell = GetCell(idCell);
    if (!cell || !cell->cell) {
        log::error("no cell {} for a new stack", idCell);
        return;
    }
    cell->isAvailable = false;
    Object* made = copyTemplate(iconTemplate, Vec3(0), Quat(1, 0, 0, 0), &cell->cell->transform());
    ItemControl* icon = made ? made->get<ItemControl>() : nullptr;
    if (!icon) {
        log::error("the stack icon template \"{}\" has no ItemControl", iconTemplate);
        // Undoes both steps taken so far, the copy and the claim on the cell, so a bad template
        // does not leave a cell occupied.
        if (made) scene().destroyNow(*made);
        cell->Clear();
        return;
    }
    made->transform().setLocalScale(Vec3(1));
    itemsInventory.emplace_back(*icon);
    icon->CreateItem(*record, pickup.idPool, pickup.idView, pickup.amount, idCell);
}

void Inventario::clearDescription() {
    if (Text* t = descripcion.get()) t->text.clear();
}

void Inventario::removeIcon(ItemControl& icon) {
    // Also sweeps out references whose icons are already gone.
    std::erase_if(itemsInventory, [&](const Ref<ItemControl>& r) { return r.get() == &icon || !r; });
    if (Cell* c = GetCell(icon.idCell)) c->Clear();
    scene().destroy(icon.object());
    // A destroyed stack counts as no selection at once, not only at the end of the frame.
    if (ActualItemSelected.get() == &icon) {
        ActualItemSelected = {};
        ChangeColorSlot(-1);
    }
}

void Inventario::UsedItem(int idDataIv, int amountToRequest, int& amountToGive) {
    amountToGive = 0;
    ItemControl* icon = GetItemControl(idDataIv);
    if (!icon) {
        log::error("no hay datos de este objeto en el inventario");
        return;
    }
    Item& item = *icon->item;
    // The record's min is a floor for starting a request: at or below it nothing is given. With
    // min 0 an empty stack gives nothing.
    if (item.amount <= item.min || amountToRequest <= 0) return;
    bool partial = amountToRequest < item.amount;
    int view = -1;
    if (!icon->ListaIdView.empty()) {
        view = icon->ListaIdView.front();
        // Decides whether the oldest view id stays queued. Weapons keep theirs, and so does a last
        // pickup with units left: taking 3 from a single pickup of 10 leaves 7 and the id. With
        // several pickups queued, the oldest id is taken off.
        bool peek = item.isWeapon || (partial && icon->ListaIdView.size() < 2);
        if (!peek) icon->ListaIdView.pop_front();
    }
    ManageObjects* r = registry();
    PickupObj* source = r && view != -1 ? r->GetObjectByDataBase(idDataIv, view) : nullptr;
    auto markUsed = [&] {
        // Applies just to important items that are not weapons and whose world object was found.
        // The message goes to the other players, so the local object is flagged separately.
        if (item.type != TypeObject::Important || item.isWeapon || !source) return;
        if (ManageGame* mg = ManageGame::mg(); mg && mg->dataMultiplayerMine)
            mg->dataMultiplayerMine->LeaveObj(source->idPool, source->idView, true, net::Target::Others);
        source->wasUsed = true;
    };
    if (partial && view != -1) {
        log::info("restamos balas");
        amountToGive = amountToRequest;
        item.amount -= amountToRequest;
        markUsed();
        icon->UpdateAmount();
        return;
    }
    amountToGive = std::min(amountToRequest, item.amount);
    item.amount -= amountToGive;
    icon->UpdateAmount();
    // A negative min keeps an emptied stack in its cell, showing 0, instead of removing it.
    if (item.amount > 0 || item.min < 0) return;
    markUsed();
    raiseItem(false, *icon);
    // Has to come before removeIcon, which clears the selection this test depends on.
    if (ItemControl* s = selected(); s && s->item && s->item->id == idDataIv) clearDescription();
    removeIcon(*icon);
}

// Drops one pickup's worth at a time, oldest first. For pickups of 10 and 20, the first drop sends
// 10 and keeps the icon at 20; the second empties the queue, sends the remaining 20 and removes
// the icon.
void Inventario::DropObj(ItemControl& icon) {
    if (!icon.item) return;
    Item& item = *icon.item;
    int view = -1;
    if (!icon.ListaIdView.empty()) {
        view = icon.ListaIdView.front();
        icon.ListaIdView.pop_front();
    }
    PickupObj* object = view != -1 ? worldObject(icon.idPool, view) : nullptr;
    // The queue has already lost its front here, so an empty one means this was the last pickup,
    // and it takes whatever count remains, including units merged without a view id.
    int units = icon.ListaIdView.empty() || !object ? item.amount : std::min(object->amount, item.amount);
    if (auto* pickup = dynamic_cast<ItemPickup*>(object)) {
        Vec3 at = throwPos ? throwPos->transform().position() : transform().position();
        pickup->SendDataDrop(at, units);
    } else {
        log::warning("no world object {} in pool {} to drop", view, icon.idPool);
    }
    if (!icon.ListaIdView.empty() && item.amount > units) {
        item.amount -= units;
        icon.UpdateAmount();
        return;
    }
    item.amount = 0;
    if (ItemControl* s = selected(); s && s->idPool == icon.idPool) clearDescription();
    raiseItem(false, icon);
    removeIcon(icon);
}

// Selecting the selected icon again deselects it, unless forceSelect is set, which repeats the
// selection to refresh the highlight and text.
void Inventario::SelectItem(ItemControl& icon, bool forceSelect) {
    if (selected() != &icon || forceSelect) {
        ActualItemSelected = Ref<ItemControl>(icon);
        ChangeColorSlot(icon.idCell);
        if (Text* t = descripcion.get(); t && icon.item) t->text = localized(icon.item->descripcion);
        raiseItem(true, icon);
        return;
    }
    // Listeners hear of the deselection while the icon is still the selected one; on selection
    // they hear after the state is set.
    raiseItem(false, icon);
    ActualItemSelected = {};
    clearDescription();
    ChangeColorSlot(-1);
}

void Inventario::DeselectedAll() {
    if (ItemControl* s = selected()) raiseItem(false, *s);
    ActualItemSelected = {};
    clearDescription();
    ChangeColorSlot(-1);
}

void Inventario::ResetInventory() {
    // Clears the mission and weapon locks but leaves lockByDrag, which belongs to SlotControl.
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get()) icon->lockByMision = icon->lockByWeapon = false;
    DeselectedAll();
}

// Reaches the stacks present now; one added afterwards starts unlocked.
void Inventario::BlockByMision(bool lock) {
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get()) icon->lockByMision = lock;
}

void Inventario::BlockByWeapon(bool lock) {
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get()) icon->lockByWeapon = lock;
}

// Moves a stack to a free cell; an occupied or unknown target leaves successful false and changes
// no cell. Moving a selected stack from cell 2 to 5 frees 2 in its plain colour, takes 5 and
// highlights it.
void Inventario::ChangeSlot(int lastSlotId, int newSlotId, ItemControl& icon, bool& successful) {
    successful = false;
    icon.DropOnInventory = true;
    Cell* target = GetCell(newSlotId);
    if (!target || !target->isAvailable) return;
    ClearSlot(lastSlotId);
    target->isAvailable = false;
    // Set before SelectItem, which highlights whatever cell the icon names.
    icon.idCell = target->idCell;
    if (ItemControl* s = selected(); s && s->item && icon.item && s->item->id == icon.item->id)
        SelectItem(icon, true);
    successful = true;
}

void Inventario::ClearSlot(int idSlot) {
    if (Cell* c = GetCell(idSlot)) c->Clear();
}

// The icon in cell idSlot is always unlocked; the others take lockSlot. Passing false and -1
// therefore ends the drag lock everywhere.
void Inventario::SlotControl(bool lockSlot, int idSlot) {
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get()) icon->LockByDrag(icon->idCell == idSlot ? false : lockSlot);
}

void Inventario::ResetPosition() {
    for (const Ref<ItemControl>& r : itemsInventory)
        if (ItemControl* icon = r.get())
            if (RectTransform* rect = icon->thisRect.get()) rect->anchoredPosition = icon->OriginalPos;
}

// Recolours the whole grid, so at most the cells with this id stay highlighted; -1 clears the
// highlight when no cell has that id.
void Inventario::ChangeColorSlot(int idCell) {
    for (Cell& c : cells)
        if (Image* i = c.cell.get()) i->color = c.idCell == idCell ? c.selected : c.unselect;
}

void Inventario::onFrame() {
    // Using up a mission item by hand is for developers only.
    if (!SaveLoad::state().developer) return;
    // Takes one unit of item id 2 through the normal path, so the icon and its events follow; the
    // amount given is discarded.
    if (Input::of(device()).getKeyDown("g")) {
        int given = 0;
        UsedItem(2, 1, given);
    }
}

} // namespace qf
