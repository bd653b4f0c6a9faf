#pragma once
// The touch buttons of the HUD and the input flags they give the controller and the mover.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/ui/pointer_events.hpp"

#include <string>
#include <vector>

namespace qf {

class controlador;

/// One HUD button and how it looks pressed and released.
struct Boton {
    static void describe(Record<Boton>& r);
    std::string idName;
    Ref<Object> button;
    float alphaPress = 1, alphaNormal = 0.5f;
    void AplicarAlpha(bool isPress) const;
};

/// A group of buttons shown and hidden together: 1 the main pack, 2 the weapon pack.
struct PackBoton {
    static void describe(Record<PackBoton>& r);
    std::string name;
    int id = 0;
    std::vector<Boton> botones;
    Boton* Press(const std::string& id);
};

/// The scene's on-screen buttons.
class inputMobile : public Component {
public:
    static void describe(Schema<inputMobile>& s);

    bool run = false, crouch = false, jump = false, jumpObstacle = false;
    bool presionado = false, block = false, blockCrouch = false, lookback = false, accion = false;
    Ref<controlador> control;
    std::vector<PackBoton> packBot;

    void Correr(bool b);
    void Saltar();
    void Agacharse();
    void ForceCrouch();
    void PickUp();
    void PickUpAlpha(bool isPress);
    void LookBack(bool b);
    void Disparar();
    void Recargar();
    void Apuntar();
    void ForceToStand(bool executecorutina);
    void CancelLookBack();
    void CancelAim();
    void SetActivePack(bool disableOthers, bool actualPack, int idPack);
    PackBoton* GetPackBot(int id);

protected:
    void onStart() override;
    void onFrame() override;

private:
    void show(int pack, const std::string& name, bool pressed);
    bool lookBackPlaying() const;
    Routine IPulse(bool obstacle);
    Routine ICrouch();
    Routine IAbajo();
    void playAtCamera(float volume, float minD, float maxD, int which);
};

/// A HUD button that calls one action list when pressed and another when released, for
/// controls held down (run, look back) as well as tapped.
class HoldButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    static void describe(Schema<HoldButton>& s);
    ActionList onPress, onRelease;
    void onPointerDown(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;
};

} // namespace qf
