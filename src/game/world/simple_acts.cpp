/*
 * Small interactables whose whole act is a sound, a flag or an event list. Timbre and OnlyPickup
 * send the tap and act when it comes back, on the own path or the clone path; TriggersMultiplayer
 * does the same for a collider crossing, with the direction sent along as data. pickUp and
 * ventilacion run their effects directly in the called method.
 */
#include "game/world/simple_acts.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/player_health.hpp"
#include "game/world/act_helpers.hpp"

#include <algorithm>

namespace qf {

void Timbre::describe(Schema<Timbre>& s) {
    s.field("sound", &Timbre::sound);
    s.action("Interactuar", &Timbre::Interactuar);
}

void Timbre::onCreate() {
    originalLayer = object().layer();
}

void Timbre::Interactuar() {
    // Layer 0 lasts until InteractuarRpc restores originalLayer. It is set before SendPickup, so
    // an answer handled inside that call is not overwritten.
    if (goesThroughNetwork(SendRule::SeveralPlayers)) object().setLayer(0);
    SendPickup();
}

void Timbre::InteractuarRpc(const std::string&, float) {
    object().setLayer(originalLayer);
    ring();
}

// The layer is left alone here, since only the tapping device changed it.
void Timbre::InteractuarRpcClone(const std::string&, float) {
    ring();
}

void Timbre::ring() {
    replaceSound(soundClone, transform().position(), 0.7f, 8, 30, {}, sound);
}

void OnlyPickup::describe(Schema<OnlyPickup>& s) {
    s.field("Execute", &OnlyPickup::Execute);
    s.action("Interactuar", &OnlyPickup::Interactuar);
}

void OnlyPickup::Interactuar() {
    if (lookBackRunning()) return;
    SendPickup();
}

void OnlyPickup::InteractuarRpc(const std::string&, float) {
    runList(Execute);
}

void OnlyPickup::InteractuarRpcClone(const std::string&, float) {
    runList(Execute);
}

void TriggersMultiplayer::describe(Schema<TriggersMultiplayer>& s) {
    s.field("tags", &TriggersMultiplayer::tags);
    s.field("typeTrigger", &TriggersMultiplayer::typeTrigger);
    s.field("rpc", &TriggersMultiplayer::rpc);
    s.field("EnterEvent", &TriggersMultiplayer::EnterEvent);
    s.field("ExitEvent", &TriggersMultiplayer::ExitEvent);
    s.action("CancelTrigger", &TriggersMultiplayer::CancelTrigger);
}

void TriggersMultiplayer::crossed(Collider& other, bool entered) {
    const TypeCollision wanted = entered ? TypeCollision::enter : TypeCollision::exit;
    if (typeTrigger != wanted || stop_) return;
    if (std::find(tags.begin(), tags.end(), other.object().tag()) == tags.end()) return;
    // Set before sending, so further crossings on this device send nothing while the message is
    // under way.
    stop_ = true;
    if (goesThroughNetwork(SendRule::SeveralPlayers))
        ManageGame::mg()->dataMultiplayerMine->PickUpWithData(idPool, idView, rpc, {entered});
    else
        execute(entered);
}

// The first value is the direction; a message without data is dropped.
void TriggersMultiplayer::InteractuarRpcWithData(const std::string&, const Values& datos, float) {
    if (!datos.empty()) execute(datos[0].asBool());
}

void TriggersMultiplayer::InteractuarRpcCloneWithData(const std::string&, const Values& datos, float) {
    if (!datos.empty()) execute(datos[0].asBool());
}

// Two players crossing together make two messages; the first runs the list and the second stops at
// wasUsed_. An inactive object returns before the flag is set, so a later message can still run
// it.
void TriggersMultiplayer::execute(bool entered) {
    if (wasUsed_ || !object().activeInHierarchy()) return;
    wasUsed_ = true;
    runList(entered ? EnterEvent : ExitEvent);
}

// Both flags are needed: stop_ blocks new crossings here, wasUsed_ blocks messages already on
// their way from other devices.
void TriggersMultiplayer::CancelTrigger() {
    stop_ = true;
    wasUsed_ = true;
}

void pickUp::describe(Schema<pickUp>& s) {
    s.field("evento", &pickUp::evento);
    s.field("tiempoToDelay", &pickUp::tiempoToDelay);
    s.field("objToDestroy", &pickUp::objToDestroy);
    s.field("destroy", &pickUp::destroy);
    s.field("playSound", &pickUp::playSound);
    s.field("Msm", &pickUp::Msm);
    s.field("tiempoMsm", &pickUp::tiempoMsm);
    s.field("location", &pickUp::location);
    s.action("Interactuar", &pickUp::Interactuar);
}

// A dead local player ends the pickup before any effect; a missing health component counts as
// alive.
void pickUp::Interactuar() {
    ManageGame* mg = ManageGame::mg();
    if (playerHealth* ph = mg ? mg->ph.get() : nullptr; ph && ph->muerto) return;
    if (Object* l = location.get())
        if (ManageEvent* hub = ManageEvent::eventos()) hub->CancelPointer.raise(l->transform());
    if (!Msm.empty() && mg) mg->ShowText(localized(Msm), tiempoMsm);
    if (playSound) playPickupSound();
    runList(evento);
    // objToDestroy is enough to schedule the removal, even with `destroy` off; the object itself
    // then stays.
    if (destroy || !objToDestroy.empty()) invoke(tiempoToDelay, [this] { Destruir(); });
}

void pickUp::playPickupSound() {
    ManageGame* mg = ManageGame::mg();
    SoundManager* sm = mg ? mg->sm.get() : nullptr;
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    // Played at the local avatar, or at the pickup when there is none.
    if (sm)
        sm->PlayClipAtPoint(avatar ? avatar->transform().position() : transform().position(), 1, 3, 6,
                            sm->pickupSound, "global", {}, 1);
}

void pickUp::Destruir() {
    for (const Ref<Object>& r : objToDestroy)
        if (Object* o = r.get()) o->scene().destroy(*o);
    // Last, because objToDestroy belongs to this component, which goes with its object.
    if (destroy) scene().destroyNow(object());
}

void ventilacion::describe(Schema<ventilacion>& s) {
    s.field("enterVentilation", &ventilacion::enterVentilation);
    s.field("exitVentilation", &ventilacion::exitVentilation);
    s.action("enterVentilacion", &ventilacion::enterVentilacion);
    s.action("exitVentilacion", &ventilacion::exitVentilacion);
}

// The flag changes before the list runs, so the list's events already meet the new state; leaving
// keeps the same order.
void ventilacion::enterVentilacion() {
    if (controlador* c = localController()) c->ventilacion = true;
    runList(enterVentilation);
}

void ventilacion::exitVentilacion() {
    if (controlador* c = localController()) c->ventilacion = false;
    runList(exitVentilation);
}

} // namespace qf
