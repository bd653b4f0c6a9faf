#pragma once
// Inverse kinematics on poses: a two-bone limb reaching for a goal, and a head turning to look.

#include "engine/animation/skeleton.hpp"
#include "engine/base/math.hpp"

#include <vector>

namespace qf {

/// A joint in the skeleton's own (model) space.
struct IkJoint {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
};

/// Upper joint (shoulder, hip), lower joint (elbow, knee) and end (hand, foot).
struct TwoBoneChain {
    IkJoint upper, lower, end;
};

/// Where the end should go, in model space. The hint is a point the lower joint bends toward.
struct IkGoal {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 hint{0, 0, 0};
    bool useHint = false;
    float positionWeight = 1;
    float rotationWeight = 0;
};

/// The chain bent so its end lies on the goal, or, out of reach, points straight at it.
/// Bone lengths are kept; degenerate input (zero bones, goal on the upper joint) is returned as is.
TwoBoneChain solveTwoBone(const TwoBoneChain& chain, const IkGoal& goal);

/// Solves on a pose: `lower` must be the child of `upper` and `end` the child of `lower`.
/// Rewrites their local rotations; false when the joints do not form such a chain.
bool applyTwoBone(const Skeleton& skeleton, Pose& pose, int upper, int lower, int end, const IkGoal& goal);

/// A head (and the joints above it) turned toward a point.
struct LookAtGoal {
    Vec3 target{0, 0, 0};
    float weight = 0;
    /// The largest turn, in degrees, away from where the animation points the head.
    float maxAngle = 70;
    /// The last joint's local axis that should point at the target.
    Vec3 forwardAxis = axis::forward;
};

/// Turns `joints` (from the topmost, e.g. neck, to the head) so the last one faces the target.
/// `shares` says which part of the turn each takes (missing entries: an even split).
/// False when the joints are not a chain of ancestors.
bool applyLookAt(const Skeleton& skeleton, Pose& pose, const std::vector<int>& joints,
                 const std::vector<float>& shares, const LookAtGoal& goal);

} // namespace qf
