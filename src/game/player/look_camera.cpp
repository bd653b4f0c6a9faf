/*
 * Turns drags into camera pitch and body yaw. Comenzar must find the player's body before
 * afterFrame does anything; each frame then smooths the last drag, reads new input and passes the
 * result to the main or the second view. Flags let coupling steer towards the angles in lookTo, or
 * cinematic settle the camera on its mount, while the routines ease the view between these modes.
 * The angle member is the pitch the modes share, so each hands it on in signed degrees.
 */
#include "game/player/look_camera.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/controlador.hpp"
#include "game/player/player_health.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/player/weapons.hpp"

#include <cmath>

namespace qf {

void cam::describe(Schema<cam>& s) {
    s.field("modifierSensibilityX", &cam::modifierSensibilityX);
    s.field("modifierSensibilityY", &cam::modifierSensibilityY);
    s.field("camara", &cam::camara);
    s.field("secondCam", &cam::secondCam);
    s.field("moveCam", &cam::moveCam);
    s.field("weaponSocket", &cam::weaponSocket);
    s.field("limitUpDown", &cam::limitUpDown);
    s.field("freeCam", &cam::freeCam);
    s.field("angle", &cam::angle);
    s.action("Comenzar", &cam::Comenzar);
    s.action("Reset", &cam::Reset);
    s.action("CatchUpdates", &cam::CatchUpdates);
}

namespace {
/// Moves `value` by whole steps of `stepSize` until it lies in [lo, hi], without looping.
float foldInto(float value, float lo, float hi, float stepSize) {
    // A value that is not finite becomes 0, clamped to the range. The range has to be at least one
    // step wide, or a folded value can land outside it.
    if (!std::isfinite(value)) return std::clamp(0.0f, lo, hi);
    if (value < lo) value += stepSize * std::ceil((lo - value) / stepSize);
    if (value > hi) value -= stepSize * std::ceil((value - hi) / stepSize);
    return value;
}
} // namespace

void cam::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->UpdateSetting.subscribe(this, &cam::CatchUpdates);
        hub->IsOnTrain.subscribe(this, &cam::CatchIsOnTrain);
    }
}

void cam::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->UpdateSetting.unsubscribe(this, &cam::CatchUpdates);
        hub->IsOnTrain.unsubscribe(this, &cam::CatchIsOnTrain);
    }
}

// Mount 0 carries the camera in a cinematic, 1 is the pivot that mount 0 eases towards, and 2 is
// the normal place. The result is null without a body, with a short list or an empty reference, so
// callers check it.
Transform* cam::mount(size_t index) const {
    controlador* c = control.get();
    if (!c || index >= c->posCamara.size()) return nullptr;
    Object* o = c->posCamara[index].get();
    return o ? &o->transform() : nullptr;
}

void cam::Comenzar() {
    // -2 means that no finger is being followed.
    toqueId = -2;
    const int w = device().app().screenWidth(), h = device().app().screenHeight();
    // The dead zone grows with the screen: 1920 pixels wide gives about 9.1 pixels.
    AmountBeforeMove = static_cast<float>(w) * 0.1f / 21;
    // Drags start in the right half, inside a margin of 50 pixels. At 1920 by 1080 that is x from
    // 1010 to 1870 and y from 50 to 1030.
    touchArea = {static_cast<float>(w / 2 + 50), 50, static_cast<float>(w / 2 - 100),
                 static_cast<float>(h - 100)};
    anim = Ref<AnimatorComponent>(object().get<AnimatorComponent>());
    ManageGame* mg = ManageGame::mg();
    control = Ref<controlador>(mg && mg->jugador ? mg->jugador->get<controlador>() : nullptr);
    if (!camara) camara = Ref<Object>(&object());
    CatchUpdates();
    controlador* c = control.get();
    // Without a body isInit stays false, so afterFrame keeps returning early; the sensitivities
    // are already loaded by then.
    if (!c) {
        log::error("no hay cuerpo para situar la camara");
        return;
    }
    const float yaw = c->transform().eulerAngles().y;
    // The mounts take only the body's yaw, without its pitch or roll, before the camera is
    // attached to one of them.
    for (size_t i = 0; i < 3; ++i)
        if (Transform* m = mount(i)) m->setRotation(fromEuler({0, yaw, 0}));
    if (Transform* normal = mount(2)) {
        transform().setParent(normal, false);
        transform().setLocalPosition(Vec3(0));
        transform().setLocalEulerAngles(Vec3(0));
    }
    isInit = true;
}

void cam::CatchUpdates() {
    // Sensitivity follows the screen width: the default 3 stays 3 at 1920 pixels and becomes 2 at
    // 1280. That offsets takeDrag, which divides by the width.
    const float scale = static_cast<float>(device().app().screenWidth()) / 1920;
    sensibilidadNormal = device().settings().getFloat("sensibilidad", 3) * scale;
    sensibilidadWeapon = device().settings().getFloat("sensibilidadWeapon", 1.3f) * scale;
}

bool cam::IsAim() const {
    // The weapon manager is looked up on the body once and kept; the lookup repeats only while the
    // reference is empty.
    if (!weaponManage_)
        if (controlador* c = control.get())
            weaponManage_ = Ref<WeaponManage>(c->object().get<WeaponManage>());
    WeaponManage* m = weaponManage_.get();
    Weapon* w = m ? m->actualSelect.get() : nullptr;
    return w && w->apuntando;
}

void cam::SendAngle(float angleX) {
    lookTo.x = angleX;
}

void cam::SendAngles(float angleX, float angleY) {
    // Brings a 0 to 360 pitch into signed form before it is limited: 350 becomes -10 and 270
    // becomes -90.
    if (std::isfinite(angleX) && angleX > 180) angleX -= 360 * std::ceil((angleX - 180) / 360);
    lookTo = {foldInto(angleX, limitUpDown.x, limitUpDown.y, 2), angleY};
    FixAngleSide();
}

void cam::FixAngleSide() {
    const float before = lookTo.y;
    lookTo.y = Metodos::FixAngle(lookTo.y, angle.y);
    log::debug("fixed angle {} || {}", before, lookTo.y);
}

// Restarts the blend that coupling uses. The amount is its growth per second, so 2 reaches full
// strength after half a second.
void cam::SpeedAngleReset(float amount) {
    t = 0;
    timeResetAngle = amount;
}

// x locks the pitch and y the yaw, while a nonzero z keeps the lock after the target is reached. A
// zero vector turns the coupling off.
void cam::AcoplarAnguloXY(Vec3 anglesLink) {
    lockView = anglesLink;
    acoplarAngulo = anglesLink != Vec3(0);
}

void cam::Reset() {
    // Clearing bloqueado also ends a cinematic, since afterFrame needs it together with
    // estabilizar.
    acoplarAngulo = forzarIdleAnim = bloqueado = useSecondCam = false;
    lockView = Vec3(0);
    ResetSecondCam(0.5f, false, Vec2(0), Vec2(0));
}

void cam::EnterCinematica(float pointAngleY, float speed) {
    speedEstabilizar = speed;
    // The value is applied to the pivot's x angle; 0 leaves the pivot as it is.
    if (pointAngleY != 0)
        if (Transform* pivot = mount(1)) pivot->setLocalEulerAngles({pointAngleY, 0, 0});
    estabilizar = bloqueado = true;
}

void cam::ExitCinematica(float duracion, float anguloPlus, float specificAngle) {
    stopRoutine("IExitCinematica");
    startRoutine("IExitCinematica", IExitCinematica(duracion, anguloPlus, specificAngle));
}

void cam::ResetSecondCam(float duracion, bool useSecond, Vec2 limits, Vec2 side) {
    limitSideSecondCam = side;
    limitUpDownSecondCam = limits;
    // Switching off takes effect at once, while switching on waits until IResetSecondCam has
    // centred the second camera.
    if (!useSecond) useSecondCam = false;
    stopRoutine("IResetSecondCam");
    startRoutine("IResetSecondCam", IResetSecondCam(duracion, useSecond));
}

void cam::ChangePosCam(Vec3 position, float duracion) {
    stopRoutine("IChangePosCam");
    startRoutine("IChangePosCam", IChangePosCam(position, duracion));
}

void cam::CatchIsOnTrain(bool onTrain) {
    isOnTrain = onTrain;
}

bool cam::lookAllowed() const {
    controlador* c = control.get();
    ManageGame* mg = ManageGame::mg();
    pausa* p = mg ? mg->ps.get() : nullptr;
    playerHealth* ph = mg ? mg->ph.get() : nullptr;
    // The second camera may be turned even when the main view is blocked, the game is paused or
    // the player is dead.
    return (c && !c->haciendo && !bloqueado && !(p && p->GamePaused) && !(ph && ph->muerto)) || useSecondCam;
}

void cam::afterFrame() {
    if (!isInit) return;
    controlador* c = control.get();
    if (!c) return;
    sensibilidad = IsAim() ? sensibilidadWeapon : sensibilidadNormal;
    // Runs before the freeCam exit, so the normal mount stays upright and facing with the body
    // even for a free camera.
    if (Transform* normal = mount(2)) normal->setRotation(fromEuler({0, c->transform().eulerAngles().y, 0}));
    if (freeCam) return;
    const float dt = device().time().deltaTime;
    if (lookAllowed()) {
        // Smooths the drag read in the previous frame, because readInput comes after this.
        smoothX = smoothDamp(smoothX, x, turnVelocityX, 0.1f, dt);
        smoothY = smoothDamp(smoothY, y, turnVelocityY, 0.1f, dt);
    } else {
        // The velocities are cleared too, or the view would drift on when control comes back.
        x = y = smoothX = smoothY = turnVelocityX = turnVelocityY = 0;
    }
    readInput();
    if (!bloqueado && !useSecondCam) mainView();
    secondView();
    if (acoplarAngulo) coupling();
    headBob();
    if (bloqueado && estabilizar) cinematic();
}

void cam::takeDrag(Vec2 delta, float scale) {
    controlador* c = control.get();
    const bool busy = c && c->haciendo;
    const float w = static_cast<float>(std::max(1, device().app().screenWidth()));
    // Measured from where the drag began, not per frame. Leaving the zone on either axis is enough
    // to let both through.
    if (std::fabs(segundoToque.x - primerToque.x) <= AmountBeforeMove &&
        std::fabs(segundoToque.y - primerToque.y) <= AmountBeforeMove)
        return;
    // The movement is taken as a share of the screen width: 19.2 pixels on a 1920 screen with
    // scale 100 gives 1. A busy body or a yaw lock stops it, unless the second camera is in use.
    if ((!busy && lockView.y == 0) || useSecondCam) x = delta.x / w * scale;
    if ((!busy && lockView.x == 0) || useSecondCam)
        y = delta.y / w * scale;
    else if (lockView.x != 0)
        y = smoothY = 0;
}

void cam::readInput() {
    Input& in = Input::of(device());
    ManageGame* mg = ManageGame::mg();
    Metodos* mt = mg ? mg->mt.get() : nullptr;
    static const std::vector<std::string> untagged{"Untagged"};
    auto overUI = [&](Vec2 p) { return mt ? mt->IsOverUI(p, &untagged) : false; };
    // Touches come from fingers, or from the desktop's stand-in for them; the plain mouse drag
    // is for a desktop without that stand-in.
    const bool touchInput = device().app().isMobile() || in.desktopFingersOn();
    if (touchInput) {
        // Forgets the followed finger when no touch is left, even if its end was never seen.
        if (in.touchCount() == 0) {
            toqueId = -2;
            presionado = false;
        }
        for (const Touch& touch : in.touches()) {
            // A finger is adopted only at the moment it goes down inside the area, off the
            // interface and with none followed yet. One that slides in later is ignored.
            if (touch.phase == TouchPhase::Began && !presionado && toqueId == -2 &&
                touchArea.contains(touch.position) && !overUI(touch.position)) {
                toqueId = touch.fingerId;
                primerToque = touch.position;
                presionado = true;
            }
            if (touch.fingerId != toqueId) continue;
            segundoToque = touch.position;
            takeDrag(touch.deltaPosition, 100);
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
                // Zeroing the drag lets the smoothing bring the view to a gentle stop; otherwise
                // the last movement would go on turning it.
                x = y = 0;
                toqueId = -2;
                presionado = false;
            }
        }
        return;
    }
    const Vec2 mouse = in.mousePosition();
    if (in.getMouseButtonDown(MouseButton::Left) && touchArea.contains(mouse) && !overUI(mouse)) {
        primerToque = mouse;
        presionado = true;
    }
    if (in.getMouseButton(MouseButton::Left) && presionado) {
        segundoToque = mouse;
        // The mouse scale is ten times that used for touches.
        takeDrag(in.mouseDelta(), 1000);
    }
    if (in.getMouseButtonUp(MouseButton::Left)) {
        x = y = 0;
        presionado = false;
    }
}

void cam::mainView() {
    controlador* c = control.get();
    // The clamp below needs a signed pitch: 350 becomes -10 here instead of being cut to the upper
    // limit.
    if (angle.x > 180) angle.x -= 360;
    if (angle.x < -180) angle.x += 360;
    // The body owns the yaw, so it is read back each frame rather than summed here.
    angle.y = c->transform().eulerAngles().y;
    angle.x =
        std::clamp(angle.x - smoothY * sensibilidad * modifierSensibilityX, limitUpDown.x, limitUpDown.y);
    rotarCuerpo = c->estaRotando ? 0 : sensibilidad / 8.33f * smoothX;
    transform().setLocalEulerAngles({angle.x, 0, 0});
    // Not multiplied by frame time, as the drag is already a distance per frame. With smoothX 0.5,
    // sensitivity 3 and modifier 1 the body turns 1.5 degrees about the world's up axis.
    const float turn = smoothX * sensibilidad * modifierSensibilityY;
    if (turn != 0) c->transform().setRotation(fromEuler({0, turn, 0}) * c->transform().rotation());
}

void cam::secondView() {
    controlador* c = control.get();
    AnimatorComponent* body = c ? c->anim.get() : nullptr;
    if (useSecondCam) {
        angleSecondCam.x = std::clamp(angleSecondCam.x - sensibilidad * smoothY * modifierSensibilityY,
                                      limitUpDownSecondCam.x, limitUpDownSecondCam.y);
        // The side angle is subtracted here and negated again when applied, so the camera turns
        // with the drag.
        angleSecondCam.y = std::clamp(angleSecondCam.y - smoothX * sensibilidad * modifierSensibilityX,
                                      limitSideSecondCam.x, limitSideSecondCam.y);
        if (Object* second = secondCam.get())
            second->transform().setLocalEulerAngles({angleSecondCam.x, -angleSecondCam.y, 0});
        valorRotacionSec = std::clamp(valorRotacionSec + smoothX * sensibilidad / 20, -2.0f, 2.0f);
        if (body) body->setFloat("rotarSec", valorRotacionSec);
    } else if (body) {
        // The animator value is eased to 0 and read back, so the next use of the second camera
        // starts from the value on show.
        body->setFloat("rotarSec", 0, 0.2f, device().time().deltaTime);
        valorRotacionSec = body->getFloat("rotarSec");
    }
}

void cam::coupling() {
    controlador* c = control.get();
    // Each frame covers this share of the remaining distance: with 40 degrees left and 0.25, 30
    // remain. The first frame after t is reset moves nothing, and a share of 1 lands on the
    // target.
    const float p = clamp01(t);
    auto setYaw = [&](float yaw) { c->transform().setEulerAngles({0, yaw, 0}); };
    if (lockView.x != 0) {
        y = smoothY = 0;
        if (lockView.y != 0) {
            angle.x += (lookTo.x - angle.x) * p;
            angle.y += (lookTo.y - angle.y) * p;
            x = smoothX = 0;
            setYaw(angle.y);
            // With both axes locked the coupling stops here even when z is set. lockView then
            // stays, and takeDrag goes on refusing drags until something clears it.
            if (std::fabs(angle.x - lookTo.x) < 0.08f && std::fabs(angle.y - lookTo.y) < 0.08f) {
                acoplarAngulo = false;
                if (lockView.z == 0) lockView = Vec3(0);
            }
        } else {
            angle.x += (lookTo.x - angle.x) * p;
            // With one axis locked a nonzero z keeps the coupling running, so the pitch is held at
            // its target.
            if (std::fabs(angle.x - lookTo.x) < 0.08f && lockView.z == 0) {
                acoplarAngulo = false;
                lockView.x = 0;
            }
        }
        transform().setLocalEulerAngles({angle.x, 0, 0});
    } else if (lockView.y != 0) {
        angle.y += (lookTo.y - angle.y) * p;
        setYaw(angle.y);
        if (std::fabs(angle.y - lookTo.y) < 0.08f && lockView.z == 0) {
            acoplarAngulo = false;
            lockView.y = 0;
        }
    }
    // Scaled by frame time, so the blend needs the same time at any frame rate.
    t += timeResetAngle * device().time().deltaTime;
}

void cam::headBob() {
    AnimatorComponent* bob = anim.get();
    controlador* c = control.get();
    AnimatorComponent* body = c ? c->anim.get() : nullptr;
    if (!bob || !body) return;
    const float dt = device().time().deltaTime;
    const float rc = body->getFloat("RotarCaminar");
    ManageGame* mg = ManageGame::mg();
    inputMobile* in = mg ? mg->inputMobile.get() : nullptr;
    const bool run = in && in->run;
    // The middle band of RotarCaminar gives bob level 1 if the body moves by more than 0.3 on an
    // axis. Above it, level 2 needs the run button and correr over 0.5. Low values, no run button
    // or a forced idle give 0; in other cases the level stays as it was.
    if (rc > 0.5f && rc < 1.5f && !forzarIdleAnim) {
        if (std::fabs(body->getFloat("horizontal")) > 0.3f || std::fabs(body->getFloat("vertical")) > 0.3f)
            bob->setFloat("control", 1, 0.2f, dt);
    } else if (rc <= 1.5f || !run || forzarIdleAnim) {
        bob->setFloat("control", 0, 0.1f, dt);
    } else if (body->getFloat("correr") > 0.5f) {
        bob->setFloat("control", 2, 0.2f, dt);
    }
}

void cam::cinematic() {
    Transform* cinematicMount = mount(0);
    Transform* pivot = mount(1);
    if (!cinematicMount) return;
    if (transform().parent() != cinematicMount) transform().setParent(cinematicMount, true);
    if (!useSecondCam) x = y = smoothX = smoothY = turnVelocityX = turnVelocityY = 0;
    const Vec3 local = transform().localEulerAngles();
    // Keeps angle.x in step with what is shown, so the exit can work from it.
    angle.x = local.x > 180 ? local.x - 360 : local.x;
    angle.z = local.z;
    // At speed 2 and 0.02 s this is 0.04 of the remaining turn. The clamp stops a long frame from
    // overshooting and keeps the factor in the range that glm::lerp accepts.
    const float k = clamp01(speedEstabilizar * device().time().deltaTime);
    if (pivot)
        cinematicMount->setLocalRotation(
            glm::normalize(glm::lerp(cinematicMount->localRotation(), pivot->localRotation(), k)));
    transform().setLocalRotation(glm::normalize(glm::lerp(transform().localRotation(), kIdentity, k)));
}

Routine cam::IExitCinematica(float duracion, float anguloPlus, float specificAngle) {
    // Must come before the change of parent, or cinematic would move the camera back to its mount
    // on the next frame. bloqueado stays set so that mainView does not fight the turn.
    estabilizar = false;
    if (Transform* normal = mount(2)) transform().setParent(normal, true);
    // 0 means that no specific angle is given: a pitch of -10 with anguloPlus 15 then aims for 5.
    const float target = specificAngle != 0 ? specificAngle : angle.x + anguloPlus;
    const Quat start = transform().localRotation();
    const Quat goal = fromEuler({target, 0, 0});
    float elapsed = 0, progress = duracion > 0 ? 0 : 1;
    while (progress < 1) {
        transform().setLocalRotation(glm::normalize(glm::slerp(start, goal, progress)));
        co_await nextFrame();
        elapsed += device().time().deltaTime;
        progress = elapsed / duracion;
    }
    transform().setLocalRotation(goal);
    const float pitch = transform().localEulerAngles().x;
    // mainView takes over from this pitch once bloqueado is lifted, so it is stored first, in
    // signed form.
    angle.x = pitch > 180 ? pitch - 360 : pitch;
    bloqueado = false;
}

Routine cam::IResetSecondCam(float duracion, bool useSecond) {
    Object* second = secondCam.get();
    const Vec3 now = second ? second->transform().localEulerAngles() : Vec3(0);
    // A second camera that is missing or already centred needs no easing, so the mode changes at
    // once.
    if (!second || dot(now, now) < 1e-10f) {
        angleSecondCam = Vec3(0);
        if (second) second->transform().setLocalEulerAngles(Vec3(0));
        useSecondCam = useSecond;
        log::info("camara sec dsac");
        co_return;
    }
    const Vec3 start{Metodos::FixAngle(now.x, 0), Metodos::FixAngle(now.y, 0), Metodos::FixAngle(now.z, 0)};
    float elapsed = 0, progress = duracion > 0 ? 0 : 1;
    while (progress < 1) {
        if (Object* s = secondCam.get()) s->transform().setLocalEulerAngles(start * (1 - clamp01(progress)));
        elapsed += device().time().deltaTime;
        progress = elapsed / duracion;
        co_await nextFrame();
    }
    // Cleared together with the real angles, so that secondView starts from the centre when the
    // mode is switched on below.
    angleSecondCam = Vec3(0);
    if (Object* s = secondCam.get()) s->transform().setLocalEulerAngles(Vec3(0));
    useSecondCam = useSecond;
    co_await nextFrame();
}

Routine cam::IChangePosCam(Vec3 position, float duracion) {
    Object* offset = moveCam.get();
    if (!offset) co_return;
    const Vec3 start = offset->transform().localPosition();
    const Vec3 d = position - start;
    // A target equal to the present offset, up to rounding, ends the routine without waiting a
    // frame.
    if (dot(d, d) < 1e-10f) co_return;
    float elapsed = 0, progress = duracion > 0 ? 0 : 1;
    while (progress < 1) {
        // The object is looked up again after each wait, because it may have gone in the meantime.
        if (Object* o = moveCam.get()) o->transform().setLocalPosition(start + d * clamp01(progress));
        elapsed += device().time().deltaTime;
        progress = elapsed / duracion;
        co_await nextFrame();
    }
    // Writes the exact target, which the loop stops short of; with a duration of 0 this is the
    // whole move.
    if (Object* o = moveCam.get()) o->transform().setLocalPosition(position);
}

} // namespace qf
