#include "game/network/data_multiplayer.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/player/controlador.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

#include <cmath>

namespace qf {

void DataMultiplayer::describe(Schema<DataMultiplayer>& s) {
    s.field("weaponsInHands", &DataMultiplayer::weaponsInHands);
}

void DataMultiplayer::onCreate() {
    pv = Ref<NetworkView>(object().get<NetworkView>());
    control = Ref<controlador>(object().get<controlador>());
    anim = Ref<AnimatorComponent>(object().get<AnimatorComponent>());
    if (NetworkView* v = pv.get()) {
        v->remote("PickupRpc", this, &DataMultiplayer::PickupRpc);
        v->remote("PickUpDataRpc", this, &DataMultiplayer::PickUpDataRpc);
        v->remote("LeaveObjectRpc", this, &DataMultiplayer::LeaveObjectRpc);
        v->remote("PosicionarRpc", this, &DataMultiplayer::PosicionarRpc);
        v->remote("IntValueRpc", this, &DataMultiplayer::IntValueRpc);
        v->remote("ShootRpc", this, &DataMultiplayer::ShootRpc);
        v->remote("ReloadRpc", this, &DataMultiplayer::ReloadRpc);
        v->remote("ThrowRpc", this, &DataMultiplayer::ThrowRpc);
    }
}

bool DataMultiplayer::maySend() const {
    ManageGame* mg = ManageGame::mg();
    NetworkView* v = pv.get();
    return mg && mg->IsMultiplayer && v && v->isMine();
}

float DataMultiplayer::lagOf(const CallInfo& info) const {
    RoomClient* client = RoomClient::of(device());
    return client ? static_cast<float>(std::fabs(client->time() - info.sentServerTime)) : 0.0f;
}

void DataMultiplayer::PickUp(int idPool, int idView, net::Target target) {
    if (maySend()) pv->rpc("PickupRpc", target, std::vector<int>{idPool, idView});
}

void DataMultiplayer::PickUpWithData(int idPool, int idView, net::Target target, const Values& datos) {
    if (maySend()) pv->rpc("PickUpDataRpc", target, std::vector<int>{idPool, idView}, datos);
}

void DataMultiplayer::LeaveObj(int idPool, int idView, bool wasUsed, net::Target target) {
    if (maySend()) pv->rpc("LeaveObjectRpc", target, Value(idPool), Value(idView), Value(wasUsed));
}

void DataMultiplayer::Posicionar(int idPool, int idView, net::Target target) {
    if (maySend()) pv->rpc("PosicionarRpc", target, std::vector<int>{idPool, idView});
}

void DataMultiplayer::SetIntValue(int idPool, int idView, int amount, net::Target target) {
    if (maySend()) pv->rpc("IntValueRpc", target, std::vector<int>{idPool, idView, amount});
}

namespace {
PickupObj* findTarget(const std::vector<int>& parametros) {
    ManageGame* mg = ManageGame::mg();
    ManageObjects* registry = mg ? mg->mobj.get() : nullptr;
    if (parametros.size() < 2 || !registry) return nullptr;
    PickupObj* o = registry->GetObject(parametros[0], parametros[1]);
    if (!o) log::warning("no shared object {} in pool {}", parametros[1], parametros[0]);
    return o;
}
} // namespace

void DataMultiplayer::PickupRpc(std::vector<int> parametros, CallInfo info) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    if (pv->isMine())
        o->InteractuarRpc(info.sender.nickname, lagOf(info));
    else
        o->InteractuarRpcClone(info.sender.nickname, lagOf(info));
}

void DataMultiplayer::PickUpDataRpc(std::vector<int> parametros, Values datos, CallInfo info) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    if (pv->isMine())
        o->InteractuarRpcWithData(info.sender.nickname, datos, lagOf(info));
    else
        o->InteractuarRpcCloneWithData(info.sender.nickname, datos, lagOf(info));
}

void DataMultiplayer::LeaveObjectRpc(Values parametros) {
    if (parametros.size() < 3) return;
    PickupObj* o = findTarget({parametros[0].asInt(-1), parametros[1].asInt(-1)});
    if (o) o->LeaveRpc(parametros[2].asBool());
}

void DataMultiplayer::PosicionarRpc(std::vector<int> parametros) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    const std::string owner = pv->owner() ? pv->owner()->nickname : std::string();
    if (pv->isMine())
        o->PosicionarJugadorRpc(owner);
    else
        o->PosicionarJugadorRpcClone(owner);
}

void DataMultiplayer::IntValueRpc(std::vector<int> parametros) {
    if (parametros.size() < 3) return;
    PickupObj* o = findTarget(parametros);
    if (o) o->IntValue(parametros[2], pv->owner() ? pv->owner()->nickname : std::string());
}

} // namespace qf
