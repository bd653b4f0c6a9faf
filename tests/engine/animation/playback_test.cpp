/*
 * Plays controllers built in code, without a scene, and checks events, root motion, blending,
 * layers and float channels at different update rates. `play` is the common path: it updates the
 * animator in fixed steps, collects the event names and adds up the movement of the root as an
 * object following it would. Most comparisons run the same controller at two rates or against a
 * distance worked out by hand. The last tests sample keys directly and feed in unusable time
 * steps.
 */
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace qf {
namespace {

using test::makeAnimator;
using test::param;
using test::state;

// Runs `seconds` of play in steps of `dt` and gathers everything the animator reported.
struct Played {
    std::vector<std::string> events;
    Vec3 position{0};
    Quat rotation = kIdentity;
};

Played play(Animator& an, float seconds, float dt) {
    Played r;
    // Rounding to whole steps can overshoot the requested time: 2.7 s in steps of 0.25 becomes 11
    // steps, or 2.75 s.
    int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        an.update(dt);
        // Events and deltas describe the latest update, so they have to be read before the next
        // one.
        for (const FiredEvent& e : an.events())
            r.events.push_back(e.event->function);
        // The delta is relative to the facing at the start of the step. It is therefore turned by
        // the rotation gathered so far, before this step's own turn is added. Normalizing keeps
        // rounding errors from building up over many steps.
        r.position += r.rotation * an.deltaPosition();
        r.rotation = glm::normalize(r.rotation * an.deltaRotation());
    }
    return r;
}

AnimatorController singleState(Clip clip) {
    AnimatorController ctl;
    ctl.clips = {std::move(clip)};
    AnimatorLayer layer;
    // The name is read from the stored clip because `clip` has been moved from by now.
    layer.states = {state("S", ctl.clips[0].name)};
    ctl.layers = {layer};
    return ctl;
}

Clip steppingClip(bool loop) {
    Clip c = test::holdClip("steps", "Hips", 0, 1.0f, loop);
    // The three events carry no argument, a string and an integer, and the first sits on the
    // loop's start, where a wrap could fire it twice or skip it.
    c.events = {{0.0f, "Wrap", {}}, {0.4f, "Step", std::string("left")}, {0.95f, "Step", 2}};
    return c;
}

TEST(AnimatorEvents, EachCrossingFiresOnceAtAnyFrameRate) {
    // 2.7 s of a 1 s loop: the start key three times, 0.4 three times, 0.95 twice.
    const std::vector<std::string> expected = {"Wrap", "Step", "Step", "Wrap",
                                               "Step", "Step", "Wrap", "Step"};
    // Steps of 0.9 pass several events at once, also across the wrap: the second runs from 0.9 to
    // 1.8 and has to give the event at 0.95, the loop start and the event at 0.4, in that order.
    // Rates that overshoot 2.7 s stop at 2.75, before the next event at 2.95.
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 47, 0.25f, 0.125f, 0.3f, 0.9f}) {
        Animator an = makeAnimator(singleState(steppingClip(true)));
        Played r = play(an, 2.7f, dt);
        EXPECT_EQ(r.events, expected) << "dt " << dt;
    }
}

TEST(AnimatorEvents, CarryTheirArgumentsAndStateAndFireOnceOnAClipThatStops) {
    Clip c = steppingClip(false);
    // This event lies exactly on the clip's end. It has to fire when the clip arrives there and
    // stay quiet for the more than 2 seconds that the updates go on.
    c.events.push_back({1.0f, "End", 1.5f});
    Animator an = makeAnimator(singleState(c));
    std::vector<FiredEvent> seen;
    for (int i = 0; i < 100; ++i) {
        an.update(1.0f / 30);
        seen.insert(seen.end(), an.events().begin(), an.events().end());
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(seen[0].event->argument));
    EXPECT_EQ(std::get<std::string>(seen[1].event->argument), "left");
    EXPECT_EQ(std::get<int>(seen[2].event->argument), 2);
    EXPECT_EQ(seen[3].event->function, "End");
    EXPECT_FLOAT_EQ(std::get<float>(seen[3].event->argument), 1.5f);
    EXPECT_EQ(seen[3].state, "S");
    EXPECT_EQ(seen[3].clip, "steps");
}

Played walkFor(AnimatorController ctl, float seconds, float dt, float blend = 0) {
    Animator an = makeAnimator(std::move(ctl));
    // Controllers without a `blend` parameter go through the same helper, so it is set only where
    // it exists.
    if (an.hasParameter("blend")) an.setFloat("blend", blend);
    return play(an, seconds, dt);
}

// 4.3 s at 1.5 m/s is 6.45 m. The time is not a whole number of loops, so both the wraps and the
// unfinished last loop count.
TEST(AnimatorRootMotion, SameDistanceAtThirtyAndSixtyUpdatesPerSecond) {
    Played a = walkFor(singleState(test::walkClip("walk", 1.0f, 1.5f)), 4.3f, 1.0f / 30);
    Played b = walkFor(singleState(test::walkClip("walk", 1.0f, 1.5f)), 4.3f, 1.0f / 60);
    EXPECT_NEAR(a.position.z, 4.3f * 1.5f, 0.01f * 4.3f * 1.5f);
    EXPECT_NEAR(b.position.z, a.position.z, 0.01f * a.position.z);
    EXPECT_NEAR(a.position.y, 0, 1e-5f) << "planar root motion leaves the height in the pose";
}

TEST(AnimatorRootMotion, TurningWalkFollowsTheSameArcAtEveryRate) {
    Clip turn = test::walkClip("turn", 1.0f, 1.0f);
    // `walkClip` puts the Hips track first, so these keys turn the root itself by 90 degrees per
    // loop, or 180 in the 2 seconds played.
    turn.tracks[0].rotation.add(0, kIdentity);
    turn.tracks[0].rotation.add(1, angleAxis(90, axis::up));
    Played a = walkFor(singleState(turn), 2.0f, 1.0f / 30);
    Played b = walkFor(singleState(turn), 2.0f, 1.0f / 60);
    EXPECT_NEAR(angleBetween(a.rotation, angleAxis(180, axis::up)), 0, 0.5f);
    EXPECT_NEAR(angleBetween(a.rotation, b.rotation), 0, 0.5f);
    EXPECT_LT(distance(a.position, b.position), 0.01f * length(a.position));
    EXPECT_GT(a.position.x, 0.5f) << "turning right while walking ends up to the right";
}

TEST(AnimatorRootMotion, BlendedGaitsMatchAcrossRatesAndTheRootStaysInPlace) {
    AnimatorController ctl;
    ctl.parameters = {param("blend", ParameterType::Float)};
    ctl.clips = {test::walkClip("walk", 1.0f, 1.5f), test::walkClip("run", 0.6f, 2.4f)};
    AnimatorState s;
    s.name = "Move";
    s.useBlendTree = true;
    s.blendTree.parameterX = "blend";
    // The number after the clip name is its place on the `blend` axis, so 0.5 lies midway between
    // walk and run.
    s.blendTree.children = {{"walk", 0, {}, 1}, {"run", 1, {}, 1}};
    AnimatorLayer layer;
    layer.states = {s};
    ctl.layers = {layer};
    Played a = walkFor(ctl, 3.1f, 1.0f / 30, 0.5f);
    Played b = walkFor(ctl, 3.1f, 1.0f / 60, 0.5f);
    // Half walk (1.5 m/s), half run (4 m/s) over a shared cycle.
    EXPECT_GT(a.position.z, 3.1f * 1.5f);
    EXPECT_LT(a.position.z, 3.1f * 4.0f);
    EXPECT_NEAR(b.position.z, a.position.z, 0.01f * a.position.z);

    Animator an = makeAnimator(ctl);
    an.setFloat("blend", 0);
    // A quarter of the way through the walk the height is midway between the keys 1 and 1.1, which
    // is 1.05, while z has gone into the root motion.
    an.update(0.25f);
    const JointTransform& hips = an.pose().local[0];
    EXPECT_NEAR(hips.position.z, 0, 1e-5f) << "the extracted motion must not also move the joint";
    EXPECT_NEAR(hips.position.y, 1.05f, 1e-4f) << "the bob stays";
}

TEST(AnimatorRootMotion, PlaybackSpeedScalesTimeAndMotion) {
    AnimatorController ctl = singleState(test::walkClip("walk", 1.0f, 1.5f));
    ctl.parameters = {param("mult", ParameterType::Float)};
    // The state's speed is multiplied by the parameter: 2 times 0.5 plays at normal speed and
    // covers 3 m in 2 s. A parameter of 0 stops the clip, and the movement has to be exactly zero.
    ctl.layers[0].states[0].speed = 2;
    ctl.layers[0].states[0].speedParameter = "mult";
    Animator an = makeAnimator(ctl);
    an.setFloat("mult", 0.5f);
    Played r = play(an, 2.0f, 0.05f);
    EXPECT_NEAR(r.position.z, 3.0f, 0.03f);
    an.setFloat("mult", 0);
    an.update(0.5f);
    EXPECT_EQ(an.deltaPosition(), Vec3(0));
}

// Gives joints x values that show which layer they came from: 1 from the base, 3 from `upper`, 5
// from `armOnly`. The second layer is masked to the spine and what hangs below it, at half weight.
// The third adds the change of `sway`, which moves the leg from 0 to 2 in one second.
AnimatorController layered() {
    AnimatorController ctl;
    Clip base;
    base.name = "base";
    base.length = 1;
    base.loop = true;
    for (const char* p : {"Hips", "Hips/Spine", "Hips/Spine/Arm", "Hips/Leg"}) {
        JointTrack t;
        t.path = p;
        t.position.add(0, {1, 0, 0});
        base.tracks.push_back(t);
    }
    // A copy of the base drives all four joints, so the hips and the leg show whether the mask
    // holds `upper` back.
    Clip upper = base;
    upper.name = "upper";
    for (JointTrack& t : upper.tracks)
        t.position.values[0].x = 3;
    Clip armOnly = test::holdClip("armOnly", "Hips/Spine/Arm", 5);
    Clip sway;
    sway.name = "sway";
    sway.length = 1;
    sway.loop = true;
    JointTrack leg;
    leg.path = "Hips/Leg";
    leg.position.add(0, {0, 0, 0});
    leg.position.add(1, {2, 0, 0});
    sway.tracks.push_back(leg);
    ctl.clips = {base, upper, armOnly, sway};

    AnimatorLayer l0;
    l0.states = {state("Base", "base")};
    AnimatorLayer l1;
    l1.weight = 0.5f;
    l1.mask = {"Hips/Spine"};
    l1.states = {state("Upper", "upper"), state("ArmOnly", "armOnly")};
    AnimatorLayer l2;
    l2.blending = LayerBlending::Additive;
    l2.states = {state("Sway", "sway")};
    ctl.layers = {l0, l1, l2};
    return ctl;
}

TEST(AnimatorLayers, MasksWeightsAndAdditiveLayers) {
    Animator an = makeAnimator(layered());
    an.update(0.5f);
    auto x = [&](const char* path) {
        return an.pose().local[static_cast<size_t>(an.skeleton().find(path))].position.x;
    };
    EXPECT_NEAR(x("Hips"), 1, 1e-5f) << "outside the mask";
    EXPECT_NEAR(x("Hips/Spine"), 2, 1e-5f) << "half way from 1 to 3";
    EXPECT_NEAR(x("Hips/Spine/Arm"), 2, 1e-5f) << "the mask covers what lies below";
    EXPECT_NEAR(x("Hips/Leg"), 2, 1e-5f) << "base 1 plus the additive layer's change of 1 since its start";

    an.setLayerWeight(1, 0);
    an.setLayerWeight(2, 0.5f);
    // An update of 0 rebuilds the pose with the new weights without moving time. The sway is still
    // at 1, and half of it on top of the base gives 1.5.
    an.update(0);
    EXPECT_NEAR(x("Hips/Spine"), 1, 1e-5f);
    EXPECT_NEAR(x("Hips/Leg"), 1.5f, 1e-5f);

    an.setLayerWeight(1, 1);
    // The second argument is the layer. `armOnly` has no spine track, so the spine shows the base
    // value even though this layer has full weight.
    an.play("ArmOnly", 1);
    an.update(0);
    EXPECT_NEAR(x("Hips/Spine/Arm"), 5, 1e-5f);
    EXPECT_NEAR(x("Hips/Spine"), 1, 1e-5f) << "a layer leaves alone the joints its clip does not drive";
}

TEST(AnimatorChannels, FloatTracksDriveNamedValuesAndFallBackToRest) {
    Clip fade = test::holdClip("fade", "Hips", 0, 1.0f, false);
    fade.floats.push_back({"Canvas/Panel", "alpha", {}});
    fade.floats[0].keys.add(0, 0);
    fade.floats[0].keys.add(1, 1);
    Clip still = test::holdClip("still", "Hips", 0);
    AnimatorController ctl;
    ctl.clips = {fade, still};
    AnimatorLayer layer;
    layer.states = {state("Fade", "fade"), state("Still", "still")};
    ctl.layers = {layer};
    Animator an = makeAnimator(ctl);
    int ch = an.findChannel("Canvas/Panel", "alpha");
    ASSERT_GE(ch, 0);
    // The rest value is what the channel returns to when the playing clip has no track for it, as
    // happens after `Still` starts.
    an.setChannelRest(ch, 0.8f);
    an.update(0.25f);
    EXPECT_NEAR(an.channels()[static_cast<size_t>(ch)].value, 0.25f, 1e-5f);
    an.update(2);
    EXPECT_NEAR(an.channels()[static_cast<size_t>(ch)].value, 1, 1e-5f) << "a clip that stops holds its end";
    an.play("Still");
    an.update(0.1f);
    EXPECT_NEAR(an.channels()[static_cast<size_t>(ch)].value, 0.8f, 1e-5f);
}

TEST(AnimatorCulling, CulledPoseStillKeepsTimeEventsAndRootMotion) {
    Clip walk = test::walkClip("walk", 1.0f, 1.5f);
    walk.events = steppingClip(true).events;
    Animator seen = makeAnimator(singleState(walk));
    Animator culled = makeAnimator(singleState(walk));
    culled.setCullPose(true);
    Played a = play(seen, 2.2f, 1.0f / 30);
    Played b = play(culled, 2.2f, 1.0f / 30);
    EXPECT_EQ(a.events, b.events);
    EXPECT_NEAR(distance(a.position, b.position), 0, 1e-5f);
    EXPECT_FLOAT_EQ(seen.currentState().normalizedTime, culled.currentState().normalizedTime);
    // 2.2 s is 0.2 into the third loop, two fifths of the way from 1 to 1.1, so the height is
    // 1.04.
    EXPECT_NEAR(seen.pose().local[0].position.y, 1.04f, 0.01f);
    EXPECT_EQ(culled.pose().local[0].position, Vec3(0)) << "the culled pose was never written";
}

TEST(ClipSampling, StepHoldsAndRotationsTakeTheShortArc) {
    Keys<Vec3> step;
    step.interpolation = Interpolation::Step;
    step.add(0, Vec3(0));
    step.add(1, Vec3(1));
    // A stepped key holds its value right up to the next key's time and changes exactly on it.
    EXPECT_EQ(sample(step, 0.99f), Vec3(0));
    EXPECT_EQ(sample(step, 1.0f), Vec3(1));
    Keys<Quat> rot;
    rot.add(0, angleAxis(170, axis::up));
    rot.add(1, -angleAxis(-170, axis::up)); // same as 190, stored with the opposite sign
    // A quaternion and its negative are the same rotation. Interpolating without matching the
    // signs would take the long way round and miss 180.
    float mid = toEuler(sample(rot, 0.5f)).y;
    EXPECT_NEAR(mid, 180, 0.1f);
    EXPECT_EQ(sample(Keys<float>{}, 1), 0);
}

TEST(ClipSampling, BadTimesAndEmptyControllersDoNotCrash) {
    Animator empty = makeAnimator(AnimatorController{});
    empty.update(0.1f);
    EXPECT_FALSE(empty.currentState().valid());
    Animator an = makeAnimator(singleState(steppingClip(true)));
    // NaN, negative and infinite steps have to be ignored, leaving the clip at its start.
    an.update(NAN);
    an.update(-1);
    an.update(INFINITY);
    EXPECT_FLOAT_EQ(an.currentState().normalizedTime, 0);
    an.update(1e6f); // a million loops of a 1 s clip in one step
    // A million loops with three events each must not all be reported; the list is capped at the
    // events of 1001 loops.
    EXPECT_LE(an.events().size(), 3u * 1001u);
    EXPECT_TRUE(std::isfinite(an.currentState().normalizedTime));
}

} // namespace
} // namespace qf
