#pragma once
// The touch buttons of the HUD.

#include "engine/scene/component.hpp"

namespace qf {

/// The touch buttons of the HUD.
class inputMobile : public Component {};

} // namespace qf
