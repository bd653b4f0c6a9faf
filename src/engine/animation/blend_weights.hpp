#pragma once
// The weight of each child of a blend tree at a parameter point; the weights sum to 1.

#include "engine/animation/animator_controller.hpp"

#include <vector>

namespace qf {

/// Fills `weights` (one per child). 1D reads `x` against thresholds; 2D places (x, y) among the
/// children's points, by direction and speed (directional) or by plain distance (cartesian).
void blendWeights(const BlendTree& tree, float x, float y, std::vector<float>& weights);

} // namespace qf
