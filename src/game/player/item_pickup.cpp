/*
 * Takes a world item through claim, pickup and drop. Interactuar checks the local inventory and
 * sends a claim through SendData; IntValue receives it and makes the first claimer the owner. The
 * local player's win goes on to Accion, which fills the inventory, another player's to
 * AccionClone, which shows a message, and both end in hide. A drop goes from SendDataDrop to a
 * data handler, which clears the owner so the item can be claimed again, and finishes in ThrowObj.
 */
#include "game/player/item_pickup.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/value_tweens.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"

namespace qf {

void SetParent::describe(Schema<SetParent>& s) {
    s.field("useParent", &SetParent::useParent);
    s.field("parentTarget", &SetParent::parentTarget);
}

void SetParent::onStart() {
    if (Object* p = parentTarget.get()) transform().setParent(&p->transform());
}

void ItemPickup::describe(Schema<ItemPickup>& s) {
    s.field("rpcTarget", &ItemPickup::rpcTarget);
    s.field("type", &ItemPickup::type);
    s.field("reactiveAfterPickup", &ItemPickup::reactiveAfterPickup);
    s.field("throwForce", &ItemPickup::throwForce);
    s.field("throwUpwardForce", &ItemPickup::throwUpwardForce);
    s.field("volImpact", &ItemPickup::volImpact);
    s.field("minDistance", &ItemPickup::minDistance);
    s.field("maxDistance", &ItemPickup::maxDistance);
    s.field("soundImpact", &ItemPickup::soundImpact);
    s.field("tags", &ItemPickup::tags);
    s.required("pos", &ItemPickup::pos);
    s.field("useRotation", &ItemPickup::useRotation);
    s.field("PickUpLocal", &ItemPickup::PickUpLocal);
    s.field("MisionsId", &ItemPickup::MisionsId);
    s.action("Interactuar", &ItemPickup::Interactuar);
}

namespace {
Inventario* inventory() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->iv.get() : nullptr;
}
std::string localName() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->playerName : std::string("unknow");
}
} // namespace

void ItemPickup::onStart() {
    tiempo = 0;
    amountFirstTime = 0;
    owner.clear();
    ManageGame* mg = ManageGame::mg();
    // The start point comes from the game's shared randomIndex, wrapped to the list: 7 with three
    // points gives 1. An empty list is skipped, as the remainder by zero is undefined.
    if (!pos.empty()) actualIndex = (mg ? mg->randomIndex : 0) % static_cast<int>(pos.size());
    item = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(idDataIv) : nullptr;
    // Must be read before a claim moves the object to layer 0; Drop, the clone drop and ActiveObj
    // put this layer back.
    originalLayer = object().layer();
    SetPos();
}

// Places the item at the current point and moves the index on, so repeated calls go round the
// list: with three points 1, 2, 0. A point that no longer exists is passed over without moving the
// item.
void ItemPickup::SetPos() {
    log::debug("set position");
    if (pos.empty()) return;
    Object* point = pos[static_cast<size_t>(actualIndex) % pos.size()].get();
    if (point) {
        transform().setPosition(point->transform().position());
        if (useRotation) transform().setRotation(point->transform().rotation());
        if (SetParent* sp = point->get<SetParent>(); sp && sp->useParent)
            transform().setParent(&point->transform());
        // ActiveObj returns a non-reactive item to this point when its owner leaves.
        originalPos = Ref<Object>(*point);
    }
    actualIndex = (actualIndex + 1) % static_cast<int>(pos.size());
}

// Does nothing while a claim is unanswered, when the item has an owner, or when its record or the
// inventory is missing.
void ItemPickup::Interactuar() {
    Inventario* iv = inventory();
    if (recogiendo || !owner.empty() || !item || !iv) return;
    ItemControl* stack = iv->GetItemControl(idDataIv);
    if (stack && item->isWeapon && !item->isThrow) return; // one pistol, one shotgun
    int freeCell = -1;
    Cell* cell = nullptr;
    bool full = iv->IsFull(freeCell, cell);
    bool belowMax = item->amount < item->max;
    // A full inventory still takes one more of a kind it already holds. With max 5 and a held
    // stack of 4 the claim goes out; at 5 it does not.
    if (belowMax && (!full || stack)) {
        if (!stack) {
            // The cell is taken before the claim is answered, so that another pickup does not
            // choose it meanwhile. Both lines must precede SendData, which offline settles the
            // claim before it returns.
            cell->isAvailable = false;
            reservedCell_ = freeCell;
            SendData(true, freeCell);
        } else {
            reservedCell_ = -1;
            SendData(true, stack->idCell);
        }
        return;
    }
    // No null check is needed here: inventory() gave a result above, which it does only when the
    // game manager exists.
    ManageGame* mg = ManageGame::mg();
    if (!item->enoughText.empty() && !belowMax)
        mg->ShowText(localized(item->enoughText), 3.2f);
    else if (full && !iv->fullInventory.empty())
        mg->ShowText(localized(iv->fullInventory), 3.2f);
}

// Offline the claim is settled at once by calling IntValue. Online, recogiendo blocks a second
// Interactuar until the answer arrives through IntValue.
void ItemPickup::SendData(bool claiming, int idCell) {
    ManageGame* mg = ManageGame::mg();
    if (!goesThroughNetwork(SendRule::WheneverOnline)) {
        IntValue(idCell, localName());
        return;
    }
    recogiendo = claiming;
    object().setLayer(0);
    mg->dataMultiplayerMine->SetIntValue(idPool, idView, idCell, rpcTarget);
}

// Settles claims in order of arrival. If A's claim arrives before B's, A becomes the owner on both
// devices; B's own claim then reaches B as a loss and is ignored on A's device.
void ItemPickup::IntValue(int idCell, const std::string& claimer) {
    if (claimer == localName()) {
        if (owner.empty()) {
            owner = claimer;
            recogiendo = false;
            Accion(idCell);
            return;
        }
        recogiendo = false;
        Inventario* iv = inventory();
        // A lost claim gives back its reserved cell, but only if the cell is still marked taken
        // and no stack has come to use it. If this kind has gained a stack in the meantime, the
        // cell is left alone.
        if (iv && reservedCell_ != -1 && !iv->GetItemControl(idDataIv))
            if (Cell* c = iv->GetCell(reservedCell_); c && c->isAvailable == false) {
                bool holdsStack = false;
                for (const Ref<ItemControl>& r : iv->itemsInventory)
                    if (r && r->idCell == reservedCell_) holdsStack = true;
                if (!holdsStack) c->Clear();
            }
        reservedCell_ = -1;
        return;
    }
    if (!owner.empty()) return;
    owner = claimer;
    AccionClone();
}

// A reactive item is made claimable again and moved to its next point; ActiveObj does not move it
// in that case, so SetPos has to.
void ItemPickup::hide() {
    if (reactiveAfterPickup) {
        ActiveObj();
        SetPos();
    } else {
        object().setActive(false);
    }
}

void ItemPickup::Accion(int idCell) {
    ManageGame* mg = ManageGame::mg();
    if (item && !item->descripcion.empty()) mg->ShowText(localized(item->descripcion), 3);
    if (Inventario* iv = inventory()) iv->AddItem(*this, idCell);
    // The cell now belongs to the added stack, so a later lost claim must not clear it.
    reservedCell_ = -1;
    if (SoundManager* sm = mg->sm.get()) {
        Transform* player = mg->GetPlayerByName(mg->playerName);
        sm->PlayClipAtPoint(player ? player->position() : transform().position(), 1, 10, 15, sm->pickupSound,
                            "global", {}, 1);
    }
    PickUpLocal.invoke();
    hide();
}

void ItemPickup::AccionClone() {
    // The message names the owner, so it is built before hide, which empties owner for a reactive
    // item.
    if (item && !item->pickupText.empty())
        ManageGame::mg()->ShowText("<color=#00ffffff>" + displayNickname(owner) +
                                       "</color> <color=#ffa500ff>" + localized(item->pickupText) +
                                       "</color>",
                                   3.2f);
    hide();
}

void ItemPickup::SendDataDrop(Vec3 at, int amountToGive) {
    // Both data handlers read these by index: position first, then amount. Fewer than two values
    // make them ignore the drop.
    Values datos{Value(at), Value(amountToGive)};
    ManageGame* mg = ManageGame::mg();
    if (goesThroughNetwork(SendRule::WheneverOnline))
        mg->dataMultiplayerMine->PickUpWithData(idPool, idView, rpcTarget, datos);
    else
        InteractuarRpcWithData(localName(), datos, 0);
}

void ItemPickup::InteractuarRpcWithData(const std::string&, const Values& datos, float) {
    if (datos.size() < 2) return;
    amount = datos[1].asInt(amount);
    Drop(datos[0].asVec3());
}

void ItemPickup::InteractuarRpcCloneWithData(const std::string&, const Values& datos, float) {
    if (datos.size() < 2) return;
    amount = datos[1].asInt(amount);
    // Resets the same state as Drop, but throws as a clone: the item starts at the sent position
    // and gets no impulse or spin.
    owner.clear();
    object().setLayer(originalLayer);
    recogiendo = false;
    object().setActive(true);
    ThrowObj(datos[0].asVec3(), true);
}

void ItemPickup::Drop(Vec3 at) {
    owner.clear();
    object().setLayer(originalLayer);
    recogiendo = false;
    object().setActive(true);
    ThrowObj(at, false);
}

// The given position counts only for a clone or when there is no throwPos; otherwise the item
// starts from throwPos with its rotation.
void ItemPickup::ThrowObj(Vec3 at, bool clone) {
    ManageGame* mg = ManageGame::mg();
    Inventario* iv = inventory();
    Vec3 position = at;
    Quat rotation = transform().rotation();
    Vec3 force(0), torque(0);
    Object* from = iv ? iv->throwPos.get() : nullptr;
    if (!clone && from) {
        Transform& t = from->transform();
        position = t.position();
        rotation = t.rotation();
        // With the default forces the impulse is 2 along the forward axis plus 1 along the up
        // axis.
        force = t.forward() * throwForce + t.up() * throwUpwardForce;
        Transform* player = mg->GetPlayerByName(mg->playerName);
        Random& rnd = device().random();
        Vec3 right = player ? player->right() : t.right();
        Vec3 up = player ? player->up() : t.up();
        torque = right * static_cast<float>(rnd.range(-15, 15)) + up * static_cast<float>(rnd.range(-20, 20));
    }
    // The item may still be a child of its spawn point, so it is detached before the world pose is
    // set.
    transform().setParent(nullptr);
    transform().setPositionAndRotation(position, rotation);
    if (Collider* c = object().get<Collider>()) c->setTrigger(false);
    if (Rigidbody* body = object().get<Rigidbody>()) {
        body->setKinematic(false);
        body->setUseGravity(true);
        // Motion left from an earlier throw is cleared, so that the new impulse alone decides the
        // flight.
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
        body->addForce(force, ForceMode::Impulse);
        body->addTorque(torque, ForceMode::Impulse);
    }
    if (SetScale* grow = object().get<SetScale>()) {
        grow->SetTimeToReach(0.2f);
        grow->StartReachScale(1);
    }
}

void ItemPickup::ActiveObj() {
    owner.clear();
    // Only a non-reactive item goes back to its remembered point. As a child it gets a zero local
    // pose, otherwise it copies the point's world pose.
    if (!reactiveAfterPickup)
        if (Object* point = originalPos.get()) {
            SetParent* sp = point->get<SetParent>();
            if (sp && sp->useParent) {
                transform().setParent(&point->transform(), false);
                transform().setLocalPosition(Vec3(0));
                transform().setLocalRotation(Quat(1, 0, 0, 0));
            } else {
                transform().setPositionAndRotation(point->transform().position(),
                                                   point->transform().rotation());
            }
        }
    log::info("reactivando {}", object().name());
    object().setLayer(originalLayer);
    recogiendo = false;
    object().setActive(true);
}

// Brings back what a departing owner had taken, except an Important item that was already used.
// LeaveRpc sets wasUsed, so it has to arrive first to count.
void ItemPickup::PlayerLeft(const std::string& playerName) {
    if (owner == playerName && (!wasUsed || type != TypeObject::Important)) ActiveObj();
}

void ItemPickup::onCollisionEnter(const Collision& collision) {
    if (device().time().time < tiempo || soundImpact.empty() || !collision.collider) return;
    // The first contact after the start is swallowed without sound, whatever was hit, since the
    // tags are checked later.
    if (amountFirstTime == 0) {
        amountFirstTime = 1;
        return;
    }
    const Object& other = collision.collider->object();
    if (std::find(tags.begin(), tags.end(), other.tag()) == tags.end()) return;
    log::debug("{}", other.name());
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        sm->PlayClipAtPoint(transform().position(), volImpact, minDistance, maxDistance, soundImpact, "local",
                            {}, 1);
    // Blocks further impacts for three seconds: one at 10 s keeps the item quiet until 13 s.
    tiempo = device().time().time + 3;
}

} // namespace qf
