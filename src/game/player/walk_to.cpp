/*
 * Brings the local avatar to a target in three ways, each a coroutine stepped once a frame.
 * AjustarPosicion walks it there while the camera turns, AjustarSeguirCamino keeps it on a target
 * that may move, and AjustarSeguir glides it by offsets and can tell the other players. They share
 * the values set by Parametros and three flags: listo marks a move as done, while mirar and seguir
 * keep the look and follow loops alive until cleared. The moves set haciendo and forceToStand and
 * may lock the joystick, and leave them so when they end.
 */
#include "game/player/walk_to.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/look_camera.hpp"

#include <cmath>

namespace qf {

namespace {
// Deadlines and the step interval are in seconds of game time.
constexpr double kWalkDeadline = 3.0, kGlideDeadline = 2.0;
constexpr double kStepInterval = 0.6;
constexpr float kWalkStepVolume = 0.5f;
// The walk uses two distances: inside 0.2 the gait and footsteps stop, while the slide goes on to
// 0.02.
constexpr float kStopGait = 0.2f, kArrived = 0.02f, kGlideArrived = 0.1f;
const Vec3 kYawOnly{0, 1, 0};

// Height is ignored: (0, 0, 0) and (3, 7, 4) are 5 apart.
float flatDistance(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

AnimatorComponent* animatorOf(Object* o) {
    return o ? o->get<AnimatorComponent>() : nullptr;
}
} // namespace

void Posicionar::describe(Schema<Posicionar>& s) {
    s.field("target", &Posicionar::target);
    s.field("speedPos", &Posicionar::speedPos);
    s.field("speedAngle", &Posicionar::speedAngle);
    s.field("angle", &Posicionar::angle);
    s.action("AjustarPosicion", &Posicionar::AjustarPosicion);
    s.action("AjustarSeguirCamino", &Posicionar::AjustarSeguirCamino);
}

void Posicionar::onStart() {
    ManageGame* mg = ManageGame::mg();
    if (!mg) return;
    if (Object* j = mg->jugador.get()) control = Ref<controlador>(j->get<controlador>());
    if (mg->MainCamara) camara = Ref<cam>(mg->MainCamara->get<cam>());
}

// The running loops read target, speedPos and angle every frame, so a call in the middle of a move
// redirects it.
void Posicionar::Parametros(Ref<Object> Target, float SpeedPos, Vec2 Angle, float SpeedAngle) {
    target = Target;
    speedPos = SpeedPos;
    angle = Angle;
    speedAngle = SpeedAngle;
}

// Also refreshes control and camara, so the routines call it again each frame before using them.
Object* Posicionar::avatar() {
    ManageGame* mg = ManageGame::mg();
    Object* j = mg ? mg->jugador.get() : nullptr;
    // The local avatar may come after this component started (spawned late, or respawned).
    if (j && (!control || &control->object() != j)) control = Ref<controlador>(j->get<controlador>());
    if (mg && !camara && mg->MainCamara) camara = Ref<cam>(mg->MainCamara->get<cam>());
    return j;
}

// Without an avatar it returns false and changes nothing. A non-null avatar implies that the game
// manager exists, hence no test before the joystick is read.
bool Posicionar::takeAvatar(bool lockJoystick) {
    Object* j = avatar();
    if (!j) return false;
    if (lockJoystick)
        if (myJoystick* stick = ManageGame::mg()->joystick.get()) stick->Lock();
    if (AnimatorComponent* a = animatorOf(j)) a->setBool("forceToStand", true);
    if (controlador* c = control.get()) c->haciendo = true;
    return true;
}

void Posicionar::AjustarPosicion(bool lockJoyStick) {
    if (!takeAvatar(lockJoyStick)) return;
    // Must be cleared before IWalk starts, since its loop runs only while listo is false.
    listo = false;
    stopRoutine("IWalk");
    stopRoutine("ILook");
    startRoutine("IWalk", IWalk());
    startRoutine("ILook", ILook());
}

Routine Posicionar::IWalk() {
    const double deadline = device().time().time + kWalkDeadline;
    // Due at once, so the first footstep sounds on the first frame if the target is farther than
    // 0.2.
    double nextStep = device().time().time;
    if (controlador* c = control.get()) c->forzarCaminar = c->restaurarRotacion = true;
    float t = 0;
    while (!listo) {
        Object* j = avatar();
        Object* goal = target.get();
        if (!j || !goal) break;
        Transform& tr = j->transform();
        const Vec3 to = goal->transform().position();
        const double now = device().time().time;
        if (now >= nextStep) {
            nextStep = now + kStepInterval;
            if (flatDistance(tr.position(), to) > kStopGait)
                if (step* s = j->get<step>()) s->ForceStep(kWalkStepVolume);
        }
        // In the avatar's own space the direction can feed the animator: a target along its local
        // +x gives horizontal 1 and vertical 0.
        Vec3 dir = tr.inverseTransformDirection(to - tr.position());
        dir.y = 0;
        const float len = glm::length(dir);
        // On top of the target there is no direction to normalize, and dividing by a length near 0
        // would give wild values.
        dir = len > 1e-5f ? dir / len : Vec3(0);
        tr.setPosition(Metodos::MoveXZ(tr.position(), to, speedPos, t, false));

        const float left = flatDistance(tr.position(), to);
        controlador* c = control.get();
        if (left < kStopGait) {
            if (c) c->forzarCaminar = false;
        } else if (AnimatorComponent* a = animatorOf(j)) {
            a->setFloat("RotarCaminar", 1, 0.05f, device().time().deltaTime);
            a->setFloat("vertical", dir.z);
            a->setFloat("horizontal", dir.x);
        }
        // A walk that cannot get there still ends after 3 s, wherever the avatar stands.
        if (left < kArrived || device().time().time > deadline) break;
        co_await nextFrame();
    }
    if (controlador* c = control.get()) c->forzarCaminar = false;
    // Also reached on the deadline or when avatar or target is lost, so listo means finished, not
    // necessarily arrived.
    listo = true;
}

// Outlasts the walk: it sends the angles every frame until mirar is cleared, even when IWalk has
// ended.
Routine Posicionar::ILook() {
    mirar = true;
    if (cam* c = camara.get()) {
        c->SpeedAngleReset(speedAngle);
        c->FixAngleSide();
        c->AcoplarAnguloXY({1, 1, 1});
    }
    while (mirar) {
        if (cam* c = camara.get()) c->SendAngles(angle.x, angle.y);
        co_await nextFrame();
    }
}

void Posicionar::AjustarSeguirCamino(bool lockJoystick) {
    // Makes a walk still under way leave its loop at the next check, so it does not compete for
    // the position.
    listo = true;
    mirar = false;
    stopRoutine("ILook");
    if (!takeAvatar(lockJoystick)) return;
    stopRoutine("IFollow");
    startRoutine("IFollow", IFollow());
}

// Has no arrival test or deadline; a missing avatar or target only skips the frame.
Routine Posicionar::IFollow() {
    seguir = true;
    float t = 0;
    while (seguir) {
        Object* j = avatar();
        Object* goal = target.get();
        if (j && goal) {
            Transform& tr = j->transform();
            float share = t; // the slide and the turn share one progress
            // The slide works on a copy of the progress with speed 0, so only the turn below moves
            // t on, at the sum of both speeds: 2 and 3 give 5.
            tr.setPosition(Metodos::MoveXZ(tr.position(), goal->transform().position(), 0, share, false));
            tr.setEulerAngles(Metodos::Rotar(kYawOnly, tr.eulerAngles(), Vec3(angle.x, angle.y, 0),
                                             speedPos + speedAngle, t));
        }
        co_await nextFrame();
    }
}

void Posicionar::AjustarSeguir(bool lockJoystick, bool conRotacion, bool multiplayer, bool useY,
                               const std::string& parametros, float fuerzaAnimMultiplayer) {
    Object* j = avatar();
    if (!j) return;
    if (lockJoystick)
        if (myJoystick* stick = ManageGame::mg()->joystick.get()) stick->Lock();
    listo = true;
    mirar = false;
    stopRoutine("ILook");
    useVectorY = useY;
    // A glide that includes height needs gravity off, or the avatar would be pulled down against
    // it; a later call without height turns it back on.
    if (motor* m = j->get<motor>()) m->noGravedad = useY;
    if (AnimatorComponent* a = animatorOf(j)) a->setBool("forceToStand", true);
    if (controlador* c = control.get()) c->haciendo = c->restaurarRotacion = true;
    stopRoutine("SetPos1");
    startRoutine("SetPos1", SetPos1(conRotacion));
    // The others are told only when a parameter string and a target are given.
    if (multiplayer && !parametros.empty())
        if (DataMultiplayer* dm = j->get<DataMultiplayer>())
            if (Object* goal = target.get())
                dm->AjustarSeguir(goal->transform().position(), angle, fuerzaAnimMultiplayer, parametros);
}

// Moves an imaginary point to the target and gives the avatar only that point's change per frame,
// so movement from elsewhere is kept. If the point goes from x 1.0 to 1.2, an avatar at 1.1 goes
// to 1.3.
Routine Posicionar::SetPos1(bool conRotacion) {
    seguir = true;
    listo = false;
    Object* j = avatar();
    if (!j) co_return;
    Vec3 glide = j->transform().position(), last = glide;
    Vec3 glideAngles = j->transform().eulerAngles();
    glideAngles.y = Metodos::FixAngle(glideAngles.y, angle.y);
    if (cam* c = camara.get()) c->FixAngleSide();
    const double deadline = device().time().time + kGlideDeadline;
    float t = 0;
    while (seguir) {
        j = avatar();
        Object* goal = target.get();
        if (j && goal) {
            Transform& tr = j->transform();
            const Vec3 to = goal->transform().position();
            if (useVectorY)
                if (AnimatorComponent* a = animatorOf(j)) a->setBool("forceToStand", true);
            // Measured before this frame's step, so arrival is noticed one frame after the point
            // gets there.
            const float d = useVectorY ? glm::length(to - glide) : flatDistance(glide, to);
            // The slide and the turn advance one progress between them.
            glide = Metodos::MoveXZ(glide, to, speedPos, t, useVectorY);
            tr.setPosition(tr.position() + (glide - last));
            last = glide;
            if (conRotacion) {
                const float lastYaw = glideAngles.y;
                glideAngles = Metodos::Rotar(kYawOnly, glideAngles, Vec3(angle.x, angle.y, 0), speedAngle, t);
                Vec3 e = tr.eulerAngles();
                // Only the yaw change is added: a step from 90 to 93 turns the avatar by 3 degrees
                // from wherever it faces.
                e.y += glideAngles.y - lastYaw;
                tr.setEulerAngles(e);
            }
            // Reports arrival or the 2 s deadline but does not leave the loop; the avatar goes on
            // following the target until seguir is cleared.
            if (d < kGlideArrived || device().time().time > deadline) listo = true;
        }
        co_await nextFrame();
    }
}

} // namespace qf
