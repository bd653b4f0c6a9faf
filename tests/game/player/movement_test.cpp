// The player's body on the proving ground, built from the real content: keys and mouse standing
// in for two thumbs move, turn, run, crouch, jump, climb and look back; stand-point moves and the
// scripted walk place it.

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/player/controlador.hpp"
#include "game/player/footsteps.hpp"
#include "game/player/look_back.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/proving_ground.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/player/walk_to.hpp"
#include "game/player/weapon_firearm.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qf {
namespace {

// Horizontal distance: the height is dropped, so a step up or a settling offset in y does not
// count as travel.
float flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// The proving ground on one device, the desktop key map in charge of the fingers.
class Ground : public ::testing::Test {
protected:
    test::ProvingGround ground;
    // Declared after ground so that it is destroyed first: it was handed a pointer out of
    // ground.catalog, which has to outlive it.
    std::unique_ptr<test::TestDevice> dev;
    Object* avatar = nullptr;

    // The order matters: the content is opened first because the device takes its catalog, and the
    // scene is built on that device. A failed ASSERT leaves SetUp at once, so no test body runs
    // with avatar still null. The scope opened here closes with SetUp, which is why each test on
    // this fixture opens its own.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ground.open(error)) << error;
        dev = std::make_unique<test::TestDevice>(3, ground.catalog.get());
        ASSERT_TRUE(ground.build(dev->device(), error)) << error;
        DeviceScope scope(dev->device());
        dev->run(0.5f); // spawn, start, settle on the floor
        ManageGame* mg = ManageGame::mg();
        ASSERT_NE(mg, nullptr);
        avatar = mg->jugador.get();
        ASSERT_NE(avatar, nullptr);
    }

    Input& input() { return Input::of(dev->device()); }
    Vec3 pos() const { return avatar->transform().position(); }
    float yaw() const { return avatar->transform().eulerAngles().y; }
    void key(const char* name, bool down) { input().feedKey(name, down); }
    /// Holds the keys for that long, then lets them go and lets the body stop.
    void hold(std::initializer_list<const char*> names, float seconds, float dt = 1.0f / 60) {
        for (const char* k : names)
            key(k, true);
        dev->run(seconds, dt);
        for (const char* k : names)
            key(k, false);
        dev->run(0.3f, dt);
    }
    // Moves the body without walking it. The view keeps a heading of its own and the body turns
    // with the view, so both are set to the same yaw; setting the body alone would leave the two
    // at odds. The frames afterwards let body and camera settle before a test takes its first
    // reading.
    void place(Vec3 at, float yawDegrees) {
        avatar->transform().setPosition(at);
        avatar->transform().setEulerAngles(Vec3(0, yawDegrees, 0));
        if (cam* c = ManageGame::mg()->MainCamara->get<cam>()) c->angle.y = yawDegrees;
        dev->run(0.3f);
    }
};

TEST_F(Ground, TheAvatarStandsOnTheFloorAtItsStartPoint) {
    DeviceScope scope(dev->device());
    dev->run(1);
    EXPECT_NEAR(pos().y, 0, 0.06f) << "fell through or floats";
    EXPECT_NEAR(flat(pos(), Vec3(1.5f, 0, 1.0f)), 0, 0.05f);
    EXPECT_TRUE(avatar->get<CharacterMovement>()->isGrounded());
}

// The drag is a fixed 4 units per frame, so the 30 frame pass gets about half the total turn of
// the 60 frame one. That is why the turn has just a lower bound of 5 degrees, while the distance
// is held between the same two limits at both rates.
TEST_F(Ground, TheStickWalksWhileTheLookAreaTurnsAtOnceAtThirtyAndSixtyFrames) {
    DeviceScope scope(dev->device());
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        place(Vec3(1.0f, 0, 0.6f), 0);
        const Vec3 before = pos();
        const float yawBefore = yaw();
        // Held with key() instead of hold(), because the drag has to be fed before each single
        // frame while the key is down.
        key("W", true);
        for (int i = 0; i < static_cast<int>(0.8f / dt); ++i) {
            input().feedMouseMotion(Vec2(640, 360), Vec2(4, 0));
            dev->frames(1, dt);
        }
        key("W", false);
        dev->run(0.3f, dt);
        const float walked = flat(pos(), before);
        EXPECT_GT(walked, 0.6f) << "dt " << dt;
        EXPECT_LT(walked, 2.0f) << "dt " << dt;
        // The path curves as the view turns, so z gets a smaller minimum than the 0.6 asked of the
        // whole distance.
        EXPECT_GT(pos().z - before.z, 0.3f) << "forward is +z at yaw 0";
        // FixAngle brings the first angle to the turn nearest the second, so a yaw that wraps at
        // 360 still gives the small difference.
        const float turned = Metodos::FixAngle(yaw(), yawBefore) - yawBefore;
        EXPECT_GT(turned, 5) << "the body turns with the view, dt " << dt;
    }
}

// Along the south wall, clear of the bed and the steps as far as the locker.
TEST_F(Ground, RunningCoversMoreGroundThanWalking) {
    DeviceScope scope(dev->device());
    place(Vec3(0.4f, 0, 0.5f), 90);
    Vec3 before = pos();
    hold({"W"}, 1.0f);
    const float walked = flat(pos(), before);
    place(Vec3(0.4f, 0, 0.5f), 90);
    before = pos();
    hold({"W", "R"}, 1.0f);
    const float ran = flat(pos(), before);
    EXPECT_GT(walked, 0.6f);
    EXPECT_GT(ran, walked * 1.6f);
    EXPECT_LT(ran, 3.0f);
}

// The key toggles, so a short press is enough and the crouch stays after release. The 0.8 s after
// each press gives the transition time to finish before the eye height is read.
TEST_F(Ground, CrouchLowersTheCapsuleAndTheViewAndASecondPressStands) {
    DeviceScope scope(dev->device());
    auto* body = avatar->get<CharacterMovement>();
    Object* camera = ManageGame::mg()->MainCamara.get();
    // Read before the first press, so that the lowered view and the restored one are both compared
    // with the same standing height.
    const float standingEye = camera->transform().position().y;
    hold({"C"}, 0.1f);
    dev->run(0.8f);
    EXPECT_TRUE(body->isCrouched());
    EXPECT_LT(camera->transform().position().y, standingEye - 0.3f);
    hold({"C"}, 0.1f);
    dev->run(0.8f);
    EXPECT_FALSE(body->isCrouched());
    EXPECT_NEAR(camera->transform().position().y, standingEye, 0.05f);
}

// Physics places the body 50 times a second; the camera is drawn between those places, so a
// frame rate that does not divide 50 still sees even steps.
TEST_F(Ground, WalkingDrawsTheViewInEvenStepsAtThirtyAndSixtyFrames) {
    DeviceScope scope(dev->device());
    Object* camera = ManageGame::mg()->MainCamara.get();
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        place(Vec3(0.4f, 0, 0.5f), 90);
        key("W", true);
        // The frames of speeding up are left out of the measurement: their shorter steps would
        // pull the smallest one down and fail the ratio for a view that is in fact even.
        dev->run(0.5f, dt); // up to walking pace
        Vec3 last = camera->transform().position();
        // Started at the opposite extremes so that the first frame sets both.
        float smallest = INFINITY, largest = 0;
        for (int i = 0; i < static_cast<int>(0.8f / dt); ++i) {
            dev->frames(1, dt);
            const Vec3 now = camera->transform().position();
            smallest = std::min(smallest, flat(now, last));
            largest = std::max(largest, flat(now, last));
            // A view drawn between physics places trails the body a little; this bounds the lag,
            // so evenness cannot be bought by smoothing the camera far behind.
            EXPECT_LT(flat(now, pos()), 0.15f) << "the view keeps up with the body";
            last = now;
        }
        key("W", false);
        dev->run(0.3f, dt);
        // A view that simply copied the physics places would fail here or on the next line. At 60
        // frames about one frame in six gets no physics step, so the smallest move is 0; at 30
        // frames a frame gets one or two steps, a ratio near 2.
        EXPECT_GT(smallest, 0) << "a frame without movement, dt " << dt;
        EXPECT_LT(largest / smallest, 1.15f) << "dt " << dt;
    }
}

// A steady thumb on the look area while walking: the view moves and turns by even amounts each
// frame at both rates, though the body's physics steps at 50 Hz.
TEST_F(Ground, WalkingWhileTurningMovesAndTurnsTheViewEvenlyAtThirtyAndSixtyFrames) {
    DeviceScope scope(dev->device());
    Object* camera = ManageGame::mg()->MainCamara.get();
    for (float dt : {1.0f / 60, 1.0f / 30}) {
        place(Vec3(0.4f, 0, 0.5f), 90);
        key("W", true);
        // 240 units a second: 4 per frame at 60 and 8 at 30. The negative sign lowers the yaw from
        // 90 towards 0, which steers the walk to +z, away from the wall it starts beside.
        const Vec2 drag(-240 * dt, 0); // the same pace of the thumb at either rate
        // Walks and turns unmeasured first, with the same drag as the measured loop, so that both
        // the pace and the turning rate are steady when the readings begin.
        for (int i = 0; i < static_cast<int>(0.5f / dt); ++i) {
            input().feedMouseMotion(Vec2(960, 360), drag);
            dev->frames(1, dt);
        }
        Vec3 lastPos = camera->transform().position();
        float lastYaw = camera->transform().eulerAngles().y;
        float fewest = INFINITY, most = 0, shortest = INFINITY, longest = 0;
        for (int i = 0; i < static_cast<int>(0.6f / dt); ++i) {
            input().feedMouseMotion(Vec2(960, 360), drag);
            dev->frames(1, dt);
            const Vec3 now = camera->transform().position();
            const float yawNow = camera->transform().eulerAngles().y;
            // The difference is taken the short way round, so a yaw crossing 0 to 360 does not
            // count as a huge turn, and without its sign, because this drag turns towards smaller
            // yaws.
            const float turned = std::fabs(Metodos::FixAngle(yawNow, lastYaw) - lastYaw);
            fewest = std::min(fewest, turned);
            most = std::max(most, turned);
            shortest = std::min(shortest, flat(now, lastPos));
            longest = std::max(longest, flat(now, lastPos));
            lastPos = now;
            lastYaw = yawNow;
        }
        key("W", false);
        dev->run(0.3f, dt);
        EXPECT_GT(fewest, 0) << "a frame without turning, dt " << dt;
        EXPECT_LT(most / fewest, 1.25f) << "dt " << dt;
        EXPECT_GT(shortest, 0) << "a frame without movement, dt " << dt;
        EXPECT_LT(longest / shortest, 1.25f) << "dt " << dt;
    }
}

// The scene's lower pitch bound is -75: signed, as free look clamps to it and as a scripted
// target is folded into it, so that a coupling to a target above the horizon arrives.
TEST_F(Ground, ThePitchBoundsHoldInFreeLookAndForScriptedTargets) {
    DeviceScope scope(dev->device());
    cam* c = ManageGame::mg()->MainCamara->get<cam>();
    // The expected values in the table below depend on these two bounds, so a scene with others
    // stops the test here.
    ASSERT_EQ(c->limitUpDown, Vec2(-75, 80));
    for (float up : {40.0f, -40.0f}) {
        // 90 frames of 40 units push the pitch well past its bound, and the exact comparison shows
        // that it rests on the bound itself. The second pass crosses the whole range to the other
        // end.
        for (int i = 0; i < 90; ++i) {
            input().feedMouseMotion(Vec2(960, 360), Vec2(0, up));
            dev->frames(1);
        }
        EXPECT_FLOAT_EQ(c->angle.x, up > 0 ? -75 : 80) << "dragging " << (up > 0 ? "up" : "down");
    }
    dev->run(0.3f);
    struct Case {
        float sent, folded;
    };
    // Angles already inside the bounds, -75 included, pass unchanged. 400 loses a full turn and
    // becomes 40, while 100 stops at the upper bound, 80. -100 becomes -74, which shows folding: a
    // plain clamp would have given -75.
    for (Case k :
         {Case{-70, -70}, Case{-100, -74}, Case{-75, -75}, Case{100, 80}, Case{400, 40}, Case{30, 30}}) {
        c->SendAngles(k.sent, c->angle.y);
        EXPECT_FLOAT_EQ(c->lookTo.x, k.folded) << "sent " << k.sent;
        c->SpeedAngleReset(1);
        // The mask couples the pitch and leaves the heading free. The target must be one the pitch
        // can reach, since the coupling ends on arrival; a target outside the bounds would keep
        // acoplarAngulo set.
        c->AcoplarAnguloXY({1, 0, 0});
        dev->run(2.5f);
        EXPECT_FALSE(c->acoplarAngulo) << "the coupling to " << k.folded << " never arrived";
        EXPECT_NEAR(c->angle.x, k.folded, 0.1f);
    }
}

// Whatever a script or a message hands the view, the unwrapping ends and the pitch target lands
// inside the bounds; the heading target stays a number.
TEST_F(Ground, ScriptedViewTargetsOfAnySizeEndInsideTheBounds) {
    DeviceScope scope(dev->device());
    cam* c = ManageGame::mg()->MainCamara->get<cam>();
    // 1e30 is so large that taking 360 from it leaves the float unchanged, so unwrapping by
    // repeated subtraction would hang the test. NaN fails both comparisons below, so even that
    // input has to come out as a real number within the bounds.
    for (float v : {1e30f, -1e30f, 1e9f, -1e9f, -540.0f, NAN, INFINITY, -INFINITY}) {
        c->SendAngles(v, v);
        EXPECT_GE(c->lookTo.x, -75) << v;
        EXPECT_LE(c->lookTo.x, 80) << v;
        // For NaN and the infinities no promise is checked about the heading; the pitch bounds are
        // still required of them.
        if (std::isfinite(v)) {
            EXPECT_TRUE(std::isfinite(c->lookTo.y)) << v;
        }
    }
    // Beyond storing a target, the view must also travel to one: a huge heading is coupled
    // together with an ordinary pitch, and the pitch still has to arrive at 10.
    c->SendAngles(10, 1e9f);
    c->SpeedAngleReset(1);
    c->AcoplarAnguloXY({1, 1, 0});
    dev->run(2.5f);
    EXPECT_TRUE(std::isfinite(yaw()) && std::isfinite(c->angle.x));
    EXPECT_NEAR(c->angle.x, 10, 0.1f);
}

TEST_F(Ground, AimingTurnsTheViewAtTheWeaponSensitivityFromTheSameFrame) {
    DeviceScope scope(dev->device());
    cam* c = ManageGame::mg()->MainCamara->get<cam>();
    // With equal sensitivities the checks below would pass without any switching, so the scene's
    // two values must differ.
    ASSERT_NE(c->sensibilidadWeapon, c->sensibilidadNormal);
    WeaponManage* manager = avatar->get<WeaponManage>();
    // The avatar may come without a manager; an existing one is reused, so that there are not two
    // of them on the same body.
    if (!manager) manager = &avatar->add<WeaponManage>();
    Pistol& weapon = dev->scene().create("Pistol", &avatar->transform()).add<Pistol>();
    manager->actualSelect = Ref<Weapon>(&weapon);
    dev->frames(1);
    EXPECT_EQ(c->sensibilidad, c->sensibilidadNormal);
    // One frame follows each change of the flag, so a sensitivity that switches a frame late, in
    // either direction, is caught.
    weapon.apuntando = true;
    dev->frames(1);
    EXPECT_EQ(c->sensibilidad, c->sensibilidadWeapon);
    weapon.apuntando = false;
    dev->frames(1);
    EXPECT_EQ(c->sensibilidad, c->sensibilidadNormal);
}

// Needs a frame time but no scene, so it runs on a bare device whose one frame of 0.1 s sets the
// step that Rotar uses.
TEST(TurnMask, OnlyTheMarkedAxesTurn) {
    test::TestDevice d;
    d.frames(1, 0.1f);
    DeviceScope scope(d.device());
    struct Case {
        Vec3 mask, expected;
    };
    const Vec3 from{10, 20, 30}, to{50, 100, 70};
    // The turn uses the progress as it was before the call: at 0.5, 10 to 50 gives 30, 20 to 100
    // gives 60 and 30 to 70 gives 50. Only afterwards does t grow, by 0.1 times 2, to 0.7. Axes
    // with a 0 in the mask keep their value from the start angle.
    for (Case c : {Case{{0, 1, 0}, {10, 60, 30}}, Case{{1, 1, 0}, {30, 60, 30}}, Case{{0, 0, 0}, from},
                   Case{{1, 1, 1}, {30, 60, 50}}}) {
        float t = 0.5f;
        EXPECT_EQ(Metodos::Rotar(c.mask, from, to, 2, t), c.expected) << c.mask.x << c.mask.y << c.mask.z;
        EXPECT_NEAR(t, 0.7f, 1e-5f) << "the progress grows by frame time times speed";
    }
}

TEST_F(Ground, RunHeldWhileCrouchedIsRefusedUntilThePlayerStands) {
    DeviceScope scope(dev->device());
    inputMobile* in = ManageGame::mg()->inputMobile.get();
    hold({"C"}, 0.1f);
    dev->run(0.5f);
    ASSERT_TRUE(in->crouch);
    // Pressed with key() because it has to stay down across the second crouch press; the run must
    // begin from the held key, without a new press.
    key("R", true);
    dev->run(0.3f);
    EXPECT_FALSE(in->run) << "no running crouched";
    hold({"C"}, 0.1f); // stands, R still held
    dev->run(0.5f);
    EXPECT_FALSE(in->crouch);
    EXPECT_TRUE(in->run) << "the held key runs once standing";
    key("R", false);
    dev->frames(1);
    EXPECT_FALSE(in->run);
}

// The walk's foot contacts play the floor's clips no closer than the walking interval; crouching
// quiets the next ones, and its transition's own step holds the next one back.
TEST_F(Ground, FootstepsKeepTheirIntervalAndGoQuietCrouched) {
    DeviceScope scope(dev->device());
    step* steps = avatar->get<step>();
    ASSERT_NE(steps, nullptr);
    AudioSource* source = steps->source.get();
    ASSERT_NE(source, nullptr);
    place(Vec3(0.4f, 0, 0.5f), 90);
    struct Heard {
        double at;
        // Told apart by the time left until duracion: the transition's step leaves less than
        // delayRun, a walking step does not. The plain walk below checks that none of its steps is
        // taken for a forced one.
        bool forced; // the crouch transition's step, played apart from the feet's own source
        float volume;
    };
    std::vector<Heard> heard;
    auto walk = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            // A step is noticed by the counter changing over one frame, so its time is exact to
            // that frame.
            const int before = steps->played;
            dev->frames(1);
            const double now = dev->device().time().time;
            if (steps->played != before)
                heard.push_back({now, steps->duracion - now < steps->delayRun, source->volume});
        }
    };
    key("W", true);
    walk(1.5f);
    ASSERT_GE(heard.size(), 2u) << "no steps while walking";
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_FALSE(heard[i].forced);
        EXPECT_FLOAT_EQ(heard[i].volume, 0.45f);
        if (i > 0) EXPECT_GE(heard[i].at - heard[i - 1].at, steps->delayWalk - 1e-3);
    }

    heard.clear();
    // A single-frame press instead of hold(), whose closing 0.3 s would run outside walk() and
    // could swallow the very step being looked for.
    key("C", true);
    dev->frames(1);
    key("C", false);
    const double pressed = dev->device().time().time;
    walk(3.0f);
    key("W", false);
    EXPECT_FLOAT_EQ(steps->volumen, 0.2f);
    // Ordinary steps may still fall between the press and the transition's step, so the search
    // skips them instead of taking the first entry.
    auto forced = std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.forced; });
    ASSERT_NE(forced, heard.end()) << "the crouch transition plays a step";
    // The tolerance is a little under two frames at 60 a second.
    EXPECT_NEAR(forced->at - pressed, 0.3, 0.03);
    ASSERT_NE(forced + 1, heard.end()) << "no steps crouched";
    // The transition's step sets a shorter wait than walking does, delayRun divided by 1.5; the
    // small allowance covers rounding in the clock.
    EXPECT_GE((forced + 1)->at - forced->at, steps->delayRun / 1.5f - 1e-3);
    for (auto h = forced + 1; h != heard.end(); ++h)
        EXPECT_FLOAT_EQ(h->volume, 0.2f);
}

// Space is down for the first two frames and then released. The 60 frames span one second, within
// which the body has to rise and be back on the floor.
TEST_F(Ground, JumpLeavesTheGroundAndLandsAgain) {
    DeviceScope scope(dev->device());
    const float floor = pos().y;
    key("Space", true);
    float highest = floor;
    for (int i = 0; i < 60; ++i) {
        dev->frames(1);
        if (i == 1) key("Space", false);
        highest = std::max(highest, pos().y);
    }
    EXPECT_GT(highest - floor, 0.3f);
    EXPECT_NEAR(pos().y, floor, 0.05f);
    EXPECT_TRUE(avatar->get<CharacterMovement>()->isGrounded());
}

// The landing is short: walk until the body is over its middle, and watch the climb on the way.
TEST_F(Ground, WalkingUpTheStepsRaisesTheBodyOntoTheLanding) {
    DeviceScope scope(dev->device());
    place(Vec3(1.7f, 0, 1.35f), 90);
    Object* camera = ManageGame::mg()->MainCamara.get();
    // Taken on the flat before the climb, so that the final check can tell whether the smoothed
    // view has caught up with the body.
    const float eyeAboveFeet = camera->transform().position().y - pos().y;
    key("W", true);
    float lastY = pos().y, biggestRise = 0;
    float lastEye = camera->transform().position().y, biggestEyeRise = 0;
    // Ends once the body is over the landing; the limit of 240 frames, four seconds, stops a body
    // that gets stuck, and the height check then fails.
    for (int i = 0; i < 240 && pos().x < 3.05f; ++i) {
        dev->frames(1);
        biggestRise = std::max(biggestRise, pos().y - lastY);
        EXPECT_GE(pos().y, lastY - 0.01f) << "sank going up at x " << pos().x;
        lastY = pos().y;
        const float eye = camera->transform().position().y;
        biggestEyeRise = std::max(biggestEyeRise, eye - lastEye);
        lastEye = eye;
    }
    key("W", false);
    dev->run(0.3f);
    EXPECT_NEAR(pos().y, 0.45f, 0.05f) << "x " << pos().x;
    EXPECT_LT(biggestRise, 0.16f) << "one step at a time";
    EXPECT_LT(biggestEyeRise, 0.05f) << "the view climbs, it does not jump a step";
    EXPECT_NEAR(camera->transform().position().y - pos().y, eyeAboveFeet, 0.01f) << "and ends at eye height";
    EXPECT_TRUE(avatar->get<CharacterMovement>()->isGrounded());
}

// The scene's duration, and none at all: the head goes straight out and back, never to NaN.
TEST_F(Ground, LookBackTurnsTheHeadWhileHeldAndBackToRestOnRelease) {
    DeviceScope scope(dev->device());
    LookBack* lb = ManageGame::mg()->lb.get();
    ASSERT_NE(lb, nullptr);
    Object* pivot = lb->ObjToRotate.get();
    ASSERT_NE(pivot, nullptr) << "the look-back has no head to turn";
    Object* eye = ManageGame::mg()->MainCamara->get<cam>()->camara.get();
    ASSERT_NE(eye, nullptr);
    // The list copies the scene's duration before the loop overwrites it. With 0, a progress
    // computed as time over duration could become NaN, and a NaN fails the nearness checks.
    for (float duration : {lb->duracion, 0.0f}) {
        lb->duracion = duration;
        key("Q", true);
        dev->run(0.6f);
        EXPECT_NEAR(Metodos::FixAngle(pivot->transform().localEulerAngles().y, 150), 150, 1) << duration;
        // A head turned by 150 degrees gives a dot product of about -0.87 with the body's forward,
        // so -0.8 leaves some room. It also requires the body itself to stay facing ahead.
        EXPECT_LT(dot(eye->transform().forward(), avatar->transform().forward()), -0.8f)
            << "the view looks back";
        key("Q", false);
        dev->run(1.0f);
        EXPECT_FALSE(lb->isExecute);
        EXPECT_NEAR(Metodos::FixAngle(pivot->transform().localEulerAngles().y, 0), 0, 0.01f) << duration;
        EXPECT_GT(dot(eye->transform().forward(), avatar->transform().forward()), 0.99f);
    }
}

// A low obstacle along the south wall: walking at it with the jump pressed arms the vault from
// afar and vaults once it is within a unit; the vault holds the player for its 0.8 + 0.2 s.
TEST_F(Ground, WalkingAtAnObstacleArmsTheVaultAndTheVaultReleasesThePlayer) {
    DeviceScope scope(dev->device());
    // Created inactive and activated after its layer, tag, place and collider are set, so that it
    // enters the scene complete.
    Object& obstacle = dev->scene().create("Crate", nullptr, false);
    obstacle.setLayer(9);
    obstacle.setTag("obstaculo");
    // The box is 0.2 wide in x, so its near face is at 2.1, the number the distance checks below
    // use. Half of its 0.5 height puts it on the floor. From 0.5 the player has 1.6 to go.
    obstacle.transform().setPosition(Vec3(2.2f, 0.25f, 0.5f));
    obstacle.add<BoxCollider>().size = Vec3(0.2f, 0.5f, 0.8f);
    obstacle.setActive(true);
    place(Vec3(0.5f, 0, 0.5f), 90);
    auto* c = avatar->get<controlador>();
    auto* anim = avatar->get<AnimatorComponent>();
    key("W", true);
    for (int i = 0; i < 120 && !c->obstaculo; ++i)
        dev->frames(1);
    ASSERT_TRUE(c->obstaculo) << "the look-ahead never saw the obstacle";
    EXPECT_GT(2.1f - pos().x, 1.0f) << "seen from farther than the vault starts";
    // Pressed while still too far away and released after one frame, so the vault has to start
    // later from the remembered press, not from a key that is still down.
    key("Space", true);
    dev->frames(1);
    key("Space", false);
    for (int i = 0; i < 120 && !c->haciendo; ++i)
        dev->frames(1);
    key("W", false);
    ASSERT_TRUE(c->haciendo) << "no vault";
    // The extra 0.05 allows for the ground covered in the frame that starts the vault.
    EXPECT_LE(2.1f - pos().x, 1.05f);
    dev->frames(1);
    EXPECT_EQ(anim->getInteger("accion"), 1);
    // Together with the frame before, this lies past 0.8 s but short of 1.0: the animator's action
    // is over while the player is still held. The next 0.25 s passes the end of the hold.
    dev->run(0.85f);
    EXPECT_EQ(anim->getInteger("accion"), 0);
    EXPECT_TRUE(c->haciendo);
    dev->run(0.25f);
    EXPECT_FALSE(c->haciendo) << "the vault ends with the controller's reset";
    EXPECT_FALSE(c->preparado);
}

/// A stand point in the room and the helper that names it.
struct StandPoint {
    Object* point;
    PosHelper* helper;
    StandPoint(Scene& scene, Vec3 at, float yawDegrees, float speed) {
        point = &scene.create("StandPoint");
        point->transform().setPosition(at);
        point->transform().setEulerAngles(Vec3(0, yawDegrees, 0));
        Object& o = scene.create("Helper");
        helper = &o.add<PosHelper>();
        helper->point = Ref<Object>(point);
        helper->speedPos = helper->speedAngle = speed;
        helper->useRotation = true;
    }
};

// From yaw 350 to 0 the short way is 10 degrees. Measured around 0, the start reads as -10, so the
// largest deviation stays near 10, whereas a turn the long way would pass through 180.
TEST_F(Ground, AStandPointMoveSlidesAndTurnsTheShortWayThenFreesTheMover) {
    DeviceScope scope(dev->device());
    place(Vec3(1.5f, 0, 1.0f), 350);
    StandPoint sp(dev->scene(), Vec3(2.0f, 0, 0.7f), 0, 2);
    sp.helper->Posicionar(*avatar, false, true);
    SetPos* mover = avatar->get<SetPos>();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->enabled());
    float farthestYaw = 0;
    for (int i = 0; i < 45; ++i) {
        dev->frames(1);
        farthestYaw = std::max(farthestYaw, std::fabs(Metodos::FixAngle(yaw(), 0)));
    }
    EXPECT_LT(flat(pos(), Vec3(2.0f, 0, 0.7f)), 0.03f);
    EXPECT_NEAR(Metodos::FixAngle(yaw(), 0), 0, 0.5f);
    EXPECT_LE(farthestYaw, 10.5f) << "turned the long way round";
    EXPECT_FALSE(mover->enabled());
    EXPECT_TRUE(avatar->get<controlador>()->haciendo) << "the interaction releases the player, not the mover";
}

// The point lies beyond the wall and the speed is 0, so arrival cannot end the move. The checks at
// 5.5 and 6.2 s enclose the deadline, and the finite values show that the zero speed did no harm
// to place or heading.
TEST_F(Ground, AStandPointBehindAWallEndsAtTheDeadlineAndAZeroSpeedNeverGivesNaN) {
    DeviceScope scope(dev->device());
    place(Vec3(1.5f, 0, 1.0f), 0);
    StandPoint sp(dev->scene(), Vec3(1.5f, 0, -3.0f), 90, 0);
    sp.helper->Posicionar(*avatar, false, true);
    SetPos* mover = avatar->get<SetPos>();
    dev->run(5.5f);
    EXPECT_TRUE(mover->enabled());
    dev->run(0.7f);
    EXPECT_FALSE(mover->enabled()) << "a move that never arrives ends after 6 s";
    EXPECT_TRUE(std::isfinite(pos().x) && std::isfinite(pos().z) && std::isfinite(yaw()));
    EXPECT_GT(pos().z, 0.1f) << "the wall holds";
}

// The goal is 3.5 to the left of a player facing +z and behind a wall, so the walk cannot arrive.
// It is looked at after 0.5 s, while under way, and after 3.2 s, just past its deadline, when the
// forced walking must be released too.
TEST_F(Ground, TheScriptedWalkPlaysTheSideGaitAndStopsAtItsDeadline) {
    DeviceScope scope(dev->device());
    place(Vec3(1.5f, 0, 1.0f), 0);
    Object& goal = dev->scene().create("WalkGoal");
    goal.transform().setPosition(Vec3(-2.0f, 0, 1.0f)); // to the left, through the west wall
    Object& host = dev->scene().create("Walker");
    Posicionar& walk = host.add<Posicionar>();
    // Gives the new component a frame in the scene before it is handed its parameters.
    dev->frames(1);
    walk.Parametros(Ref<Object>(goal), 0.05f, Vec2(0, 0), 1);
    walk.AjustarPosicion(false);
    dev->run(0.5f);
    auto* anim = avatar->get<AnimatorComponent>();
    ASSERT_NE(anim, nullptr);
    EXPECT_LT(anim->getFloat("horizontal"), -0.9f) << "a target to the left walks sideways";
    EXPECT_FALSE(walk.listo);
    dev->run(2.7f);
    EXPECT_TRUE(walk.listo) << "ends after 3 s";
    EXPECT_FALSE(avatar->get<controlador>()->forzarCaminar);
}

} // namespace
} // namespace qf
