/*
 * Runs a shared conversation in which one player at a time hands items to a character until the
 * group's total is reached. A tap in Interactuar only locks the controls and sends a claim;
 * InteractuarRpc starts Accion if owner is still empty, and otherwise undoes the lock. Accion
 * chooses between the opening talk, a hand-over and the gift. LeaveInteraction, called by the
 * closing dialog or by Accion itself, sends the release, which LeaveRpc turns into a free
 * character or the one-time completion. Each device keeps its own actualAmount, fed by its own
 * hand-overs and by IntValue for those of others.
 */
#include "game/world/trader.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/core/show_dialog.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/trade_partner.hpp"

namespace qf {

namespace {
ManageGame* game() {
    return ManageGame::mg();
}

/// The talk's messages go through the room only when somebody else is there to see them.
bool othersToTell() {
    return PickupObj::goesThroughNetwork(PickupObj::SendRule::SeveralPlayers);
}

void setForceDamage(bool on) {
    ManageGame* mg = game();
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = on;
}
} // namespace

void Talking::describe(Schema<Talking>& s) {
    s.required("npcTalk", &Talking::npcTalk);
    s.field("posHelper", &Talking::posHelper);
    s.field("amountObjectNeeded", &Talking::amountObjectNeeded);
    s.field("idDialog", &Talking::idDialog);
    s.field("msm", &Talking::msm);
    s.field("FindItem", &Talking::FindItem);
    s.field("dialogStart", &Talking::dialogStart);
    s.field("dialogEnd", &Talking::dialogEnd);
    s.field("GetObject", &Talking::GetObject);
    s.field("MisionComplete", &Talking::MisionComplete);
    s.field("location", &Talking::location);
    s.field("MisionId", &Talking::MisionId);
    s.field("SubMisionId", &Talking::SubMisionId);
    s.field("idItem", &Talking::idItem);
    s.action("Interactuar", &Talking::Interactuar);
    s.action("LeaveInteraction", &Talking::LeaveInteraction);
}

// Looks the wanted item up once. If it is not found, cansCarried reports 0, so a talk can then
// open only through firstTime or an already reached total.
void Talking::onStart() {
    SharedInteractable::onStart();
    ManageGame* mg = game();
    item = mg && mg->dataBaseIv ? mg->dataBaseIv->GetObjFromList(idItem) : nullptr;
}

void Talking::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->CloseDialog.subscribe(this, &Talking::LeaveInteraction);
}

void Talking::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->CloseDialog.unsubscribe(this, &Talking::LeaveInteraction);
}

TradePartner* Talking::partner() const {
    Object* npc = npcTalk.get();
    return npc ? npc->get<TradePartner>() : nullptr;
}

// False covers both a character without a TradePartner and one without that state. Accion and
// MisionWasComplete then keep the dialog open but skip placing the player and turning the camera.
bool Talking::enterState(const char* name, const std::string& player) const {
    TradePartner* p = partner();
    return p && p->EnterLocalState(name, player);
}

int Talking::cansCarried() const {
    return item ? std::max(item->amount, 0) : 0;
}

std::string Talking::busyText(const std::string& talker) const {
    if (msm.empty()) return "";
    return "<color=#00ffffff>" + nicknameStem(talker) + "</color> <color=#ffa500ff>" + localized(msm) +
           "</color>";
}

// Callers show this only while the mission is incomplete, so the printed number is at least 1:
// with 5 needed and 2 delivered it reads 3.
std::string Talking::shortfallText() const {
    if (FindItem.empty()) return "";
    const std::string what = item && !item->descripcion.empty() ? localized(item->descripcion) : "";
    return localized(FindItem) + " <color=#00ffffff>" + std::to_string(amountObjectNeeded - actualAmount) +
           " " + what + "</color>";
}

void Talking::showBusy(const std::string& talker) const {
    if (ManageGame* mg = game(); mg && !msm.empty()) mg->ShowText(busyText(talker), kTextSeconds);
}

void Talking::showShortfall() const {
    if (ManageGame* mg = game(); mg && !FindItem.empty()) mg->ShowText(shortfallText(), kTextSeconds);
}

void Talking::openDialog(const std::vector<std::string>& text) const {
    ManageGame* mg = game();
    if (ShowDialog* d = mg ? mg->dialog.get() : nullptr) d->OpenDialog(localized(text), idDialog, 0);
}

void Talking::faceCharacter() const {
    if (cam* look = camera()) {
        look->SendAngle(11);
        look->SpeedAngleReset(1);
        look->AcoplarAnguloXY(Vec3(1, 0, 1));
    }
}

void Talking::Botones(bool mostrar) {
    if (mostrar)
        Mostrar();
    else
        Ocultar();
}

void Talking::Interactuar() {
    if (recogiendo || giveTheObject) return;
    if (!owner.empty()) {
        showBusy(owner);
        return;
    }
    // An empty-handed player gets through on the first talk, or when deliveries from others have
    // already reached the total and the gift can be collected.
    if (!(firstTime || cansCarried() > 0 || isMisionComplete())) {
        showShortfall();
        return;
    }
    // Everything is locked before the claim is answered, so recogiendo blocks a second tap
    // meanwhile. Whatever is locked here must be undone on both ways out: a lost claim in
    // InteractuarRpc and the end of the talk in LeaveInteraction.
    Botones(false);
    if (myJoystick* j = joystick()) j->Lock();
    if (inputMobile* in = input()) in->block = true;
    if (controlador* c = localController()) c->haciendo = true;
    recogiendo = true;
    object().setLayer(0);
    SendData(true, false, net::Target::AllViaServer);
}

// A claim uses only the target, since SendPickup handles its delivery. A release goes through the
// room when others are present; alone, LeaveRpc runs at once, inside this call.
void Talking::SendData(bool claim, bool wasComplete, net::Target target) {
    ManageGame* mg = game();
    const bool network = othersToTell();
    if (claim) {
        SendPickup(target);
        return;
    }
    if (network)
        mg->dataMultiplayerMine->LeaveObj(idPool, idView, wasComplete, target);
    else
        LeaveRpc(wasComplete);
}

// The answer to this device's own claim. An owner already set means another player's claim was
// handled first, so the lock made by Interactuar is taken back and that player is named as busy.
void Talking::InteractuarRpc(const std::string& who, float) {
    if (owner.empty()) {
        owner = who;
        Accion();
        return;
    }
    showBusy(owner);
    Botones(true);
    if (myJoystick* j = joystick()) j->Unlock();
    if (inputMobile* in = input()) in->block = false;
    if (controlador* c = localController()) c->haciendo = false;
    recogiendo = false;
}

// Keeps the first claimant; a later claim must not replace an owner who is still talking. With
// owner set, a tap on this device gets the busy line.
void Talking::InteractuarRpcClone(const std::string& who, float) {
    if (owner.empty()) owner = who;
}

void Talking::Accion() {
    cancelPointer(location);
    if (cam* look = camera()) look->forzarIdleAnim = true;
    // Read before any item is used, because the same count feeds the total, the message to the
    // others and the loop below.
    const int carried = cansCarried();
    // The introduction plays only for a player without cans. Someone arriving with cans skips it
    // and keeps firstTime true, so a later empty-handed visit can still open it.
    if (firstTime && carried == 0 && !isMisionComplete()) {
        setForceDamage(true);
        if (inputMobile* in = input()) in->ForceToStand(true);
        openDialog(dialogStart);
        firstTime = false;
        if (!enterState("talk", localName())) return;
        Posicionar(net::Target::Others);
        faceCharacter();
        return;
    }
    // Every carried can is taken, even beyond the need: with 5 needed, 4 delivered and 3 carried,
    // the total becomes 7 and all three are used up. With 1 delivered and 2 carried it becomes 3,
    // and the player is told 2 are missing.
    if (carried > 0) {
        actualAmount += carried;
        SendInt(carried);
        if (Inventario* iv = inventory())
            for (int i = 0; i < carried; ++i) {
                int given = 0;
                iv->UsedItem(item->id, 1, given);
            }
        if (!isMisionComplete()) {
            showShortfall();
            // No dialog was opened on this path, so no closing event will end the talk; it has to
            // be released by hand. The id passed is our own, which gets it past the filter in
            // LeaveInteraction.
            LeaveInteraction(idDialog);
            return;
        }
    } else if (!isMisionComplete()) {
        LeaveInteraction(idDialog);
        showShortfall();
        return;
    }
    MisionWasComplete();
}

// GetObject runs here, on the talker's device and as the last dialog opens. MisionComplete waits
// for LeaveRpc, after the dialog closes, and runs on each device that receives the release.
void Talking::MisionWasComplete() {
    GetObject.invoke();
    if (inputMobile* in = input()) in->ForceToStand(true);
    openDialog(dialogEnd);
    setForceDamage(true);
    if (!enterState("give", owner)) return;
    Posicionar(net::Target::Others);
    faceCharacter();
}

void Talking::LeaveInteraction(const std::string& id) {
    // Only the talk of this device ends here: another dialog, or nobody talking, is none of ours.
    if (id != idDialog || owner.empty() || owner != localName()) return;
    // Copied because, when alone, SendData runs LeaveRpc immediately and ActiveObj clears owner,
    // while the steps below still need the name.
    const std::string who = owner;
    setForceDamage(false);
    SendData(false, isMisionComplete(), net::Target::AllViaServer);
    if (PosHelper* helper = posHelper.get()) helper->StopPosicionar(who, false);
    if (!enterState("idle", who)) return;
    ManageGame* mg = game();
    // A dead player's controls stay as they are; the character has already been released by the
    // message above.
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr; ph && ph->muerto) return;
    if (myJoystick* j = joystick()) j->Unlock();
    if (controlador* c = localController()) c->haciendo = false;
    if (inputMobile* in = input()) {
        in->block = false;
        in->Correr(false);
    }
    Botones(true);
    if (controlador* c = localController()) c->Reset();
    if (cam* look = camera()) look->Reset();
}

// Runs for the talker and for the watching devices. A watcher stops placing the talker's copy
// here; the talker's own device does that in LeaveInteraction.
void Talking::LeaveRpc(bool wasComplete) {
    if (!enterState("idle", owner)) return;
    if (!owner.empty() && owner != localName())
        if (PosHelper* helper = posHelper.get()) helper->StopPosicionar(owner, true);
    if (wasComplete) {
        // Completion must count once, so a repeated release stops here. On completion owner is not
        // cleared and ActiveObj is not called: the character stays closed for good.
        if (giveTheObject) return;
        giveTheObject = true;
        // Brings the devices to the same total, whether a hand-over went past the need or its
        // count has not reached this device.
        actualAmount = amountObjectNeeded;
        MisionComplete.invoke();
        missionComplete(MisionId, SubMisionId);
        return;
    }
    ActiveObj();
}

// Makes the character available again. Clearing owner lets the next claim win, and clearing
// recogiendo lets this device tap again.
void Talking::ActiveObj() {
    owner.clear();
    object().setLayer(originalLayer);
    object().setActive(true);
    recogiendo = false;
}

// The sender added its cans in Accion already, so its own name is skipped to avoid counting them
// twice.
void Talking::IntValue(int amount, const std::string& who) {
    if (who != localName()) actualAmount += amount;
}

void Talking::SendInt(int amount) {
    if (othersToTell()) game()->dataMultiplayerMine->SetIntValue(idPool, idView, amount, net::Target::Others);
}

// Places the local player directly, then asks the other devices to place their copy through
// PosicionarJugadorRpcClone.
void Talking::Posicionar(net::Target target) {
    PosicionarJugadorRpc(localName());
    if (othersToTell()) game()->dataMultiplayerMine->Posicionar(idPool, idView, target);
}

void Talking::PosicionarJugadorRpc(const std::string&) {
    ManageGame* mg = game();
    if (PosHelper* helper = posHelper.get(); helper && mg && mg->jugador)
        helper->Posicionar(*mg->jugador, false, true);
}

// Does nothing when this device has no avatar under that name.
void Talking::PosicionarJugadorRpcClone(const std::string& who) {
    ManageGame* mg = game();
    Transform* avatar = mg ? mg->GetPlayerByName(who) : nullptr;
    if (PosHelper* helper = posHelper.get(); helper && avatar)
        helper->Posicionar(avatar->object(), true, true);
}

// Without this, a talker who leaves the room would hold owner forever. After completion nothing is
// reopened; if they leave during the last dialog, the total stays reached and another player can
// collect the gift.
void Talking::PlayerLeft(const std::string& playerName) {
    if (playerName == owner && !giveTheObject) ActiveObj();
}

} // namespace qf
