/*
 * Slides a drawer along its local z axis between closePos and openPos. Interactuar sends the
 * wanted state, both answer handlers pass it to DrawerAccion, and that sets isOpen, runs the Open
 * or Close actions and starts IDrawer. While a request is under way interactuando holds off
 * further taps, until the answer clears it and restores the layer.
 */
#include "game/world/drawer.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/world/act_helpers.hpp"

namespace qf {

void Drawer::describe(Schema<Drawer>& s) {
    s.required("drawer", &Drawer::drawer);
    s.field("isOpen", &Drawer::isOpen);
    s.field("closePos", &Drawer::closePos);
    s.field("openPos", &Drawer::openPos);
    s.field("openCurve", &Drawer::openCurve);
    s.field("closeCurve", &Drawer::closeCurve);
    s.field("timeOpen", &Drawer::timeOpen);
    s.field("timeClose", &Drawer::timeClose);
    s.field("Open", &Drawer::Open);
    s.field("Close", &Drawer::Close);
    s.action("Interactuar", &Drawer::Interactuar);
    s.action("OpenSound", &Drawer::OpenSound);
    s.action("CloseSound", &Drawer::CloseSound);
}

Transform& Drawer::part() const {
    Object* o = drawer.get();
    return o ? o->transform() : transform();
}

void Drawer::onCreate() {
    originalLayer = object().layer();
}

void Drawer::onStart() {
    Vec3 p = part().localPosition();
    // Only z is set; x and y keep the values the part was placed with.
    p.z = isOpen ? openPos : closePos;
    part().setLocalPosition(p);
}

void Drawer::Interactuar() {
    if (interactuando) return;
    interactuando = true;
    if (goesThroughNetwork(SendRule::SeveralPlayers)) object().setLayer(0);
    // The order names the state wanted, not a change of state, so two players who both tap a
    // closed drawer both send true and it ends open.
    SendData({!isOpen});
}

void Drawer::InteractuarRpcWithData(const std::string&, const Values& datos, float) {
    interactuando = false;
    object().setLayer(originalLayer);
    DrawerAccion(datos);
}

void Drawer::InteractuarRpcCloneWithData(const std::string&, const Values& datos, float) {
    DrawerAccion(datos);
}

void Drawer::DrawerAccion(const Values& datos) {
    if (datos.empty()) return;
    isOpen = datos[0].asBool();
    (isOpen ? Open : Close).invoke();
    stopRoutine("IDrawer");
    startRoutine("IDrawer", IDrawer(isOpen));
}

Routine Drawer::IDrawer(bool opening) {
    Ref<Object> partRef = drawer ? drawer : Ref<Object>(object());
    // Starts from where the part stands now. With closePos 0 and openPos 0.4, a drawer turned back
    // at 0.25 slides from 0.25 to 0 and still takes the full timeClose.
    co_await easeValue(part().localPosition().z, opening ? openPos : closePos, opening ? timeOpen : timeClose,
                       opening ? openCurve : closeCurve, [partRef](float z) {
                           if (Object* o = partRef.get()) {
                               Vec3 p = o->transform().localPosition();
                               p.z = z;
                               o->transform().setLocalPosition(p);
                           }
                       });
}

// Opening and closing share soundClone, so the newer sound ends the older one.
void Drawer::OpenSound(float volume) {
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        replaceSound(soundClone, part().position(), volume, 1.5f, 5, sm->OpenDrawerSound);
}

void Drawer::CloseSound(float volume) {
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        replaceSound(soundClone, part().position(), volume, 1.5f, 5, sm->CloseDrawerSound);
}

} // namespace qf
