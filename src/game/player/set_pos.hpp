#pragma once
// Bringing a player onto a stand point: the settings an interactable carries, the request built
// from them, and the mover on every avatar that slides and turns it there.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>

namespace qf {

class controlador;

/// How a stand-point move is asked to place the avatar; carried along, the mover always uses the
/// transform.
enum class typeMove { rigibody = 0, transform = 1 };
template <>
struct EnumNames<typeMove> {
    static constexpr std::pair<std::string_view, typeMove> values[] = {{"rigibody", typeMove::rigibody},
                                                                       {"transform", typeMove::transform}};
};

/// One request to move an avatar onto a stand point.
struct ParametrosPos {
    ParametrosPos() = default;
    ParametrosPos(typeMove typeMove_, Vec3 target, float speedPos, float speedAngle, bool useRot,
                  bool lockJoystick, bool useAxisY, Vec2 angle, bool callByClone, bool forceToStand,
                  bool forceToStop)
        : typeMove_(typeMove_)
        , target(target)
        , speedPos(speedPos)
        , speedAngle(speedAngle)
        , useRot(useRot)
        , lockJoystick(lockJoystick)
        , useAxisY(useAxisY)
        , angle(angle)
        , callByClone(callByClone)
        , forceToStand(forceToStand)
        , forceToStop(forceToStop) {}

    typeMove typeMove_ = typeMove::transform;
    Vec3 target{0};
    float speedPos = 1, speedAngle = 1;
    bool useRot = false, lockJoystick = false, useAxisY = false;
    Vec2 angle{0}; // pitch, yaw
    bool callByClone = false, forceToStand = true, forceToStop = true;
};

/// The mover on every player avatar: slides it onto the point of the current request and turns it
/// to the point's heading, as steps added to whatever else moves it. Idle (disabled) until asked.
class SetPos : public Component {
public:
    static void describe(Schema<SetPos>& s);

    ParametrosPos parametros;
    bool hasRequest = false;
    Ref<controlador> control;
    bool listo = false, isInit = false;

    /// Takes the request and enables the mover; a mover already enabled keeps its running move
    /// and only takes the new target.
    void SetParameterAndStart(const ParametrosPos& request);
    void ForceStop();
    void EndExecute();
    /// Gives a mirrored avatar back to network following, then ends.
    void ForceStopClone();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    Routine SetPosition();
};

/// The stand point of an interactable (or enemy) and how a player is brought onto it.
class PosHelper : public Component {
public:
    static void describe(Schema<PosHelper>& s);

    typeMove typeMove_ = typeMove::rigibody;
    Ref<Object> point;
    float speedPos = 1, speedAngle = 1;
    bool useRotation = false, lockJoystick = false, useAxisY = false, forceToStand = true;
    Ref<Object> player;

    /// The request these settings make: the point's place, its pitch and yaw.
    ParametrosPos request(bool isClone, bool forceToStop) const;
    void Posicionar(Object& jugador, bool isClone, bool forceToStop);
    void StopPosicionar(const std::string& playerName, bool isClone);
};

} // namespace qf
