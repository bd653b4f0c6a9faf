/*
 * Plays a short act with an inventory item, steered by the timings and codes each spot class
 * returns from `row()`. A tap with the right item selected asks for a claim. A message whose first
 * value is true starts `IUse` on the user's device and `IUseClone` on a mirror; one with false,
 * sent at the end of `IUse`, closes the spot. `executeMisionComplete` lets the default `close`
 * take effect once, whether the normal end, a late message or a leaving user gets there first.
 */
#include "game/world/item_use_spot.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/world/rewarded_hint.hpp"

#include <fmt/format.h>

namespace qf {

void ItemUseSpot::describe(Schema<ItemUseSpot>& s) {
    s.field("icon", &ItemUseSpot::icon);
    s.field("location", &ItemUseSpot::location);
    s.action("Interactuar", &ItemUseSpot::Interactuar);
}

void ItemUseSpot::onStart() {
    SharedInteractable::onStart();
    ManageGame* mg = ManageGame::mg();
    // Looked up once, so `neededItem()` must have its final value by now. A null result makes
    // `Interactuar` refuse each tap it gets as far as checking.
    item = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(neededItem()) : nullptr;
}

void ItemUseSpot::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void ItemUseSpot::showMissing(const std::vector<std::string>& texts, int missing, float seconds) const {
    if (texts.empty()) return;
    // With 2 missing, the player reads the localized text followed by a coloured "2" and the
    // item's description; without an item the description is empty.
    const std::string what = item ? localized(item->descripcion) : std::string();
    if (ManageGame* mg = ManageGame::mg())
        mg->ShowText(fmt::format("{} <color=#00ffffff>{} {}</color>", localized(texts), missing, what),
                     seconds);
}

void ItemUseSpot::hintFollowsItem(const Ref<Pistas>& pistas) const {
    if (Pistas* p = pistas.get()) p->isMision = item && item->amount > 0;
}

void ItemUseSpot::Interactuar() {
    if (!acceptsTap() || !mayRequest()) return;
    Inventario* iv = inventory();
    ItemControl* selected = iv ? iv->selected() : nullptr;
    // Covers the null item too, which is why the test below may read `item->id` after it. Owning
    // the item is not enough: with one in the inventory but another selected, the tap is still
    // refused.
    const bool holdsNone = !item || (item->amount <= 0 && !executeMisionComplete);
    if (holdsNone || !selected || !selected->item || selected->item->id != item->id) {
        refuse();
        return;
    }
    askFor(icon);
}

void ItemUseSpot::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        if (!claimOrWalkOn(who)) return;
        claimed();
        // Stopping first keeps a repeated claim from running two acts side by side.
        stopRoutine(row().ownRoutine);
        startRoutine(row().ownRoutine, IUse());
        cancelPointer(location);
        return;
    }
    stopRoutine(row().ownRoutine);
    close(Closing::Own);
}

Routine ItemUseSpot::IUse() {
    // This reference is held across the waits, so `row()` must return something that outlives the
    // act; the rows below are function statics.
    const UseSpotRow& r = row();
    if (!r.breakable) {
        ManageGame* mg = ManageGame::mg();
        if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = false;
    }
    co_await takePlayer({.pitch = r.pitch, .speed = r.speed, .cameraOffset = Vec3(0, 0, r.cameraZ)}, false);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    const std::string me = localName();
    actStarted();
    setAccion(me, accionCode());
    fire(startEvt);
    // The unit is spent as the action starts, not at the close, so an act cut short after this has
    // still used it up.
    if (r.usesItem && item)
        if (Inventario* iv = inventory()) {
            int given = 0;
            iv->UsedItem(item->id, 1, given);
        }
    showInHand(me, r.handProp, true);
    co_await seconds(r.ownFirst);
    if (r.frameBeforeRest) co_await nextFrame();
    // For the key lock the code drops 0.5 s after the act starts, the camera returns at 1.5 s and
    // the player is released at 1.8 s.
    setAccion(me, 0);
    if (r.hideWithRest) showInHand(me, r.handProp, false);
    atRest();
    co_await seconds(r.ownSecond);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.3f, false, {0, 0}, {0, 0});
        look->ExitCinematica(0.2f, 0, r.exitAngle);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    // Runs only if the prop did not already go with the action code, as it does for the book.
    if (!r.hideWithRest) showInHand(me, r.handProp, false);
    co_await seconds(r.ownLast);
    releasePlayer();
    beforeClosing();
    // Nothing is closed here: the false message does that in `InteractuarRpcWithData`.
    SendData({Value(false)});
}

void ItemUseSpot::complete() {
    object().setLayer(0);
    setIcon(false);
    // Once emptied, a `PlayerLeft` for the former user no longer matches.
    owner.clear();
}

void ItemUseSpot::close(Closing how) {
    if (executeMisionComplete) return;
    // Set before the events fire, so that a listener that leads back here finds the spot already
    // closed.
    executeMisionComplete = true;
    // The order is swapped for a user who left: the mission is completed before `CompleteEvt`
    // fires, otherwise after it.
    if (how == Closing::UserLeft) {
        missionComplete(MisionID, SubMisionID);
        fire(CompleteEvt);
    } else {
        fire(CompleteEvt);
        missionComplete(MisionID, SubMisionID);
    }
    complete();
}

void ItemUseSpot::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        // A mirror keeps the first claim it hears of; a second one changes nothing until the owner
        // is cleared.
        if (!owner.empty()) return;
        claimFor(who);
        disponible = false;
        claimed();
        // For the key lock, with a threshold of 0.9, a lag of 0.4 still plays the act, while 0.9
        // or more jumps straight to the completed state.
        if (lag >= row().lagThreshold) {
            lagClone(who);
        } else {
            stopRoutine(row().mirrorRoutine);
            startRoutine(row().mirrorRoutine, IUseClone());
        }
        return;
    }
    // The routine goes first, or it could set the copy's action or prop again after the return to
    // locomotion.
    stopRoutine(row().mirrorRoutine);
    backToLocomotion(who);
    close(Closing::Mirror);
}

Routine ItemUseSpot::IUseClone() {
    const UseSpotRow& r = row();
    // The key lock leaves this at -2 and so shows prop 5 on the copy as well.
    const int prop = r.mirrorHandProp == -2 ? r.handProp : r.mirrorHandProp;
    mirrorStarted();
    setIcon(false);
    // A copy, because `complete` empties `owner` and may run while this routine is waiting.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorRpcClone(who);
    setAccion(who, accionCode());
    fire(startEvtClone);
    showInHand(who, prop, true);
    co_await seconds(r.mirrorFirst);
    setAccion(who, 0);
    atRest();
    // Unset and 0 differ: unset never hides the prop here, 0 hides it at once, and 0.5 hides it
    // half a second after the action code drops.
    if (r.mirrorSecond) {
        if (*r.mirrorSecond > 0) co_await seconds(*r.mirrorSecond);
        showInHand(who, prop, false);
    }
    // `mirrorEnded` is reached only by rows that set this wait; the four rows below leave it
    // unset.
    if (r.mirrorLast) {
        co_await seconds(*r.mirrorLast);
        mirrorEnded();
    }
}

// Taken by value, so the name survives even if the caller hands in `owner`, which the close
// empties. This path does not fire `startEvtClone`; a spot that needs something in its place
// overrides `beforeLagComplete`.
void ItemUseSpot::lagClone(std::string who) {
    const UseSpotRow& r = row();
    backToLocomotion(who);
    showInHand(who, r.mirrorHandProp == -2 ? r.handProp : r.mirrorHandProp, false);
    beforeLagComplete();
    close(Closing::Late);
}

void ItemUseSpot::resetSpot() {
    close(Closing::UserLeft);
}

void ItemUseSpot::PosicionarJugadorRpc(const std::string&) {
    placeOnStandPoint(localName(), false);
}

void ItemUseSpot::PosicionarJugadorRpcClone(const std::string& who) {
    placeOnStandPoint(who, true);
}

void ItemUseSpot::PlayerLeft(const std::string& playerName) {
    // A player other than the current user may leave without using up the spot.
    if (playerName == owner) resetSpot();
}

// --- the members -------------------------------------------------------------------------------

namespace {
/// The completion list and the sub-mission, under the names the one-act spots give them.
template <typename T>
void describeMission(Schema<T>& s) {
    s.field("CompleteEvt", &ItemUseSpot::CompleteEvt);
    s.field("MisionID", &ItemUseSpot::MisionID);
    s.field("SubMisionID", &ItemUseSpot::SubMisionID);
}
} // namespace

void llave::describe(Schema<llave>& s) {
    describeMission(s);
    s.field("itemNeedID", &llave::itemNeedID);
    // The shared refusal list has a different field name in each spot, so the string here must
    // match the scene data, not the member.
    s.field("findKey", &llave::refusal);
    s.field("startEvt", &llave::startEvt);
    s.field("startEvtClone", &llave::startEvtClone);
}

const UseSpotRow& llave::row() const {
    // `itemId` stays at 0 because `neededItem()` returns `itemNeedID` instead.
    static const UseSpotRow r{.accion = 25,
                              .handProp = 5,
                              .ownFirst = 0.5f,
                              .ownSecond = 1.0f,
                              .mirrorSecond = 0.5f,
                              .lagThreshold = 0.9f,
                              .ownRoutine = "IUseKey",
                              .mirrorRoutine = "IUseKeyClone"};
    return r;
}

void PutBook::describe(Schema<PutBook>& s) {
    describeMission(s);
    s.field("findBook", &PutBook::refusal);
    s.field("startEvt", &PutBook::startEvt);
    s.field("startEvtClone", &PutBook::startEvtClone);
}

const UseSpotRow& PutBook::row() const {
    // The book leaves the hand one frame after 0.6 s on the user's device, and at 0.5 + 0.1 = 0.6
    // s on a mirror.
    static const UseSpotRow r{.itemId = 13,
                              .accion = 27,
                              .handProp = 7,
                              .ownFirst = 0.6f,
                              .frameBeforeRest = true,
                              .hideWithRest = true,
                              .ownSecond = 0.4f,
                              .mirrorSecond = 0.1f,
                              .lagThreshold = 0.9f,
                              .ownRoutine = "IPutBook",
                              .mirrorRoutine = "IPutBookClone"};
    return r;
}

void BreakWood::describe(Schema<BreakWood>& s) {
    describeMission(s);
    s.field("findAxe", &BreakWood::refusal);
    s.field("startEvt", &BreakWood::startEvt);
    s.field("startEvtClone", &BreakWood::startEvtClone);
    s.field("LagEvt", &BreakWood::LagEvt);
}

const UseSpotRow& BreakWood::row() const {
    // The axe is put away at 0.5 + 4.2 = 4.7 s on the user's device and at 4.5 s on a mirror.
    static const UseSpotRow r{.itemId = 12,
                              .usesItem = false,
                              .accion = 26,
                              .handProp = 6,
                              .ownFirst = 0.5f,
                              .ownSecond = 4.2f,
                              .mirrorSecond = 4.0f,
                              .lagThreshold = 1.0f,
                              .breakable = false,
                              .ownRoutine = "IBreak",
                              .mirrorRoutine = "IBreakClone"};
    return r;
}

void BreakWood::beforeLagComplete() {
    // Fires ahead of `CompleteEvt`, and only on a mirror that skipped the act.
    fire(LagEvt);
}

void cutChain::describe(Schema<cutChain>& s) {
    describeMission(s);
    s.field("findPinza", &cutChain::refusal);
    // Capitalized here, unlike `startEvt` in the other spots.
    s.field("StartEvt", &cutChain::startEvt);
    s.field("StartEvtClone", &cutChain::startEvtClone);
}

const UseSpotRow& cutChain::row() const {
    // No prop is set, so `mirrorSecond` can stay unset. The user's action lasts 1 s, the copy's
    // the default 0.5 s.
    static const UseSpotRow r{.itemId = 10,
                              .usesItem = false,
                              .accion = 24,
                              .pitch = 12,
                              .cameraZ = -0.17f,
                              .ownFirst = 1.0f,
                              .ownSecond = 1.5f,
                              .lagThreshold = 1.2f,
                              .ownRoutine = "ICutChain",
                              .mirrorRoutine = "ICutChainClone"};
    return r;
}

} // namespace qf
