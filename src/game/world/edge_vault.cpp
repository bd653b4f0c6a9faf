/*
 * Runs an automatic climb over an edge. While the check is on, CheckAngle asks wantsToClimb every
 * frame, and a non-zero side sends a claim. InteractuarRpcWithData answers for the acting player
 * and starts Edge, which plays the climb and ends by sending a release;
 * InteractuarRpcCloneWithData follows the same two messages for the copy of that player. In both,
 * owner settles who holds the edge: a claim that finds it filled goes no further, and ResetEdge
 * empties it.
 */
#include "game/world/edge_vault.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"

namespace qf {

void Edges::describe(Schema<Edges>& s) {
    s.field("fuerzaAnim", &Edges::fuerzaAnim);
    s.field("blockEdge", &Edges::blockEdge);
    s.required("center", &Edges::center);
    s.required("front", &Edges::front);
    s.required("back", &Edges::back);
    s.field("col", &Edges::col);
    s.field("meshCol", &Edges::meshCol);
    s.field("startFrontEvt", &Edges::startFrontEvt);
    s.field("startBackEvt", &Edges::startBackEvt);
    s.action("StartCheck", &Edges::StartCheck);
    s.action("HabilitarEdge", &Edges::HabilitarEdge);
    s.action("Interactuar", &Edges::Interactuar);
}

void Edges::StartCheck(bool b) {
    // Stopping first keeps at most one check running, even after two calls in a row with true.
    stopRoutine("CheckAngle");
    if (b) startRoutine("CheckAngle", CheckAngle());
}

void Edges::HabilitarEdge() {
    blockEdge = false;
}

// Weighs two cosines: place for where the player stands as seen from the center, facing for how
// squarely they look at it. Facing is tested first, so a player looking away gets 0 on either
// side. With kFacing at 0.8, place 0.9 gives 1, -0.9 gives -1 and 0.5 gives 0.
int Edges::sideFor(const Transform& player) const {
    const Object* c = center.get();
    if (!c) return 0;
    float place = 0, facing = 0;
    Metodos::GetAngleForwardBackward(player.position(), c->transform(), place);
    Metodos::GetAngleForwardBackward(c->transform().position(), player, facing);
    if (facing < kFacing) return 0;
    if (place >= kFacing) return 1;
    if (place <= -kFacing) return -1;
    return 0;
}

int Edges::wantsToClimb() {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->jugador) return 0;
    if (const LookBack* lb = mg->lb.get(); lb && lb->isExecute) return 0;
    controlador* c = localController();
    if (!c || blockEdge) return 0;
    // A missing motor does not bar the climb; one that reports the player off the ground does.
    const motor* m = c->motor_.get();
    if ((m && !m->isGrounded) || c->haciendo || c->haciendo1 || c->mascara || c->cargando) return 0;
    const int side = sideFor(mg->jugador->transform());
    if (side == 0) return 0;
    const inputMobile* in = input();
    const myJoystick* j = joystick();
    const bool running = in && in->run;
    const bool stickForward = j && j->position.y > 0;
    // Groups as (running || stickForward) ? side : 0, so either input is enough.
    return running || stickForward ? side : 0;
}

Routine Edges::CheckAngle() {
    while (true) {
        if (const int side = wantsToClimb()) Interactuar(side > 0);
        co_await nextFrame();
    }
}

void Edges::Interactuar(bool fromFront) {
    if (!mayRequest()) return;
    // The player is held before the claim is answered, so a claim that loses has to be undone by
    // releaseRequest in InteractuarRpcWithData.
    lockPlayer(false);
    if (Inventario* iv = inventory()) iv->ResetInventory();
    // The first value tells a claim (true) from a release (false); the second is the side and goes
    // with claims alone.
    SendData({Value(true), Value(fromFront)});
}

void Edges::InteractuarRpcWithData(const std::string& who, const Values& datos, float) {
    if (datos.empty()) return;
    if (!datos[0].asBool(false)) {
        stopRoutine("Edge");
        ResetEdge();
        return;
    }
    if (!owner.empty()) {
        releaseRequest(true);
        return;
    }
    owner = who;
    const bool fromFront = datos.size() > 1 && datos[1].asBool(true);
    stopRoutine("Edge");
    startRoutine("Edge", Edge(fromFront));
}

Routine Edges::Edge(bool fromFront) {
    // The colliders stay off for the whole crossing, since the player moves through the place they
    // fill.
    ColiderOnOff(false);
    co_await takePlayer({.pitch = 7,
                         .speed = 3,
                         .cameraOffset = Vec3(0, 0, -0.15f),
                         .offsetTime = 0.4f,
                         .standPoint = fromFront ? front : back},
                        true);
    co_await nextFrame();
    co_await untilTrue([this] { return playerReady(); });
    fire(fromFront ? startFrontEvt : startBackEvt);
    const std::string me = localName();
    if (controlador* c = localController()) c->fuerzaRootPosition = fuerzaAnim;
    setAccion(me, kClimb);
    co_await seconds(0.9f);
    setAccion(me, 0);
    co_await seconds(0.5f);
    stopPlacing(owner, false);
    if (cam* look = camera()) {
        look->ResetSecondCam(0.3f, false, {0, 0}, {0, 0});
        look->ExitCinematica(0.2f, 0, 17);
        look->ChangePosCam({0, 0, 0}, 0.3f);
    }
    co_await seconds(0.3f);
    releasePlayer();
    ColiderOnOff(true);
    // Sent last because the handler of a release stops the "Edge" routine: the player and the
    // colliders must be restored by then.
    SendData({Value(false)});
}

void Edges::InteractuarRpcCloneWithData(const std::string& who, const Values& datos, float lag) {
    if (datos.empty()) return;
    if (!datos[0].asBool(false)) {
        stopRoutine("EdgeClone");
        backToLocomotion(who);
        ResetEdge();
        return;
    }
    if (!owner.empty()) return;
    owner = who;
    disponible = false;
    // With kLateClaim at 0.8, a claim that arrives 0.9 late plays no climb and frees the edge at
    // once, while one 0.3 late plays it in full.
    if (lag >= kLateClaim) {
        LagEdgeClone(who);
        return;
    }
    const bool fromFront = datos.size() > 1 && datos[1].asBool(true);
    stopRoutine("EdgeClone");
    startRoutine("EdgeClone", EdgeClone(fromFront));
}

Routine Edges::EdgeClone(bool fromFront) {
    // The name is copied so that the waits below keep to one player whatever happens to owner. The
    // edge is not freed here; the release message does that.
    const std::string who = owner;
    co_await untilTrue([this, who] { return copyReady(who); });
    PosicionarJugador(fromFront, who, true);
    setAccion(who, kClimb);
    co_await seconds(0.5f);
    setAccion(who, 0);
}

void Edges::LagEdgeClone(std::string who) {
    stopRoutine("EdgeClone");
    backToLocomotion(who);
    ResetEdge();
}

// Stops the mirror's routine alone, so whoever ends the local climb stops "Edge" separately.
void Edges::ResetEdge() {
    stopRoutine("EdgeClone");
    owner.clear();
    disponible = true;
}

void Edges::PlayerLeft(const std::string& playerName) {
    if (playerName == owner) ResetEdge();
}

void Edges::PosicionarJugador(bool isFront, const std::string& who, bool clone) {
    placeOn(isFront ? front : back, who, clone);
}

void Edges::ColiderOnOff(bool b) {
    switchColliders(col, b);
    for (const Ref<MeshCollider>& m : meshCol)
        if (m) m->setEnabled(b);
}

} // namespace qf
