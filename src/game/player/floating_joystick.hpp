#pragma once
// The floating joystick that walks the player.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/pointer_events.hpp"

#include <vector>

namespace qf {

class controlador;
class Image;
class RectTransform;

/// The on-screen stick: a touch in its area puts it under the finger; the knob's offset within a
/// circle is the output, raw in `position1` and gated by the direction stops in `position`.
class myJoystick : public Component,
                   public IPointerDownHandler,
                   public IDragHandler,
                   public IPointerUpHandler {
public:
    static void describe(Schema<myJoystick>& s);

    bool stopAdelante = false, stopDerechaDelante = false, stopDerecha = false, stopDerechaAtras = false,
         stopAtras = false, stopIzquierdaAtras = false, stopIzquierda = false, stopIzquierdaDelante = false;
    std::vector<Ref<Object>> joyStick; // base, knob, touch area
    float velocidadAparecer = 3;
    float tiempoVolver = 0.1f;
    float radio = 0;
    Vec2 centro{0};
    float toqueId = -1;
    float amount = -1;
    Vec2 position{0}, position1{0};
    bool bloqueado = false;
    bool habilitado = false;
    Ref<controlador> control;

    void onPointerDown(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;
    void Lock();
    void Unlock();
    void ResetJoy();
    void Corregir();
    bool owns(int pointerId) const { return !isFree() && static_cast<int>(toqueId) == pointerId; }
    bool isFree() const { return toqueId == amount; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    Routine ILoad();
    Routine ControlAlpha();
    Routine Sumar();
    Routine Restar();
    Routine Volver();
    bool phoneWithoutTouch() const;
    bool paused() const;
    RectTransform* rectOf(size_t i) const;
    Image* imageOf(size_t i) const;
    void setAlpha(float alpha);
    float alpha() const;
};

} // namespace qf
