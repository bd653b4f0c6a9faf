#pragma once

#include "engine/audio/audio_clip.hpp"
#include "engine/base/curve.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

/// How a door chooses the side it opens to.
enum class TypeDoor { OneSide = 0, TwoSide = 1 };
template <>
struct EnumNames<TypeDoor> {
    static constexpr std::pair<std::string_view, TypeDoor> values[] = {{"OneSide", TypeDoor::OneSide},
                                                                       {"TwoSide", TypeDoor::TwoSide}};
};
/// Which sound set a door plays.
enum class TypeDoorMaterial { Wood = 0, Metal = 1 };
template <>
struct EnumNames<TypeDoorMaterial> {
    static constexpr std::pair<std::string_view, TypeDoorMaterial> values[] = {
        {"Wood", TypeDoorMaterial::Wood}, {"Metal", TypeDoorMaterial::Metal}};
};

/// A hinged door, shared between devices: it opens away from whoever pushes it, can be locked or
/// held shut, and opens when an enemy kicks it. Every change tells the enemies whether the
/// doorway is open.
class Door : public PickupObj {
public:
    static void describe(Schema<Door>& s);

    Ref<Object> door; // the leaf, turned about its local vertical axis
    TypeDoorMaterial typeDoorMaterial = TypeDoorMaterial::Wood;
    TypeDoor typeDoor = TypeDoor::TwoSide;
    bool isOpen = false;
    bool IsLock = false;
    std::string idDoor;
    float openAngle = 90;
    float closeAngle = 0;
    Curve openCurve, closeCurve;
    float timeOpen = 1, timeClose = 1;
    float modifierTime = 1; // 1 for a player, 0.8 for an enemy's kick
    ActionList Open, Close, Block;
    std::vector<std::string> MsmLock;

    bool interactuando = false; // this device's tap is on its way
    bool bloqueado = false;     // held shut
    int originalLayer = 0;
    Ref<Object> target; // whose position chooses the side: the local avatar
    Ref<Object> soundClone;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    /// An enemy's kick: [wanted open, this device only, kicker's position, door id, time modifier].
    void RemoteControl(const Values& parametros);
    /// The direction for someone at `target`: 0 closes an open door, 1 or -1 opens to a side.
    void CatchDoorAngle(int& angle, Vec3 targetPosition) const;
    /// The leaf's angle for a direction; `DoorOpen` tells whether that direction opens.
    float GetTargetAngle(int angle, bool& DoorOpen) const;
    void AccionDoor(const Values& datos);
    void Bloquear(bool bloquear) { bloqueado = bloquear; }
    void UnlockDoor() { IsLock = false; }

    void OpenSound(float volume);
    void CloseSound(float volume);
    void BlockSound(float volume);
    void OpenSoundLite(float volume);
    void CloseSoundLite(float volume);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    Routine IDoor(float targetAngle, bool opening);
    Transform& leaf() const;
    void playAtLeaf(float volume, float minDistance, float maxDistance, const std::vector<ClipRef>& clips);
};

} // namespace qf
