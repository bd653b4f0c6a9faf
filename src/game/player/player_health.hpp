#pragma once
// Death and revive of the local player.

#include "engine/scene/component.hpp"

namespace qf {

/// Death and revive of the local player; `muerto` is what controls and camera read.
class playerHealth : public Component {
public:
    bool muerto = false;
};

} // namespace qf
