#pragma once
// The mash button of the wake-up hang.

#include "engine/scene/component.hpp"

namespace qf {

/// The mash button of the wake-up hang.
class BotonTimeEvents : public Component {};

} // namespace qf
