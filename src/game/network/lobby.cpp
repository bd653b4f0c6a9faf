/*
 * Sets up the lobby and starts the match from it. LobbyGame locks the local controls, puts the
 * local player on the first point and gives each further avatar the next free one, first from the
 * registered avatars and then from the newPlayer event. StartGame is a shared object whose
 * interaction travels as a remote call; begin runs when that call arrives and hands over to
 * GameStatus. CheckReady only reports, through its two events, whether there are enough players.
 */
#include "game/network/lobby.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/eventos.hpp"
#include "game/core/hud_controls.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/game_status.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/touch_buttons.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {

namespace {
void placeAt(Transform& t, const Object& point) {
    t.setPositionAndRotation(point.transform().position(), point.transform().rotation());
}

} // namespace

// PlayerOwner marks a point as taken, while owner keeps the nickname by which PlayerLeft finds the
// point again.
void PointLobby::describe(Record<PointLobby>& r) {
    r.field("point", &PointLobby::point);
    r.field("PlayerOwner", &PointLobby::PlayerOwner);
    r.field("owner", &PointLobby::owner);
}

void LobbyGame::describe(Schema<LobbyGame>& s) {
    s.field("camaraLobby", &LobbyGame::camaraLobby);
    s.field("pointCamera", &LobbyGame::pointCamera);
    s.field("points", &LobbyGame::points);
    s.field("botones", &LobbyGame::botones);
    s.action("Ocultar", &LobbyGame::Ocultar);
    s.action("CheckForOtherPlayer", &LobbyGame::CheckForOtherPlayer);
}

void LobbyGame::onStart() {
    Ocultar();
    lockLocalPlayer();
    ManageEvent* hub = ManageEvent::eventos();
    if (hub) hub->PlayerLeftRoom.subscribe(this, &LobbyGame::PlayerLeft);
    if (camaraLobby && pointCamera) placeAt(camaraLobby->transform(), *pointCamera);
    ManageGame* mg = ManageGame::mg();
    // The local player takes the first point before the other avatars are handed out, or one of
    // them would get it.
    if (mg && mg->jugador && !points.empty()) {
        points.front().PlayerOwner = mg->jugador;
        if (points.front().point) placeAt(mg->jugador->transform(), *points.front().point);
    }
    CheckForOtherPlayer();
    // Subscribed after the scan above, so avatars already registered are placed by the scan and
    // later ones by the event.
    if (hub) hub->newPlayer.subscribe(this, &LobbyGame::SetPlayerPositionAndRotation);
    listening_ = hub != nullptr;
}

void LobbyGame::onDisable() {
    if (!listening_) return;
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerLeftRoom.unsubscribe(this, &LobbyGame::PlayerLeft);
        hub->newPlayer.unsubscribe(this, &LobbyGame::SetPlayerPositionAndRotation);
    }
    listening_ = false;
}

void LobbyGame::Ocultar() {
    hideControls(botones, botonesBol);
}

// Each control is locked only if it exists, so a missing joystick or inventory does not keep the
// others from being locked.
void LobbyGame::lockLocalPlayer() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (myJoystick* stick = mg->joystick.get()) stick->Lock();
    if (inputMobile* buttons = mg->inputMobile.get()) buttons->block = true;
    if (Inventario* iv = mg->iv.get()) iv->BlockByMision(true);
    if (inputMobile* buttons = mg->inputMobile.get()) buttons->CancelLookBack();
}

void LobbyGame::CheckForOtherPlayer() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    // Placing may not change the registry, but copy it: listeners of the placing could.
    std::vector<Ref<NetworkView>> registered = mg->jugadores;
    for (const Ref<NetworkView>& r : registered) {
        NetworkView* view = r.get();
        const Player* owner = view ? view->owner() : nullptr;
        // Leaves out the local avatar by ownership of its view and also by nickname. An avatar
        // without an owner is still placed.
        if (!view || view->isMine() || (owner && owner->nickname == mg->playerName)) continue;
        SetPlayerPositionAndRotation(view->transform());
    }
}

// Takes the first point without a PlayerOwner. With three points and the local player on the
// first, two others fill the rest, and a further avatar stays where it is with its flags
// unchanged.
void LobbyGame::SetPlayerPositionAndRotation(Transform& avatar) {
    for (PointLobby& p : points) {
        if (p.PlayerOwner) continue;
        if (controlador* c = avatar.object().get<controlador>()) {
            // Both flags go off before the avatar is moved, and this method does not switch them
            // on again.
            c->transmitirRot = false;
            c->transmitirPos = false;
        }
        if (p.point) placeAt(avatar, *p.point);
        p.PlayerOwner = Ref<Object>(avatar.object());
        NetworkView* view = avatar.object().get<NetworkView>();
        const Player* owner = view ? view->owner() : nullptr;
        p.owner = owner ? owner->nickname : std::string();
        return;
    }
}

// Matches by nickname, so it does not depend on the avatar still existing. onStart leaves owner
// empty on the local player's point, so a leaving player with a name does not free it.
void LobbyGame::PlayerLeft(const Player& player) {
    for (PointLobby& p : points)
        if (p.owner == player.nickname) {
            p.owner.clear();
            p.PlayerOwner = {};
        }
}

void StartGame::describe(Schema<StartGame>& s) {
    s.field("disponible", &StartGame::disponible);
    s.field("comenzarJuego", &StartGame::comenzarJuego);
    s.field("FadeEvento", &StartGame::FadeEvento);
    s.action("Interactuar", &StartGame::Interactuar);
}

void StartGame::onCreate() {
    disponible = true;
}

void StartGame::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerCounter.subscribe(this, &StartGame::CompletePlayer);
        hub->SwitchMasterClient.subscribe(this, &StartGame::MasterClientSwitch);
    }
}

void StartGame::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerCounter.unsubscribe(this, &StartGame::CompletePlayer);
        hub->SwitchMasterClient.unsubscribe(this, &StartGame::MasterClientSwitch);
    }
}

// Offline there is nobody to wait for, so the match starts at once. Online only the fade event
// fires here, and the start comes later, for example from CompletePlayer.
void StartGame::onStart() {
    ManageGame* mg = ManageGame::mg();
    if (mg && mg->IsMultiplayer)
        fire(FadeEvento);
    else
        Interactuar();
}

// Only sends the interaction; the match begins in begin, once the call comes in as InteractuarRpc
// or InteractuarRpcClone.
void StartGame::Interactuar() {
    if (!owner.empty() && disponible) return;
    SendPickup(net::Target::AllViaServer, SendRule::SeveralPlayers);
    disponible = false;
}

void StartGame::InteractuarRpc(const std::string& sender, float) {
    begin(sender);
}

void StartGame::InteractuarRpcClone(const std::string& sender, float) {
    begin(sender);
}

void StartGame::begin(const std::string& sender) {
    if (!owner.empty()) return; // only the first start counts
    // Set before the event fires, so a start triggered from inside that event already returns at
    // the check above.
    owner = sender;
    fire(comenzarJuego);
    if (ManageGame* mg = ManageGame::mg())
        if (GameStatus* status = mg->gameStatus.get()) status->StartGame();
}

// Ignores the number in the event and asks ManageGame instead. Only the master client acts, so one
// device sends the start: in a room for 4, three players keep waiting and the fourth starts it.
void StartGame::CompletePlayer(int) {
    ManageGame* mg = ManageGame::mg();
    RoomClient* client = mg ? mg->room() : nullptr;
    if (!client || !client->isMasterClient()) return;
    if (mg->CantidadDeJugadores() >= client->room().maxPlayers) Interactuar();
}

// Covers a master client that leaves after the start was sent but before this device saw the match
// running. GameStatus::StartGame returned early here while another device was master, so startGame
// is still 0 and the start has to be repeated.
void StartGame::MasterClientSwitch(const Player&) {
    ManageGame* mg = ManageGame::mg();
    RoomClient* client = mg ? mg->room() : nullptr;
    if (!client || !client->isMasterClient() || mg->startGame != 0) return;
    // No start has been sent or received on this device, so there is nothing to repeat.
    if (owner.empty() && disponible) return;
    log::info("the start is sent again by the new master");
    // Without this reset, begin would drop the repeated start as a duplicate.
    owner.clear();
    disponible = true;
    Interactuar();
}

void CheckReady::describe(Schema<CheckReady>& s) {
    s.field("Ready", &CheckReady::Ready);
    s.field("NotReady", &CheckReady::NotReady);
    s.action("Interactuar", &CheckReady::Interactuar);
    s.action("CheckReadyForPlay", &CheckReady::CheckReadyForPlay);
}

// Online, 1 player fires NotReady and 2 or more fire Ready. Offline, or without a ManageGame, it
// is Ready.
void CheckReady::CheckReadyForPlay() {
    ManageGame* mg = ManageGame::mg();
    if (mg && mg->IsMultiplayer) {
        log::info("comprobando jugadores");
        fire(mg->CantidadDeJugadores() < 2 ? NotReady : Ready);
    } else {
        fire(Ready);
    }
}

} // namespace qf
