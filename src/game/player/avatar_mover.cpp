/*
 * Turns stick and button state into one move per physics step, hands it to the object's
 * CharacterMovement, and smooths what is shown between steps. onPhysicsStep builds the move and
 * passes it through MoveCharacter, unless a running IThrowAway is sending its own. afterFrame then
 * offsets the drawn object, using the place saved at the start of the step, a crouch drop and the
 * head offset from followHead. The vel* fields hold the base speeds taken in onCreate, from which
 * the working speeds are rebuilt. An avatar for which simulates is false skips both paths.
 */
#include "game/player/avatar_mover.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/hand_ik.hpp"
#include "game/player/touch_buttons.hpp"
#include "services/rooms/network_view.hpp"

#include <cmath>

namespace qf {

void motor::describe(Schema<motor>& s) {
    s.field("velocidadAdelante", &motor::velocidadAdelante);
    s.field("velocidadAtras", &motor::velocidadAtras);
    s.field("velocidadLados", &motor::velocidadLados);
    s.field("velocidadCorrer", &motor::velocidadCorrer);
    s.field("forceToWalk", &motor::forceToWalk);
    s.field("extraMove", &motor::extraMove);
    s.field("vidas", &motor::vidas);
    s.field("throwCurve", &motor::throwCurve);
    s.field("timeEvaluateCurve", &motor::timeEvaluateCurve);
    s.field("modifierCurve", &motor::modifierCurve);
    s.field("drawn", &motor::drawn);
}

// The tuned speeds are copied here because onPhysicsStep overwrites the velocidad* fields; to
// change a speed during play, change its vel* base.
void motor::onCreate() {
    velForward = velocidadAdelante;
    velBack = velocidadAtras;
    velSide = velocidadLados;
    velRun = velocidadCorrer;
    isGrounded = true;
    impulsoAire = 0.15f;
    pv_ = Ref<NetworkView>(object().get<NetworkView>());
}

// False just for an avatar that another client owns in a multiplayer game. With no game manager or
// no network view the answer is true.
bool motor::simulates() const {
    ManageGame* mg = ManageGame::mg();
    NetworkView* v = pv_.get();
    return !(mg && mg->IsMultiplayer && v && !v->isMine());
}

void motor::onStart() {
    ManageGame* mg = ManageGame::mg();
    if (mg && mg->jugador) control = Ref<controlador>(mg->jugador->get<controlador>());
    if (!control) control = Ref<controlador>(object().get<controlador>());
    // Kept as the base for the air factor: onPhysicsStep derives impulsoAire from it, so the
    // factor does not shrink from one airborne step to the next.
    impulsoTemp = impulsoAire;
    if (!simulates()) {
        // A copy is placed by the stream alone: no body of its own, and its capsule only a trigger
        // (the walking body's own shape when the avatar has no other capsule).
        CapsuleCollider* capsule = object().get<CapsuleCollider>();
        if (CharacterMovement* body = object().get<CharacterMovement>()) {
            if (!capsule) {
                capsule = &object().add<CapsuleCollider>();
                // The shape has to be read now, since the body is destroyed just below.
                capsule->radius = body->radius;
                capsule->height = body->height;
                capsule->center = body->center;
            }
            scene().destroyNow(*body);
        }
        if (Rigidbody* rb = object().get<Rigidbody>()) scene().destroyNow(*rb);
        if (capsule) {
            capsule->isTrigger = true;
            capsule->rebuild();
        }
    }
}

// Replaces the body's moveDirection instead of adding to it, so the later of two calls wins.
// detenerRigibody cancels the given move and the rigidbody's motion, but extraMove still applies.
void motor::MoveCharacter(Vec3 move) {
    if (detenerRigibody) {
        if (Rigidbody* rb = object().get<Rigidbody>()) {
            rb->setVelocity(Vec3(0));
            rb->setAngularVelocity(Vec3(0));
        }
        move = Vec3(0);
    }
    if (CharacterMovement* body = object().get<CharacterMovement>()) body->moveDirection = move + extraMove;
}

void motor::onPhysicsStep() {
    if (!simulates()) return;
    Transform& t = transform();
    previousStep_ = t.position();
    // Pitch and roll are dropped so the avatar stays upright and its forward stays level.
    t.setEulerAngles({0, t.eulerAngles().y, 0});
    controlador* c = control.get();
    CharacterMovement* body = object().get<CharacterMovement>();
    ManageGame* mg = ManageGame::mg();
    myJoystick* joy = mg ? mg->joystick.get() : nullptr;
    inputMobile* in = mg ? mg->inputMobile.get() : nullptr;
    AnimatorComponent* a = c ? c->anim.get() : nullptr;
    const float dt = device().time().deltaTime;
    const float rc = a ? a->getFloat("RotarCaminar") : 0;
    const bool busy = c && c->haciendo;
    const bool carrying = c && c->cargando;
    const bool crouched = in && in->crouch;
    const bool runPressed = in && in->run;
    const Vec2 gated = joy ? joy->position : Vec2(0);

    // Stick walking needs the walk blend to be near 1; below 0.5 the avatar is still starting, and
    // from 1.5 up the run code below supplies the move.
    if (!busy && rc > 0.5f && rc < 1.5f) {
        moveTemp = {gated.x, 0, gated.y};
        Vec3 world = t.rotation() * moveTemp;
        world.y = 0;
        movimiento = length(world) > 1e-5f ? normalize(world) : Vec3(0);
        joyPos = {std::fabs(gated.x), std::fabs(gated.y)};
        float speed = 0;
        // The larger stick axis picks the speed, while the direction keeps both axes. A stick at
        // (0.3, 0.8) gives 0.8 * 1.6 = 1.28 with the default forward speed; equal axes use the
        // side speed.
        if (joyPos.y > joyPos.x)
            speed = gated.y > 0 ? joyPos.y * velocidadAdelante : joyPos.y * velocidadAtras;
        else
            speed = joyPos.x * velocidadLados;
        movimiento *= speed;
    } else if (!empujar) {
        movimiento = Vec3(0);
    } else if (joy && joy->position1.y > 0) {
        movimiento = t.forward() * (joy->position1.y / 5);
    }

    velocidadCorrer = forceToWalk || carrying ? velForward : velRun;
    if (runPressed && !busy && !carrying && !crouched) {
        if (rc > 1.2f) velocidadCorrer += 10 * dt;
        // std::clamp needs its lower bound not to exceed the upper one, and the min ensures that
        // even if walking is tuned faster than running.
        velocidadCorrer = std::clamp(velocidadCorrer, std::min(velocidadAdelante, velRun), velRun);
        suavizar = smoothDamp(suavizar, 1.0f, velocity1, 0.4f, dt);
        moveTemp = {0, 0, suavizar * velocidadCorrer};
        movimiento = t.forward() * moveTemp.z;
    } else {
        // Clearing the ease and its velocity makes the next run build up from zero again.
        suavizar = 0;
        velocity1 = 0;
        velocidadCorrer = 0;
    }

    // The walk above has already read these speeds, so a change of crouch reaches it at the next
    // step. The default forward speed of 1.6 becomes 0.4.
    const bool slow = crouched && !runPressed;
    velocidadAdelante = slow ? velForward * 0.25f : velForward;
    velocidadAtras = slow ? velBack * 0.25f : velBack;
    velocidadLados = slow ? velSide * 0.25f : velSide;
    if (body) body->crouch = slow;

    const bool grounded = body && body->isGrounded();
    if (body && grounded && !noGravedad) body->jump = in && in->jump;
    if (body && !grounded && !noGravedad) {
        // Steering is weak in the air: with a base of 0.15, walking keeps 15% of its speed and
        // running about 4.3%. The vertical part is left alone.
        impulsoAire = runPressed ? impulsoTemp / 3.5f : impulsoTemp;
        movimiento.x *= impulsoAire;
        movimiento.z *= impulsoAire;
    }
    if (body) body->useGravity = !noGravedad;
    movimiento *= dt;
    // During a throw the routine owns moveDirection; a call from here would overwrite its move.
    if (!isThrowingAway) {
        MoveCharacter(movimiento);
        isGrounded = body && body->isGrounded();
    }
}

void motor::afterFrame() {
    Object* view = drawn.get();
    if (!view || !simulates()) return;
    // The body's step happens right after this one; take its result as the latest place.
    const Vec3 now = transform().position();
    // A jump of the avatar (a teleport, a respawn) is shown at once.
    if (!hasSteps_ || distance(now, previousStep_) > 2.0f) previousStep_ = now;
    hasSteps_ = true;
    lastStep_ = now;
    const Time& time = device().time();
    // Share of the current step that has passed: 0.005 s into a 0.02 s step would give 0.25, so
    // the avatar is shown a quarter of the way from the previous place to the latest.
    const float alpha = clamp01(static_cast<float>((time.time - time.physicsTime) / Time::kPhysicsStep));
    const Vec3 shown = mix(previousStep_, lastStep_, alpha);
    // The capsule shrinks at once; the eyes go down and up with it over a short ease.
    const CharacterMovement* body = object().get<CharacterMovement>();
    // Negative when the crouched height is the smaller: 1.0 against 1.8 lowers the view by 0.8.
    const float drop = body && body->isCrouched() ? body->crouchHeight - body->height : 0.0f;
    eyeDrop_ = smoothDamp(eyeDrop_, drop, eyeDropVelocity_, 0.08f, time.deltaTime);
    // shown - now is a world offset, so it is turned into the avatar's axes before it becomes part
    // of a local position.
    view->transform().setLocalPosition(transform().inverseTransformDirection(shown - now) +
                                       Vec3(0, eyeDrop_, 0) + followHead(time.deltaTime));
}

Vec3 motor::followHead(float dt) {
    if (!head_) {
        // The body's bones are made when its model loads; look for the head until it is there.
        Transform* found = findBelow(transform(), "head", drawn ? drawn->transform() : transform());
        if (!found) return Vec3(0);
        head_ = &found->object();
    }
    // Measured in the avatar's own space, so walking and turning do not count as head movement.
    const Vec3 local = transform().inverseTransformPoint(head_->transform().position());
    const controlador* c = control.get();
    const CharacterMovement* body = object().get<CharacterMovement>();
    const bool acting = c && (c->haciendo || c->isDead());
    const bool standing = !acting && body && !body->isCrouched() && body->isGrounded();
    // The rest is learnt slowly while the player stands about, so a step's sway does not count.
    if (standing) {
        headRest_ = headRestKnown_ ? mix(headRest_, local, clamp01(dt * 2)) : local;
        headRestKnown_ = true;
    }
    // The weight takes 0.25 s to go fully in or out, so the view does not snap when an act starts
    // or ends.
    headWeight_ = clamp01(headWeight_ + (acting ? dt : -dt) / 0.25f);
    if (!headRestKnown_ || headWeight_ <= 0) return Vec3(0);
    // Smooths both ends of the fade: a weight of 0.25 yields about 0.16, and 0.5 yields 0.5.
    return (local - headRest_) * (headWeight_ * headWeight_ * (3 - 2 * headWeight_));
}

void motor::ThrowAway(Values parametros) {
    isThrowingAway = false;
    controlador* c = control.get();
    if ((c && (c->haciendo || c->cargando || c->isDead())) || parametros.empty()) return;
    const Vec3 direction = parametros[0].asVec3();
    if (dot(direction, direction) < 1e-10f) return;
    // A throw still in progress is stopped first, so two routines do not both drive the body.
    stopRoutine("IThrowAway");
    startRoutine("IThrowAway", IThrowAway(std::move(parametros)));
}

// Value 0 is the direction; when value 1 is true and at least five values are given, values 3 and
// 4 replace the default duration and strength. The parameters are taken by value so that they
// outlive the caller across the waits.
Routine motor::IThrowAway(Values parametros) {
    const Vec3 direction = parametros[0].asVec3();
    const bool own = parametros.size() > 4 && parametros[1].asBool();
    const float duration = own ? parametros[3].asFloat() : timeEvaluateCurve;
    const float strength = own ? parametros[4].asFloat() : modifierCurve;
    const Curve& curve = throwCurve;
    isThrowingAway = true;
    const float first = curve.keys().empty() ? 0 : curve.keys().front().time;
    const float last = curve.keys().empty() ? 0 : curve.keys().back().time;
    float elapsed = 0, t = 0;
    while (t < 1) {
        // Progress from 0 to 1 is stretched over the curve's own key times: with keys from 0 to 2,
        // halfway through the throw reads the curve at 1.
        const float value = curve.evaluate(first + clamp01(t) * (last - first));
        const float dt = device().time().deltaTime;
        elapsed += dt;
        // A duration of zero or less ends the loop after a single move and avoids the division.
        t = duration > 0 ? elapsed / duration : 1;
        MoveCharacter(direction * value * strength * dt);
        co_await nextFrame();
    }
    isThrowingAway = false;
}

} // namespace qf
