#pragma once
// Death and revive of the local player.

#include "engine/scene/component.hpp"

namespace qf {

/// Death and revive of the local player.
class playerHealth : public Component {};

} // namespace qf
