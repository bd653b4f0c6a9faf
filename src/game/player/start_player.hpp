#pragma once
// Hands the controls to the local player where no wake-up sequence does (a proving ground).

#include "engine/scene/component.hpp"

namespace qf {

/// At its start, starts the local avatar's controller and the look camera.
class StartPlayer : public Component {
public:
    static void describe(Schema<StartPlayer>& s);
    void Begin();

protected:
    void onStart() override { Begin(); }
};

} // namespace qf
