#pragma once
// The avatar's mover: one move per physics step from the stick and the buttons, and what is
// drawn of the avatar interpolated between steps.

#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"

namespace qf {

class controlador;
class CharacterMovement;
class NetworkView;

/// Moves the local avatar at each physics step; strips a remote copy of its physics.
class motor : public Component {
public:
    static void describe(Schema<motor>& s);

    float velocidadAdelante = 1.6f, velocidadAtras = 1.2f, velocidadLados = 1.3f, velocidadCorrer = 4.2f;
    float velForward = 0, velBack = 0, velSide = 0, velRun = 0;
    float impulsoAire = 0.15f, impulsoTemp = 0.15f;
    float suavizar = 0, velocity1 = 0;
    Vec3 moveTemp{0}, movimiento{0};
    Vec2 joyPos{0};
    Ref<controlador> control;
    bool empujar = false, noGravedad = false, forceToWalk = false, isThrowingAway = false;
    bool isGrounded = true, detenerRigibody = false;
    Vec3 extraMove{0};
    int vidas = 3;
    Curve throwCurve;
    float timeEvaluateCurve = 0.5f, modifierCurve = 1;
    /// What is drawn of the avatar (camera mounts, body): kept between the last two physics
    /// places so that motion looks smooth whatever the frame rate, and lowered with the capsule
    /// while crouched.
    Ref<Object> drawn;

    void MoveCharacter(Vec3 move);
    void ThrowAway(Values parametros);

protected:
    void onCreate() override;
    void onStart() override;
    void onPhysicsStep() override;
    void afterFrame() override;

private:
    Routine IThrowAway(Values parametros);
    bool simulates() const;
    Vec3 followHead(float dt);
    Ref<NetworkView> pv_;
    Vec3 previousStep_{0}, lastStep_{0};
    bool hasSteps_ = false;
    float eyeDrop_ = 0, eyeDropVelocity_ = 0;
    // During an act the eyes go with the body's head, measured from where it rests standing.
    Ref<Object> head_;
    Vec3 headRest_{0};
    bool headRestKnown_ = false;
    float headWeight_ = 0;
};

} // namespace qf
