#pragma once
// The match status and its notices.

#include "engine/scene/component.hpp"

namespace qf {

/// The match status and its notices.
class GameStatus : public Component {};

} // namespace qf
