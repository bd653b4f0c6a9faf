#pragma once
// The local player's inventory.

#include "engine/scene/component.hpp"

namespace qf {

/// The local player's inventory.
class Inventario : public Component {};

} // namespace qf
