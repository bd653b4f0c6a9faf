#pragma once
// The avatar's endpoint on the room service: the calls that carry interactions with shared
// objects, as far as the game core sends them.

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "services/protocol/message.hpp"
#include "services/rooms/player.hpp"

#include <vector>

namespace qf {

class NetworkView;

/// Sends and receives its avatar's interaction calls; a receiver finds the object in the registry
/// and runs its own path on the sender's device and its mirror path everywhere else.
class DataMultiplayer : public Component {
public:
    static void describe(Schema<DataMultiplayer>& s);
    Ref<NetworkView> pv;

    // Senders: nothing unless the game is online and this avatar is this device's.
    void PickUp(int idPool, int idView, net::Target target);
    void PickUpWithData(int idPool, int idView, net::Target target, const Values& datos);

    // Receivers.
    void PickupRpc(std::vector<int> parametros, CallInfo info);
    void PickUpDataRpc(std::vector<int> parametros, Values datos, CallInfo info);

protected:
    void onCreate() override;

private:
    bool maySend() const;
    float lagOf(const CallInfo& info) const;
};

} // namespace qf
