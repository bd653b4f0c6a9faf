/*
 * Turns the on-screen buttons, and on non-mobile devices the R and Space keys, into input flags
 * such as run, crouch and jump. Each action first weighs the controller's state and the block
 * flags, then sets its flag and the button's alpha together so the HUD shows what was accepted.
 * Jumps and crouches run as coroutines: a jump flag is a short pulse, while a crouch waits for the
 * controller to be free. The weapon buttons keep no state and raise events on the ManageEvent hub.
 */
#include "game/player/touch_buttons.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

void Boton::describe(Record<Boton>& r) {
    r.field("idName", &Boton::idName);
    r.field("button", &Boton::button);
    r.field("alphaPress", &Boton::alphaPress);
    r.field("alphaNormal", &Boton::alphaNormal);
}

// Replaces the whole colour, so a tint on the graphic is lost: with the defaults it becomes white
// at alpha 1 pressed and 0.5 released.
void Boton::AplicarAlpha(bool isPress) const {
    Object* o = button.get();
    if (Graphic* g = o ? o->get<Graphic>() : nullptr)
        g->color = Vec4(1, 1, 1, isPress ? alphaPress : alphaNormal);
}

void PackBoton::describe(Record<PackBoton>& r) {
    r.field("name", &PackBoton::name);
    r.field("id", &PackBoton::id);
    r.field("botones", &PackBoton::botones);
}

// Only looks the button up, first match first. The pointer leads into botones and is good until
// that vector changes.
Boton* PackBoton::Press(const std::string& id) {
    for (Boton& b : botones)
        if (b.idName == id) return &b;
    return nullptr;
}

void inputMobile::describe(Schema<inputMobile>& s) {
    s.field("packBot", &inputMobile::packBot);
    s.action("Correr", &inputMobile::Correr);
    s.action("Saltar", &inputMobile::Saltar);
    s.action("Agacharse", &inputMobile::Agacharse);
    s.action("ForceCrouch", &inputMobile::ForceCrouch);
    s.action("PickUp", &inputMobile::PickUp);
    s.action("PickUpAlpha", &inputMobile::PickUpAlpha);
    s.action("LookBack", &inputMobile::LookBack);
    s.action("Disparar", &inputMobile::Disparar);
    s.action("Recargar", &inputMobile::Recargar);
    s.action("Apuntar", &inputMobile::Apuntar);
    s.action("CancelLookBack", &inputMobile::CancelLookBack);
}

namespace {
cam* lookCamera() {
    ManageGame* mg = ManageGame::mg();
    Object* c = mg ? mg->MainCamara.get() : nullptr;
    return c ? c->get<cam>() : nullptr;
}
myJoystick* joystick() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->joystick.get() : nullptr;
}
} // namespace

PackBoton* inputMobile::GetPackBot(int id) {
    for (PackBoton& p : packBot)
        if (p.id == id) return &p;
    return nullptr;
}

// An unknown pack or name is ignored, so a HUD may leave buttons out.
void inputMobile::show(int pack, const std::string& name, bool pressed) {
    if (PackBoton* p = GetPackBot(pack))
        if (Boton* b = p->Press(name)) b->AplicarAlpha(pressed);
}

// Asks the LookBack component whether it is running, not the lookback flag here, which only
// records the request. The type needs its full qualification because the method LookBack hides its
// name inside this class.
bool inputMobile::lookBackPlaying() const {
    ManageGame* mg = ManageGame::mg();
    ::qf::LookBack* lb = mg ? mg->lb.get() : nullptr;
    return lb && lb->isExecute;
}

void inputMobile::onStart() {
    ManageGame* mg = ManageGame::mg();
    // With no avatar yet, control stays null, which is why the actions test it before use.
    if (mg && mg->jugador) control = Ref<controlador>(mg->jugador->get<controlador>());
}

void inputMobile::onFrame() {
    if (device().app().isMobile()) return;
    Input& in = Input::of(device());
    // Held, the key asks again every frame (a refused run starts once the crouch is left); an
    // on-screen run button pressed with the mouse is left alone while the key is up.
    if (in.getKey("R") || in.getKeyUp("R")) Correr(in.getKey("R"));
    if (in.getKeyDown("Space")) Saltar();
}

void inputMobile::Correr(bool b) {
    controlador* c = control.get();
    // Only a request to run can be refused; a release always passes. A refusal also clears a run
    // already under way, so crouching or blocking ends it at the next request.
    if (b && (crouch || (c && c->cargando) || block)) {
        run = false;
        show(1, "run", false);
        return;
    }
    run = b;
    show(1, "run", b);
}

void inputMobile::Saltar() {
    cam* look = lookCamera();
    if (block || (look && look->isOnTrain)) return;
    controlador* c = control.get();
    if (!c) return;
    CharacterMovement* body = c->object().get<CharacterMovement>();
    AnimatorComponent* a = c->anim.get();
    const bool grounded = body && body->isGrounded();
    // Both kinds of jump start only from the "Reposo" state of layer 0.
    const bool standing = a && a->currentState(0).is("Reposo");
    myJoystick* j = joystick();
    const float rawY = j ? j->position1.y : 0;
    // Near an obstacle the plain jump needs the stick not pushed forward and no run. With an
    // obstacle, rawY 0 and no run it is a plain jump; with rawY 0.5 it goes to the obstacle
    // branch.
    if (!lookBackPlaying() && !jump && grounded && standing && !c->haciendo && !c->haciendo1 &&
        !c->estaRotando && !c->cargando && !crouch && (!c->obstaculo || (rawY <= 0 && !run))) {
        startRoutine("Jump", IPulse(false));
    } else if (c->obstaculo && (rawY > 0 || run) && !jumpObstacle && !jump && grounded && standing &&
               !c->haciendo) {
        // This branch does not test for a look back in progress, so it ends one before the jump.
        CancelLookBack();
        startRoutine("JumpObstacle", IPulse(true));
    }
}

// The selector which is 0 for a jump, 1 for a crouch and anything else for aiming. A missing
// controller gets the male jump clips.
void inputMobile::playAtCamera(float volume, float minD, float maxD, int which) {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    cam* look = lookCamera();
    if (!sm) return;
    const controlador* c = control.get();
    const bool female = c && c->genero == Genero::Female;
    const std::vector<ClipRef>& clips = which == 0   ? (female ? sm->jumpFemale : sm->jumpMale)
                                        : which == 1 ? sm->crouchSound
                                                     : sm->aimSound;
    // The crouch sounds at the avatar, the others at the camera; without either the world origin
    // is used.
    Vec3 at = which == 1 && c ? c->transform().position() : look ? look->transform().position() : Vec3(0);
    sm->PlayClipAtPoint(at, volume, minD, maxD, clips, "global", nullptr, 1);
}

// Holds the flag up for 0.2 s. Readers have to notice it within that time, and Saltar refuses
// another jump of the same kind until it drops.
Routine inputMobile::IPulse(bool obstacle) {
    bool& flag = obstacle ? jumpObstacle : jump;
    flag = true;
    show(1, "jump", true);
    playAtCamera(0.3f, 50, 60, 0);
    co_await seconds(0.2f);
    show(1, "jump", false);
    (obstacle ? jumpObstacle : jump) = false;
}

// Flips presionado, the wanted posture, at once; crouch, the posture in force, follows when
// ICrouch gets through its wait.
void inputMobile::Agacharse() {
    controlador* c = control.get();
    // blockCrouch still lets a standing player go down but refuses the press that would stand up
    // again.
    if (block || (blockCrouch && (crouch || presionado)) || lookBackPlaying()) return;
    if (c && (c->haciendo || c->cargando)) return;
    if (run) return;
    presionado = !presionado;
    show(1, "crouch", presionado);
    // A second press during the wait replaces the first routine, and ICrouch reads presionado only
    // after waiting, so the last press wins.
    stopRoutine("Crouch");
    startRoutine("Crouch", ICrouch());
}

// Goes down only, never up, and ignores block, run and a look back, unlike the button's own
// action.
void inputMobile::ForceCrouch() {
    controlador* c = control.get();
    if (presionado || (c && (c->haciendo || c->cargando))) return;
    presionado = true;
    show(1, "crouch", true);
    stopRoutine("Crouch");
    startRoutine("Crouch", ICrouch());
}

Routine inputMobile::ICrouch() {
    // Losing the controller also ends the wait; otherwise the routine would hang on it for good.
    co_await untilTrue([this] {
        controlador* c = control.get();
        return !c || !c->mascara;
    });
    controlador* c = control.get();
    if (DataMultiplayer* dm = c ? c->object().get<DataMultiplayer>() : nullptr) dm->SetCrouch(presionado);
    crouch = presionado;
    startRoutine("Abajo", IAbajo());
}

// Keeps haciendo1 up for 0.3 s, during which Saltar and a new look back are refused. The
// controller is fetched again after the wait because it may be gone by then.
Routine inputMobile::IAbajo() {
    if (controlador* c = control.get()) c->haciendo1 = true;
    playAtCamera(0.2f, 50, 60, 1);
    co_await seconds(0.3f);
    controlador* c = control.get();
    if (step* s = c ? c->pasos.get() : nullptr) s->ForceStep(0.5f);
    if (c) c->haciendo1 = false;
}

void inputMobile::ForceToStand(bool executecorutina) {
    // Lifted even when the player already stands, so this call always ends a crouch lock.
    blockCrouch = false;
    if (!crouch) return;
    controlador* c = control.get();
    if (DataMultiplayer* dm = c ? c->object().get<DataMultiplayer>() : nullptr) dm->SetCrouch(false);
    presionado = false;
    crouch = false;
    if (executecorutina) startRoutine("Abajo", IAbajo());
    show(1, "crouch", false);
}

void inputMobile::PickUp() {
    controlador* c = control.get();
    // A press with nothing to interact with clears accion; during a look back the old value stays.
    if (!lookBackPlaying()) accion = c && c->interactuar;
}

void inputMobile::PickUpAlpha(bool isPress) {
    show(1, "pickup", isPress && !block);
}

void inputMobile::LookBack(bool b) {
    controlador* c = control.get();
    // The conditions apply only to starting; letting go always passes, so a held look back can end
    // in any state.
    if (b) {
        CharacterMovement* body = c ? c->object().get<CharacterMovement>() : nullptr;
        if (!c || c->cargando || block || c->haciendo || c->haciendo1 || c->mascara || !body ||
            !body->isGrounded())
            return;
    }
    lookback = b;
    ManageGame* mg = ManageGame::mg();
    if (::qf::LookBack* lb = mg ? mg->lb.get() : nullptr) lb->LookingBack(b, true);
    show(1, "lookback", b);
}

void inputMobile::CancelLookBack() {
    lookback = false;
    ManageGame* mg = ManageGame::mg();
    if (::qf::LookBack* lb = mg ? mg->lb.get() : nullptr) lb->LookingBack(false, false);
    show(1, "lookback", false);
}

// Changes the button's look only; the aim itself is left as it is.
void inputMobile::CancelAim() {
    show(2, "aim", false);
}

void inputMobile::Disparar() {
    if (block || lookBackPlaying()) return;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Disparar.raise();
}

void inputMobile::Recargar() {
    if (block || lookBackPlaying()) return;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recargar.raise();
}

void inputMobile::Apuntar() {
    if (block || lookBackPlaying()) return;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Apuntar.raise();
    playAtCamera(0.8f, 5, 7, 2);
    cam* look = lookCamera();
    // Read after the event, so the button shows the camera's actual aim state instead of assuming
    // that the press toggled it.
    show(2, "aim", look && look->IsAim());
}

// Arguments (true, true, 2) show pack 2 and hide all others; (false, false, 1) hide pack 1 and
// leave the rest untouched.
void inputMobile::SetActivePack(bool disableOthers, bool actualPack, int idPack) {
    for (PackBoton& p : packBot) {
        if (p.id != idPack && !disableOthers) continue;
        const bool shown = p.id == idPack && actualPack;
        for (Boton& b : p.botones)
            if (Object* o = b.button.get()) o->setActive(shown);
    }
}

void HoldButton::describe(Schema<HoldButton>& s) {
    s.field("onPress", &HoldButton::onPress);
    s.field("onRelease", &HoldButton::onRelease);
}

// Runs once for the pointer-down event and does not repeat while held, so the called action must
// keep its own state until the release, as Correr does with run.
void HoldButton::onPointerDown(PointerEventData&) {
    onPress.invoke();
}

void HoldButton::onPointerUp(PointerEventData&) {
    onRelease.invoke();
}

} // namespace qf
