/*
 * Moves, turns, places, clicks and destroys scene objects through small components that work
 * independently of one another. Their references come from scene data, and the followers skip
 * their work while a needed one is empty. Two local helpers supply the frame time, which turns
 * speeds into amounts per frame, and the local avatar, which PocisionarXYZ and snow fall back on
 * when they have no target.
 */
#include "game/core/scene_helpers.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/manage_game.hpp"

#include <cmath>

namespace qf {

namespace {
float frameTime() {
    return Device::current()->time().deltaTime;
}
// Null without a manager or while no avatar is set, so callers must check the result on every
// frame.
Object* localAvatar() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->jugador.get() : nullptr;
}
} // namespace

void Movement::describe(Schema<Movement>& s) {
    s.field("movementVector", &Movement::movementVector);
}

void Movement::onFrame() {
    // Scaling by frame time makes the vector a speed in units per second: a length of 3 covers 3
    // units in one second at any frame rate.
    transform().translate(movementVector * frameTime());
}

void FollowTarget::describe(Schema<FollowTarget>& s) {
    s.field("target", &FollowTarget::target);
    s.field("enable", &FollowTarget::enable);
}

void FollowTarget::onStart() {
    // An assigned target switches following on whatever the scene data says. The camera fallback
    // leaves `enable` as loaded, so the camera is followed only if the data asks for it.
    if (target) {
        enable = true;
    } else if (Camera* main = Camera::main(device())) {
        target = Ref<Object>(main->object());
    } else {
        log::warning("FollowTarget needs a target to be assigned");
        enable = false;
    }
    // The offset is target minus own position, fixed once at start. With the target at x 10 and
    // this object at 7 it is 3, so when the target reaches 12 this object goes to 9.
    if (enable && target) playerOffset = target->transform().position() - transform().position();
}

void FollowTarget::onFrame() {
    if (target && enable) transform().setPosition(target->transform().position() - playerOffset);
}

void LookAt::describe(Schema<LookAt>& s) {
    s.field("obj", &LookAt::obj);
    s.field("target", &LookAt::target);
}

void LookAt::onFrame() {
    if (look && obj && target) obj->transform().lookAt(target->transform().position());
}

void SimulateCam::describe(Schema<SimulateCam>& s) {
    s.field("target", &SimulateCam::target);
    s.field("usePos", &SimulateCam::usePos);
    s.field("useRot", &SimulateCam::useRot);
}

void SimulateCam::onFrame() {
    if (!target) return;
    if (usePos) transform().setPosition(target->transform().position());
    if (useRot) transform().setRotation(target->transform().rotation());
}

void RotationLock::describe(Schema<RotationLock>& s) {
    s.field("obj", &RotationLock::obj);
}

void RotationLock::onFrame() {
    // Only the local rotation is reset, so the object still turns along with its parent.
    if (obj) obj->transform().setLocalRotation(kIdentity);
}

void PocisionarXYZ::describe(Schema<PocisionarXYZ>& s) {
    s.field("target", &PocisionarXYZ::target);
    s.field("thisObj", &PocisionarXYZ::thisObj);
    s.field("x", &PocisionarXYZ::x);
    s.field("y", &PocisionarXYZ::y);
    s.field("z", &PocisionarXYZ::z);
}

void PocisionarXYZ::afterFrame() {
    Object* from = target ? target.get() : localAvatar();
    Object* moved = thisObj ? thisObj.get() : &object();
    if (!from) return;
    Vec3 to = from->transform().position();
    // The position is read afresh on each call, so an axis that is not chosen keeps whatever other
    // code gave the moved object.
    pos = moved->transform().position();
    if (x) pos.x = to.x;
    if (y) pos.y = to.y;
    if (z) pos.z = to.z;
    moved->transform().setPosition(pos);
}

void snow::describe(Schema<snow>& s) {
    s.field("target", &snow::target);
    s.field("nieve", &snow::nieve);
    s.field("upToTarget", &snow::upToTarget);
}

void snow::onFrame() {
    Object* over = target ? target.get() : localAvatar();
    // The offset is added on the world's y axis, so a tilted target does not swing the snow
    // sideways.
    if (over && nieve) nieve->transform().setPosition(over->transform().position() + Vec3(0, upToTarget, 0));
}

void Orbit::describe(Schema<Orbit>& s) {
    s.field("xSpread", &Orbit::xSpread);
    s.field("zSpread", &Orbit::zSpread);
    s.field("yOffset", &Orbit::yOffset);
    s.field("rotSpeed", &Orbit::rotSpeed);
    s.field("centerPoint", &Orbit::centerPoint);
    s.field("rotateClockwise", &Orbit::rotateClockwise);
    s.field("timer", &Orbit::timer);
}

void Orbit::onFrame() {
    // The timer is an angle in radians, so a full circle takes 2 pi / rotSpeed seconds, and its
    // value in the scene data sets the starting point on the ellipse.
    timer += frameTime() * rotSpeed;
    Vec3 centre = centerPoint ? centerPoint->transform().position() : Vec3(0);
    float across = std::cos(timer) * xSpread;
    // Negating x alone mirrors the path and so reverses its direction. With xSpread 4 and timer 0
    // the object is 4 units from the centre on +x, or on -x when rotateClockwise is set. Without a
    // centre object it circles the world's origin.
    transform().setPosition(centre +
                            Vec3(rotateClockwise ? -across : across, yOffset, std::sin(timer) * zSpread));
}

void RigibodyMoveRotate::describe(Schema<RigibodyMoveRotate>& s) {
    s.field("target", &RigibodyMoveRotate::target);
    s.field("rb", &RigibodyMoveRotate::rb);
}

void RigibodyMoveRotate::onPhysicsStep() {
    if (!target || !rb) return;
    // Each step closes a share of the remaining gap, so the body slows as it nears the goal. A
    // frame time of 0.02 gives 0.3, or 30 percent of the gap; the clamp keeps times above 1/15
    // second from overshooting.
    float k = clamp01(frameTime() * 15);
    const Transform& body = rb->transform();
    const Transform& goal = target->transform();
    rb->movePosition(body.position() + (goal.position() - body.position()) * k);
    rb->moveRotation(glm::slerp(body.rotation(), goal.rotation(), k));
}

void FixGround::describe(Schema<FixGround>& s) {
    s.field("start", &FixGround::start);
    s.field("end", &FixGround::end);
    s.field("layerGround", &FixGround::layerGround);
    s.field("speedToUp", &FixGround::speedToUp);
}

void FixGround::afterFrame() {
    if (!start || !end) return;
    auto hit = physicsOf(scene()).linecast(start->transform().position(), end->transform().position(),
                                           layerGround, false);
    // The lift goes on while the line hits nothing and stops at the first hit; nothing here lowers
    // the object again. At speed 50 and a frame time of 0.02 it rises 1 unit per frame.
    if (!hit) transform().translate(Vec3(0, speedToUp * frameTime(), 0));
}

void EnableDisable::describe(Schema<EnableDisable>& s) {
    s.field("Enable", &EnableDisable::Enable);
    s.field("Disable", &EnableDisable::Disable);
}

void BotonClick::describe(Schema<BotonClick>& s) {
    s.field("boton", &BotonClick::boton);
    s.action("SimulateClick", &BotonClick::SimulateClick);
}

void BotonClick::SimulateClick() {
    if (boton) boton->press();
}

void destroy::describe(Schema<destroy>& s) {
    s.field("timeToWait", &destroy::timeToWait);
    s.field("objToDestroy", &destroy::objToDestroy);
    s.action("Ejecutar", &destroy::Ejecutar);
    s.action("Destruir", &destroy::Destruir);
}

void destroy::Ejecutar() {
    // A zero wait destroys within this same call, without starting a routine.
    if (timeToWait == 0)
        Destruir();
    else
        startRoutine("Wait", Wait());
}

void destroy::Destruir() {
    // The list is not emptied, so a repeated call goes through it again and skips the references
    // that are empty by then.
    for (const Ref<Object>& o : objToDestroy)
        if (o) scene().destroy(*o);
}

Routine destroy::Wait() {
    co_await seconds(timeToWait);
    Destruir();
}

void ConvertPointToWold::describe(Schema<ConvertPointToWold>& s) {
    s.field("amount", &ConvertPointToWold::amount);
    s.field("multiplier", &ConvertPointToWold::multiplier);
    s.field("objs", &ConvertPointToWold::objs);
    s.field("parent", &ConvertPointToWold::parent);
    s.field("camera", &ConvertPointToWold::camera);
    s.action("SetAmountToDivide", &ConvertPointToWold::SetAmountToDivide);
    s.action("SetRotationX", &ConvertPointToWold::SetRotationX);
    s.action("SetRotationY", &ConvertPointToWold::SetRotationY);
    s.action("SetRotationZ", &ConvertPointToWold::SetRotationZ);
}

// Placing happens only on enabling, so a new amount from SetAmountToDivide shows at the next
// enable, while the rotation setters act at once.
void ConvertPointToWold::onEnable() {
    Camera* cam = camera ? camera.get() : Camera::main(device());
    if (!cam) {
        log::warning("{}: no camera to place objects from", object().name());
        return;
    }
    float divisor = amount != 0 ? amount : 1; // a zero divisor would send everything to infinity
    // Only the world x of this point is used. On a screen 1000 pixels wide, amount 4 gives pixel
    // 250, and the default -2.5 gives pixel -400, which lies outside the left edge.
    float x = cam->screenToWorldPoint(Vec3(cam->screenWidth() / divisor, 0, cam->nearClip)).x;
    for (const Ref<Object>& o : objs) {
        if (!o) continue;
        Vec3 p = o->transform().position();
        // The multiplier scales the world coordinate, not the distance from the edge: world x 6
        // with multiplier 0.5 places the objects at 3, and -1 mirrors them across the world's
        // origin. Their y and z stay as they were.
        p.x = x * multiplier;
        o->transform().setPosition(p);
        if (parent) o->transform().setParent(&parent->transform());
    }
}

void ConvertPointToWold::setAngle(int axis, float degrees) {
    for (const Ref<Object>& o : objs) {
        if (!o) continue;
        // All three angles are read and written back together so that the other two axes keep
        // their values; `axis` must be 0, 1 or 2, for x, y or z.
        Vec3 e = o->transform().eulerAngles();
        e[axis] = degrees;
        o->transform().setEulerAngles(e);
    }
}

} // namespace qf
