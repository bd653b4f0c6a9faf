#include "game/network/data_multiplayer.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/pickup_obj.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

#include <cmath>

namespace qf {

void DataMultiplayer::describe(Schema<DataMultiplayer>&) {}

void DataMultiplayer::onCreate() {
    pv = Ref<NetworkView>(object().get<NetworkView>());
    if (NetworkView* v = pv.get()) {
        v->remote("PickupRpc", this, &DataMultiplayer::PickupRpc);
        v->remote("PickUpDataRpc", this, &DataMultiplayer::PickUpDataRpc);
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

} // namespace qf
