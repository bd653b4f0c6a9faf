#include "game/world/item_use_spot.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"

namespace qf {

void ItemUseSpot::describe(Schema<ItemUseSpot>& s) {
    s.field("icon", &ItemUseSpot::icon);
    s.field("CompleteEvt", &ItemUseSpot::CompleteEvt);
    s.field("location", &ItemUseSpot::location);
    s.field("MisionID", &ItemUseSpot::MisionID);
    s.field("SubMisionID", &ItemUseSpot::SubMisionID);
    s.action("Interactuar", &ItemUseSpot::Interactuar);
}

void ItemUseSpot::onStart() {
    SharedInteractable::onStart();
    ManageGame* mg = ManageGame::mg();
    item = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(neededItem()) : nullptr;
}

void ItemUseSpot::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

void ItemUseSpot::Interactuar() {
    if (!mayRequest()) return;
    Inventario* iv = inventory();
    ItemControl* selected = iv ? iv->selected() : nullptr;
    const bool holdsNone = !item || (item->amount <= 0 && !executeMisionComplete);
    if (holdsNone || !selected || !selected->item || selected->item->id != item->id) {
        showText(refusal, 3);
        return;
    }
    askFor(icon);
}

void ItemUseSpot::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        if (!claimOrWalkOn(who)) return;
        stopRoutine(row().ownRoutine);
        startRoutine(row().ownRoutine, IUse());
        cancelPointer(location);
        return;
    }
    stopRoutine(row().ownRoutine);
    complete();
}

Routine ItemUseSpot::IUse() {
    const UseSpotRow& r = row();
    if (!r.breakable) {
        ManageGame* mg = ManageGame::mg();
        if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = false;
    }
    co_await takePlayer({.pitch = r.pitch, .speed = 3, .cameraOffset = Vec3(0, 0, r.cameraZ)}, false);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    const std::string me = localName();
    setAccion(me, r.accion);
    fire(startEvt);
    if (r.usesItem && item)
        if (Inventario* iv = inventory()) {
            int given = 0;
            iv->UsedItem(item->id, 1, given);
        }
    showInHand(me, r.handProp, true);
    co_await seconds(r.ownFirst);
    if (r.frameBeforeRest) co_await nextFrame();
    setAccion(me, 0);
    if (r.hideWithRest) showInHand(me, r.handProp, false);
    co_await seconds(r.ownSecond);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.3f, false, {0, 0}, {0, 0});
        look->ExitCinematica(0.2f, 0, r.exitAngle);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    if (!r.hideWithRest) showInHand(me, r.handProp, false);
    co_await seconds(r.ownLast);
    releasePlayer();
    SendData({Value(false)});
}

void ItemUseSpot::complete() {
    if (executeMisionComplete) return;
    executeMisionComplete = true;
    fire(CompleteEvt);
    missionComplete(MisionID, SubMisionID);
    object().setLayer(0);
    setIcon(false);
    owner.clear();
}

void ItemUseSpot::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    if (datos[0].asBool(false)) {
        if (!owner.empty()) return;
        owner = who;
        object().setLayer(0);
        disponible = false;
        if (lag >= row().lagThreshold) {
            lagClone(who);
        } else {
            stopRoutine(row().mirrorRoutine);
            startRoutine(row().mirrorRoutine, IUseClone());
        }
        return;
    }
    stopRoutine(row().mirrorRoutine);
    backToLocomotion(who);
    complete();
}

Routine ItemUseSpot::IUseClone() {
    const UseSpotRow& r = row();
    setIcon(false);
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorRpcClone(who);
    setAccion(who, r.accion);
    fire(startEvtClone);
    showInHand(who, r.handProp, true);
    co_await seconds(r.mirrorFirst);
    setAccion(who, 0);
    if (r.mirrorSecond) {
        co_await seconds(*r.mirrorSecond);
        showInHand(who, r.handProp, false);
    }
}

void ItemUseSpot::lagClone(std::string who) {
    backToLocomotion(who);
    showInHand(who, row().handProp, false);
    beforeLagComplete();
    if (executeMisionComplete) return;
    fire(CompleteEvt);
    missionComplete(MisionID, SubMisionID);
    executeMisionComplete = true;
    object().setLayer(0);
    setIcon(false);
    owner.clear();
}

void ItemUseSpot::resetSpot() {
    if (executeMisionComplete) return;
    missionComplete(MisionID, SubMisionID);
    fire(CompleteEvt);
    executeMisionComplete = true;
    object().setLayer(0);
    setIcon(false);
    owner.clear();
}

void ItemUseSpot::PosicionarJugadorRpc(const std::string&) {
    placeOnStandPoint(localName(), false);
}

void ItemUseSpot::PosicionarJugadorRpcClone(const std::string& who) {
    placeOnStandPoint(who, true);
}

void ItemUseSpot::PlayerLeft(const std::string& playerName) {
    if (playerName == owner) resetSpot();
}

// --- the members -------------------------------------------------------------------------------

void llave::describe(Schema<llave>& s) {
    s.field("itemNeedID", &llave::itemNeedID);
    s.field("findKey", &llave::refusal);
    s.field("startEvt", &llave::startEvt);
    s.field("startEvtClone", &llave::startEvtClone);
}

const UseSpotRow& llave::row() const {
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
    s.field("findBook", &PutBook::refusal);
    s.field("startEvt", &PutBook::startEvt);
    s.field("startEvtClone", &PutBook::startEvtClone);
}

const UseSpotRow& PutBook::row() const {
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
    s.field("findAxe", &BreakWood::refusal);
    s.field("startEvt", &BreakWood::startEvt);
    s.field("startEvtClone", &BreakWood::startEvtClone);
    s.field("LagEvt", &BreakWood::LagEvt);
}

const UseSpotRow& BreakWood::row() const {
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
    fire(LagEvt);
}

void cutChain::describe(Schema<cutChain>& s) {
    s.field("findPinza", &cutChain::refusal);
    s.field("StartEvt", &cutChain::startEvt);
    s.field("StartEvtClone", &cutChain::startEvtClone);
}

const UseSpotRow& cutChain::row() const {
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
