/*
 * Bends joint chains so that an end joint reaches a goal or a head turns to a target.
 * `solveTwoBone` works on model-space joints alone. The two apply functions check their input
 * before touching the pose, compute model transforms, and convert the results back to local
 * rotations by taking out the parent's rotation. Only rotations are written, so bone offsets in
 * the pose stay as they were.
 */
#include "engine/animation/ik.hpp"

#include <cmath>

namespace qf {
namespace {

// The cross product with up vanishes for a vertical vector, so right takes over there.
Vec3 anyPerpendicular(Vec3 v) {
    Vec3 p = cross(v, axis::up);
    if (glm::dot(p, p) < 1e-8f) p = cross(v, axis::right);
    return normalizeOrZero(p);
}

bool validIndex(const Skeleton& s, int j) {
    return j >= 0 && j < s.size();
}

Quat parentRotation(const Skeleton& s, const std::vector<JointTransform>& model, int joint) {
    int p = s.joint(joint).parent;
    return p < 0 ? kIdentity : model[static_cast<size_t>(p)].rotation;
}

} // namespace

TwoBoneChain solveTwoBone(const TwoBoneChain& chain, const IkGoal& goal) {
    const Vec3 upper = chain.upper.position, lower = chain.lower.position, end = chain.end.position;
    float a = distance(upper, lower), b = distance(lower, end);
    if (a < kEpsilon || b < kEpsilon || !isFinite(goal.position) || !isFinite(goal.hint)) return chain;
    float pw = clamp01(std::isfinite(goal.positionWeight) ? goal.positionWeight : 0);
    float rw = clamp01(std::isfinite(goal.rotationWeight) ? goal.rotationWeight : 0);

    // The weight moves the target, not the solved joints, so bone lengths hold at partial weights
    // too.
    Vec3 target = glm::mix(end, goal.position, pw);
    Vec3 toTarget = target - upper;
    float d = length(toTarget);
    if (d < kEpsilon) return chain;
    Vec3 dir = toTarget / d;
    // Bones of 3 and 2 can span 1 to 5, so a target 8 away is met with a straight limb of 5.
    float reach = std::clamp(d, std::abs(a - b), a + b);

    Vec3 ref = goal.useHint ? goal.hint - upper : lower - upper;
    // Keeps only the part of the hint across the aim line. If the hint lies on that line, the
    // current elbow decides, then any perpendicular.
    Vec3 bend = normalizeOrZero(ref - dir * dot(ref, dir));
    if (bend == Vec3(0)) {
        Vec3 elbow = lower - upper;
        bend = normalizeOrZero(elbow - dir * dot(elbow, dir));
    }
    if (bend == Vec3(0)) bend = anyPerpendicular(dir);

    // Law of cosines for the angle at the upper joint. With a = 3, b = 4 and reach 5, cosA is (9 +
    // 25 - 16) / 30 = 0.6, which puts the lower joint 1.8 along the aim and 2.4 out along the
    // bend.
    float cosA =
        reach > kEpsilon ? std::clamp((a * a + reach * reach - b * b) / (2 * a * reach), -1.0f, 1.0f) : 1.0f;
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    Vec3 newLower = upper + dir * (a * cosA) + bend * (a * sinA);
    Vec3 newEnd = upper + dir * reach;

    Quat rUpper = fromToRotation(lower - upper, newLower - upper);
    // Where the upper bone's swing alone would carry the end; the lower bone then turns only by
    // what remains.
    Vec3 carriedEnd = newLower + rUpper * (end - lower);
    Quat rLower = fromToRotation(carriedEnd - newLower, newEnd - newLower);

    TwoBoneChain out;
    out.upper = {upper, glm::normalize(rUpper * chain.upper.rotation)};
    out.lower = {newLower, glm::normalize(rLower * rUpper * chain.lower.rotation)};
    Quat carriedEndRot = glm::normalize(rLower * rUpper * chain.end.rotation);
    out.end = {newEnd, slerp(carriedEndRot, goal.rotation, rw)};
    return out;
}

bool applyTwoBone(const Skeleton& skeleton, Pose& pose, int upper, int lower, int end, const IkGoal& goal) {
    if (!validIndex(skeleton, upper) || !validIndex(skeleton, lower) || !validIndex(skeleton, end))
        return false;
    // Each local rotation below is taken relative to the previous joint in the chain, so these
    // must be direct parents.
    if (skeleton.joint(lower).parent != upper || skeleton.joint(end).parent != lower) return false;
    if (pose.local.size() != static_cast<size_t>(skeleton.size())) return false;
    std::vector<JointTransform> model;
    skeleton.modelTransforms(pose, model);
    auto at = [&](int j) {
        return IkJoint{model[static_cast<size_t>(j)].position, model[static_cast<size_t>(j)].rotation};
    };
    TwoBoneChain solved = solveTwoBone({at(upper), at(lower), at(end)}, goal);
    Quat parent = parentRotation(skeleton, model, upper);
    pose.local[static_cast<size_t>(upper)].rotation =
        glm::normalize(glm::inverse(parent) * solved.upper.rotation);
    // Relative to the solved upper rotation, not the old one, since that is the parent the pose
    // will now have.
    pose.local[static_cast<size_t>(lower)].rotation =
        glm::normalize(glm::inverse(solved.upper.rotation) * solved.lower.rotation);
    pose.local[static_cast<size_t>(end)].rotation =
        glm::normalize(glm::inverse(solved.lower.rotation) * solved.end.rotation);
    return true;
}

bool applyLookAt(const Skeleton& skeleton, Pose& pose, const std::vector<int>& joints,
                 const std::vector<float>& shares, const LookAtGoal& goal) {
    if (joints.empty() || pose.local.size() != static_cast<size_t>(skeleton.size())) return false;
    for (size_t i = 0; i < joints.size(); ++i) {
        if (!validIndex(skeleton, joints[i])) return false;
        if (i > 0 && !skeleton.isWithin(joints[i], joints[i - 1])) return false;
    }
    float weight = std::isfinite(goal.weight) ? clamp01(goal.weight) : 0.0f;
    // Nothing to turn is still a valid call, hence true.
    if (weight <= 0 || !isFinite(goal.target)) return true;

    std::vector<JointTransform> model;
    skeleton.modelTransforms(pose, model);
    const JointTransform& head = model[static_cast<size_t>(joints.back())];
    Vec3 facing = head.rotation * normalizeOrZero(goal.forwardAxis);
    Quat turn = fromToRotation(facing, goal.target - head.position);
    float angle = angleBetween(kIdentity, turn);
    float limit = std::max(0.0f, goal.maxAngle);
    // The limit comes before the weight: a turn of 90 under a limit of 60 keeps 60 / 90 of itself,
    // and weight 0.5 then leaves 30.
    if (angle > limit && angle > kEpsilon) turn = slerp(kIdentity, turn, limit / angle);
    turn = slerp(kIdentity, turn, weight);

    float given = 0;
    for (size_t i = 0; i < joints.size(); ++i)
        given += i < shares.size() ? std::max(0.0f, shares[i]) : 0.0f;
    size_t missing = joints.size() > shares.size() ? joints.size() - shares.size() : 0;
    // Joints without a share split what is left of 1: three joints with the single share 0.5 get
    // 0.5, 0.25 and 0.25. Given shares are not rescaled.
    float even = missing > 0 ? std::max(0.0f, 1 - given) / static_cast<float>(missing) : 0.0f;

    // Each joint turns by its share in model space; joints below follow through the hierarchy.
    for (size_t i = 0; i < joints.size(); ++i) {
        float share = i < shares.size() ? std::max(0.0f, shares[i]) : even;
        if (share <= 0) continue;
        int j = joints[i];
        Quat part = slerp(kIdentity, turn, share);
        Quat global = glm::normalize(part * model[static_cast<size_t>(j)].rotation);
        pose.local[static_cast<size_t>(j)].rotation =
            glm::normalize(glm::inverse(parentRotation(skeleton, model, j)) * global);
        // Refreshed so the next joint starts from this turn, which lets the shares add up along
        // the chain.
        skeleton.modelTransforms(pose, model);
    }
    return true;
}

} // namespace qf
