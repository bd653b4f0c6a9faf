// Camera shakes fired by name through the hub and played by the shaker of the preset's id.

#include "engine/scene/object.hpp"
#include "game/core/camera_shake.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/metodos.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qf {
namespace {

// Fires shake presets by name and watches the pivot that a ShakeCamera moves. SendEvent finds the
// preset in ShakeSetting, and the shake goes through the ManageEvent hub to the shaker whose id
// the preset carries. The fixture therefore creates the hub first and keeps the pivot and the gun
// inactive until their fields are filled in. Tests fire a preset, sample the pitch frame by frame,
// and let the shake run out before firing an independent one. The last test raises the hub's
// events directly to check a continuous shake.
struct Shakes : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ShakeSetting* presets = nullptr;
    ShakeCamera* shaker = nullptr;
    Object* point = nullptr;

    Shakes() {
        d.scene().create("Events").add<ManageEvent>();
        Object& pivot = d.scene().create("Pivot", nullptr, false);
        shaker = &pivot.add<ShakeCamera>();
        shaker->id = 1;
        pivot.setActive(true);
        point = &d.scene().create("Blast");
        Object& gun = d.scene().create("Gun", nullptr, false);
        presets = &gun.add<ShakeSetting>();
        Parametros shoot;
        shoot.nameId = "shoot";
        shoot.duracion = 0.2f;
        shoot.idCameraShake = 1;
        // The curve runs over the shake's duration and is scaled by 5: with 0.2 s the pitch peaks
        // at 5 degrees after 0.1 s and is back at 0 at the end.
        shoot.RotationCurve.push_back({TypeCurve::RotationX, Curve({{0, 0}, {0.5f, 1}, {1, 0}}), 5, false});
        presets->shakeMod.push_back(shoot);
        Parametros other = shoot;
        other.nameId = "elsewhere";
        other.idCameraShake = 2;
        presets->shakeMod.push_back(other);
        Parametros far = shoot;
        far.nameId = "blast";
        // Full strength up to distance 2 and none beyond 10, measured from the point. The distance
        // test uses 1, which gives the full 5, and 20, which gives 0.
        far.UsingDistance = {true, 2, 10, Ref<Object>(*point)};
        presets->shakeMod.push_back(far);
        Parametros sides = shoot;
        sides.nameId = "sides";
        sides.RotationCurve[0].RandomizeSing = true;
        presets->shakeMod.push_back(sides);
        gun.setActive(true);
        d.frames(1);
    }
    Transform& pose() { return shaker->transform(); }
    // The angle is taken relative to 0 so that a shake the other way reads as negative; the random
    // sign test depends on that.
    float pitch() { return Metodos::FixAngle(pose().localEulerAngles().x, 0); }
    /// The largest pitch reached, with its sign, over the next `seconds`.
    float peak(float seconds) {
        float best = 0;
        // Counts frames of a sixtieth of a second, so 0.2 s is 12 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            d.frames(1);
            if (std::fabs(pitch()) > std::fabs(best)) best = pitch();
        }
        return best;
    }
};

TEST_F(Shakes, OnlyTheTargetShakerMovesAndItEndsExactlyAtRest) {
    // One preset is addressed to shaker 2 and the other name does not exist; neither may move
    // shaker 1 by even a rounding error.
    presets->SendEvent("elsewhere");
    presets->SendEvent("no such preset");
    EXPECT_EQ(peak(0.5f), 0);
    EXPECT_EQ(presets->GetIdByName("elsewhere"), 2);
    EXPECT_EQ(presets->GetIdByName("missing"), -1);

    presets->SendEvent("shoot");
    EXPECT_NEAR(peak(0.2f), 5, 0.5f);
    d.run(0.3f);
    d.frames(2);
    EXPECT_EQ(pose().localPosition(), Vec3(0));
    EXPECT_EQ(pose().localEulerAngles(), Vec3(0));
}

TEST_F(Shakes, ASecondFiringStartsFromThePoseTheFirstReached) {
    presets->SendEvent("shoot");
    // Half of the 0.2 s brings the pitch near its peak. A second shake that began from rest would
    // show a jump towards 0 in the next frame.
    d.run(0.1f);
    float reached = pitch();
    ASSERT_GT(reached, 1);
    presets->SendEvent("shoot");
    d.frames(1);
    EXPECT_NEAR(pitch(), reached, 0.5f);
}

TEST_F(Shakes, DistanceWeakensTheShakeToNothingBeyondTheMaximum) {
    struct Case {
        float distance;
        float expected;
    };
    for (Case c : {Case{20, 0}, Case{1, 5}}) {
        point->transform().setPosition(Vec3(0, 0, c.distance));
        presets->SendEvent("blast");
        EXPECT_NEAR(peak(0.2f), c.expected, 0.5f) << c.distance;
        // Lets the shake die out, since a new one starts from the pose reached and would carry the
        // old one into the next case.
        d.run(0.5f);
    }
}

TEST_F(Shakes, ARandomSignShakesToBothSides) {
    bool up = false, down = false;
    // Stops once both signs were seen. If the sign is an even toss, 16 shakes all to one side
    // happen once in 32768 runs.
    for (int i = 0; i < 16 && !(up && down); ++i) {
        presets->SendEvent("sides");
        float p = peak(0.2f);
        up = up || p > 1;
        down = down || p < -1;
        d.run(0.5f);
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(down);
}

TEST(ShakeContinue, LoopsUntilFadedOutThenRests) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    ManageEvent& hub = d.scene().create("Events").add<ManageEvent>();
    Object& pivot = d.scene().create("Pivot", nullptr, false);
    ShakeCamera& shaker = pivot.add<ShakeCamera>();
    shaker.typeShake = TypeShake::Continue;
    pivot.setActive(true);
    // The parameters point at this list instead of holding it, so it is a local of the whole test
    // and outlives the shake.
    std::vector<TranslationShake> moves{
        {TypeCurve::PositionY, Curve({{0, 0}, {0.5f, 1}, {1, 0}}), 0.1f, false}};
    ShakeParams p{nullptr, &moves, nullptr, 0.25f, 0.5f, ShakeMode::Important};
    hub.shake.raise(p, 0);
    d.run(2);
    EXPECT_TRUE(shaker.shaking());
    EXPECT_NEAR(shaker.currentFade(), 1, 1e-3);
    ShakeParams zero{nullptr, &moves, nullptr, 0, 0, ShakeMode::NotImportant};
    hub.shake.raise(zero, 0); // not important while one runs: dropped
    EXPECT_TRUE(shaker.shaking());
    hub.endShake.raise({}, 0);
    // 0.6 s outlasts both times given in the parameters, 0.25 and 0.5, so the fade is over and the
    // pivot must be exactly at rest.
    d.run(0.6f);
    EXPECT_FALSE(shaker.shaking());
    EXPECT_EQ(pivot.transform().localPosition(), Vec3(0));
}

} // namespace
} // namespace qf
