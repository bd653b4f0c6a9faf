/*
 * Moves a character onto a stand point by adding small steps to its transform, so other motion
 * applied in the same frames is kept. The stand-point component turns its point and settings into
 * a request and hands it to the mover on the character, which stores it and switches itself on.
 * Enabling starts a routine that runs once a frame until place and heading are reached or time
 * runs out, then the mover switches itself off. Disabling it at any moment stops the routine.
 */
#include "game/ai/npc_stand.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/metodos.hpp"

namespace qf {

namespace {
// In seconds. The speeds are fractions of the way per second, so one below 0.25 runs into this
// limit: at 0.2 about 0.8 of the way is covered.
constexpr double kMoveDeadline = 4.0;
}

// A null transform leaves the reference empty, and the routine then moves the mover's own object.
ParametrosPosNpc::ParametrosPosNpc(typeMove typeMove_, Transform* objToPos, Vec3 startPos, Vec3 endPos,
                                   float speedRot, float speedPos, bool useRot, bool useAxisY, Vec2 angle)
    : typeMove_(typeMove_)
    , objToPos(objToPos ? Ref<Object>(objToPos->object()) : Ref<Object>())
    , speedPos(speedPos)
    , speedRot(speedRot)
    , useRot(useRot)
    , useAxisY(useAxisY)
    , angle(angle)
    , startPos(startPos)
    , endPos(endPos) {}

void SetPositionNpc::describe(Schema<SetPositionNpc>& s) {
    s.action("ForceStop", &SetPositionNpc::ForceStop);
    s.action("EndExecute", &SetPositionNpc::EndExecute);
}

void SetPositionNpc::onCreate() {
    // Waits, disabled, until a request enables it.
    if (!hasRequest) setEnabled(false);
}

void SetPositionNpc::onEnable() {
    StartExecute();
}

void SetPositionNpc::onDisable() {
    stopRoutine("SetPositionAndRotation");
}

// Disabling first stops a running move and makes the enable below a real change, which is what
// starts the routine through onEnable. The request has to be stored between the two.
void SetPositionNpc::SetParameterAndStart(const ParametrosPosNpc& request) {
    setEnabled(false);
    parametros = request;
    hasRequest = true;
    setEnabled(true);
}

void SetPositionNpc::StartExecute() {
    if (!hasRequest) {
        EndExecute();
        return;
    }
    listo = false;
    stopRoutine("SetPositionAndRotation");
    startRoutine("SetPositionAndRotation", SetPositionAndRotation());
}

void SetPositionNpc::EndExecute() {
    stopRoutine("SetPositionAndRotation");
    setEnabled(false);
}

Routine SetPositionNpc::SetPositionAndRotation() {
    // A copy, so a change to the public field during the move cannot bend it halfway.
    const ParametrosPosNpc p = parametros;
    Ref<Object> moved = p.objToPos ? p.objToPos : Ref<Object>(object());
    float t = 0, t1 = 0;
    listo = false;
    const double deadline = device().time().time + kMoveDeadline;
    Transform* tr = &moved.get()->transform();
    const float beginYaw = Metodos::FixAngle(tr->eulerAngles().y, p.angle.y);
    Vec3 lastPos = p.startPos;
    Vec3 lastAngles = tr->eulerAngles();
    bool placed = false, turned = !p.useRot;
    while (true) {
        // Looked up again each frame, because the object may be gone after a wait.
        Object* o = moved.get();
        if (!o) break;
        tr = &o->transform();
        const float dt = device().time().deltaTime;
        if (!placed) {
            // The fraction is read before time is added, so the first pass adds nothing and the
            // last lands on exactly 1. With speedPos 1 and frames of 0.25 s it runs 0, 0.25, 0.5,
            // 0.75, 1.
            const float f = clamp01(t);
            t += dt * p.speedPos;
            Vec3 point = p.startPos + (p.endPos - p.startPos) * f;
            if (!p.useAxisY) point.y = p.startPos.y;
            // Adds just the change since the last pass. The steps sum to endPos - startPos,
            // whatever else moved the character meanwhile.
            tr->setPosition(tr->position() + (point - lastPos));
            lastPos = point;
            placed = f >= 1;
        }
        if (!turned) {
            const float g = clamp01(t1);
            t1 += dt * p.speedRot;
            const Vec3 angles{0, beginYaw + (p.angle.y - beginYaw) * g, 0};
            // The turn counts as done one pass after its last step, when the yaw no longer changes
            // and the time is used up.
            if (angles.y != lastAngles.y)
                tr->setEulerAngles(tr->eulerAngles() + (angles - lastAngles));
            else if (t1 >= 1)
                turned = true;
            lastAngles = angles;
        }
        if ((placed && turned) || device().time().time > deadline) break;
        co_await nextFrame();
    }
    // Also set when the deadline passed or the object vanished; a move stopped from outside leaves
    // it false.
    listo = true;
    EndExecute();
}

void PosHelperNpc::describe(Schema<PosHelperNpc>& s) {
    s.field("typeMove", &PosHelperNpc::typeMove_);
    s.required("point", &PosHelperNpc::point);
    s.field("speedPos", &PosHelperNpc::speedPos);
    s.field("speedAngle", &PosHelperNpc::speedAngle);
    s.field("useRotation", &PosHelperNpc::useRotation);
    s.field("useAxisY", &PosHelperNpc::useAxisY);
}

void PosHelperNpc::PosicionarNpc(Transform* npc) {
    if (!npc) return;
    SetPositionNpc* mover = npc->object().get<SetPositionNpc>();
    if (!mover) return;
    lastPlaced_ = Ref<Object>(npc->object());
    Object* p = point.get();
    if (!p) {
        log::warning("{}: a stand point is needed to place a character", object().name());
        return;
    }
    const Vec2 angle{0, p->transform().eulerAngles().y};
    // The turn speed goes before the move speed; both are floats, so a swap would compile
    // unnoticed.
    mover->SetParameterAndStart(ParametrosPosNpc(typeMove_, npc, npc->position(), p->transform().position(),
                                                 speedAngle, speedPos, useRotation, useAxisY, angle));
}

void PosHelperNpc::StopPosition(Transform* npc) {
    if (!npc) return;
    if (SetPositionNpc* mover = npc->object().get<SetPositionNpc>()) mover->EndExecute();
}

void PosHelperNpc::PosicionarNpc(Object& npc, Object& standPoint) {
    point = Ref<Object>(standPoint);
    PosicionarNpc(&npc.transform());
}

void PosHelperNpc::StopPosition() {
    if (Object* npc = lastPlaced_.get()) StopPosition(&npc->transform());
}

} // namespace qf
