#pragma once

#include "engine/base/math.hpp"
#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/event.hpp"
#include "services/protocol/message.hpp"

#include <string>

namespace qf {

struct Player;
class Transform;
class ItemControl;
class Hideplace;
struct ShakeParams;

// The hub's event types, by what their listeners take.
using OnlyEvent = Event<>;
using OnlyBool = Event<bool>;
using OnlyInt = Event<int>;
using OnlyFloat = Event<float>;
using OnlyString = Event<const std::string&>;
using TwoString = Event<const std::string&, const std::string&>;
using Vector3Float = Event<float, Vec3>;
using PlayerProperties = Event<const Player&, const net::Properties&>;
using PlayerStatus = Event<const Player&>;
using RoomProperties = Event<const net::Properties&>;
using OnlyTransform = Event<Transform&>;
using BoolItem = Event<bool, ItemControl*>;
using IntBool = Event<int, bool>;
using HidePlace = Event<Hideplace*, const std::string&>;
using ArrayOnly = Event<const Values&>;
using Shake = Event<const ShakeParams&, int>; // a preset's parameters, the target shaker

/// The event hub of a scene: a fixed set of named events that any code raises and components
/// listen to. The first hub of a scene registers itself; a second removes itself.
class ManageEvent : public Component {
public:
    static void describe(Schema<ManageEvent>& s);
    /// The registered hub of the device whose frame is running; none when there is none.
    static ManageEvent* eventos();

    BoolItem item;
    OnlyTransform newPlayer;
    OnlyTransform soundPos;
    OnlyTransform CancelPointer;
    OnlyEvent Apuntar;
    OnlyEvent Disparar;
    OnlyEvent Recargar;
    OnlyEvent StartGame;
    OnlyEvent FinishGame;
    OnlyEvent AttackTrain;
    OnlyEvent LeaveTurret;
    OnlyEvent DropObj;
    OnlyEvent PlayerIsDead;
    OnlyEvent UpdateSetting;
    OnlyEvent ShowIntersticial;
    OnlyEvent Recompensar;
    OnlyEvent UpdateLanguage;
    OnlyString Password;
    OnlyString CloseDialog;
    OnlyString chatTexto;
    OnlyString RewardWithID;
    TwoString MisionComplete;
    TwoString MisionIncomplete;
    Shake shake;
    Shake endShake;
    OnlyInt PlayerCounter;
    PlayerProperties UpdatePlayerProperties;
    PlayerStatus PlayerEnterRoom;
    PlayerStatus PlayerLeftRoom;
    PlayerStatus SwitchMasterClient;
    OnlyBool BlindEnemy;
    OnlyBool ShootTurret;
    OnlyBool IsOnTrain;
    OnlyBool TransmitirLocalPos;
    OnlyFloat SetDamageEnemy;
    Vector3Float AttackPlayer;
    RoomProperties RoomPropertiesUpdate;
    IntBool HidePlaceSearch;
    HidePlace CheckPlayerHide;
    ArrayOnly DoorRemote;
    ArrayOnly IgnoreObstacle;

protected:
    void onCreate() override;
};

} // namespace qf
