#pragma once
// The name tags over the other players.

#include "engine/scene/component.hpp"

namespace qf {

/// The name tags over the other players.
class PointerManage : public Component {};

} // namespace qf
