#pragma once
// The in-game lobby of an online match: the players stand in a row under a fixed camera with their
// controls locked until the match starts; the start object, which starts it on every device; and
// the ready check a scene may ask.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
class Transform;
struct Player;

/// A place in the lobby's row, and the avatar standing on it.
struct PointLobby {
    static void describe(Record<PointLobby>& r);
    Ref<Object> point;
    Ref<Object> PlayerOwner; // none while free
    std::string owner;       // that avatar's player; stays "" on the local player's point
};

/// The lobby of an online game scene: camera, row of stand points and hidden controls.
class LobbyGame : public Component {
public:
    static void describe(Schema<LobbyGame>& s);
    Ref<Object> camaraLobby;
    Ref<Object> pointCamera;
    std::vector<PointLobby> points; // the first is the local player's
    std::vector<Ref<Object>> botones;
    std::vector<bool> botonesBol;

    /// Puts an arriving avatar on the first free point; none free leaves it where it spawned.
    void SetPlayerPositionAndRotation(Transform& avatar);
    /// Frees the points of a player who left.
    void PlayerLeft(const Player& player);
    void Ocultar();
    /// Places the other players' avatars already registered.
    void CheckForOtherPlayer();

protected:
    void onStart() override;
    void onDisable() override;

private:
    void lockLocalPlayer();
    bool listening_ = false;
};

/// The object that starts the match: the master sends the start once the room is full, and the
/// first start that reaches a device runs its start list there. Offline it starts at once.
class StartGame : public PickupObj {
public:
    static void describe(Schema<StartGame>& s);
    bool disponible = true;
    Ref<Eventos> comenzarJuego;
    Ref<Eventos> FadeEvento;

    void Interactuar();
    void InteractuarRpc(const std::string& owner, float lag) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;
    /// Each registration: the master starts the match once the room is full.
    void CompletePlayer(int count);
    /// A new master resends a start that the old one sent but that never took effect.
    void MasterClientSwitch(const Player& player);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    void begin(const std::string& sender);
};

/// Asks whether enough players are present to play.
class CheckReady : public Component {
public:
    static void describe(Schema<CheckReady>& s);
    Ref<Eventos> Ready;
    Ref<Eventos> NotReady;

    void Interactuar() { CheckReadyForPlay(); }
    void CheckReadyForPlay();
};

} // namespace qf
