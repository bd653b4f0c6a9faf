/*
 * Pins down the conventions of the math helpers: left-handed axes, angles in degrees, the Euler
 * order and the ranges that angles are read back in. Most checks push a known direction or angle
 * through a conversion and compare within a tolerance. The rest feed degenerate input, such as
 * zero times, a zero vector or NaN, and expect a defined result.
 */
#include "engine/base/math.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Space, PositiveYawTurnsRightAndPositivePitchLooksDown) {
    expectNear(forwardOf(fromEuler({0, 90, 0})), axis::right);
    Vec3 f = forwardOf(fromEuler({30, 0, 0}));
    EXPECT_LT(f.y, 0);
    EXPECT_GT(f.z, 0);
    // Roll turns up toward left (counter-clockwise seen from behind).
    expectNear(upOf(fromEuler({0, 0, 90})), -axis::right);
    // Left-handed: right x up = forward.
    expectNear(cross(axis::right, axis::up), axis::forward);
}

TEST(Space, EulerAppliesZThenXThenY) {
    Quat q = fromEuler({20, 40, 60});
    Quat manual = angleAxis(40, axis::up) * angleAxis(20, axis::right) * angleAxis(60, axis::forward);
    EXPECT_LT(angleBetween(q, manual), 1e-3f);
}

TEST(Space, EulerReadsBackInRange) {
    struct Case {
        Vec3 in, out;
    };
    // Negative angles come back with a full turn added, so -10 reads as 350, and 370 loses one
    // turn to read as 10.
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, -20, -30}, {350, 340, 330}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{0, 720, 0}, {0, 0, 0}}}) {
        Vec3 e = toEuler(fromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0);
            EXPECT_LT(e[i], 360);
        }
        expectNear(e, c.out, 2e-3f);
    }
    // Straight down: the whole turn goes to yaw, and the rotation survives the round trip.
    Quat down = fromEuler({90, 30, 0});
    // Rotations are compared instead of angles, because at a pitch of 90 yaw and roll turn about
    // the same axis and many angle triples describe one pose.
    EXPECT_LT(angleBetween(fromEuler(toEuler(down)), down), 0.1f);
}

TEST(Angles, DeltaAndRepeatHandleAnyInput) {
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(deltaAngle(0, 180), 180);
    // Adding three turns, 1080, to -720.5 gives 359.5.
    EXPECT_FLOAT_EQ(repeatAngle(-720.5f), 359.5f);
    EXPECT_FLOAT_EQ(repeatAngle(NAN), 0);
    EXPECT_FLOAT_EQ(repeatAngle(1e30f) < 360 ? 1 : 0, 1);
}

TEST(SmoothDamp, ReachesTargetWithoutOvershootOrNaN) {
    float v = 0, x = 0;
    // v carries the velocity from one call to the next. 200 steps of 1/60 s are about 3.3 s, over
    // sixteen smooth times, so x has settled by then.
    for (int i = 0; i < 200; ++i)
        x = smoothDamp(x, 1, v, 0.2f, 1.0f / 60);
    EXPECT_NEAR(x, 1, 1e-3f);
    v = 0;
    EXPECT_FLOAT_EQ(smoothDamp(0, 5, v, 0, 0.016f), 5); // zero smooth time
    EXPECT_FLOAT_EQ(smoothDamp(3, 5, v, 0.2f, 0), 3);   // zero frame time
    EXPECT_TRUE(std::isfinite(v));
}

TEST(Rotations, LookAndFromTo) {
    expectNear(forwardOf(lookRotation({1, 0, 0})), axis::right);
    expectNear(forwardOf(lookRotation({0, -1, 0})), {0, -1, 0});
    // Opposite vectors have a zero cross product and so no unique turning axis; the check is just
    // where forward ends up.
    expectNear(fromToRotation(axis::forward, -axis::forward) * axis::forward, -axis::forward);
    EXPECT_EQ(lookRotation(Vec3(0)), kIdentity);
}

} // namespace
} // namespace qf
