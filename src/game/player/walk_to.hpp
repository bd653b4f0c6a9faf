#pragma once
// The scripted walk of the player to a point.

#include "engine/scene/component.hpp"

namespace qf {

/// The scripted walk of the player to a point.
class Posicionar : public Component {};

} // namespace qf
