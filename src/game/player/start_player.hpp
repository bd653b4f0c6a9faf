#pragma once
// Hands the controls to the local player where no wake-up sequence does (a proving ground).

#include "engine/scene/component.hpp"

#include <vector>

namespace qf {

class NetworkView;

/// At its start, starts the local avatar's controller and the look camera; online, lets every
/// other player's avatar follow its stream once it arrives, as the end of a wake-up would.
class StartPlayer : public Component {
public:
    static void describe(Schema<StartPlayer>& s);
    void Begin();

protected:
    void onStart() override { Begin(); }
    void onFrame() override;

private:
    std::vector<Ref<NetworkView>> released_;
};

} // namespace qf
