/*
 * Drives the avatar's animator, ground and fall state, vaulting, item pickup and root motion from
 * the input state. onCreate and onStart gather the references; until Comenzar sets isInit, and on
 * remote copies even after it, onFrame does no more than fade the arms layer. Past that it updates
 * the ground state, the turn and the walk blend, with lookAhead and pickRay testing what lies in
 * front. Longer acts run as routines that share haciendo, haciendo1 and estaRotando, flags that
 * hold other acts back meanwhile. Reset clears the first two, and IVault calls it at its end.
 */
#include "game/player/controlador.hpp"

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/camera_shake.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/nickname.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/cosmetics.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/name_tags.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/touch_buttons.hpp"
#include "services/rooms/network_view.hpp"

#include <cmath>

namespace qf {

void MeshBody::describe(Record<MeshBody>& r) {
    r.field("name", &MeshBody::name);
    r.field("id", &MeshBody::id);
    r.field("cuerpo", &MeshBody::cuerpo);
}

void controlador::describe(Schema<controlador>& s) {
    s.field("genero", &controlador::genero);
    s.field("mallas", &controlador::mallas);
    s.field("posFoot", &controlador::posFoot);
    s.field("customize", &controlador::customize);
    s.field("layerGround", &controlador::layerGround);
    s.field("layerObstaculo", &controlador::layerObstaculo);
    s.field("layerPickUp", &controlador::layerPickUp);
    s.field("distanciaAterrizar", &controlador::distanciaAterrizar);
    s.field("canvasName", &controlador::canvasName);
    s.field("posCamara", &controlador::posCamara);
    s.field("cargando", &controlador::cargando);
    s.field("ventilacion", &controlador::ventilacion);
    s.action("Comenzar", &controlador::Comenzar);
    s.action("Reset", &controlador::Reset);
}

namespace {
ManageGame* game() {
    return ManageGame::mg();
}
myJoystick* joystick() {
    ManageGame* mg = game();
    return mg ? mg->joystick.get() : nullptr;
}
LookBack* lookBack() {
    ManageGame* mg = game();
    return mg ? mg->lb.get() : nullptr;
}
bool lookBackPlaying() {
    LookBack* lb = lookBack();
    return lb && lb->isExecute;
}
} // namespace

// An avatar without a network view counts as local, which covers play without a room.
bool controlador::isLocal() const {
    NetworkView* v = pv.get();
    return !v || v->isMine();
}

// The health comes from the game manager, not from this object; with no manager or no health set,
// the answer is false.
bool controlador::isDead() const {
    ManageGame* mg = game();
    playerHealth* ph = mg ? mg->ph.get() : nullptr;
    return ph && ph->muerto;
}

void controlador::onCreate() {
    // pv has to be set before isLocal is called below, or a remote copy would count as local and
    // miss its clone tag.
    pv = Ref<NetworkView>(object().get<NetworkView>());
    motor_ = Ref<motor>(object().get<motor>());
    anim = Ref<AnimatorComponent>(object().get<AnimatorComponent>());
    if (NetworkView* v = pv.get()) v->remote("SetPosObstacle", this, &controlador::SetPosObstacle);
    if (SaveLoad::state().multijugador) {
        if (!isLocal()) {
            object().setTag("PlayerClone");
            if (AnimatorComponent* a = anim.get()) a->setBool("clone", true);
        }
        if (ManageGame* mg = game()) mg->AddPlayer(pv.get());
    }
    transmitirRot = false;
    transmitirPos = false;
}

void controlador::onStart() {
    ManageGame* mg = game();
    if (mg) inputMobile_ = Ref<inputMobile>(mg->inputMobile.get());
    pasos = Ref<step>(object().get<step>());
    if (mg && mg->MainCamara) camara = Ref<cam>(mg->MainCamara->get<cam>());
    estaRotando = false;
    // Set means that the next loss of ground is to be recorded, not that the avatar is in the air;
    // onFrame clears it on a drop and sets it again on landing.
    falling = true;
    if (mg && mg->IsMultiplayer && mg->pointerM && pv && pv->owner())
        mg->pointerM->CreatePointerName(pv->owner()->nickname, canvasName.get(), true);
    if (Object* label = canvasName.get()) {
        const Player* owner = pv ? pv->owner() : nullptr;
        Transform& t = label->transform();
        if (owner && t.childCount() > 0)
            if (Text* text = t.child(0).object().get<Text>()) text->text = displayNickname(owner->nickname);
        label->setActive(true);
    }
    SetMesh(2);
    if (Customize* c = customize.get()) c->ApplyCustomize(true);
}

void controlador::Comenzar() {
    fuerzaRootPosition = 1;
    ManageGame* mg = game();
    // Remote copies keep the mesh that onStart chose; the local player changes to mesh 1.
    SetMesh(mg && mg->IsMultiplayer && !isLocal() ? 2 : 1);
    if (Object* label = canvasName.get()) label->setActive(false);
    if (Customize* c = customize.get()) c->ApplyCustomize(false);
    isInit = true;
}

const MeshBody* controlador::SetMesh(int idMesh) {
    const MeshBody* chosen = nullptr;
    for (const MeshBody& m : mallas)
        if (m.id == idMesh) {
            chosen = &m;
            break;
        }
    // The entry is found before anything is switched, so an unknown id leaves the bodies as they
    // are and returns null.
    if (!chosen) return nullptr;
    for (const MeshBody& m : mallas)
        if (Object* o = m.cuerpo.get()) o->setActive(&m == chosen);
    return chosen;
}

// Hides the bodies that are active and remembers them, so that the restore does not switch on
// meshes SetMesh had turned off. A second hide adds nothing, as those bodies are already inactive,
// and a restore with nothing remembered changes nothing.
void controlador::SetBodyWeapon(bool setBodyWeapon) {
    for (const MeshBody& m : mallas)
        if (Object* o = m.cuerpo.get()) {
            if (setBodyWeapon && o->activeSelf()) {
                bodyWeaponHidden_.push_back(m.cuerpo);
                o->setActive(false);
            }
        }
    if (!setBodyWeapon) {
        for (const Ref<Object>& r : bodyWeaponHidden_)
            if (Object* o = r.get()) o->setActive(true);
        bodyWeaponHidden_.clear();
    }
}

// Gives control back after an act: input blocks, movement overrides, root motion scale and the
// busy flags return to their normal values. It does not stop running routines, so one still
// waiting will carry on afterwards.
void controlador::Reset() {
    if (AnimatorComponent* a = anim.get()) a->setBool("forceToStand", false);
    fuerzaRootPosition = 1;
    restaurarRotacion = false;
    conRotacion = false;
    if (inputMobile* in = inputMobile_.get()) {
        in->block = false;
        in->blockCrouch = false;
    }
    if (step* s = pasos.get()) s->forzarPasos = false;
    if (cam* c = camara.get()) c->FixAngleSide();
    if (motor* m = motor_.get()) {
        m->isThrowingAway = false;
        m->noGravedad = false;
        m->detenerRigibody = false;
    }
    if (myJoystick* j = joystick()) j->Unlock();
    ventilacion = false;
    haciendo1 = false;
    haciendo = false;
}

void controlador::SetAccionAnim(int idAnim, float time) {
    // The earlier timer must go first. If code 3 were set for 2 s and code 5 followed after 1.5 s,
    // the old routine would otherwise clear code 5 half a second later.
    stopRoutine("IAnimAccion");
    startRoutine("IAnimAccion", IAnimAccion(idAnim, time));
}

Routine controlador::IAnimAccion(int code, float time) {
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", code);
    co_await seconds(time);
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", 0);
}

void controlador::SaltarObstaculo(Object& obj) {
    // Raised before the routine starts so that lookAhead does not begin a second vault; the Reset
    // at the end of IVault lowers it.
    haciendo = true;
    startRoutine("IVault", IVault(Ref<Object>(&obj)));
}

// Runs SetPosObstacle on the other clients' copies; the name must match the one registered in
// onCreate.
void controlador::SetPosCloneMultiplayer(Vec3 pos) {
    ManageGame* mg = game();
    if (mg && mg->IsMultiplayer && pv) pv->rpc("SetPosObstacle", net::Target::Others, pos);
}

// pos is packed, not a plain position: x and y hold the world x and z, and z is handed on
// separately. So (3, 7, 90) aims at x 3, z 7 at this copy's own height, with 90 passed as the
// third argument.
void controlador::SetPosObstacle(Vec3 pos) {
    if (DataMultiplayer* dm = object().get<DataMultiplayer>())
        dm->AjustarSeguir({pos.x, transform().position().y, pos.y}, Vec2(0), pos.z, "0002,accion");
}

bool controlador::isRunning() const {
    inputMobile* in = inputMobile_.get();
    return in && in->run;
}

Vec2 controlador::stick() const {
    myJoystick* j = joystick();
    return j ? j->position : Vec2(0);
}

Vec2 controlador::rawStick() const {
    myJoystick* j = joystick();
    return j ? j->position1 : Vec2(0);
}

bool controlador::inState(const std::string& name) const {
    AnimatorComponent* a = anim.get();
    return a && a->currentState(0).is(name);
}

// Moves an animator parameter towards its target over several frames and returns the value reached
// so far, or 0 without an animator.
float controlador::damp(const std::string& name, float target, float time) {
    AnimatorComponent* a = anim.get();
    if (!a) return 0;
    a->setFloat(name, target, time, device().time().deltaTime);
    return a->getFloat(name);
}

// The arms layer comes in while a weapon is held and goes out with it, on copies as on this
// player, so that without one the body's own arm swing shows.
void controlador::weighArms() {
    AnimatorComponent* a = anim.get();
    Animator* run = a ? a->runtime() : nullptr;
    if (!run || run->layerCount() < 2 || !run->hasParameter("gun")) return;
    constexpr float kFade = 0.25f;
    // A gun value of 0 already counts as a weapon; negative values mean none.
    const float target = run->getInteger("gun") >= 0 ? 1.0f : 0.0f;
    // A full fade takes 0.25 s: a frame of 0.05 s moves the weight by 0.2, and the min and max
    // below keep it from passing the target.
    const float step = device().time().deltaTime / kFade;
    const float now = run->layerWeight(1);
    if (now != target)
        run->setLayerWeight(1, now < target ? std::min(target, now + step) : std::max(target, now - step));
}

void controlador::onFrame() {
    // Runs before the early returns so that remote copies fade their arms too.
    weighArms();
    if (!isInit || !isLocal()) return;
    AnimatorComponent* a = anim.get();
    inputMobile* in = inputMobile_.get();
    motor* m = motor_.get();
    if (!a || !in) return;
    Transform& foot = posFoot ? posFoot->transform() : transform();
    direccion = foot.forward();
    const bool running = in->run;

    if (haciendo || !running || cargando)
        damp(correr, 0, 0.2f);
    else if (a->getFloat(parametro) > 1.5f)
        damp(correr, 1.2f, 0.2f);

    if (!mascara) a->setBool(agachado, in->crouch);

    CharacterMovement* body = object().get<CharacterMovement>();
    const bool bodyGrounded = body && body->isGrounded();
    // Either the small sphere at the foot or the body's own contact is enough here. The fall and
    // landing checks further down use the body's contact alone.
    if (forceGrounded)
        isGrounded = true;
    else
        isGrounded =
            physicsOf(scene()).checkSphere(foot.position(), 0.2f, layerGround, false) || bodyGrounded;
    a->setBool(onGround, isGrounded);
    a->setBool(saltar, in->jump);

    lookAhead();

    const float rc = a->getFloat(parametro);
    const bool jumping = in->jump;
    // Moving, jumping or acting cancels a turn on the spot, so the turn value is eased back to
    // zero.
    if (mascara || haciendo1 || jumping || restaurarRotacion || ((caminar || running) && rc > 0.3f)) {
        if (a->getFloat(rotar) != 0) {
            valorRotacion = damp(rotar, 0, 0.1f);
            // Damping only creeps towards zero, so small values are snapped; the exact comparison
            // below depends on it to end restaurarRotacion.
            if (std::fabs(valorRotacion) < 1e-3f) {
                valorRotacion = 0;
                a->setFloat(rotar, 0);
            }
        }
        if (a->getFloat(rotar) == 0) restaurarRotacion = false;
    }
    // While the avatar stands, the camera's turn adds up here until the body has to follow. At 3
    // per frame the sum goes 3, 6, 9, and the third frame passes the limit of 8 and starts a turn
    // to the right. caminar still holds the previous frame's value, as it is updated further down.
    if (!caminar && !running && !jumping && !haciendo1 && !haciendo && !mascara && !estaRotando) {
        if (cam* c = camara.get()) valorRotacion += c->rotarCuerpo;
        a->setFloat(rotar, valorRotacion);
        if (rc < 0.01f && (inState(Reposo) || inState(ReposoAgachado))) {
            if (valorRotacion > 8)
                startRoutine("Rotar", IRotar(true));
            else if (valorRotacion < -8)
                startRoutine("Rotar", IRotar(false));
        }
    }

    const bool dead = isDead();
    ManageGame* mg = game();
    DataMultiplayer* dm = object().get<DataMultiplayer>();
    // Catches the moment the ground is lost. Clearing falling makes it happen once per fall and
    // arms the landing branch below, which sets it again.
    if ((!bodyGrounded || dead) && !dead && falling) {
        fallStart = transform().position().y;
        if (dm && mg && mg->IsMultiplayer) dm->SetOnGround(false);
        falling = false;
    } else if (bodyGrounded && !dead && !falling) {
        startRoutine("ISoftLanding", ISoftLanding());
        if (dm && mg && mg->IsMultiplayer) dm->SetOnGround(true);
        falling = true;
    }

    const Vec2 gated = stick();
    const bool forceToWalk = m && m->forceToWalk;
    // forceToWalk turns a held run button into a straight walk, even with the stick at rest.
    const bool walkInput = (gated != Vec2(0) && !running && !haciendo) || (forceToWalk && running);
    if (walkInput) {
        damp(parametro, 1, 0.2f);
        if (running && forceToWalk) {
            damp(vertical, 1, 0.2f);
        } else {
            const float now = a->getFloat(parametro);
            // The direction values follow the stick just while the blend is near walking, so they
            // are not steered during the change from or to running.
            if (now > 0.5f && now < 1.5f) {
                damp(horizontal, gated.x, 0.2f);
                damp(vertical, gated.y, 0.2f);
            }
        }
        caminar = true;
    } else if (running && !haciendo && !cargando) {
        // The run blend aims at 2, and the correr value above starts to rise once this has passed
        // 1.5.
        damp(parametro, 2, 0.2f);
        damp(horizontal, 0, 0.2f);
        damp(vertical, 0, 0.2f);
        caminar = false;
    } else if (haciendo && !forzarCaminar) {
        damp(parametro, 0, 0.2f);
        damp(horizontal, 0, 0.2f);
        damp(vertical, 0, 0.2f);
        caminar = false;
    } else if (gated == Vec2(0) && !running && !forzarCaminar) {
        // With no input the values drop to zero at once instead of easing, so the walk stops with
        // the stick.
        a->setFloat(parametro, 0);
        a->setFloat(horizontal, 0);
        a->setFloat(vertical, 0);
        caminar = false;
    }

    // Comes after the walk blend so that pushing has the last word on vertical. A raw stick of 0.5
    // aims at 0.6, a slight pull back aims at 0, and -0.4 or lower ends the push.
    if (m && m->empujar) {
        const float y = rawStick().y;
        if (y > 0)
            damp(vertical, 1.2f * y, 0.2f);
        else if (y > -0.4f)
            damp(vertical, 0, 0.2f);
        else
            m->empujar = false;
    }

    pickRay();
}

// Vaulting takes two stages: the long rays arm it through preparado, and the short rays start it.
// A runner who presses the obstacle jump 3 units away is armed there and vaults once within 1.4.
// The input reference is used unchecked, so call this after onFrame has tested it and set
// direccion.
void controlador::lookAhead() {
    inputMobile* in = inputMobile_.get();
    const bool running = in->run;
    Transform& foot = posFoot ? posFoot->transform() : transform();
    PhysicsSystem& physics = physicsOf(scene());
    // Walking tests the short ray; running only the long one.
    auto cast = [&](float walkLength, float runLength) {
        return physics.raycast(foot.position(), direccion, running ? runLength : walkLength, layerObstaculo);
    };
    const float rawY = rawStick().y;
    if (std::optional<RaycastHit> h = cast(1.45f, 4.35f)) {
        obstaculo = h->object().compareTag("obstaculo");
        if (!in->crouch && in->jumpObstacle && !cargando && (rawY > 0 || running)) preparado = true;
        // Letting go of the stick while not running disarms the vault, so the avatar does not leap
        // later by surprise.
        if (rawY <= 0 && !running) preparado = false;
    } else {
        obstaculo = false;
        preparado = false;
    }
    if (std::optional<RaycastHit> h = cast(1.0f, 1.4f)) {
        // The tag is tested again because the short ray may hit something other than the long one
        // did.
        if (preparado && !haciendo && !haciendo1 && !cargando && h->object().compareTag("obstaculo")) {
            haciendo = true;
            startRoutine("IVault", IVault(Ref<Object>(&h->object())));
            preparado = false;
        }
    }
}

void controlador::setPickupButton(bool shown) {
    inputMobile* in = inputMobile_.get();
    if (!in) return;
    if (PackBoton* pack = in->GetPackBot(1))
        if (Boton* b = pack->Press("pickup"))
            if (Object* o = b->button.get()) o->setActive(shown);
}

// Offers the item the camera looks at, within 3.5 units, while the avatar is on the ground and
// free to act. Like lookAhead it relies on onFrame having checked the input, and it runs last so
// that a vault begun in this frame already rules out a pickup.
void controlador::pickRay() {
    inputMobile* in = inputMobile_.get();
    ManageGame* mg = game();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    std::optional<RaycastHit> hit;
    if (camera)
        hit = physicsOf(scene()).raycast(camera->transform().position(), camera->transform().forward(), 3.5f,
                                         layerPickUp);
    CharacterMovement* body = object().get<CharacterMovement>();
    const bool offered = hit && !in->jump && !in->jumpObstacle && body && body->isGrounded() && isGrounded &&
                         !haciendo && !haciendo1 && !mascara && !cargando && !ventilacion &&
                         !lookBackPlaying() && hit->object().compareTag("pickup");
    if (offered) {
        interactuar = true;
        setPickupButton(true);
        if (in->accion) {
            if (!isDead() && !haciendo && !mascara) hit->object().sendMessage("Interactuar");
            // The press is used up whether or not the item was told, so one press does not trigger
            // again in the next frame.
            in->accion = false;
        }
        return;
    }
    // A press with nothing on offer is dropped, so it does not pick up an item looked at later.
    in->accion = false;
    interactuar = false;
    setPickupButton(false);
}

// In animator states tagged root the clip itself moves the avatar; otherwise its motion is ignored
// and transmitir is set.
void controlador::onAnimatorMove() {
    AnimatorComponent* a = anim.get();
    if (!a) return;
    if (a->currentState(0).hasTag("root")) {
        transmitir = false;
        Transform& t = transform();
        // The rotation is read once, before it may change, so the clip's local motion is turned by
        // the facing at the start of the frame.
        Quat r = t.rotation();
        Vec3 delta = r * a->deltaPosition() * fuerzaRootPosition;
        if (conRotacion) t.setRotation(r * a->deltaRotation());
        // An active body makes the move itself; without one the transform is shifted directly.
        if (CharacterMovement* body = object().get<CharacterMovement>();
            body && body->enabled() && body->body())
            body->move(delta);
        else
            t.setPosition(t.position() + delta);
    } else {
        transmitir = true;
    }
}

// Plays the landing for 0.2 s, with haciendo1 holding back vaults, pickups and turns on the spot.
Routine controlador::ISoftLanding() {
    haciendo1 = true;
    if (inputMobile* in = inputMobile_.get()) in->CancelLookBack();
    if (AnimatorComponent* a = anim.get()) a->setInteger(aterrizar, 2);
    if (cam* c = camara.get(); c && !mascara) {
        // Only a steep view is corrected: a pitch of 70 is sent to 59 and one of 2 to 10, while 30
        // stays as it is.
        if (c->angle.x > 60 || c->angle.x < 5) {
            c->SendAngle(c->angle.x > 60 ? 59.0f : 10.0f);
            c->SpeedAngleReset(1);
            c->AcoplarAnguloXY({1, 0, 0});
        } else {
            c->AcoplarAnguloXY({0, 0, 0});
        }
    }
    co_await seconds(0.2f);
    if (AnimatorComponent* a = anim.get()) a->setInteger(aterrizar, 0);
    if (cam* c = camara.get()) c->Reset();
    haciendo1 = false;
}

// The turn code is held for 0.13 s and then cleared, so the animator has time to see it but does
// not repeat the turn. estaRotando stays set for 0.3 s more, keeping new turns out until the
// summed angle is zeroed.
Routine controlador::IRotar(bool derecha) {
    estaRotando = true;
    if (AnimatorComponent* a = anim.get()) a->setInteger(rotarLR, derecha ? 2 : 1);
    co_await seconds(0.13f);
    if (AnimatorComponent* a = anim.get()) a->setInteger(rotarLR, 0);
    co_await seconds(0.3f);
    valorRotacion = 0;
    estaRotando = false;
}

// The obstacle's own side (its stand point, colliders and event list) answers the messages
// sent here; an object that is not an obstacle simply ignores them.
Routine controlador::IVault(Ref<Object> target) {
    // Blocks the inventory for the whole vault; the matching call near the end lifts the block, so
    // the routine has to run through.
    if (ManageGame* mg = game())
        if (Inventario* iv = mg->iv.get()) iv->BlockByMision(true);
    if (Object* o = target.get()) o->sendMessage("BeginVault");
    if (cam* c = camara.get()) {
        c->SpeedAngleReset(0.4f);
        c->SendAngles(45, transform().eulerAngles().y);
        c->AcoplarAnguloXY(mascara ? Vec3(0, 1, 1) : Vec3(1, 1, 1));
    }
    if (Object* o = target.get()) o->sendMessage("OffColider");
    // The clip may move the avatar across the obstacle but not turn it.
    conRotacion = false;
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", 1);
    co_await seconds(0.8f);
    if (AnimatorComponent* a = anim.get()) a->setInteger("accion", 0);
    if (cam* c = camara.get(); c && !mascara) {
        c->SpeedAngleReset(0.9f);
        c->SendAngle(5);
        c->AcoplarAnguloXY({1, 0, 1});
    }
    co_await seconds(0.2f);
    if (ShakeSetting* shake = object().get<ShakeSetting>()) shake->SendEvent("obstaculo");
    // The target is looked up again because it may have gone during the waits. The messages mirror
    // the start: colliders return first, then the vault is closed.
    if (Object* o = target.get()) {
        o->sendMessage("OnColider");
        o->sendMessage("EndVault");
    }
    if (ManageGame* now = game())
        if (Inventario* iv = now->iv.get()) iv->BlockByMision(false);
    if (cam* c = camara.get()) c->Reset();
    // Lowers haciendo, so from here on a new act can start.
    Reset();
    if (DataMultiplayer* dm = object().get<DataMultiplayer>()) dm->StopAjustarSeguir();
}

} // namespace qf
