/*
 * Moves a vaulting player to a marker beside an obstacle and repeats that for the player's copy on
 * other devices. BeginVault hands the jump strength to the controller, starts the walk and runs
 * the jump's list, and EndVault stops the walk. Both the local and the clone handlers ask GetPos
 * for the marker on the player's side and give it to the shared PosHelper before starting it.
 */
#include "game/world/obstacle.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/act_helpers.hpp"

#include <algorithm>

namespace qf {

void obstaculo::describe(Schema<obstaculo>& s) {
    s.field("rpcTarget", &obstaculo::rpcTarget);
    s.required("startPos", &obstaculo::startPos);
    s.required("endPos", &obstaculo::endPos);
    s.field("col", &obstaculo::col);
    s.field("meshCol", &obstaculo::meshCol);
    s.field("fuerza", &obstaculo::fuerza);
    s.field("widthLimitPos", &obstaculo::widthLimitPos);
    s.field("jumpEvt", &obstaculo::jumpEvt);
    s.action("OffColider", &obstaculo::OffColider);
    s.action("OnColider", &obstaculo::OnColider);
    s.action("Posicionar", &obstaculo::Posicionar);
    s.action("BeginVault", &obstaculo::BeginVault);
    s.action("EndVault", &obstaculo::EndVault);
}

void obstaculo::onStart() {
    // The resting places are stored before GetPos first moves a marker, since it takes height and
    // depth from them later.
    if (Object* o = startPos.get()) posStart = o->transform().localPosition();
    if (Object* o = endPos.get()) posEnd = o->transform().localPosition();
    posHelper = Ref<PosHelper>(object().get<PosHelper>());
}

Object* obstaculo::GetPos(const Transform& target) {
    const float bearing = Metodos::angulo(Vec3(0), transform(), &target);
    // The front is the open half circle around bearing 0: 300 or 45 picks startPos, while 180, and
    // exactly 90 or 270, pick endPos.
    const bool front = bearing > 270 || bearing < 90;
    Object* marker = (front ? startPos : endPos).get();
    if (!marker) return nullptr;
    if (widthLimitPos != 0) {
        const Vec3 kept = front ? posStart : posEnd;
        // Putting the marker on the player first converts the player's position into the marker's
        // local space. Only the sideways part is kept: with a limit of 0.5, a local x of 0.8
        // becomes 0.5, and y and z return to their stored values. The limit must not be negative,
        // because std::clamp needs its lower bound to be no greater than the upper.
        marker->transform().setPosition(target.position());
        const float side = std::clamp(marker->transform().localPosition().x, -widthLimitPos, widthLimitPos);
        marker->transform().setLocalPosition(Vec3(side, kept.y, kept.z));
    }
    return marker;
}

void obstaculo::OffColider() {
    for (const Ref<Collider>& c : col)
        if (Collider* k = c.get()) k->setEnabled(false);
    for (const Ref<MeshCollider>& c : meshCol)
        if (MeshCollider* k = c.get()) k->setEnabled(false);
    // The object's own Eventos run when the colliders go off; OnColider has no matching call.
    if (Eventos* e = object().get<Eventos>()) e->Accion();
}

void obstaculo::OnColider() {
    for (const Ref<Collider>& c : col)
        if (Collider* k = c.get()) k->setEnabled(true);
    for (const Ref<MeshCollider>& c : meshCol)
        if (MeshCollider* k = c.get()) k->setEnabled(true);
}

void obstaculo::Posicionar() {
    ManageGame* mg = ManageGame::mg();
    DataMultiplayer* link = mg ? mg->dataMultiplayerMine.get() : nullptr;
    if (mg && mg->IsMultiplayer && link && mg->CantidadDeJugadores() > 1) {
        // A message to Others does not come back to its sender, so the local walk is started here.
        // With a different target the walk is left to the message, and without a second player or
        // a link the call below does it directly.
        if (rpcTarget == net::Target::Others) PosicionarJugadorRpc(mg->playerName);
        link->Posicionar(idPool, idView, rpcTarget);
        return;
    }
    PosicionarJugadorRpc(localPlayerName());
}

void obstaculo::StopPos(const std::string& namePlayer) {
    if (PosHelper* ph = posHelper.get()) ph->StopPosicionar(namePlayer, false);
    ManageGame* mg = ManageGame::mg();
    if (DataMultiplayer* link = mg ? mg->dataMultiplayerMine.get() : nullptr)
        link->PickUp(idPool, idView, net::Target::Others);
}

void obstaculo::BeginVault() {
    if (controlador* c = localController()) c->fuerzaRootPosition = fuerza;
    Posicionar();
    if (Eventos* e = jumpEvt.get()) e->Accion();
}

void obstaculo::EndVault() {
    StopPos(localPlayerName());
}

void obstaculo::PosicionarJugadorRpc(const std::string&) {
    // The name is not used: this handler moves this device's own player, while the Clone version
    // looks the avatar up by name.
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    PosHelper* ph = posHelper.get();
    if (!avatar || !ph) return;
    ph->point = Ref<Object>(GetPos(avatar->transform()));
    ph->Posicionar(*avatar, false, true);
}

void obstaculo::PosicionarJugadorRpcClone(const std::string& owner) {
    log::debug("posicionando clone");
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(owner) : nullptr;
    PosHelper* ph = posHelper.get();
    if (!avatar || !ph) return;
    ph->point = Ref<Object>(GetPos(*avatar));
    ph->Posicionar(avatar->object(), true, true);
    if (controlador* c = avatar->object().get<controlador>()) c->SetAccionAnim(1, 0.5f);
}

void obstaculo::InteractuarRpcClone(const std::string& owner, float) {
    ManageGame* mg = ManageGame::mg();
    Transform* avatar = mg ? mg->GetPlayerByName(owner) : nullptr;
    if (!avatar) return;
    if (PosHelper* ph = posHelper.get()) {
        // The marker is chosen again from where the copy stands now, which after a vault may be
        // the other side.
        ph->point = Ref<Object>(GetPos(*avatar));
        ph->StopPosicionar(owner, true);
    }
    // Undoes the SetAccionAnim(1, 0.5f) set when the copy was placed, and runs even without a
    // PosHelper.
    if (controlador* c = avatar->object().get<controlador>()) c->SetAccionAnim(0, 0);
}

} // namespace qf
