/*
 * Checks the pose corrections that are applied on top of animation: two-bone limbs, look-at chains
 * and timed hand reaches. The two-bone solver is tested first on bare joint positions and then on
 * a skeleton pose, where targets are in model space and results are stored as local rotations. The
 * look-at tests measure how far the head turns from forward, and the hand tests step a reach
 * through its pause, release and replacement.
 */
#include "engine/animation/hand_interaction.hpp"
#include "engine/animation/ik.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

// A slightly bent arm: shoulder at the origin, upper arm and forearm 1 m each.
TwoBoneChain arm() {
    return {{{0, 0, 0}, kIdentity}, {{1, 0, -0.2f}, kIdentity}, {{2, 0, 0}, kIdentity}};
}

// `hint` counts only while `useHint` is set.
struct ReachCase {
    Vec3 target;
    bool useHint;
    Vec3 hint;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of `ReachCase`.
void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << "target " << c.target.x << "," << c.target.y << "," << c.target.z;
}

class TwoBoneReachTest : public ::testing::TestWithParam<ReachCase> {};

TEST_P(TwoBoneReachTest, EndLandsOnReachableTargetsAndBonesKeepTheirLength) {
    const ReachCase& c = GetParam();
    TwoBoneChain in = arm();
    float a = distance(in.upper.position, in.lower.position),
          b = distance(in.lower.position, in.end.position);
    IkGoal goal;
    goal.position = c.target;
    goal.useHint = c.useHint;
    goal.hint = c.hint;
    TwoBoneChain out = solveTwoBone(in, goal);
    EXPECT_NEAR(distance(out.end.position, c.target), 0, 1e-4f);
    EXPECT_NEAR(distance(out.upper.position, out.lower.position), a, 1e-4f);
    EXPECT_NEAR(distance(out.lower.position, out.end.position), b, 1e-4f);
    // The rotations carry the bones: the rest directions turned by them land on the new joints.
    Vec3 upperDir = out.upper.rotation * (in.lower.position - in.upper.position);
    EXPECT_NEAR(distance(out.upper.position + upperDir, out.lower.position), 0, 1e-3f);
    Vec3 lowerDir = out.lower.rotation * (in.end.position - in.lower.position);
    EXPECT_NEAR(distance(out.lower.position + lowerDir, out.end.position), 0, 1e-3f);
    if (c.useHint) {
        // The shoulder is at the origin, so removing the part along `dir` leaves the offset
        // sideways from the line between shoulder and target. For target (0, 0, 1.9) and hint (0,
        // -1, 0) the wanted side is (0, -1, 0), and the elbow has to end up with a negative y.
        Vec3 dir = normalizeOrZero(c.target);
        Vec3 bend = out.lower.position - dir * dot(out.lower.position, dir);
        Vec3 wanted = c.hint - dir * dot(c.hint, dir);
        EXPECT_GT(dot(bend, wanted), 0) << "the elbow bends toward the hint";
    }
}

// The distances run from 0.1, where the arm is almost folded, to 1.9, where it is nearly straight.
// Both bones have the same length, so targets close to the shoulder can still be reached.
INSTANTIATE_TEST_SUITE_P(Targets, TwoBoneReachTest,
                         ::testing::Values(ReachCase{{1, 1, 0}, false, {}},
                                           ReachCase{{0.5f, 0, 0.5f}, false, {}},
                                           ReachCase{{1.2f, -0.8f, 0.3f}, true, {0, 0, 1}},
                                           ReachCase{{0, 0, 1.9f}, true, {0, -1, 0}},
                                           ReachCase{{0.1f, 0, 0}, true, {0, 1, 0}}));

TEST(TwoBoneIk, UnreachableTargetsStraightenTheLimbTowardThem) {
    for (Vec3 target : {Vec3(5, 0, 0), Vec3(0, -10, 3), Vec3(-2, 2, -2)}) {
        IkGoal goal;
        goal.position = target;
        TwoBoneChain out = solveTwoBone(arm(), goal);
        // The reach is the sum of the bone lengths, about 2.04. That is more than the distance of
        // 2 between shoulder and hand, because the arm starts bent.
        float reach = distance(arm().upper.position, arm().lower.position) +
                      distance(arm().lower.position, arm().end.position);
        ASSERT_TRUE(isFinite(out.end.position) && isFinite(out.lower.position) &&
                    isFinite(out.upper.rotation));
        EXPECT_NEAR(distance(out.end.position, normalizeOrZero(target) * reach), 0, 1e-3f);
        EXPECT_NEAR(angleBetween(out.lower.position, target), 0, 0.1f) << "straight toward the target";
    }
}

TEST(TwoBoneIk, DegenerateGoalsLeaveTheChainAlone) {
    TwoBoneChain in = arm();
    // A target on the shoulder gives no direction to aim in, and NaN gives no position at all. The
    // chain has to come back with its end exactly where it was, hence the exact comparison.
    for (Vec3 target : {Vec3(0, 0, 0), Vec3(NAN, 0, 0)}) {
        IkGoal goal;
        goal.position = target;
        TwoBoneChain out = solveTwoBone(in, goal);
        EXPECT_TRUE(isFinite(out.end.position));
        EXPECT_EQ(out.end.position, in.end.position);
    }
    // Shoulder and elbow coincide here, so the upper bone has no length and no direction to turn.
    TwoBoneChain flat = {{{0, 0, 0}, kIdentity}, {{0, 0, 0}, kIdentity}, {{1, 0, 0}, kIdentity}};
    IkGoal goal;
    goal.position = {0, 1, 0};
    EXPECT_EQ(solveTwoBone(flat, goal).end.position, flat.end.position);
}

TEST(TwoBoneIk, WeightsBlendPositionAndRotation) {
    TwoBoneChain in = arm();
    IkGoal goal;
    goal.position = {1, 1, 0};
    goal.rotation = angleAxis(90, axis::forward);
    goal.positionWeight = 0;
    goal.rotationWeight = 0;
    TwoBoneChain still = solveTwoBone(in, goal);
    EXPECT_NEAR(distance(still.end.position, in.end.position), 0, 1e-4f);
    EXPECT_NEAR(distance(still.lower.position, in.lower.position), 0, 1e-4f);

    goal.positionWeight = 0.5f;
    goal.rotationWeight = 1;
    TwoBoneChain half = solveTwoBone(in, goal);
    // A position weight of 0.5 moves the goal rather than the joints: the hand lands halfway
    // between (2, 0, 0) and (1, 1, 0), at (1.5, 0.5, 0). The rotation weight is applied
    // independently of it.
    EXPECT_NEAR(distance(half.end.position, glm::mix(in.end.position, goal.position, 0.5f)), 0, 1e-4f);
    EXPECT_NEAR(angleBetween(half.end.rotation, goal.rotation), 0, 0.01f);
}

// The same bent arm as in `arm()`, hung below a root that is raised and turned by 30 degrees. The
// joints get the indices 0 to 3 in the order they are added.
Skeleton armSkeleton() {
    Skeleton s;
    int root = s.addJoint("Root", -1, {{0, 1, 0}, angleAxis(30, axis::up), Vec3(1)});
    int shoulder = s.addJoint("Shoulder", root, {{0.2f, 0.3f, 0}, kIdentity, Vec3(1)});
    int elbow = s.addJoint("Elbow", shoulder, {{1, 0, -0.2f}, kIdentity, Vec3(1)});
    s.addJoint("Hand", elbow, {{1, 0, 0.2f}, kIdentity, Vec3(1)});
    return s;
}

TEST(TwoBoneIk, OnAPoseUnderARotatedParent) {
    Skeleton s = armSkeleton();
    Pose pose = s.restPose();
    std::vector<JointTransform> model;
    s.modelTransforms(pose, model);
    // The target is in model space while the pose is local, so a solver that ignored the turn of
    // Root would miss it.
    Vec3 target = model[1].position + Vec3(0.5f, -1, 0.8f);
    IkGoal goal;
    goal.position = target;
    ASSERT_TRUE(applyTwoBone(s, pose, 1, 2, 3, goal));
    // `applyTwoBone` changes the pose, so the model transforms have to be computed again before
    // they are read.
    s.modelTransforms(pose, model);
    EXPECT_NEAR(distance(model[3].position, target), 0, 1e-4f);
    EXPECT_EQ(pose.local[0].rotation, s.joint(0).rest.rotation) << "the parent is not touched";
    EXPECT_FALSE(applyTwoBone(s, pose, 0, 2, 3, goal)) << "not a chain";
    EXPECT_FALSE(applyTwoBone(s, pose, 1, 2, 9, goal));
}

struct Head {
    Skeleton skeleton;
    int neck, head;
};

// The head rests at a height of 1.5 + 0.2 = 1.7, level with the target used below, so that the
// turn is purely sideways.
Head headRig() {
    Head h;
    h.neck = h.skeleton.addJoint("Neck", -1, {{0, 1.5f, 0}, kIdentity, Vec3(1)});
    h.head = h.skeleton.addJoint("Head", h.neck, {{0, 0.2f, 0}, kIdentity, Vec3(1)});
    return h;
}

float headTurn(const Head& h, const Pose& pose) {
    std::vector<JointTransform> model;
    h.skeleton.modelTransforms(pose, model);
    return angleBetween(forwardOf(model[static_cast<size_t>(h.head)].rotation), axis::forward);
}

TEST(LookAtIk, WeightAndClampLimitTheTurn) {
    Head h = headRig();
    LookAtGoal goal;
    goal.target = {3, 1.7f, 0}; // a quarter turn to the right
    goal.maxAngle = 120;
    struct Case {
        float weight, maxAngle, turn;
    };
    // The target is 90 degrees away: weight 0.5 halves the turn to 45, and a clamp of 30 cuts it
    // to 30.
    for (Case c : {Case{1, 120, 90}, Case{0.5f, 120, 45}, Case{1, 30, 30}, Case{0, 120, 0}}) {
        Pose pose = h.skeleton.restPose();
        goal.weight = c.weight;
        goal.maxAngle = c.maxAngle;
        ASSERT_TRUE(applyLookAt(h.skeleton, pose, {h.neck, h.head}, {0.4f, 0.6f}, goal));
        EXPECT_NEAR(headTurn(h, pose), c.turn, 0.2f) << "weight " << c.weight << " clamp " << c.maxAngle;
        // The shares are 0.4 and 0.6, so the neck does 36 of the 90 degrees and the head the rest.
        if (c.weight == 1 && c.maxAngle == 120)
            EXPECT_NEAR(angleBetween(pose.local[static_cast<size_t>(h.neck)].rotation, kIdentity), 36, 0.2f)
                << "the neck takes its share";
    }
}

TEST(LookAtIk, ZeroWeightLeavesAnAnimatedPoseExactlyAlone) {
    Head h = headRig();
    Pose pose = h.skeleton.restPose();
    // With both joints already turned, writing back a recomputed rotation would show up in the
    // exact comparison.
    pose.local[0].rotation = fromEuler({10, 20, 5});
    pose.local[1].rotation = fromEuler({-15, 40, 0});
    Pose before = pose;
    LookAtGoal goal;
    goal.target = {0, 5, 5};
    goal.weight = 0;
    ASSERT_TRUE(applyLookAt(h.skeleton, pose, {h.neck, h.head}, {}, goal));
    for (size_t i = 0; i < pose.local.size(); ++i)
        EXPECT_EQ(pose.local[i].rotation, before.local[i].rotation);
    goal.weight = 1;
    EXPECT_FALSE(applyLookAt(h.skeleton, pose, {h.head, h.neck}, {}, goal)) << "order must go down the chain";
}

TEST(HandInteraction, ReachPausesAtItsPointAndResumes) {
    HandInteraction hands;
    HandReach reach;
    reach.position = {0.3f, 1.2f, 0.5f};
    reach.duration = 1;
    // The pause point is a fraction of the duration. The second step would bring progress to 0.6
    // but has to stop at 0.5, and the 5 seconds after it change nothing.
    reach.pauseAt = 0.5f;
    ASSERT_TRUE(hands.start(0, reach));
    hands.update(0.3f);
    EXPECT_FALSE(hands.isPaused(0));
    EXPECT_GT(hands.weight(0), 0);
    EXPECT_LT(hands.weight(0), 1);
    hands.update(0.3f);
    EXPECT_TRUE(hands.isPaused(0));
    EXPECT_FLOAT_EQ(hands.weight(0), 1) << "on the target while paused";
    hands.update(5);
    EXPECT_TRUE(hands.isPaused(0));
    EXPECT_FLOAT_EQ(hands.progress(0), 0.5f);
    hands.resume(0);
    // Progress goes from 0.5 to 0.75, half of the way back, so the weight is 0.5. The next 0.3
    // passes the end and frees the hand.
    hands.update(0.25f);
    EXPECT_FALSE(hands.isPaused(0));
    EXPECT_NEAR(hands.weight(0), 0.5f, 1e-5f);
    hands.update(0.3f);
    EXPECT_FALSE(hands.isActive(0));
    EXPECT_EQ(hands.weight(0), 0);
}

TEST(HandInteraction, ResumeAllAndRestartingInterrupts) {
    HandInteraction hands;
    HandReach reach;
    reach.pauseAt = 0.8f;
    reach.duration = 0.5f;
    hands.start(0, reach);
    hands.start(1, reach);
    // One step of twice the duration has to stop at the pause and not run past it to the end.
    hands.update(1);
    EXPECT_TRUE(hands.isPaused(0));
    EXPECT_TRUE(hands.isPaused(1));
    hands.resume(3); // nothing there
    hands.resumeAll();
    EXPECT_FALSE(hands.isPaused(0));
    EXPECT_FALSE(hands.isPaused(1));
    hands.start(1, reach);
    EXPECT_EQ(hands.progress(1), 0) << "a new reach replaces the running one";

    HandReach hold;
    // Without a release the hand stays on its target after the duration has run out, here for five
    // times as long.
    hold.release = false;
    hold.duration = 0.2f;
    hands.start(2, hold);
    hands.update(1);
    EXPECT_TRUE(hands.isActive(2));
    EXPECT_EQ(hands.weight(2), 1);
    // Valid slots run from 0 to `kMaxEffectors` - 1, and `start` refuses others by returning
    // false.
    EXPECT_FALSE(hands.start(-1, hold));
    EXPECT_FALSE(hands.start(HandInteraction::kMaxEffectors, hold));
    hands.update(NAN);
    EXPECT_EQ(hands.weight(2), 1);
}

} // namespace
} // namespace qf
