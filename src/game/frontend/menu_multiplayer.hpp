#pragma once
// The online part of the main menu: the region, the connection with a numbered nickname, the
// region's cap, and the three ways into a match: create a named room (two rewarded videos), join
// one by name, or a random match (one video).

#include "engine/scene/component.hpp"
#include "game/frontend/selection.hpp"
#include "services/protocol/message.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qf {

class Button;
class Dropdown;
class Image;
class InputField;
class Random;
class RewardAd;
class RoomClient;

/// A panel of the menu, with the objects shown and hidden with it.
struct Panel {
    static void describe(Record<Panel>& r);
    std::string id;
    Ref<Object> panel;
    std::vector<Ref<Object>> paneles;
};

/// `name` followed by the sum of a number from 0 to 199 and one from 300 to 799: always three
/// digits, which displays drop.
std::string numberedNickname(std::string_view name, Random& random);

/// The properties of a room this device makes: the match not started, a layout variant, the
/// chosen enemy and every room-wide chosen option.
net::Properties newRoomProperties(Device& device);

class MenuMultiplayer : public Component, public PlayButtonGate {
public:
    static void describe(Schema<MenuMultiplayer>& s);

    std::vector<Panel> paneles;
    Ref<RewardAd> rewardAd;
    Ref<Dropdown> MaxPlayers, Partida;
    Ref<InputField> playerName;
    std::vector<Ref<Object>> botonJugar;
    Ref<InputField> roomName;
    Ref<Object> botonCrear, botonAtras, MsmCreando, error;
    Ref<InputField> roomNameJoin;
    Ref<Object> botonUnirse, botonAtrasJoin, msmJoin, errorJoin;
    Ref<Image> barra;
    Ref<Object> verVideo, cronometro, crearPartida;
    Ref<Image> barraRandom;
    Ref<Object> verVideoRandom, cronometroRandom, randomGame;
    std::string idReward = "partida";
    int viewAds = 0;
    int timeJoin = 0;
    bool creandoSala = false;
    bool random = false;
    bool join = false;
    bool fullServer = false;
    /// The character last chosen (the chooser says; it lives in the same scene), none before.
    const Jugador* jugador = nullptr;

    void Region(int amount);
    void IntroducirNombre(const std::string& name);
    /// The chooser's word on the character, remembered when one is given; the play buttons
    /// show for a character that may be played.
    void CheckPlayButton(Jugador* chosen) override;
    /// Checks the play buttons again for the character last chosen.
    void CheckPlayButton() { CheckPlayButton(nullptr); }
    void Conectarse();
    void Desconectarse();
    void BackToPanel();
    void UpdateNameRoom();
    void RoomName(const std::string& text);
    void UpdateNameRoomJoion();
    void RoonNameJoin(const std::string& text);
    void CreateGame();
    void CreatingGame();
    void MirarVideo();
    void ClickButtonRandomGame();
    void MirarVideoRandom();
    void RandomGame();
    void ClickButtonJoinGame();
    void JoinGame();
    void ControlPanel(const std::string& id, bool onlyActive);
    void ShowPanel(const std::string& id) { ControlPanel(id, false); }
    void CatchReward(const std::string& id);

    // The room service's callbacks.
    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnDisconnected(net::Cause cause);
    void OnJoinedRoom();
    void OnLeftRoom();
    void OnJoinRoomFailed(net::Cause cause);
    void OnCreateRoomFailed(net::Cause cause);

    bool panelShown(std::string_view id) const;

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    RoomClient* client() const;
    void listenTo(RoomClient* c);
    void stopListening();
    void watch(const std::string& id, const Ref<Object>& watchButton, const Ref<Object>& countdown);
    void showPanel(const Panel& p, bool on);
    RoomClient* subscribed_ = nullptr;
};

} // namespace qf
