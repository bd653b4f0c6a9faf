// The small scene components on real objects and real physics.

#include "engine/scene/object.hpp"
#include "game/core/animated_texture_uvs.hpp"
#include "game/core/scene_helpers.hpp"
#include "support/physics_scene.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace qf {
namespace {

// A speed of pi/2 radians a second for 60 frames, which is one second, gives a quarter turn. Both
// directions must end at the same offset from the centre, (0, 0.5, 1), with yOffset as the height.
TEST(Orbit, AQuarterTurnInASecondEitherWay) {
    for (bool clockwise : {false, true}) {
        test::TestDevice d;
        DeviceScope scope(d.device());
        Object& centre = d.scene().create("Centre");
        centre.transform().setPosition(Vec3(3, 0, -2));
        Orbit& orbit = d.scene().create("Moth").add<Orbit>();
        orbit.xSpread = orbit.zSpread = 1;
        orbit.yOffset = 0.5f;
        orbit.rotSpeed = std::numbers::pi_v<float> / 2;
        orbit.rotateClockwise = clockwise;
        orbit.centerPoint = Ref<Object>(centre);
        d.frames(60);
        Vec3 p = orbit.transform().position() - Vec3(3, 0, -2);
        EXPECT_NEAR(p.x, 0, 1e-3) << clockwise;
        EXPECT_NEAR(p.y, 0.5f, 1e-6);
        EXPECT_NEAR(p.z, 1, 1e-3);
    }
}

// The sheet has 24 tiles: at 23/60 of a second the last one, 23, is shown, and at 24/60 the count
// starts again from 0.
TEST(AnimatedTextureUVs, TilesRunAtSixtyAFrameAndWrap) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    AnimatedTextureUVs& sheet = d.scene().create("Water").add<AnimatedTextureUVs>();
    sheet.onBecameVisible();
    d.frames(1);
    EXPECT_EQ(sheet.framesPerSecond, 60);
    struct Case {
        double time;
        int tile;
    };
    for (Case c : {Case{0, 0}, Case{23.0 / 60, 23}, Case{24.0 / 60, 0}, Case{25.0 / 60, 1}})
        EXPECT_EQ(sheet.tileAt(c.time), c.tile) << c.time;
    // A tile count of zero must give tile 0 rather than divide by it.
    sheet.uvAnimationTilex = 0;
    EXPECT_EQ(sheet.tileAt(1), 0);
}

// The floor fills y from -1 to 0, and the ground line reaches from the body to 0.3 below it. They
// touch while the body is between -1 and 0.3; the limits below add room for a step of 3/60 = 0.05.
// From -4 at speed 3 the body gets there in about one second.
TEST(FixGround, RisesUntilTheGroundLineMeetsTheGround) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    test::addBox(d, "Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    Object& body = d.scene().create("Sunk");
    body.transform().setPosition(Vec3(0, -4, 0));
    Object& start = d.scene().create("Start", &body.transform());
    Object& end = d.scene().create("End", &body.transform());
    end.transform().setLocalPosition(Vec3(0, -0.3f, 0));
    FixGround& fix = body.add<FixGround>();
    fix.start = Ref<Object>(start);
    fix.end = Ref<Object>(end);
    fix.layerGround = LayerMask::everything();
    fix.speedToUp = 3;
    d.run(4);
    float y = body.transform().position().y;
    EXPECT_GT(y, -1.1f);
    EXPECT_LT(y, 0.35f);
    // Compared exactly: once the line touches the ground, the body must not move at all.
    d.run(1);
    EXPECT_EQ(body.transform().position().y, y);
}

TEST(Destroy, AtOnceOrAfterItsWait) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    for (float wait : {0.0f, 1.0f}) {
        Object& victim = d.scene().create("Victim");
        Ref<Object> alive(victim);
        destroy& killer = d.scene().create("Killer").add<destroy>();
        killer.timeToWait = wait;
        // The second entry is an empty reference, which has to be skipped without trouble.
        killer.objToDestroy = {alive, {}};
        killer.Ejecutar();
        d.frames(1);
        // After one frame the object without a wait is gone and the other still stands. The next
        // 1.1 seconds outlast its one-second wait.
        EXPECT_EQ(static_cast<bool>(alive), wait != 0) << wait;
        d.run(1.1f);
        EXPECT_FALSE(alive);
    }
}

TEST(FollowTarget, KeepsTheOffsetItStartedWith) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    Object& leader = d.scene().create("Leader");
    leader.transform().setPosition(Vec3(1, 0, 0));
    FollowTarget& follower = d.scene().create("Follower").add<FollowTarget>();
    follower.target = Ref<Object>(leader);
    // The offset is taken in this first frame, so it has to run before the leader moves. The
    // follower is at the origin and the leader at (1, 0, 0), giving (-1, 0, 0); with the leader at
    // (4, 2, 0) the follower lands on (3, 2, 0).
    d.frames(1);
    EXPECT_TRUE(follower.enable);
    leader.transform().setPosition(Vec3(4, 2, 0));
    d.frames(1);
    EXPECT_EQ(follower.transform().position(), Vec3(3, 2, 0));
}

} // namespace
} // namespace qf
