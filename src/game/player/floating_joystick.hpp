#pragma once
// The floating joystick that walks the player.

#include "engine/scene/component.hpp"

namespace qf {

/// The floating joystick that walks the player.
class myJoystick : public Component {};

} // namespace qf
