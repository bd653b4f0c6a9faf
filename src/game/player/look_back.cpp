/*
 * Swings a pivot object to a look-behind pose and back. LookingBack sets the flags that the
 * running MirarAtras routine reads, so holding drives the blend forward and releasing drives it
 * backward from wherever it is. When the blend has run back past its start, FixingAngle eases the
 * pivot to a zero local pose. isExecute keeps the two routines from moving the pivot at the same
 * time.
 */
#include "game/player/look_back.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/metodos.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

void LookBack::describe(Schema<LookBack>& s) {
    s.field("ObjToRotate", &LookBack::ObjToRotate);
    s.field("suavizado", &LookBack::suavizado);
    s.field("anglesToReach", &LookBack::anglesToReach);
    s.field("posToReach", &LookBack::posToReach);
    s.field("duracion", &LookBack::duracion);
    s.field("camara", &LookBack::camara);
}

void LookBack::LookingBack(bool b, bool reset) {
    // The flags are stored even during a running gesture, because that is how a release reaches
    // it. A release while idle starts nothing.
    lookBack = b;
    resetCamera = reset;
    if (!isExecute && b) {
        stopRoutine("MirarAtras");
        stopRoutine("FixingAngle");
        startRoutine("MirarAtras", MirarAtras());
    }
}

void LookBack::FixAnglesLockBack(float d) {
    if (isExecute) return;
    stopRoutine("FixingAngle");
    startRoutine("FixingAngle", FixingAngle(d));
}

namespace {
// Without curve keys the blend is linear. The clamp also holds a curve that overshoots, or
// progress just above 1, inside the two poses.
float blendOf(const Curve& c, float progress) {
    return clamp01(c.keys().empty() ? progress : c.evaluate(progress));
}
} // namespace

Routine LookBack::MirarAtras() {
    isExecute = true;
    Object* pivot = ObjToRotate.get();
    if (!pivot) {
        isExecute = false;
        co_return;
    }
    // Starts from the current pose, so a gesture that interrupts FixingAngle does not jump.
    const Vec3 startAngles = pivot->transform().localEulerAngles();
    const Vec3 startPos = pivot->transform().localPosition();
    const Vec3 goal{Metodos::FixAngle(anglesToReach.x, startAngles.x),
                    Metodos::FixAngle(anglesToReach.y, startAngles.y),
                    Metodos::FixAngle(anglesToReach.z, startAngles.z)};
    // Pulls the camera pitch to 0 over at most a second. The nonzero z keeps the coupling on after
    // arrival; in this routine only the reset at the end lifts it.
    if (cam* c = camara.get()) {
        c->lookTo.x = 0;
        c->timeResetAngle = 1;
        c->t = 0;
        c->AcoplarAnguloXY({1, 0, 1});
    }
    // A zero duration goes straight to the end pose and back.
    const float span = duracion > 0 ? duracion : 1e-3f;
    float elapsed = 0, progress = 0;
    while (progress >= 0) {
        const float k = blendOf(suavizado, progress);
        if (Object* p = ObjToRotate.get()) {
            p->transform().setLocalEulerAngles(startAngles + (goal - startAngles) * k);
            p->transform().setLocalPosition(startPos + (posToReach - startPos) * k);
        }
        elapsed += lookBack ? device().time().deltaTime : -device().time().deltaTime;
        progress = elapsed / span;
        // Elapsed time is held at the span, so a long hold does not delay the return. With 0.3 s,
        // a release after 0.1 s takes about 0.1 s to come back.
        if (progress > 1) elapsed = span;
        co_await nextFrame();
    }
    if (resetCamera)
        if (cam* c = camara.get()) c->Reset();
    // Must be cleared first, as FixAnglesLockBack returns at once while it is set.
    isExecute = false;
    FixAnglesLockBack(0.2f);
}

Routine LookBack::FixingAngle(float d) {
    Object* pivot = ObjToRotate.get();
    if (!pivot) co_return;
    const Vec3 start = pivot->transform().localEulerAngles();
    const Vec3 startPos = pivot->transform().localPosition();
    const Vec3 target{Metodos::FixAngle(0, start.x), Metodos::FixAngle(0, start.y),
                      Metodos::FixAngle(0, start.z)};
    // A zero or negative duration skips the loop, and with it the division, and goes straight to
    // the zero pose.
    float elapsed = 0, progress = d > 0 ? 0 : 1;
    while (progress < 1) {
        const float k = clamp01(progress);
        if (Object* p = ObjToRotate.get()) {
            p->transform().setLocalEulerAngles(start + (target - start) * k);
            p->transform().setLocalPosition(startPos * (1 - k));
        }
        elapsed += device().time().deltaTime;
        progress = elapsed / d;
        co_await nextFrame();
    }
    // The last step in the loop falls short of 1, so the exact end pose is written here.
    if (Object* p = ObjToRotate.get()) {
        p->transform().setLocalEulerAngles(Vec3(0));
        p->transform().setLocalPosition(Vec3(0));
    }
}

} // namespace qf
