#pragma once
// The rewarded hint and its objective arrow.

#include "engine/scene/component.hpp"

namespace qf {

/// The rewarded hint and its objective arrow.
class Pistas : public Component {};

} // namespace qf
