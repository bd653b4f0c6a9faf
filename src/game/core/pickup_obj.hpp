#pragma once

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "services/protocol/message.hpp"

#include <string>

namespace qf {

/// The base of every object whose use is shared between devices: its network identity (pool and
/// view id), who is using it, and the handlers the network relay and the registry call.
class PickupObj : public Component {
public:
    /// When an act goes through the network rather than straight to this device's own handler.
    enum class SendRule {
        SeveralPlayers, // online and more than one avatar registered (most objects)
        WheneverOnline, // online even alone (doors, the weapon bench, world items)
    };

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

    /// Sends the act with its data through the local avatar, or, when the rule says the network
    /// is not used, runs the own handler at once with the local player's name and lag 0.
    void SendData(const Values& datos, net::Target target = net::Target::AllViaServer,
                  SendRule rule = SendRule::SeveralPlayers);
    /// The same for an act without data.
    void SendPickup(net::Target target = net::Target::AllViaServer, SendRule rule = SendRule::SeveralPlayers);
    static bool goesThroughNetwork(SendRule rule);
};

} // namespace qf
