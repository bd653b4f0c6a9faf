#pragma once
// The pause menu of a game scene.

#include "engine/scene/component.hpp"

namespace qf {

/// The pause menu of a game scene.
class pausa : public Component {};

} // namespace qf
