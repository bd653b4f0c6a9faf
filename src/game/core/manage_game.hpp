#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "services/protocol/message.hpp"

#include <string>
#include <vector>

namespace qf {

struct Player;
class NetworkView;
class pausa;
class myJoystick;
class Metodos;
class inputMobile;
class playerHealth;
class Posicionar;
class LookBack;
class SoundManager;
class ControlRising;
class ManagePostProcessing;
class ManageObjects;
class DataBaseInventory;
class Inventario;
class PointerManage;
class ShowDialog;
class Pistas;
class GameStatus;
class BotonTimeEvents;
class DataMultiplayer;
class RoomClient;

/// The objects a level enables, disables and destroys for one mode.
struct ObjGameMode {
    static void describe(Record<ObjGameMode>& r);
    std::vector<Ref<Object>> DestroyObj;
    std::vector<Ref<Object>> EnableObj;
    std::vector<Ref<Object>> DisableObj;
    bool ModoMultijugador = false;
};

/// The one manager of a game scene: starts the scene (mode, start point, the local avatar, room
/// properties), keeps the registry of player avatars, shows timed HUD messages, opens and closes
/// the room, and turns the room's callbacks into hub events.
class ManageGame : public Component {
public:
    static void describe(Schema<ManageGame>& s);
    /// The manager of the device whose frame is running; none outside a game scene.
    static ManageGame* mg();

    Ref<pausa> ps;
    Ref<myJoystick> joystick;
    Ref<Metodos> mt;
    Ref<::qf::inputMobile> inputMobile;
    Ref<playerHealth> ph;
    Ref<Posicionar> posicionar;
    Ref<LookBack> lb;
    Ref<SoundManager> sm;
    Ref<ControlRising> cr;
    Ref<ManagePostProcessing> mpp;
    Ref<ManageObjects> mobj;
    Ref<DataBaseInventory> dataBaseIv;
    Ref<Inventario> iv;
    Ref<PointerManage> pointerM;
    Ref<ShowDialog> dialog;
    Ref<Pistas> pistas;
    Ref<GameStatus> gameStatus;
    Ref<BotonTimeEvents> botonEvent;
    Ref<Object> MainCamara;
    std::vector<std::string> jugadoresClone; // template names; each is a character id
    Ref<Object> papel;
    std::string textClone; // the template of one message line
    std::vector<ObjGameMode> objGameMode;

    bool IsMultiplayer = false;
    std::string playerName;
    Ref<Object> jugador;
    Ref<DataMultiplayer> dataMultiplayerMine;
    std::vector<Ref<NetworkView>> jugadores;
    int ourPointId = 0;
    int randomIndex = 0;
    int startGame = 0;
    int EnemigoID = 0;
    int ColorTrain = 0;
    /// What an avatar's stream sends as its position when it streams a local one; nothing in the
    /// game sets it, so a scene that streams local positions sends what a script put here.
    Vec3 localPosForClone{0};

    /// Single player: the local avatar whatever the name. Online: the first registered live avatar
    /// whose owner has that nickname, else none.
    Transform* GetPlayerByName(const std::string& name) const;
    int CantidadDeJugadores() const { return static_cast<int>(jugadores.size()); }
    void AddPlayer(NetworkView* view);
    /// Shows a message line under `paper` (the HUD's container when none) unless the same text is
    /// already there. The line when `unlimited` (the caller destroys it), else none: it goes after
    /// `timeToDestroy` seconds.
    Object* ShowText(const std::string& texto, float timeToDestroy, bool unlimited = false,
                     Transform* paper = nullptr);
    void UpdateCustomProperties(const std::string& key, int value);
    void RoomStatus(bool close);
    /// Re-announces each player's weapon, and shows the level-start interstitial on a joiner.
    void UpdatePlayerProperties();
    /// The room client while this online game is in a room; none offline or outside one.
    RoomClient* room() const;

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void startUp();
    void applyObjectSet();
    void spawnLocalAvatar();
    void readRoomProperties();
    void OnPlayerEntered(const Player& player);
    void OnPlayerLeft(const Player& player);
    void OnPlayerProperties(const Player& player, const net::Properties& changed);
    void OnMasterSwitched(const Player& player);
    void OnRoomProperties(const net::Properties& changed);
    void removeLeaver(const std::string& nickname);
    bool roomIsFull() const;
};

} // namespace qf
