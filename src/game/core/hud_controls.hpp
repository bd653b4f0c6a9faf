#pragma once
// HUD controls put away while an object is in use, and given back as they were.

#include "engine/scene/ref.hpp"

#include <vector>

namespace qf {

class Object;

/// Records in `wasActive` whether each control is active, then hides it.
void hideControls(const std::vector<Ref<Object>>& controls, std::vector<bool>& wasActive);
/// Gives each control the state recorded when it was hidden; controls never hidden are left.
void showControls(const std::vector<Ref<Object>>& controls, const std::vector<bool>& wasActive);

} // namespace qf
