#pragma once
// The local player's inventory: a grid of cells on the HUD with one stack icon per item id.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/ui/pointer_events.hpp"

#include <deque>
#include <string>
#include <vector>

namespace qf {

struct Item;
class Image;
class Text;
class RectTransform;
class PickupObj;

/// One cell of the grid.
struct Cell {
    static void describe(Record<Cell>& r);
    Ref<Image> cell;
    int idCell = 0;
    bool isAvailable = true; // no stack occupies or has reserved it
    Vec4 unselect{1};
    Vec4 selected{1, 1, 0, 1};
    /// Available again, in its plain colour.
    void Clear();
};

/// The drop target of a cell.
class Slot : public Component {
public:
    static void describe(Schema<Slot>& s);
    int idSlot = 0;
};

/// A stack icon: the units of one item id and the world objects they came from.
class ItemControl : public Component,
                    public IPointerDownHandler,
                    public IDragHandler,
                    public IPointerUpHandler {
public:
    static void describe(Schema<ItemControl>& s);
    Ref<RectTransform> thisRect;
    Ref<RectTransform> cloneRect; // shown when only part of the stack is dragged
    Ref<Text> cantidad;
    Ref<Image> img;
    int idPool = 0;
    int idCell = 0;
    std::deque<int> ListaIdView; // oldest first; -1 for an object without a view id
    Item* item = nullptr;
    bool lockByDrag = false, lockByMision = false, lockByWeapon = false;
    bool DropOnInventory = false;
    Vec2 OriginalPos{0}; // in its cell
    Vec2 OrigenPos{0};   // on the screen, when the press began
    float delayTime = 0.2f;
    double tiempo = 0;
    Ref<RectTransform> moveRect;
    int tempAmountMove = 0;
    bool devolver = false;

    void CreateItem(Item& record, int pool, int idView, int units, int cellId);
    void OverrideItem(int units, int idView);
    void UpdateAmount();
    void LockByDrag(bool lock);
    bool locked() const { return lockByDrag || lockByMision || lockByWeapon; }

    void OnBeingDrag(PointerEventData& data);
    void OnDrag(PointerEventData& data);
    void OnEndDrag(PointerEventData& data);
    void onPointerDown(PointerEventData& data) override { OnBeingDrag(data); }
    void onDrag(PointerEventData& data) override { OnDrag(data); }
    void onPointerUp(PointerEventData& data) override { OnEndDrag(data); }

    /// Hides the clone, giving back the units moved onto it.
    void returnClone();
    Vec2 screenPosition() const;

protected:
    void onCreate() override;
    void onDisable() override;
};

/// The local player's inventory (one per game scene): adds won world items, hands units to the
/// interactables and weapons that ask, selects stacks and drops them back into the world.
class Inventario : public Component {
public:
    static void describe(Schema<Inventario>& s);
    Ref<Object> throwPos;
    std::string iconTemplate;
    Ref<Text> descripcion;
    std::vector<Cell> cells;
    std::vector<Ref<ItemControl>> itemsInventory;
    Ref<ItemControl> ActualItemSelected;
    std::vector<std::string> fullInventory;

    ItemControl* GetItemControl(int idDataIv) const;
    bool TryGetValue(int idDataIv, ItemControl*& icon) const;
    Cell* GetCell(int idCell);
    /// False with the first available cell, or true with -1 and none.
    bool IsFull(int& idCell, Cell*& cell);
    bool ActulaSelectedIsWeapon() const;
    ItemControl* selected() const { return ActualItemSelected.get(); }

    void AddItem(PickupObj& pickup, int idCell);
    /// Takes up to `amountToRequest` units of the stack of that item; never more than it holds.
    void UsedItem(int idDataIv, int amountToRequest, int& amountToGive);
    void DropObj(ItemControl& icon);
    void SelectItem(ItemControl& icon, bool forceSelect);
    void DeselectedAll();
    void ResetInventory();
    void BlockByMision(bool lock);
    void BlockByWeapon(bool lock);
    void ChangeSlot(int lastSlotId, int newSlotId, ItemControl& icon, bool& successful);
    void SlotControl(bool lockSlot, int idSlot);
    void ResetPosition();
    void ClearSlot(int idSlot);
    void ChangeColorSlot(int idCell);

protected:
    void onFrame() override;

private:
    void removeIcon(ItemControl& icon);
    void clearDescription();
};

/// Item id, counter and description texts of an item panel; nothing reads them.
class propiedades : public Component {
public:
    static void describe(Schema<propiedades>& s);
    int idDataIv = 0;
    Ref<Text> contador;
    Ref<Text> descripcion;
};

} // namespace qf
