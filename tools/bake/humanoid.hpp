#pragma once
// The one humanoid skeleton every body and clip set shares: the same joints under the same names,
// with proportions a recipe may stretch.
//
//   skeleton: {scale: 1.1, legs: 1.05, arms: 1.3, torso: 1, shoulders: 0.9, hunch: 25, spread: 12}

#include "bake/recipe.hpp"
#include "engine/animation/skeleton.hpp"

#include <string>
#include <string_view>

namespace qf::bake {

/// How a body departs from the standard 1.75 m figure.
struct Proportions {
    float scale = 1;     // everything
    float legs = 1;      // hip to ankle
    float arms = 1;      // shoulder to fingertips
    float torso = 1;     // hips to neck
    float shoulders = 1; // width
    float hunch = 0;     // degrees the spine bows forward at rest, the neck lifting the head back
    float spread = -8;   // degrees the arms hang out from the body at rest (below 0: in, toward the
                         // thighs), so that hands clear wide clothes
};

/// The `skeleton` map of a recipe, or the standard figure when there is none.
Proportions readProportions(Fields& recipe);

/// Joints (hips at the top, then spine, chest, neck, head, shoulderL/R, upperArmL/R, lowerArmL/R,
/// handL/R, upperLegL/R, lowerLegL/R, footL/R), standing at rest, facing +z, feet on y = 0.
Skeleton humanoidSkeleton(const Proportions& proportions);

/// The joint on the other side ("handL" for "handR"); the name itself for a middle joint.
std::string mirrorJoint(std::string_view name);

/// Where a bone of `joint` ends, in the joint's own space: at its chain's next joint, or past the
/// end for hands, feet and the head. Skin weights are measured along these.
Vec3 boneTip(const Skeleton& skeleton, int joint);

/// Joint transforms of `pose` in model space, as matrices.
std::vector<Mat4> modelMatrices(const Skeleton& skeleton, const Pose& pose);

} // namespace qf::bake
