// A player's revive, as their copies on the other devices show it.

#include "engine/animation/animator_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/control_rising.hpp"
#include "services/rooms/network_view.hpp"

namespace qf {

// Sent to the other devices only; the caller's own device gets no RisinRpc from this call.
void DataMultiplayer::Rising() {
    if (maySend()) pv->rpc("RisinRpc", net::Target::Others);
}

void DataMultiplayer::RisinRpc(CallInfo) {
    ManageGame* mg = ManageGame::mg();
    ControlRising* cr = mg ? mg->cr.get() : nullptr;
    const Player* owner = pv ? pv->owner() : nullptr;
    // Without a manager, an owner or a point for that nickname, the copy keeps its place but still
    // plays the animation below.
    if (RisingPoint* p = cr && owner ? cr->GetPointByOwner("rising", owner->nickname) : nullptr) {
        transform().setPositionAndRotation(p->place().position(), p->place().rotation());
        // The transform was set directly, so the character body has to be brought to the new place
        // too.
        if (CharacterMovement* body = object().get<CharacterMovement>()) body->warpToTransform();
    }
    if (AnimatorComponent* a = animator()) {
        a->setTrigger("rising");
        a->setInteger("accion", 0);
    }
}

} // namespace qf
