#pragma once
// The avatar's endpoint on the room service: the calls that carry interactions with shared
// objects, and the weapon its copies show.

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "services/protocol/message.hpp"
#include "services/rooms/player.hpp"

#include <string>
#include <vector>

namespace qf {

class NetworkView;
class controlador;
class AnimatorComponent;

/// A weapon model on an avatar's hands, shown on the copies of the other players.
struct WeaponInHands {
    static void describe(Record<WeaponInHands>& r);
    std::string name;
    Ref<Object> weapon; // the model in the copy's hands
    int idWeapon = -1;  // 0 shotgun, 1 pistol, 3 throwable
    Ref<Object> flash;
    std::string thrown; // the throwable's template, copied for each throw
};

/// Sends and receives its avatar's interaction calls; a receiver finds the object in the registry
/// and runs its own path on the sender's device and its mirror path everywhere else. Also
/// publishes the weapon its player holds and replays shots, reloads and throws on the copies.
class DataMultiplayer : public Component {
public:
    static void describe(Schema<DataMultiplayer>& s);
    std::vector<WeaponInHands> weaponsInHands;
    Ref<controlador> control;
    Ref<AnimatorComponent> anim;
    Ref<NetworkView> pv;
    int actualWeapon = -1;
    net::Properties _myCustomProperties;

    // Senders: nothing unless the game is online and this avatar is this device's.
    void PickUp(int idPool, int idView, net::Target target);
    void PickUpWithData(int idPool, int idView, net::Target target, const Values& datos);
    void LeaveObj(int idPool, int idView, bool wasUsed, net::Target target);
    void Posicionar(int idPool, int idView, net::Target target);
    void SetIntValue(int idPool, int idView, int amount, net::Target target);

    // Avatar calls: sent to the other players only, when online and this avatar is ours.
    void SetOnGround(bool b);
    void SetAnimation(int id);
    void SetCrouch(bool crouch);
    void Dead();
    /// The player revives: their copies rise at the player's revive point.
    void Rising();
    void StopAjustarSeguir();

    /// Glides this avatar (as a rule a copy) to a place and heading over at most 2 s; the flag
    /// text says whether to turn, root rotation, height, and an animator int to set.
    void AjustarSeguir(Vec3 targetPos, Vec2 angle, float fuerzaAnim, const std::string& parametros);
    void AjustarPosRot(Values parametros);

    Vec3 target{0}, angle{0};
    int statusAnim = 0;
    std::string nameAnim;
    bool useRotation = false, useVectorY = false;
    float fuerzaRoot = 1;
    float fallStart = 0;

    void GroundRpc(bool b);
    void SetAnimRpc(int id);
    void CrouchRpc(bool crouch);
    void DeadRpc(CallInfo info);
    void RisinRpc(CallInfo info);
    void StopAjustarPosRot(CallInfo info);

    /// Sends a typed line to the room; alone in the room it is shown here without the network.
    void Chat(const std::string& msm);
    /// Raises the chat line of the view's owner on the hub.
    void ChatRpc(std::string msm);

    // Receivers.
    void PickupRpc(std::vector<int> parametros, CallInfo info);
    void PickUpDataRpc(std::vector<int> parametros, Values datos, CallInfo info);
    void LeaveObjectRpc(Values parametros);
    void PosicionarRpc(std::vector<int> parametros);
    void IntValueRpc(std::vector<int> parametros);

    // Weapons, sent from the owner's device.
    void SetGun(int idGun);
    void ObjOnHand(int index);
    void Shoot();
    void Reload();
    /// Sent only when more than one avatar is registered.
    void ThrowObj(const Values& parametros);

    // Weapons, replayed on the copies.
    void PlayerPropertiesChange(const Player& player, const net::Properties& props);
    void SetWeapon(int idWeapon);
    void ShootRpc(CallInfo info = {});
    void ReloadRpc(CallInfo info = {});
    void ThrowRpc(Values parametros);

    WeaponInHands* GetWeaponInHand(int id);
    void ActivarArmas(int id);
    void DesactivarArmas(int id);
    void DisableAllWeapon();
    void ChainSound(int failed);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    Routine SetPosRot(bool conRot);
    AnimatorComponent* animator() const;
    bool maySend() const;
    bool isCopyOnline() const;
    float lagOf(const CallInfo& info) const;
    void publishWeapon(int id);
    Routine IShootRpc();
    Routine IThrowRpc(Values parametros);
};

} // namespace qf
