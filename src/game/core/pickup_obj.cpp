/*
 * Routes an act on a shared object either through the local avatar's network component, addressed
 * by pool and view id, or straight into this object's own virtual handler. Both send methods ask
 * goesThroughNetwork first, and its true answer is what lets them use the manager and its avatar
 * component without checking again.
 */
#include "game/core/pickup_obj.hpp"

#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/data_multiplayer.hpp"

namespace qf {

void PickupObj::describe(Schema<PickupObj>& s) {
    s.field("owner", &PickupObj::owner);
    s.field("idView", &PickupObj::idView);
    s.field("idDataIv", &PickupObj::idDataIv);
    s.field("idPool", &PickupObj::idPool);
    s.field("idZone", &PickupObj::idZone);
    s.field("amount", &PickupObj::amount);
    s.field("forceToBeActive", &PickupObj::forceToBeActive);
}

bool PickupObj::goesThroughNetwork(SendRule rule) {
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->IsMultiplayer || !mg->dataMultiplayerMine) return false;
    // With one registered avatar, SeveralPlayers answers false and the act stays local, while
    // WheneverOnline still answers true.
    return rule == SendRule::WheneverOnline || mg->CantidadDeJugadores() > 1;
}

void PickupObj::SendData(const Values& datos, net::Target target, SendRule rule) {
    ManageGame* mg = ManageGame::mg();
    if (goesThroughNetwork(rule))
        mg->dataMultiplayerMine->PickUpWithData(idPool, idView, target, datos);
    else
        InteractuarRpcWithData(mg ? mg->playerName : std::string("unknow"), datos, 0);
}

void PickupObj::SendPickup(net::Target target, SendRule rule) {
    ManageGame* mg = ManageGame::mg();
    if (goesThroughNetwork(rule))
        mg->dataMultiplayerMine->PickUp(idPool, idView, target);
    else
        InteractuarRpc(mg ? mg->playerName : std::string("unknow"), 0);
}

} // namespace qf
