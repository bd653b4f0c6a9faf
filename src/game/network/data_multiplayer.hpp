#pragma once
// The avatar's endpoint on the room service: the calls that carry interactions with shared
// objects, as far as the game core sends them.

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "services/protocol/message.hpp"
#include "services/rooms/player.hpp"

#include <string>
#include <vector>

namespace qf {

class NetworkView;
class AnimatorComponent;

/// Sends and receives its avatar's interaction calls; a receiver finds the object in the registry
/// and runs its own path on the sender's device and its mirror path everywhere else.
class DataMultiplayer : public Component {
public:
    static void describe(Schema<DataMultiplayer>& s);
    Ref<NetworkView> pv;

    // Senders: nothing unless the game is online and this avatar is this device's.
    void PickUp(int idPool, int idView, net::Target target);
    void PickUpWithData(int idPool, int idView, net::Target target, const Values& datos);

    // Avatar calls: sent to the other players only, when online and this avatar is ours.
    void SetOnGround(bool b);
    void SetAnimation(int id);
    void SetCrouch(bool crouch);
    void Dead();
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
    void StopAjustarPosRot(CallInfo info);

    // Receivers.
    void PickupRpc(std::vector<int> parametros, CallInfo info);
    void PickUpDataRpc(std::vector<int> parametros, Values datos, CallInfo info);

protected:
    void onCreate() override;

private:
    Routine SetPosRot(bool conRot);
    AnimatorComponent* animator() const;
    bool maySend() const;
    float lagOf(const CallInfo& info) const;
};

} // namespace qf
