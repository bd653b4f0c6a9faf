// A head turned toward a target and away again along the look-at solver's weight.

#include "engine/scene/object.hpp"
#include "game/ai/head_look.hpp"
#include "game/player/hand_ik.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

struct Look : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    Object& body = d.scene().create("Body");
    FullBodyIk& solver = body.add<FullBodyIk>();
    LookAtTarget& look = body.add<LookAtTarget>();
    Object& a = d.scene().create("A");
    Object& b = d.scene().create("B");

    Look() { d.frames(1); }
    /// Seconds until the weight first reaches `value`, stepping at most `limit` seconds.
    float secondsUntil(float value, float limit = 5) {
        float t = 0;
        while (solver.lookWeight != value && t < limit) {
            d.frames(1);
            t += 1.0f / 60;
        }
        return t;
    }
};

TEST_F(Look, StoredTimesBlendInAndOutAndGivenTimesReplaceThem) {
    look.SetNewTarget(&a, 0, 0);
    EXPECT_NEAR(secondsUntil(1), 1.3f, 0.05f);
    EXPECT_EQ(solver.lookTarget.get(), &a);
    EXPECT_TRUE(look.isUsingIk());
    d.run(1);
    EXPECT_EQ(solver.lookWeight, 1) << "the head stays on its target";

    look.StopIK(0);
    d.run(0.5f);
    EXPECT_NEAR(solver.lookWeight, 0.5f, 0.05f);
    EXPECT_NEAR(secondsUntil(0), 0.5f, 0.05f);
    EXPECT_FALSE(look.isUsingIk());

    look.SetNewTarget(&a, 0.4f, 0.8f);
    EXPECT_NEAR(secondsUntil(1), 0.4f, 0.05f);
    look.StopIK(0);
    EXPECT_NEAR(secondsUntil(0), 0.8f, 0.05f);
}

TEST_F(Look, ANewTargetWhileHeldBlendsAwayFirstThenOntoTheNewOne) {
    look.SetNewTarget(&a, 1, 1);
    secondsUntil(1);
    look.SetNewTarget(&b, 0, 0);
    d.run(0.5f);
    EXPECT_EQ(solver.lookTarget.get(), &a) << "the head leaves A before it turns to B";
    EXPECT_NEAR(solver.lookWeight, 0.5f, 0.05f);
    EXPECT_NEAR(secondsUntil(0), 0.5f, 0.05f);
    EXPECT_NEAR(secondsUntil(1), 1.0f, 0.06f);
    EXPECT_EQ(solver.lookTarget.get(), &b);

    look.SetNewTarget(&b, 0, 0); // the same target again blends in from where it is
    d.frames(3);
    EXPECT_EQ(solver.lookWeight, 1);
    EXPECT_EQ(solver.lookTarget.get(), &b);
}

TEST_F(Look, TwoRetargetsJustAfterABlendInBeganEndOnTheSecond) {
    look.SetNewTarget(&a, 1, 1);
    d.frames(2); // the blend-in has taken A, the weight has hardly moved
    look.SetNewTarget(&b, 0, 0);
    look.SetNewTarget(&a, 0, 0);
    look.SetNewTarget(&b, 0, 0);
    secondsUntil(1, 3);
    EXPECT_EQ(solver.lookTarget.get(), &b);
    EXPECT_EQ(solver.lookWeight, 1);
}

TEST_F(Look, CurvesShapeTheBlend) {
    look.EnterCurve = Curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}}); // all the way by half time
    look.SetNewTarget(&a, 1, 1);
    d.run(0.55f);
    EXPECT_NEAR(solver.lookWeight, 1, 0.02f);
}

} // namespace
} // namespace qf
