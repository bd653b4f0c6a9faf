/*
 * Drives the start of a match and keeps the notices, score list and player counter in step with
 * the room. Online, the master client starts the match and publishes the room property "G"; the
 * other devices catch that property and set their own state from it. GameStatus is fed by hub
 * events, and its handlers meet in ManageTextWaitPlayers, which reads startGame and the number of
 * players to decide which notice stands. A player's "Status" property marks a finish, which is
 * remembered by nickname so that a later departure can be told apart. PlayerCount and
 * PlayersStatus are smaller listeners on the same hub, for a counter label and for plain join and
 * leave lines.
 */
#include "game/network/game_status.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/network/name_tags.hpp"
#include "game/player/controlador.hpp"
#include "services/rooms/room_client.hpp"

#include <algorithm>

namespace qf {

namespace {
RoomClient* onlineRoom() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->room() : nullptr;
}

bool isOnline() {
    ManageGame* mg = ManageGame::mg();
    return mg && mg->IsMultiplayer;
}

// Lets callers pass the notice panel on whether or not papel is set; unset gives null.
Transform* container(const Ref<Object>& o) {
    return o ? &o->transform() : nullptr;
}
} // namespace

// The name is green for a finished player and cyan otherwise, and the text after it is orange.
// Each colour tag is closed here, so the line can be joined to other text.
std::string noticeLine(const std::string& nickname, const std::string& text, bool finished) {
    const char* nameColor = finished ? "<color=#008000ff>" : "<color=#00ffffff>";
    return nameColor + displayNickname(nickname) + "</color> <color=#ffa500ff>" + text + "</color>";
}

void GameStatus::describe(Schema<GameStatus>& s) {
    s.field("papel", &GameStatus::papel);
    s.field("EmpezoElJuegoOnline", &GameStatus::EmpezoElJuegoOnline);
    s.field("EmpezoElJuegoOffline", &GameStatus::EmpezoElJuegoOffline);
    s.field("msmEnter", &GameStatus::msmEnter);
    s.field("msmExit", &GameStatus::msmExit);
    s.field("waitForPlayers", &GameStatus::waitForPlayers);
    s.field("closeRoom", &GameStatus::closeRoom);
    s.field("finish", &GameStatus::finish);
    s.action("StartGame", &GameStatus::StartGame);
    s.action("FinishPlayer", &GameStatus::FinishPlayer);
    s.action("ManageTextWaitPlayers", &GameStatus::ManageTextWaitPlayers);
}

// Every subscription here has its counterpart in onDisable; add or remove them in pairs, or the
// hub keeps a handler of a disabled component.
void GameStatus::onEnable() {
    ManageEvent* hub = ManageEvent::eventos();
    if (!hub) return;
    hub->PlayerEnterRoom.subscribe(this, &GameStatus::PlayerJoined);
    hub->PlayerLeftRoom.subscribe(this, &GameStatus::PlayerLeft);
    hub->FinishGame.subscribe(this, &GameStatus::FinishGame);
    hub->RoomPropertiesUpdate.subscribe(this, &GameStatus::CatchStatusGames);
    hub->UpdatePlayerProperties.subscribe(this, &GameStatus::CatchPlayerProperties);
    hub->StartGame.subscribe(this, &GameStatus::StartGame);
}

void GameStatus::onDisable() {
    ManageEvent* hub = ManageEvent::eventos();
    if (!hub) return;
    hub->PlayerEnterRoom.unsubscribe(this, &GameStatus::PlayerJoined);
    hub->PlayerLeftRoom.unsubscribe(this, &GameStatus::PlayerLeft);
    hub->FinishGame.unsubscribe(this, &GameStatus::FinishGame);
    hub->RoomPropertiesUpdate.unsubscribe(this, &GameStatus::CatchStatusGames);
    hub->UpdatePlayerProperties.unsubscribe(this, &GameStatus::CatchPlayerProperties);
    hub->StartGame.unsubscribe(this, &GameStatus::StartGame);
}

void GameStatus::onStart() {
    if (isOnline()) ManageTextWaitPlayers();
}

// Runs once per match, since a startGame other than 0 returns at once. Offline it goes straight
// through. Online only the master client passes, and its "G" of 1 reaches the others in
// CatchStatusGames, which does for them what the rest of this method does here.
void GameStatus::StartGame() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || mg->startGame != 0) return;
    log::info("comenzo el juego");
    if (mg->IsMultiplayer) {
        RoomClient* client = onlineRoom();
        if (!client || !client->isMasterClient()) return; // the others wait for "G"
        fire(EmpezoElJuegoOnline);
        mg->RoomStatus(true);
        mg->UpdateCustomProperties("G", 1);
    } else {
        fire(EmpezoElJuegoOffline);
    }
    // Has to come before ManageTextWaitPlayers, which takes the started branch only when it reads
    // 1.
    mg->startGame = 1;
    CreateScoreList();
    ManageTextWaitPlayers();
}

// The master client returns early because StartGame has already set its state. For the others, "G"
// counts only as an int equal to 1; a missing key or another type leaves the match unstarted.
void GameStatus::CatchStatusGames(const net::Properties& changed) {
    RoomClient* client = onlineRoom();
    ManageGame* mg = ManageGame::mg();
    if (!mg || (client && client->isMasterClient())) return;
    auto g = changed.find("G");
    if (g != changed.end() && g->second.is(Value::Kind::Int) && g->second.asInt(0) == 1) {
        log::info("comenzo el juego");
        fire(EmpezoElJuegoOnline);
        mg->startGame = 1;
        ManageTextWaitPlayers();
    }
    // Reached by updates without "G" as well, so players who have joined since the last one get
    // their entry.
    CreateScoreList();
}

// Online, adds the room's players that the list does not hold yet, matched by nickname, which
// makes repeated calls add no duplicates. Filling an empty list with players A and B numbers them
// 1 and 2. Offline the list gets the local player alone, with number 1.
void GameStatus::CreateScoreList() {
    if (!isOnline()) {
        score.push_back({ManageGame::mg()->playerName, 1});
        return;
    }
    RoomClient* client = onlineRoom();
    if (!client) return;
    int added = 0;
    for (const Player& p : client->players()) {
        bool known = std::any_of(score.begin(), score.end(),
                                 [&](const PlayerScore& s) { return s.name == p.nickname; });
        if (!known) score.push_back({p.nickname, ++added});
    }
}

void GameStatus::show(const std::string& line, float seconds) {
    if (ManageGame* mg = ManageGame::mg()) mg->ShowText(line, seconds, false, container(papel));
}

// The reference is cleared along with the object, so that ManageTextWaitPlayers can put up a new
// notice if the room empties again.
void GameStatus::removeWaitingNotice() {
    if (Object* notice = textClone.get()) scene().destroy(*notice);
    textClone = {};
}

// Picks one of three states. A started match shows the closed-room text a single time, guarded by
// wasShowCloseRoom, and drops the waiting notice. Before the start, one player or fewer brings up
// the waiting notice unless it already stands, and two or more remove it. It is called after each
// change of players or of startGame, and does nothing without a room client.
void GameStatus::ManageTextWaitPlayers() {
    RoomClient* client = onlineRoom();
    ManageGame* mg = ManageGame::mg();
    if (!client || !mg) return;
    if (mg->startGame == 1) {
        if (!wasShowCloseRoom) {
            show(localized(closeRoom), 3);
            wasShowCloseRoom = true;
        }
        removeWaitingNotice();
    } else if (client->players().size() <= 1) {
        if (!textClone)
            textClone = Ref<Object>(mg->ShowText(localized(waitForPlayers), 3.5f, true, container(papel)));
    } else {
        removeWaitingNotice();
    }
}

void GameStatus::PlayerJoined(const Player& player) {
    std::string line = noticeLine(player.nickname, localized(msmEnter));
    show(line, 2.8f);
    log::info("{}", line);
    ManageTextWaitPlayers();
}

// A nickname already in ListPlayerfinish turns the departure into a finish text; otherwise it
// reads as an exit.
void GameStatus::PlayerLeft(const Player& player) {
    bool finished = std::find(ListPlayerfinish.begin(), ListPlayerfinish.end(), player.nickname) !=
                    ListPlayerfinish.end();
    std::string line = noticeLine(player.nickname, localized(finished ? finish : msmExit));
    show(line, 2.8f);
    log::info("{}", line);
    ManageTextWaitPlayers();
}

// Adds a name only once, however often the action is triggered.
void GameStatus::FinishPlayer(const std::string& namePlayer) {
    if (std::find(ListPlayerfinish.begin(), ListPlayerfinish.end(), namePlayer) == ListPlayerfinish.end())
        ListPlayerfinish.push_back(namePlayer);
}

// Handles the "Status" of remote players only. Any int updates termino, so a value other than 1
// clears it, but only 1 goes on to the notice, the hidden avatar and the removed name pointer.
// Changes without an int "Status" are ignored.
void GameStatus::CatchPlayerProperties(const Player& player, const net::Properties& changed) {
    if (player.isLocal) return;
    auto status = changed.find("Status");
    if (status == changed.end() || !status->second.is(Value::Kind::Int)) return;
    bool done = status->second.asInt(0) == 1;
    for (PlayerScore& s : score)
        if (s.name == player.nickname) s.termino = done;
    if (!done) return;
    // The entry is what PlayerLeft looks for when this player leaves the room afterwards.
    ListPlayerfinish.push_back(player.nickname);
    show(noticeLine(player.nickname, localized(finish), true), 3);
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (Transform* avatar = mg->GetPlayerByName(player.nickname)) {
        avatar->object().setActive(false);
        if (controlador* c = avatar->object().get<controlador>()) c->ThisPlayerHasFinish = true;
    }
    if (PointerManage* tags = mg->pointerM.get()) tags->DestroyPointerName(player.nickname);
}

void PlayerCount::describe(Schema<PlayerCount>& s) {
    s.field("contador", &PlayerCount::contador);
}

void PlayerCount::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerCounter.subscribe(this, &PlayerCount::Count);
    // Reads the current number at once, so the label does not wait for the next counter event.
    if (ManageGame* mg = ManageGame::mg()) Count(mg->CantidadDeJugadores());
}

void PlayerCount::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->PlayerCounter.unsubscribe(this, &PlayerCount::Count);
}

void PlayerCount::Count(int amount) {
    if (Text* t = contador.get()) t->text = std::to_string(amount);
}

void PlayersStatus::describe(Schema<PlayersStatus>& s) {
    s.field("msmEnter", &PlayersStatus::msmEnter);
    s.field("msmExit", &PlayersStatus::msmExit);
}

// This component has a use only in an online match, so offline it destroys itself before
// subscribing. listening_ stays false then, and also without a hub, which tells onDisable that
// there is nothing to undo.
void PlayersStatus::onEnable() {
    if (!isOnline()) {
        scene().destroy(*this);
        return;
    }
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerEnterRoom.subscribe(this, &PlayersStatus::PlayerJoined);
        hub->PlayerLeftRoom.subscribe(this, &PlayersStatus::PlayerLeft);
        listening_ = true;
    }
}

void PlayersStatus::onDisable() {
    if (!listening_) return;
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerEnterRoom.unsubscribe(this, &PlayersStatus::PlayerJoined);
        hub->PlayerLeftRoom.unsubscribe(this, &PlayersStatus::PlayerLeft);
    }
    listening_ = false;
}

void PlayersStatus::PlayerJoined(const Player& player) {
    std::string line = noticeLine(player.nickname, localized(msmEnter));
    if (ManageGame* mg = ManageGame::mg()) mg->ShowText(line, 2.8f);
    log::info("{}", line);
}

// Uses the exit text for every departure; the distinction of finished players is made in
// GameStatus.
void PlayersStatus::PlayerLeft(const Player& player) {
    std::string line = noticeLine(player.nickname, localized(msmExit));
    if (ManageGame* mg = ManageGame::mg()) mg->ShowText(line, 2.8f);
    log::info("{}", line);
}

} // namespace qf
