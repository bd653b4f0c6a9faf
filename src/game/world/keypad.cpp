/*
 * Runs a wall keypad from the drawing of its code to the completion of its sub-mission, along with
 * its keys and the note that shows the code. On the acting device a kEnter message leads through
 * IEnterPanel to IPanelIdle, after which onFrame turns taps into rays that run a key's evento. A
 * right code or the player's death goes through ExitPanel, whose kExit message starts the exit
 * routine there and a shorter one on mirrors. Both paths meet in resultCheck, which completes the
 * mission or frees the keypad. The fields owner and correctPassword carry the session between
 * these steps.
 */
#include "game/world/keypad.hpp"

#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/player_health.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/level_script.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {

namespace {

// Sets forceDamage on the manager's player health: on while the keypad takes presses, off while
// IsWriting(true) holds and from ExitPanel on. Without a manager or a health component nothing
// happens.
void setInterruptible(bool on) {
    ManageGame* mg = ManageGame::mg();
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr) ph->forceDamage = on;
}

// A missing manager or pause menu counts as not paused, so presses still work without them.
bool gamePaused() {
    ManageGame* mg = ManageGame::mg();
    const pausa* p = mg ? mg->ps.get() : nullptr;
    return p && p->GamePaused;
}

// Longest time in seconds between a finger's start and its end that still counts as a tap.
constexpr float kTapTime = 0.2f;

} // namespace

void PanelNumber::describe(Schema<PanelNumber>& s) {
    s.field("pantalla", &PanelNumber::pantalla);
    s.field("CluePassword", &PanelNumber::CluePassword);
    s.field("Energy", &PanelNumber::Energy);
    s.field("password", &PanelNumber::password);
    s.field("AmountDigitPassword", &PanelNumber::AmountDigitPassword);
    s.field("fuerzaAnim", &PanelNumber::fuerzaAnim);
    s.field("icon", &PanelNumber::icon);
    s.field("buttons", &PanelNumber::botones);
    s.field("NoEnergy", &PanelNumber::NoEnergy);
    s.field("layerButton", &PanelNumber::layerButton);
    s.field("tagButton", &PanelNumber::tagButton);
    s.field("location", &PanelNumber::location);
    s.field("MisionID", &PanelNumber::MisionID);
    s.field("SubMisionID", &PanelNumber::SubMisionID);
    s.field("MisionComplete", &PanelNumber::MisionComplete);
    s.field("EnterPanel", &PanelNumber::EnterPanel);
    s.field("ExitNoMisionComplete", &PanelNumber::ExitNoMisionComplete);
    s.field("ExitMisionComplete", &PanelNumber::ExitMisionComplete);
    s.field("ErrorEnter", &PanelNumber::ErrorEnter);
    s.field("SuccesClone", &PanelNumber::SuccesClone);
    s.action("Interactuar", &PanelNumber::Interactuar);
    s.action("GeneratePassword", &PanelNumber::GeneratePassword);
    s.action("SetEnergy", &PanelNumber::SetEnergy);
    s.action("WriteDigit", &PanelNumber::WriteDigit);
    s.action("DeleteDigit", &PanelNumber::DeleteDigit);
    s.action("CheckPassword", &PanelNumber::CheckPassword);
    s.action("ExitPanel", &PanelNumber::ExitPanel);
    s.action("IsWriting", &PanelNumber::IsWriting);
    s.action("ScreenUI", &PanelNumber::ScreenUI);
}

// Gives back what a session may still hold. The event hub keeps a subscription that names this
// object, and the input system a pointer request made in its name, so both must go before the
// keypad does.
void PanelNumber::onDestroy() {
    listenForCatch(false);
    Input::of(device()).releasePointer(this);
}

void PanelNumber::setIcon(bool shown) {
    if (Object* i = icon.get()) i->setActive(shown);
}

// The listening_ flag keeps the keypad at no more than one subscription, however often the enter
// and exit paths call this. Without a hub the flag stays as it was, so a later call can still
// subscribe.
void PanelNumber::listenForCatch(bool on) {
    ManageEvent* hub = ManageEvent::eventos();
    if (!hub || on == listening_) return;
    listening_ = on;
    if (on)
        hub->PlayerIsDead.subscribe(this, &PanelNumber::KillPlayer);
    else
        hub->PlayerIsDead.unsubscribe(this, &PanelNumber::KillPlayer);
}

void PanelNumber::ScreenUI(const std::string& msm) {
    if (Text* t = pantalla.get()) t->text = msm;
}

// --- the code ------------------------------------------------------------------------------------

void PanelNumber::GeneratePassword() {
    ManageGame* mg = ManageGame::mg();
    RoomClient* room = mg ? mg->room() : nullptr;
    if (room && !room->isMasterClient()) return;
    for (int i = 0; i < AmountDigitPassword; ++i) {
        password += static_cast<char>('0' + device().random().range(1, 10));
        if (Text* t = CluePassword.get()) t->text = password;
    }
    // Sent after the loop, so that the others receive the whole code in one message. The target
    // leaves out this device, which is why the Password event is also raised here directly.
    SendData({Value(kCode), Value(password)}, net::Target::OthersBuffered);
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Password.raise(password);
}

// Adds one digit, with two special cases. After a failed check the old attempt is dropped first.
// Once the attempt is as long as the code, the new digit replaces the last one: with an
// eight-digit code, 12345678 followed by 9 becomes 12345679.
void PanelNumber::WriteDigit(const std::string& digit) {
    if (errorPassword) {
        tapPassword.clear();
        errorPassword = false;
    }
    if (!tapPassword.empty() && tapPassword.size() >= password.size()) tapPassword.pop_back();
    tapPassword += digit;
    ScreenUI(tapPassword);
}

void PanelNumber::DeleteDigit() {
    if (!tapPassword.empty()) tapPassword.pop_back();
}

void PanelNumber::CheckPassword() {
    // Before the code is drawn nothing typed is right, not even nothing.
    if (!password.empty() && tapPassword == password) {
        // ExitPanel ends by writing the error text, so the unlocked text has to be written after
        // it or it would be lost.
        ExitPanel(true);
        ScreenUI(kUnlocked);
        return;
    }
    fire(ErrorEnter);
    // The wrong digits stay in tapPassword for now; this flag makes the next WriteDigit start
    // afresh. The player remains at the keypad and can try again.
    errorPassword = true;
    ScreenUI(kError);
}

// While this is on, onFrame ignores taps and the player's forceDamage flag is off; turning it off
// restores both.
void PanelNumber::IsWriting(bool isWriting) {
    writing = isWriting;
    setInterruptible(!isWriting);
}

// Ends the input side of a session at once and leaves the rest to the kExit message, which carries
// the result to the exit routines. Clearing isInit stops onFrame from turning further taps into
// presses while the exit plays. KillPlayer comes through here too, with a wrong result.
void PanelNumber::ExitPanel(bool CorrectPassword) {
    isInit = false;
    Input::of(device()).releasePointer(this);
    writing = false;
    setInterruptible(false);
    SendData({Value(kExit), Value(CorrectPassword)});
    ScreenUI(kError);
}

// --- the own path --------------------------------------------------------------------------------

void PanelNumber::Interactuar() {
    // This is a request and not yet a session: the player is locked and the icon hidden, but the
    // keypad is taken in InteractuarRpcWithData, where the claim can still be refused. A finished
    // keypad ignores the press, and one without energy shows its NoEnergy text.
    if (!mayRequest() || completeMision) return;
    if (!Energy) {
        showText(NoEnergy, 3.1f);
        return;
    }
    lockPlayer(true);
    setIcon(false);
    SendData({Value(kEnter)});
}

void PanelNumber::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    // The fallback -1 equals none of the message kinds, so it leads to neither branch.
    const int kind = datos[0].asInt(-1);
    if (kind == kEnter) {
        // The acting device records its player as the owner too, so that a rival's claim arriving
        // later finds the keypad taken here as everywhere else.
        if (!claimOrWalkOn(who)) return;
        // Enter, idle and exit share the player, the camera and isInit, so the three are stopped
        // before a new one starts. The exit branch does the same.
        stopRoutine("IEnterPanel");
        stopRoutine("IPanelIdle");
        stopRoutine("IExitPanel");
        disponible = false;
        listenForCatch(true);
        startRoutine("IEnterPanel", IEnterPanel());
        cancelPointer(location);
    } else if (kind == kExit) {
        // A kExit message without a second value counts as a wrong code. The result is kept in the
        // field because Reset reads it later, should the user leave before the exit has finished.
        correctPassword = datos.size() > 1 && datos[1].asBool(false);
        stopRoutine("IEnterPanel");
        stopRoutine("IPanelIdle");
        stopRoutine("IExitPanel");
        listenForCatch(false);
        startRoutine("IExitPanel", IExitPanel(correctPassword));
    }
}

// Brings the local player to the keypad and waits until it is ready before the animation starts.
// Presses are accepted about 0.9 seconds after EnterPanel fires, when IPanelIdle sets isInit.
Routine PanelNumber::IEnterPanel() {
    co_await takePlayer({.pitch = -15, .speed = 3, .cameraOffset = Vec3(0, 0, -0.05f)}, true);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    const std::string me = localName();
    rootMotionFor(me, fuerzaAnim);
    setAccion(me, 28);
    fire(EnterPanel);
    co_await seconds(0.9f);
    stopRoutine("IPanelIdle");
    startRoutine("IPanelIdle", IPanelIdle());
}

// Opens the keypad to presses. The screen, the typed digits and the error flag are cleared first,
// so that nothing from an earlier session counts towards this attempt.
Routine PanelNumber::IPanelIdle() {
    ScreenUI("");
    tapPassword.clear();
    errorPassword = false;
    if (cam* look = camera()) look->ResetSecondCam(0.3f, true, {-30, 15}, {-30, 30});
    isInit = true;
    setInterruptible(true);
    // A desktop's mouse looks around until something asks for the pointer.
    Input::of(device()).requestPointer(this);
    co_return;
}

void PanelNumber::onFrame() {
    if (!isInit || writing) return;
    Input& in = Input::of(device());
    if (device().app().isMobile()) {
        if (gamePaused()) return;
        const float now = static_cast<float>(device().time().realtime);
        for (const Touch& t : in.touches()) {
            // The finger that touched down last is the one being timed; the end of another finger
            // is ignored.
            if (t.phase == TouchPhase::Began) {
                tiempoPick = now;
                fingerIdPick = t.fingerId;
            } else if ((t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) &&
                       t.fingerId == fingerIdPick) {
                // A finger down at 10.00 and up at 10.15 presses, as 0.15 is within the limit; one
                // lifted at 10.30 does not, which leaves longer drags free for looking around.
                if (now - tiempoPick <= kTapTime) pressAt(t.position, 3.1f);
                fingerIdPick = -1;
            }
        }
        return;
    }
    // A desktop plays the part of the editor: a click is a tap.
    if (in.getMouseButtonUp(MouseButton::Left) && !gamePaused()) pressAt(in.mousePosition(), 3.2f);
}

// Casts a ray from the screen point through the main camera, over the given length and against
// layerButton. The object hit must also carry tagButton and an AnimButton; otherwise the press is
// dropped. What the key does is up to its evento list.
void PanelNumber::pressAt(Vec2 screen, float length) {
    Camera* camera = Camera::main(device());
    if (!camera) return;
    const Ray ray = camera->screenPointToRay(screen);
    auto hit = physicsOf(scene()).raycast(ray.origin, ray.direction, length, layerButton);
    if (!hit || !hit->object().compareTag(tagButton)) return;
    if (AnimButton* b = hit->object().get<AnimButton>()) b->Interactuar();
}

// Plays the acting player's exit: the camera moves away, placing stops after 0.3 seconds, and
// about 0.3 seconds later the player is released. The result is applied last, so the player is
// free again by the time the mission completes.
Routine PanelNumber::IExitPanel(bool right) {
    Apply = true;
    fire(right ? ExitMisionComplete : ExitNoMisionComplete);
    setAccion(localName(), 0);
    if (cam* look = camera()) {
        look->EnterCinematica(20, 0.5f);
        look->ResetSecondCam(0.5f, false, {0, 0}, {0, 0});
    }
    co_await seconds(0.3f);
    stopPlacing(owner, false);
    // The camera is looked up again because the one found before the wait may be gone by now.
    if (cam* look = camera()) {
        look->ExitCinematica(0.3f, 0, 10);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    co_await seconds(0.3f);
    co_await nextFrame();
    releasePlayer();
    resultCheck(right, false);
}

// --- the mirror path -----------------------------------------------------------------------------

void PanelNumber::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    const int kind = datos[0].asInt(-1);
    log::debug("entertopanel {}", kind);
    if (kind == kCode) {
        password = datos.size() > 1 ? datos[1].asString() : std::string();
        if (Text* t = CluePassword.get()) t->text = password;
        if (ManageEvent* hub = ManageEvent::eventos()) hub->Password.raise(password);
        return;
    }
    // A mirrored exit is still playing when the next message arrives. It is finished at once, with
    // the correctPassword of that exit, before the new message overwrites the field or tests
    // whether owner is empty.
    if (isExit) {
        stopRoutine("IExitPanelClone");
        lateExit(true);
        isExit = false;
    }
    if (kind == kEnter) {
        if (!owner.empty()) return;
        stopRoutine("IEnterPanelClone");
        stopRoutine("IExitPanelClone");
        claimFor(who);
        disponible = false;
        // A message that is already old skips the staging: at a lag of 0.6 the copy is put in
        // place at once, at 0.2 the routine plays. An exit, being shorter, has its limit at 0.3.
        if (lag >= 0.5f)
            lateEnter();
        else
            startRoutine("IEnterPanelClone", IEnterPanelClone());
    } else if (kind == kExit) {
        correctPassword = datos.size() > 1 && datos[1].asBool(false);
        stopRoutine("IEnterPanelClone");
        stopRoutine("IExitPanelClone");
        if (lag >= 0.3f)
            lateExit(true);
        else
            startRoutine("IExitPanelClone", IExitPanelClone());
    }
}

Routine PanelNumber::IEnterPanelClone() {
    setIcon(false);
    // A copy of the name, since owner can change while the routine waits; the steps below must
    // stay with the player who entered.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugadorRpcClone(who);
    rootMotionFor(who, fuerzaAnim);
    setAccion(who, 28);
}

// Puts the mirrored player straight into the state that the enter routine would reach, without
// waiting for the copy to be ready. The PosHelper is looked up on first use and kept; without one,
// jumpTo gets an empty place.
void PanelNumber::lateEnter() {
    setIcon(false);
    setAccion(owner, 28);
    if (!posHelper) posHelper = Ref<PosHelper>(object().get<PosHelper>());
    jumpTo(posHelper ? posHelper->point : Ref<Object>(), owner, true);
    object().setLayer(0);
    disponible = false;
}

// Mirrors the exit of another player. isExit is up during the wait, so that a message arriving
// meanwhile can finish the exit early. If the player's avatar is gone the animation is skipped,
// but the result is still applied.
Routine PanelNumber::IExitPanelClone() {
    isExit = true;
    const std::string who = owner;
    if (avatarOf(who)) {
        fire(SuccesClone);
        rootMotionFor(who, fuerzaAnim);
        setAccion(who, 0);
        co_await seconds(0.8f);
        stopPlacing(who, true);
    }
    resultCheck(correctPassword, true);
    isExit = false;
}

// The exit without its animation, for a late kExit message or one overtaken by the next message.
// It relies on correctPassword having been set already.
void PanelNumber::lateExit(bool isClone) {
    Apply = false;
    const std::string who = owner;
    stopPlacing(who, isClone);
    rootMotionFor(who, fuerzaAnim);
    backToLocomotion(who);
    resultCheck(correctPassword, true);
}

// --- the end -------------------------------------------------------------------------------------

void PanelNumber::resultCheck(bool right, bool isClone) {
    if (right)
        rightCode();
    else
        Reset();
    // Mirrors get their final text here. The acting device already wrote its own in ExitPanel and
    // CheckPassword, so it is left alone.
    if (isClone) ScreenUI(completeMision ? kUnlocked : kError);
}

void PanelNumber::rightCode() {
    // Once per device, however the end reaches it: the exit, a late exit or the user leaving.
    if (completeMision) return;
    cancelPointer(location);
    object().setLayer(0);
    owner.clear();
    setIcon(false);
    fire(MisionComplete);
    missionComplete(MisionID, SubMisionID);
    log::debug("contraseña introducida correctamente");
    completeMision = true;
}

// Frees the keypad for the next player, unless the right code was already entered. If the user
// leaves after a right kExit but before the exit has played out, correctPassword is true and the
// mission still completes; the exit's own call to rightCode then returns early.
void PanelNumber::Reset() {
    if (completeMision) return;
    if (correctPassword) {
        rightCode();
        return;
    }
    freeObject();
    setIcon(true);
}

// The acting path places the local player, whatever name is passed; the mirror version below
// places the named one.
void PanelNumber::PosicionarJugadorRpc(const std::string&) {
    placeOnStandPoint(localName(), false);
}

void PanelNumber::PosicionarJugadorRpcClone(const std::string& who) {
    placeOnStandPoint(who, true);
}

void PanelNumber::PlayerLeft(const std::string& playerName) {
    if (playerName == owner) Reset();
}

// --- the buttons and the note --------------------------------------------------------------------

void AnimButton::describe(Schema<AnimButton>& s) {
    s.field("position", &AnimButton::position);
    s.field("curva", &AnimButton::curva);
    s.field("timeToEvaluateCurve", &AnimButton::timeToEvaluateCurve);
    s.field("boton", &AnimButton::boton);
    s.field("multiplierCurve", &AnimButton::multiplierCurve);
    s.field("evento", &AnimButton::evento);
    s.action("Interactuar", &AnimButton::Interactuar);
    s.action("PlayProceduralAnim", &AnimButton::PlayProceduralAnim);
}

// Keeps the key's resting pose in local coordinates, so that the travel stays right when the
// keypad itself is moved or turned.
void AnimButton::onStart() {
    if (Object* b = boton.get()) {
        originalPos = b->transform().localPosition();
        originalRot = b->transform().localRotation();
    }
}

// Runs the key's list and nothing else. The travel is a separate action, PlayProceduralAnim, and
// plays when something calls it.
void AnimButton::Interactuar() {
    evento.invoke();
}

// Stopping first makes a quick second press restart the travel, rather than have two routines move
// the same key.
void AnimButton::PlayProceduralAnim() {
    stopRoutine("IProceduralAnim");
    startRoutine("IProceduralAnim", IProceduralAnim());
}

void AnimButton::toStart() {
    if (Object* b = boton.get()) {
        b->transform().setLocalPosition(originalPos);
        b->transform().setLocalRotation(originalRot);
    }
}

// Moves the key along one local axis by the curve's value. With the default 0.15 seconds and
// frames of 0.06, the curve is read at 0, 0.4 and 0.8; the next step gives 1.2 and ends the loop.
// The first toStart undoes a travel cut short, the last removes the remaining offset.
Routine AnimButton::IProceduralAnim() {
    toStart();
    float t = 0, elapsed = 0;
    while (t < 1) {
        // Fetched anew after each frame's wait, as the key may have gone in between. A duration of
        // zero or less ends the loop before it is used as a divisor.
        Object* b = boton.get();
        if (!b || timeToEvaluateCurve <= 0) break;
        const float offset = curva.evaluate(t) * multiplierCurve;
        switch (position) {
        case TypeCurve::PositionX:
            b->transform().setLocalPosition(originalPos + Vec3(offset, 0, 0));
            break;
        case TypeCurve::PositionY:
            b->transform().setLocalPosition(originalPos + Vec3(0, offset, 0));
            break;
        case TypeCurve::PositionZ:
            b->transform().setLocalPosition(originalPos + Vec3(0, 0, offset));
            break;
        default:
            break;
        }
        co_await nextFrame();
        elapsed += static_cast<float>(device().time().deltaTime);
        t = elapsed / timeToEvaluateCurve;
    }
    toStart();
}

void Password::describe(Schema<Password>& s) {
    s.field("panel", &Password::panel);
    s.field("notas", &Password::notas);
    s.field("pickup", &Password::pickup);
    s.action("Interactuar", &Password::Interactuar);
}

// Reads the code at the moment of pick-up, so the note shows what the panel holds then. Without a
// panel, or before the code is there, the text is just the three dots.
void Password::Interactuar() {
    PanelNumber* p = panel.get();
    if (NotesManage* n = notas.get()) n->SetText((p ? p->password : std::string()) + "...");
    fire(pickup);
}

} // namespace qf
