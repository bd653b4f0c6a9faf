/*
 * Turns a tap or an enemy's kick into an order to open or close, shares it between devices and
 * swings the leaf. CatchDoorAngle makes a direction of 0, 1 or -1, SendData carries it with a time
 * modifier, and both answer handlers end in AccionDoor, which changes isOpen and starts IDoor.
 * isOpen holds the ordered state, so it changes before the leaf has finished moving. The sound
 * methods are actions of their own and share one soundClone.
 */
#include "game/world/door.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/sound_manager.hpp"
#include "game/world/act_helpers.hpp"

#include <cmath>

namespace qf {

void Door::describe(Schema<Door>& s) {
    s.required("door", &Door::door);
    s.field("typeDoorMaterial", &Door::typeDoorMaterial);
    s.field("typeDoor", &Door::typeDoor);
    s.field("isOpen", &Door::isOpen);
    s.field("IsLock", &Door::IsLock);
    s.field("idDoor", &Door::idDoor);
    s.field("openAngle", &Door::openAngle);
    s.field("closeAngle", &Door::closeAngle);
    s.field("openCurve", &Door::openCurve);
    s.field("closeCurve", &Door::closeCurve);
    s.field("timeOpen", &Door::timeOpen);
    s.field("timeClose", &Door::timeClose);
    s.field("Open", &Door::Open);
    s.field("Close", &Door::Close);
    s.field("Block", &Door::Block);
    s.field("MsmLock", &Door::MsmLock);
    s.action("Interactuar", &Door::Interactuar);
    s.action("UnlockDoor", &Door::UnlockDoor);
    s.action("Bloquear", &Door::Bloquear);
    s.action("OpenSound", &Door::OpenSound);
    s.action("CloseSound", &Door::CloseSound);
    s.action("BlockSound", &Door::BlockSound);
    s.action("OpenSoundLite", &Door::OpenSoundLite);
    s.action("CloseSoundLite", &Door::CloseSoundLite);
}

// With no door set, the object carrying this component is itself the leaf.
Transform& Door::leaf() const {
    Object* o = door.get();
    return o ? o->transform() : transform();
}

void Door::onCreate() {
    // Kept because a networked request puts the object on layer 0 until its answer restores this
    // value.
    originalLayer = object().layer();
    // The leaf stands as it will stay until the first order, before anything looks at it.
    Vec3 e = leaf().localEulerAngles();
    e.y = isOpen ? openAngle : closeAngle;
    leaf().setLocalEulerAngles(e);
}

void Door::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->DoorRemote.subscribe(this, &Door::RemoteControl);
}

void Door::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->DoorRemote.unsubscribe(this, &Door::RemoteControl);
}

void Door::onStart() {
    if (ManageGame* mg = ManageGame::mg()) target = mg->jugador;
    modifierTime = 1;
    bloqueado = false;
}

void Door::Interactuar() {
    if (IsLock) {
        if (!MsmLock.empty())
            if (ManageGame* mg = ManageGame::mg()) mg->ShowText(localized(MsmLock), 3.5f);
        Block.invoke();
        return;
    }
    if (interactuando || bloqueado) return;
    // Set, like the layer below, before the send, so the answer that resets both can't come first.
    // Until it comes, further taps are ignored.
    interactuando = true;
    if (!target)
        if (ManageGame* mg = ManageGame::mg()) target = mg->jugador;
    int direction = 0;
    CatchDoorAngle(direction, target ? target->transform().position() : transform().position());
    modifierTime = 1;
    if (goesThroughNetwork(SendRule::WheneverOnline)) object().setLayer(0);
    SendData({direction, 1.0f}, net::Target::AllViaServer, SendRule::WheneverOnline);
}

void Door::CatchDoorAngle(int& angle, Vec3 targetPosition) const {
    if (isOpen) {
        angle = 0;
    } else if (typeDoor == TypeDoor::OneSide) {
        // The sign of openAngle decides: 90 gives 1 and -90 gives -1, wherever the player stands.
        angle = openAngle >= 0 ? 1 : -1;
    } else {
        float dot = 0;
        angle = Metodos::GetAngleLeftRight(targetPosition, leaf(), dot) == -1 ? 1 : -1;
    }
}

// With openAngle 90 and closeAngle 0, direction 1 gives 90, -1 gives -90 and 0 gives 0. The size
// of openAngle is used without its sign, because the direction already carries it.
float Door::GetTargetAngle(int angle, bool& DoorOpen) const {
    DoorOpen = angle != 0;
    if (angle == 1) return std::fabs(openAngle) + closeAngle;
    if (angle == -1) return closeAngle - std::fabs(openAngle);
    return closeAngle; // the close order turns the leaf back to where a shut door stands
}

void Door::InteractuarRpcWithData(const std::string&, const Values& datos, float) {
    interactuando = false;
    object().setLayer(originalLayer);
    AccionDoor(datos);
}

void Door::InteractuarRpcCloneWithData(const std::string&, const Values& datos, float) {
    AccionDoor(datos);
}

void Door::AccionDoor(const Values& datos) {
    if (datos.size() < 2) return;
    modifierTime = datos[1].asFloat(1);
    bool opening = false;
    const float targetAngle = GetTargetAngle(datos[0].asInt(), opening);
    // Two players may order the same change at nearly the same time. The second order finds the
    // state already reached and must not repeat the event, the actions or the turn.
    if (opening == isOpen) return;
    if (ManageEvent* hub = ManageEvent::eventos()) hub->IgnoreObstacle.raise(Values{opening, idDoor});
    (opening ? Open : Close).invoke();
    isOpen = opening;
    // A turn still under way is stopped first, or two routines would both write the leaf's angle.
    stopRoutine("IDoor");
    startRoutine("IDoor", IDoor(targetAngle, opening));
}

Routine Door::IDoor(float targetAngle, bool opening) {
    // The callback holds a Ref and looks it up at each step, so a leaf destroyed during the turn
    // is skipped.
    Ref<Object> leafRef = door ? door : Ref<Object>(object());
    const float start = Metodos::FixAngle(leaf().localEulerAngles().y, targetAngle);
    // The modifier scales the time: a timeOpen of 1 with a kick's 0.8 takes 0.8 s.
    co_await easeValue(start, targetAngle, (opening ? timeOpen : timeClose) * modifierTime,
                       opening ? openCurve : closeCurve, [leafRef](float angle) {
                           if (Object* o = leafRef.get()) {
                               Vec3 e = o->transform().localEulerAngles();
                               e.y = angle;
                               o->transform().setLocalEulerAngles(e);
                           }
                       });
}

void Door::RemoteControl(const Values& parametros) {
    if (parametros.size() < 5) return;
    // Every enabled door subscribes to this event, so doors with another id drop it, as does a
    // door already in the wanted state.
    if (parametros[3].asString() != idDoor || parametros[0].asBool() == isOpen) return;
    int direction = 0;
    CatchDoorAngle(direction, parametros[2].asVec3());
    const Values datos{direction, parametros[4].asFloat(0.8f)};
    ManageGame* mg = ManageGame::mg();
    // Handled here without sending when the kick is for this device only or the game isn't
    // multiplayer. It goes through the answer handler, so interactuando and the layer are reset
    // too.
    if (parametros[1].asBool() || !mg || !mg->IsMultiplayer) {
        InteractuarRpcWithData(localPlayerName(), datos, 0);
        return;
    }
    if (goesThroughNetwork(SendRule::WheneverOnline)) object().setLayer(0);
    SendData(datos, net::Target::AllViaServer, SendRule::WheneverOnline);
}

void Door::playAtLeaf(float volume, float minDistance, float maxDistance, const std::vector<ClipRef>& clips) {
    // One soundClone serves all the door's sounds, so a closing sound cuts off an opening sound
    // still playing.
    replaceSound(soundClone, leaf().position(), volume, minDistance, maxDistance, clips);
}

namespace {
SoundManager* sounds() {
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->sm.get() : nullptr;
}
} // namespace

void Door::OpenSound(float volume) {
    if (SoundManager* sm = sounds())
        playAtLeaf(volume, 3, 7,
                   typeDoorMaterial == TypeDoorMaterial::Wood ? sm->OpenDoorSoundWood
                                                              : sm->OpenDoorSoundMetal);
}

void Door::CloseSound(float volume) {
    if (SoundManager* sm = sounds())
        playAtLeaf(volume, 5, 9,
                   typeDoorMaterial == TypeDoorMaterial::Wood ? sm->CloseDoorSoundWood
                                                              : sm->CloseDoorSoundMetal);
}

void Door::BlockSound(float volume) {
    if (SoundManager* sm = sounds())
        playAtLeaf(volume, 5, 9,
                   typeDoorMaterial == TypeDoorMaterial::Wood ? sm->BlockDoorSoundWood
                                                              : sm->BlockDoorSoundMetal);
}

// Plays the openGabinete clips whatever the material, at the same distances as OpenSound.
void Door::OpenSoundLite(float volume) {
    if (SoundManager* sm = sounds()) playAtLeaf(volume, 3, 7, sm->openGabinete);
}

void Door::CloseSoundLite(float volume) {
    if (SoundManager* sm = sounds()) playAtLeaf(volume, 5, 9, sm->closeGabinete);
}

} // namespace qf
