#pragma once
// The local player moved under script: a walk to a point with the gait and footsteps, a follow
// that slides and turns with the point, or a glide onto it.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

#include <string>

namespace qf {

class controlador;
class cam;

/// Moves the local avatar under script; `Parametros` sets where to and how fast first.
class Posicionar : public Component {
public:
    static void describe(Schema<Posicionar>& s);

    Ref<Object> target;
    float speedPos = 1, speedAngle = 1;
    Vec2 angle{0}; // pitch, yaw
    bool listo = true, mirar = false, seguir = false, useVectorY = false;
    Ref<controlador> control;
    Ref<cam> camara;

    void Parametros(Ref<Object> Target, float SpeedPos, Vec2 Angle, float SpeedAngle);
    /// Walks to the target while the view turns to `angle`; ends on arrival or after 3 s.
    void AjustarPosicion(bool lockJoyStick);
    /// Slides and turns with the target until the script clears `seguir`.
    void AjustarSeguirCamino(bool lockJoystick);
    /// Glides onto the target and keeps following it; online, the copies glide too.
    void AjustarSeguir(bool lockJoystick, bool conRotacion, bool multiplayer, bool useVectorY,
                       const std::string& parametros, float fuerzaAnimMultiplayer);

protected:
    void onStart() override;

private:
    Object* avatar();
    bool takeAvatar(bool lockJoystick);
    Routine IWalk();
    Routine ILook();
    Routine IFollow();
    Routine SetPos1(bool conRotacion);
};

} // namespace qf
