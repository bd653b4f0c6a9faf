#pragma once

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"

#include <string>

namespace qf {

/// The base of every object whose use is shared between devices: its network identity (pool and
/// view id), who is using it, and the handlers the network relay and the registry call.
class PickupObj : public Component {
public:
    static void describe(Schema<PickupObj>& s);

    std::string owner; // "" while free
    int idView = 0;
    int idDataIv = 0;
    int idPool = 0;
    int idZone = 0;
    int amount = 1;
    bool forceToBeActive = false;
    bool wasUsed = false;

    // Own path on the sender's device, mirror path ("Clone") on the others.
    virtual void InteractuarRpc(const std::string& /*owner*/, float /*lag*/) {}
    virtual void InteractuarRpcClone(const std::string& /*owner*/, float /*lag*/) {}
    virtual void InteractuarRpcWithData(const std::string& /*owner*/, const Values& /*datos*/,
                                        float /*lag*/) {}
    virtual void InteractuarRpcCloneWithData(const std::string& /*owner*/, const Values& /*datos*/,
                                             float /*lag*/) {}
    virtual void PosicionarJugadorRpc(const std::string& /*owner*/) {}
    virtual void PosicionarJugadorRpcClone(const std::string& /*owner*/) {}
    virtual void LeaveRpc(bool /*wasComplete*/) {}
    /// A player left the room (objects of important pools only).
    virtual void PlayerLeft(const std::string& /*playerName*/) {}
    virtual void IntValue(int /*amount*/, const std::string& /*owner*/) {}
};

} // namespace qf
