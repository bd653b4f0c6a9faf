// A character slid onto a stand point: the move adds to other movement, turns, and gives up in time.

#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/npc_stand.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

// The character starts at the origin and the point lies at (2, 1, 0) with heading 90, so a slide
// covers 2 along x, and the height of 1 shows whether useAxisY is obeyed.
struct Stand : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    Object& npc = d.scene().create("Npc");
    SetPositionNpc& mover = npc.add<SetPositionNpc>();
    Object& point = d.scene().create("Point");
    Object& helperObject = d.scene().create("Helper");
    PosHelperNpc& helper = helperObject.add<PosHelperNpc>();

    Stand() {
        point.transform().setPosition(Vec3(2, 1, 0));
        point.transform().setEulerAngles(Vec3(0, 90, 0));
        helper.point = Ref<Object>(point);
        d.frames(1);
    }
    /// Runs until the mover has switched itself off, at most `limit` seconds; the time it took.
    float runUntilDone(float limit, Vec3 drift = Vec3(0)) {
        float elapsed = 0;
        while (mover.enabled() && elapsed < limit) {
            // Adds drift / 60 before each frame, so 0.5 per second comes to 0.5 after a second. A
            // mover that wrote positions computed from its start would wipe this out.
            npc.transform().setPosition(npc.transform().position() + drift / 60.0f);
            d.frames(1);
            elapsed += 1.0f / 60;
        }
        return elapsed;
    }
};

TEST_F(Stand, ASpeedOfOneArrivesInASecondAndOtherMovementAddsToTheMove) {
    EXPECT_FALSE(mover.enabled()); // idle until asked
    helper.speedPos = 1;
    helper.PosicionarNpc(&npc.transform());
    EXPECT_TRUE(mover.enabled());
    const float took = runUntilDone(3, Vec3(0, 0, 0.5f)); // the root motion of a clip, say
    // The way is 2 long and still takes one second at speed 1: the speed is the share of the way
    // covered per second, not a distance.
    EXPECT_NEAR(took, 1.0f, 0.05f);
    EXPECT_TRUE(mover.IsReachPoint());
    const Vec3 at = npc.transform().position();
    EXPECT_NEAR(at.x, 2, 1e-3);
    EXPECT_NEAR(at.y, 0, 1e-4) << "without useAxisY the height stays";
    EXPECT_NEAR(at.z, 0.5f, 0.02f) << "the other movement was kept";
}

TEST_F(Stand, TurningEndsOnThePointsHeadingWithPitchAndRollLevelled) {
    npc.transform().setEulerAngles(Vec3(10, 350, 5));
    helper.useRotation = true;
    helper.useAxisY = true;
    helper.speedPos = 4;
    helper.speedAngle = 1;
    helper.PosicionarNpc(&npc.transform());
    const float took = runUntilDone(3);
    // At speed 4 the slide is over in 0.25 s, while speed 1 makes the turn last a full second; the
    // mover stays on until both are done.
    EXPECT_NEAR(took, 1.0f, 0.06f) << "the turn is slower than the slide";
    const Vec3 e = npc.transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 0.1f);
    // Brings an angle just below 360 close to zero: 359.95 + 180 leaves 179.95 after the division,
    // and minus 180 gives -0.05.
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 0.1f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.1f);
    EXPECT_NEAR(npc.transform().position().y, 1, 1e-3);
}

TEST_F(Stand, NoSpeedGivesUpAfterFourSecondsAndAStopEndsAtOnce) {
    helper.speedPos = 0;
    helper.PosicionarNpc(&npc.transform());
    // At speed zero the mover can't arrive, so it is its own time limit that ends the move. The 6
    // passed here only has to be longer than that.
    EXPECT_NEAR(runUntilDone(6), 4.0f, 0.05f);
    EXPECT_EQ(npc.transform().position(), Vec3(0));

    helper.speedPos = 0.5f;
    helper.PosicionarNpc(&npc.transform());
    d.frames(30);
    helper.StopPosition(&npc.transform());
    EXPECT_FALSE(mover.enabled());
    const Vec3 stopped = npc.transform().position();
    d.frames(30);
    EXPECT_EQ(npc.transform().position(), stopped);
    // Half a second at speed 0.5 covers a quarter of the way, about 0.5 of 2.
    EXPECT_GT(stopped.x, 0.3f);
    EXPECT_LT(stopped.x, 0.7f);
}

TEST_F(Stand, ANewRequestReplacesTheRunningMoveAndACharacterWithoutAMoverIsLeftAlone) {
    helper.speedPos = 1;
    helper.PosicionarNpc(&npc.transform());
    d.frames(30);
    point.transform().setPosition(Vec3(-1, 0, 0));
    // By now the character is near x = 1. The second request must take it from there to -1, not
    // finish the first move.
    helper.PosicionarNpc(&npc.transform());
    runUntilDone(3);
    EXPECT_NEAR(npc.transform().position().x, -1, 1e-3);

    Object& bare = d.scene().create("Bare");
    helper.PosicionarNpc(&bare.transform());
    d.frames(60);
    EXPECT_EQ(bare.transform().position(), Vec3(0));
}

} // namespace
} // namespace qf
