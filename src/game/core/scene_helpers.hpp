#pragma once
// Small components level designers place and drive from scene data: followers, orbits, facing,
// locks, ground lifting, action lists on enable, screen-edge placing and destruction on request.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

class Rigidbody;
class Button;
class Camera;

/// Moves its object at a constant velocity.
class Movement : public Component {
public:
    static void describe(Schema<Movement>& s);
    Vec3 movementVector{0};

protected:
    void onFrame() override;
};

/// Keeps its object at a fixed offset from a target (the main camera when none is given).
class FollowTarget : public Component {
public:
    static void describe(Schema<FollowTarget>& s);
    Ref<Object> target;
    bool enable = false;

protected:
    void onStart() override;
    void onFrame() override;

private:
    Vec3 playerOffset{0};
};

/// Turns `obj` to face `target` while enabled.
class LookAt : public Component {
public:
    static void describe(Schema<LookAt>& s);
    Ref<Object> obj;
    Ref<Object> target;
    bool look = false;

protected:
    void onEnable() override { look = true; }
    void onDisable() override { look = false; }
    void onFrame() override;
};

/// Copies a target's world position and rotation.
class SimulateCam : public Component {
public:
    static void describe(Schema<SimulateCam>& s);
    Ref<Object> target;
    bool usePos = false;
    bool useRot = false;

protected:
    void onFrame() override;
};

/// Holds an object's local rotation at zero.
class RotationLock : public Component {
public:
    static void describe(Schema<RotationLock>& s);
    Ref<Object> obj;

protected:
    void onFrame() override;
};

/// Copies a target's position (the local avatar when none) on the chosen axes.
class PocisionarXYZ : public Component {
public:
    static void describe(Schema<PocisionarXYZ>& s);
    Ref<Object> target;
    Ref<Object> thisObj;
    bool x = false;
    bool y = false;
    bool z = false;

protected:
    void afterFrame() override;

private:
    Vec3 pos{0};
};

/// Keeps falling snow above a target, or above the local avatar.
class snow : public Component {
public:
    static void describe(Schema<snow>& s);
    Ref<Object> target;
    Ref<Object> nieve;
    float upToTarget = 0;

protected:
    void onFrame() override;
};

/// Circles a centre point on an ellipse.
class Orbit : public Component {
public:
    static void describe(Schema<Orbit>& s);
    float xSpread = 0;
    float zSpread = 0;
    float yOffset = 0;
    float rotSpeed = 0;
    Ref<Object> centerPoint;
    bool rotateClockwise = false;
    float timer = 0; // radians

protected:
    void onFrame() override;
};

/// Pulls a rigid body toward a target's place and rotation each physics step.
class RigibodyMoveRotate : public Component {
public:
    static void describe(Schema<RigibodyMoveRotate>& s);
    Ref<Object> target;
    Ref<Rigidbody> rb;

protected:
    void onPhysicsStep() override;
};

/// Lifts its object until the line from `start` to `end` meets the ground.
class FixGround : public Component {
public:
    static void describe(Schema<FixGround>& s);
    Ref<Object> start;
    Ref<Object> end;
    LayerMask layerGround;
    float speedToUp = 50;

protected:
    void afterFrame() override;
};

/// Fires one action list when enabled and another when disabled.
class EnableDisable : public Component {
public:
    static void describe(Schema<EnableDisable>& s);
    ActionList Enable;
    ActionList Disable;

protected:
    void onEnable() override { Enable.invoke(); }
    void onDisable() override { Disable.invoke(); }
};

/// Clicks an interface button from an action.
class BotonClick : public Component {
public:
    static void describe(Schema<BotonClick>& s);
    Ref<Button> boton;
    void SimulateClick();
};

/// Destroys listed objects on request, at once or after a wait.
class destroy : public Component {
public:
    static void describe(Schema<destroy>& s);
    float timeToWait = 0;
    std::vector<Ref<Object>> objToDestroy;
    void Ejecutar();
    void Destruir();

private:
    Routine Wait();
};

/// Places objects at a fraction of the screen's width from its edge, and sets their rotation.
class ConvertPointToWold : public Component {
public:
    static void describe(Schema<ConvertPointToWold>& s);
    float amount = -2.5f;
    float multiplier = 1;
    std::vector<Ref<Object>> objs;
    Ref<Object> parent;
    Ref<Camera> camera; // the main camera when none

    void SetAmountToDivide(float a) { amount = a; }
    void SetRotationX(float a) { setAngle(0, a); }
    void SetRotationY(float a) { setAngle(1, a); }
    void SetRotationZ(float a) { setAngle(2, a); }

protected:
    void onEnable() override;

private:
    void setAngle(int axis, float degrees);
};

} // namespace qf
