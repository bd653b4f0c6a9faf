/*
 * Slides and turns an avatar onto a stand point. PosHelper builds a request from its settings and
 * hands it to the avatar's SetPos, which stores it and enables itself; onEnable then prepares the
 * avatar and starts the SetPosition routine. The routine adds small steps until the slide and turn
 * are done or the deadline passes. EndExecute stops and disables the mover, while a clone ends
 * through ForceStopClone, which also restores network following.
 */
#include "game/player/set_pos.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"

#include <cmath>

namespace qf {

namespace {
// Seconds of game time before a move is cut off. At a speedPos of 0.1 the slide would need 10
// seconds, so it ends about 60% of the way.
constexpr double kMoveDeadline = 6.0;

void setForceToStand(Object& avatar, bool on) {
    if (auto* a = avatar.get<AnimatorComponent>()) a->setBool("forceToStand", on);
}
} // namespace

void SetPos::describe(Schema<SetPos>& s) {
    s.action("ForceStop", &SetPos::ForceStop);
    s.action("EndExecute", &SetPos::EndExecute);
    s.action("ForceStopClone", &SetPos::ForceStopClone);
}

void SetPos::onCreate() {
    // The mover waits, disabled, until a request enables it.
    if (!hasRequest) setEnabled(false);
}

void SetPos::SetParameterAndStart(const ParametrosPos& request) {
    // The request must be stored before enabling, because onEnable reads it and ends at once if
    // `hasRequest` is false.
    parametros = request;
    hasRequest = true;
    setEnabled(true);
}

void SetPos::ForceStop() {
    EndExecute();
}

// Leaves the joystick lock, `haciendo` and `noGravedad` as onEnable set them.
void SetPos::EndExecute() {
    isInit = false;
    stopRoutine("SetPosition");
    setEnabled(false);
    log::debug("detenemos posicionar");
}

void SetPos::ForceStopClone() {
    if (controlador* c = control.get()) c->transmitirRot = c->transmitirPos = true;
    setForceToStand(object(), false);
    stopRoutine("SetPosition");
    EndExecute();
}

void SetPos::onEnable() {
    isInit = false;
    if (!hasRequest) {
        EndExecute();
        return;
    }
    if (!control) control = Ref<controlador>(object().get<controlador>());
    // A clone skips this block, since the joystick belongs to the local player and not to the
    // mirrored avatar.
    if (!parametros.callByClone) {
        ManageGame* mg = ManageGame::mg();
        if (parametros.lockJoystick && mg)
            if (myJoystick* j = mg->joystick.get()) j->Lock();
        if (controlador* c = control.get()) c->haciendo = c->restaurarRotacion = true;
        if (parametros.useAxisY)
            if (motor* m = object().get<motor>()) m->noGravedad = true;
    }
    setForceToStand(object(), parametros.forceToStand);
    stopRoutine("SetPosition");
    startRoutine("SetPosition", SetPosition());
}

Routine SetPos::SetPosition() {
    listo = false;
    float t = 0, t1 = 0;
    if (parametros.callByClone)
        if (controlador* c = control.get()) {
            // Network position would pull the clone back during the slide, so it is switched off.
            // Rotation is still followed when the move does not turn the avatar.
            c->transmitirPos = false;
            c->transmitirRot = !parametros.useRot;
        }
    co_await nextFrame();
    isInit = true;

    Transform& tr = transform();
    const Vec3 begin = tr.position();
    // The turn below is a plain linear blend that does not wrap at 360, so the start yaw is first
    // adjusted against the target yaw.
    const float beginYaw = Metodos::FixAngle(tr.eulerAngles().y, parametros.angle.y);
    Vec3 lastPos = begin;
    Vec3 lastAngles = tr.eulerAngles();
    const double deadline = device().time().time + kMoveDeadline;
    log::debug("{} angle {} test de angulos", beginYaw, parametros.angle.y);

    bool turned = !parametros.useRot;
    while (true) {
        // The new request may replace the target while the move runs; read it every step.
        const ParametrosPos& p = parametros;
        const float dt = device().time().deltaTime;
        const float share = clamp01(t);
        t += dt * p.speedPos;
        Vec3 point = begin + (p.target - begin) * share;
        if (!p.useAxisY) point.y = begin.y;
        // Adds the change since the last step instead of setting the position, so other movement
        // survives. From 0 to a target of 4, going from share 0.25 to 0.5 adds 1 wherever the
        // avatar now is. Without `useAxisY` the height step is zero.
        tr.setPosition(tr.position() + (point - lastPos));
        lastPos = point;
        const bool slid = t >= 1;

        if (p.useRot && !turned) {
            const float share1 = clamp01(t1);
            t1 += dt * p.speedAngle;
            const Vec3 angles{p.angle.x * share1, beginYaw + (p.angle.y - beginYaw) * share1, 0};
            // The turn counts as done when the yaw repeats with `t1` at 1 or more: one step
            // applies the full share, and the next sees no change and sets `turned`.
            if (angles.y != lastAngles.y)
                tr.setEulerAngles(tr.eulerAngles() + (angles - lastAngles));
            else if (t1 >= 1)
                turned = true;
            lastAngles = angles;
        }

        if ((slid && turned) || device().time().time > deadline) break;
        co_await nextFrame();
    }
    // Set on a timeout as well, so it means the move has ended, not that the point was reached.
    // The wait after it leaves a frame before the mover disables itself.
    listo = true;
    co_await nextFrame();
    // Without `forceToStop` the mover stays enabled, and a clone stays cut off from network
    // following, until someone stops it.
    if (parametros.forceToStop) {
        if (parametros.callByClone)
            ForceStopClone();
        else
            EndExecute();
    }
}

void PosHelper::describe(Schema<PosHelper>& s) {
    s.field("typeMove", &PosHelper::typeMove_);
    s.required("point", &PosHelper::point);
    s.field("speedPos", &PosHelper::speedPos);
    s.field("speedAngle", &PosHelper::speedAngle);
    s.field("useRotation", &PosHelper::useRotation);
    s.field("lockJoystick", &PosHelper::lockJoystick);
    s.field("useAxisY", &PosHelper::useAxisY);
    s.field("forceToStand", &PosHelper::forceToStand);
}

ParametrosPos PosHelper::request(bool isClone, bool forceToStop) const {
    Vec3 target{0};
    Vec2 angle{0};
    if (Object* p = point.get()) {
        target = p->transform().position();
        const Vec3 e = p->transform().eulerAngles();
        // Pitch and yaw are kept; the point's roll is dropped.
        angle = {e.x, e.y};
    } else {
        log::warning("{}: a stand point is needed to place a player", object().name());
    }
    return ParametrosPos(typeMove_, target, speedPos, speedAngle, useRotation, lockJoystick, useAxisY, angle,
                         isClone, forceToStand, forceToStop);
}

void PosHelper::Posicionar(Object& jugador, bool isClone, bool forceToStop) {
    player = Ref<Object>(&jugador);
    if (SetPos* mover = jugador.get<SetPos>()) mover->SetParameterAndStart(request(isClone, forceToStop));
}

void PosHelper::StopPosicionar(const std::string& playerName, bool isClone) {
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(playerName) : nullptr;
    if (!avatar) return;
    player = Ref<Object>(&avatar->object());
    SetPos* mover = avatar->object().get<SetPos>();
    if (!mover) return;
    // A clone needs the longer ending, or it would go on ignoring network position.
    if (isClone)
        mover->ForceStopClone();
    else
        mover->EndExecute();
}

} // namespace qf
