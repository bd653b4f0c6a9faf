/*
 * Turns one touch into a walking direction, with a stick that fades in under the finger and out
 * again. A press claims the stick and sets its centre, drags by the same pointer write the output,
 * and a release, a lock or a vanished touch ends in ResetJoy. While toqueId equals amount the
 * stick is free. The fades and the knob's return are named routines that stop one another, so any
 * new one must fit into that order.
 */
#include "game/player/floating_joystick.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/player/controlador.hpp"

namespace qf {

void myJoystick::describe(Schema<myJoystick>& s) {
    s.field("stopAdelante", &myJoystick::stopAdelante);
    s.field("stopDerechaDelante", &myJoystick::stopDerechaDelante);
    s.field("stopDerecha", &myJoystick::stopDerecha);
    s.field("stopDerechaAtras", &myJoystick::stopDerechaAtras);
    s.field("stopAtras", &myJoystick::stopAtras);
    s.field("stopIzquierdaAtras", &myJoystick::stopIzquierdaAtras);
    s.field("stopIzquierda", &myJoystick::stopIzquierda);
    s.field("stopIzquierdaDelante", &myJoystick::stopIzquierdaDelante);
    s.field("joyStick", &myJoystick::joyStick);
    s.field("velocidadAparecer", &myJoystick::velocidadAparecer);
    s.field("tiempoVolver", &myJoystick::tiempoVolver);
    s.action("Lock", &myJoystick::Lock);
    s.action("Unlock", &myJoystick::Unlock);
    s.action("ResetJoy", &myJoystick::ResetJoy);
}

RectTransform* myJoystick::rectOf(size_t i) const {
    Object* o = i < joyStick.size() ? joyStick[i].get() : nullptr;
    return o ? o->get<RectTransform>() : nullptr;
}

Image* myJoystick::imageOf(size_t i) const {
    Object* o = i < joyStick.size() ? joyStick[i].get() : nullptr;
    return o ? o->get<Image>() : nullptr;
}

void myJoystick::setAlpha(float a) {
    for (size_t i = 0; i < 2; ++i)
        if (Image* img = imageOf(i)) img->color.w = a;
}

float myJoystick::alpha() const {
    Image* img = imageOf(0);
    return img ? img->color.w : 0;
}

bool myJoystick::phoneWithoutTouch() const {
    return device().app().isMobile() && Input::of(device()).touchCount() == 0;
}

bool myJoystick::paused() const {
    ManageGame* mg = ManageGame::mg();
    pausa* p = mg ? mg->ps.get() : nullptr;
    return p && p->GamePaused;
}

void myJoystick::onEnable() {
    habilitado = true;
}

void myJoystick::onDisable() {
    setAlpha(0);
    habilitado = false;
}

void myJoystick::onStart() {
    const bool phone = device().app().isMobile();
    // The mark for a free stick is -1 on a phone, so that touch 0 can own it, and 0 elsewhere.
    amount = phone ? -1 : 0;
    toqueId = amount;
    startRoutine("Load", ILoad());
}

// One frame late, so that the interface's layout has settled.
Routine myJoystick::ILoad() {
    co_await nextFrame();
    setAlpha(0);
    // A base 190 wide gives a radius of 100. Until this has run, radio is 0 and onDrag gives no
    // output.
    if (RectTransform* base = rectOf(0)) radio = base->screenRect().width / 1.9f;
    ManageGame* mg = ManageGame::mg();
    if (mg && mg->jugador) control = Ref<controlador>(mg->jugador->get<controlador>());
}

void myJoystick::onPointerDown(PointerEventData& data) {
    // A second finger is refused while the first holds the stick, so centro can't jump in
    // mid-drag.
    if (!isFree() || bloqueado || paused()) return;
    toqueId = static_cast<float>(data.pointerId);
    stopRoutine("ControlAlpha");
    startRoutine("ControlAlpha", ControlAlpha());
    for (size_t i = 0; i < 2; ++i)
        if (RectTransform* r = rectOf(i)) r->setScreenPosition(data.position);
    centro = data.position;
    // The touch may be over by the time its press arrives; the stick is then freed at once instead
    // of waiting for a release.
    if (phoneWithoutTouch()) {
        toqueId = -1;
        ResetJoy();
    }
}

void myJoystick::onDrag(PointerEventData& data) {
    if (bloqueado || paused() || !owns(data.pointerId)) return;
    Vec2 offset = data.position - centro;
    if (radio <= 0) return;
    // With a radius of 100, an offset of (300, 0) is cut to (100, 0) and gives (1, 0), while (30,
    // 40) stays as it is and gives (0.3, 0.4).
    if (length(offset) > radio) offset = normalize(offset) * radio;
    if (RectTransform* knob = rectOf(1)) knob->setScreenPosition(centro + offset);
    position1 = glm::clamp(offset / radio, Vec2(-1), Vec2(1));
    const bool stopped = stopAdelante || stopDerechaDelante || stopDerecha || stopDerechaAtras || stopAtras ||
                         stopIzquierdaAtras || stopIzquierda || stopIzquierdaDelante;
    // A single stop zeroes both axes, whichever way the knob points; position1 keeps the raw
    // value.
    position = stopped ? Vec2(0) : position1;
    if (phoneWithoutTouch()) {
        toqueId = -1;
        ResetJoy();
    }
}

void myJoystick::onPointerUp(PointerEventData& data) {
    if (owns(data.pointerId)) ResetJoy();
}

// A finger still on the stick loses it: its later drags fail owns(), and after Unlock it takes a
// new press to walk.
void myJoystick::Lock() {
    position = position1 = Vec2(0);
    bloqueado = true;
    toqueId = amount;
    ResetJoy();
}

void myJoystick::Unlock() {
    bloqueado = false;
    Corregir();
}

void myJoystick::ResetJoy() {
    position = position1 = Vec2(0);
    toqueId = amount;
    stopRoutine("Sumar");
    stopRoutine("Restar");
    if (enabled()) {
        startRoutine("Restar", Restar());
        startRoutine("Volver", Volver());
    }
}

void myJoystick::Corregir() {
    if (phoneWithoutTouch()) {
        toqueId = -1;
        ResetJoy();
    }
}

// The frame's wait lets it also stop a Restar or Volver that a ResetJoy started in the frame of
// the press. Sumar then looks again for a touch.
Routine myJoystick::ControlAlpha() {
    co_await nextFrame();
    stopRoutine("Volver");
    stopRoutine("Sumar");
    stopRoutine("Restar");
    startRoutine("Sumar", Sumar());
}

// Starts from the present alpha, so a press during a fade-out carries on from there. At the
// default 3 per second, 0.35 is reached in about 0.12 s.
Routine myJoystick::Sumar() {
    float a = alpha();
    while (true) {
        if (phoneWithoutTouch()) {
            startRoutine("Restar", Restar());
            co_return;
        }
        a += velocidadAparecer * device().time().deltaTime;
        if (a >= 0.35f) {
            setAlpha(0.35f);
            co_return;
        }
        setAlpha(a);
        co_await nextFrame();
    }
}

Routine myJoystick::Restar() {
    float a = alpha();
    while (a > 0) {
        a -= velocidadAparecer * device().time().deltaTime;
        setAlpha(std::max(a, 0.0f));
        if (a <= 0) break;
        co_await nextFrame();
    }
    setAlpha(0);
}

// tiempoVolver is a rate: at the default 0.1, p needs ten seconds to reach 1, so the fade-out
// normally ends the loop first.
Routine myJoystick::Volver() {
    float p = 0;
    RectTransform* knob = rectOf(1);
    while (knob && alpha() > 0 && p < 1) {
        const float s = clamp01(p);
        // Smoothstep: p = 0.5 gives 0.5, p = 0.1 only 0.028. It blends from the knob's present
        // place, so the steps build up over the frames.
        const float eased = s * s * (3 - 2 * s);
        knob->setScreenPosition(knob->screenPosition() * (1 - eased) + centro * eased);
        p += tiempoVolver * device().time().deltaTime;
        co_await nextFrame();
        knob = rectOf(1);
    }
}

} // namespace qf
