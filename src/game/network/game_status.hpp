#pragma once
// The match status of this device: starting the match (the master closes the room and tells the
// others through the room property "G"), the waiting, join, leave, room-closed and finish
// notices, and who finished; with a player counter and a second pair of join and leave notices.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "services/protocol/message.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
class Text;
struct Player;

/// One player of the match, as this device keeps them (not shown).
struct PlayerScore {
    std::string name;
    int posicion = 0;
    bool termino = false;
    bool abandono = false;
};

/// The notice line: the player's name in cyan (green for a finish), then the text in orange.
std::string noticeLine(const std::string& nickname, const std::string& text, bool finished = false);

/// Match state and notices of one game scene (`ManageGame::gameStatus`).
class GameStatus : public Component {
public:
    static void describe(Schema<GameStatus>& s);
    Ref<Object> papel;
    Ref<Eventos> EmpezoElJuegoOnline;
    Ref<Eventos> EmpezoElJuegoOffline;
    std::vector<std::string> msmEnter, msmExit, waitForPlayers, closeRoom, finish;
    bool wasShowCloseRoom = false;
    Ref<Object> textClone; // the waiting notice while it is on screen
    std::vector<PlayerScore> score;
    std::vector<std::string> ListPlayerfinish;

    void StartGame();
    /// Another player escaped; the name is kept once.
    void FinishPlayer(const std::string& namePlayer);
    void ManageTextWaitPlayers();

    void PlayerJoined(const Player& player);
    void PlayerLeft(const Player& player);
    void FinishGame() {}
    void CatchStatusGames(const net::Properties& changed);
    void CatchPlayerProperties(const Player& player, const net::Properties& changed);

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    void CreateScoreList();
    void show(const std::string& line, float seconds);
    void removeWaitingNotice();
};

/// Shows the number of registered avatars.
class PlayerCount : public Component {
public:
    static void describe(Schema<PlayerCount>& s);
    Ref<Text> contador;
    void Count(int amount);

protected:
    void onEnable() override;
    void onDisable() override;
};

/// Join and leave notices of its own, in the HUD's default container.
class PlayersStatus : public Component {
public:
    static void describe(Schema<PlayersStatus>& s);
    std::vector<std::string> msmEnter, msmExit;

    void PlayerJoined(const Player& player);
    void PlayerLeft(const Player& player);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool listening_ = false;
};

} // namespace qf
