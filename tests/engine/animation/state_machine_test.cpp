/*
 * Checks how an Animator moves between states by building small controllers in code, setting
 * parameters, stepping time by hand and looking at the current state, the next state and the pose.
 * A parameter change does not move the state until update() runs, so the tests set first, step
 * second and assert last; play() is the exception and jumps at once. One table-driven test covers
 * the condition modes, and the larger cases share the controller from avatarController(). The last
 * tests cover the parameters themselves: unknown names, a wrong type and damping.
 */
#include "fixtures.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::makeAnimator;
using test::param;
using test::state;
using test::to;

struct ConditionCase {
    const char* label;
    ParameterType type;
    ConditionMode mode;
    float threshold;
    float value; // as set: float, int, bool (0/1); a trigger is set when non-zero
    bool taken;
};

// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.label;
}

class ConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionTest, TransitionTakenExactlyWhenConditionHolds) {
    const ConditionCase& c = GetParam();
    AnimatorController ctl;
    ctl.parameters = {param("p", c.type)};
    ctl.clips = {test::holdClip("a", "Hips", 0), test::holdClip("b", "Hips", 1)};
    AnimatorLayer layer;
    // No defaultState is set here, and the rows that expect no transition still count on starting
    // in A, the first state listed.
    layer.states = {state("A", "a"), state("B", "b")};
    layer.states[0].transitions = {to("B", {{"p", c.mode, c.threshold}})};
    ctl.layers = {layer};
    Animator an = makeAnimator(ctl);
    switch (c.type) {
    case ParameterType::Float:
        an.setFloat("p", c.value);
        break;
    case ParameterType::Int:
        an.setInteger("p", static_cast<int>(c.value));
        break;
    case ParameterType::Bool:
        an.setBool("p", c.value != 0);
        break;
    case ParameterType::Trigger:
        // setTrigger takes no value, so the unset row simply makes no call.
        if (c.value != 0) an.setTrigger("p");
        break;
    }
    // One short step has to be enough for the whole change, because B must already be current when
    // the name is compared.
    an.update(0.02f);
    EXPECT_EQ(an.currentState().name, c.taken ? "B" : "A");
}

// The equal-value rows pin the comparisons as strict: with threshold 0.5, a value of 0.5 is
// neither greater nor less. The labels become part of the test names, so they must be unique and
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, ConditionTest,
    ::testing::Values(
        ConditionCase{"FloatGreaterAbove", ParameterType::Float, ConditionMode::Greater, 0.5f, 0.6f, true},
        ConditionCase{"FloatGreaterEqual", ParameterType::Float, ConditionMode::Greater, 0.5f, 0.5f, false},
        ConditionCase{"FloatLessBelow", ParameterType::Float, ConditionMode::Less, 0.5f, 0.4f, true},
        ConditionCase{"FloatLessEqual", ParameterType::Float, ConditionMode::Less, 0.5f, 0.5f, false},
        ConditionCase{"IntEquals", ParameterType::Int, ConditionMode::Equals, 3, 3, true},
        ConditionCase{"IntEqualsOther", ParameterType::Int, ConditionMode::Equals, 3, 4, false},
        ConditionCase{"IntNotEqual", ParameterType::Int, ConditionMode::NotEqual, 3, 4, true},
        ConditionCase{"IntNotEqualSame", ParameterType::Int, ConditionMode::NotEqual, 3, 3, false},
        ConditionCase{"IntGreater", ParameterType::Int, ConditionMode::Greater, 2, 3, true},
        ConditionCase{"IntLessNot", ParameterType::Int, ConditionMode::Less, 2, 2, false},
        ConditionCase{"BoolIf", ParameterType::Bool, ConditionMode::If, 0, 1, true},
        ConditionCase{"BoolIfFalse", ParameterType::Bool, ConditionMode::If, 0, 0, false},
        ConditionCase{"BoolIfNot", ParameterType::Bool, ConditionMode::IfNot, 0, 0, true},
        ConditionCase{"BoolIfNotTrue", ParameterType::Bool, ConditionMode::IfNot, 0, 1, false},
        ConditionCase{"TriggerSet", ParameterType::Trigger, ConditionMode::If, 0, 1, true},
        ConditionCase{"TriggerUnset", ParameterType::Trigger, ConditionMode::If, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The player's locomotion machine in small: a base state, walking, an action with exit time, and
// transitions from any state.
AnimatorController avatarController() {
    AnimatorController ctl;
    ctl.name = "avatar";
    ctl.parameters = {param("speed", ParameterType::Float), param("onGround", ParameterType::Bool),
                      param("accion", ParameterType::Int),  param("kill", ParameterType::Trigger),
                      param("hit", ParameterType::Trigger), param("forceLocomotion", ParameterType::Trigger)};
    // Index 1 is onGround. It starts true so that setting speed alone is enough to walk; a test
    // that needs this condition to fail has to clear it first.
    ctl.parameters[1].defaultBool = true;
    // The clips hold Hips at different x positions, so the pose tells which clips are blended and
    // how far.
    ctl.clips = {test::holdClip("idle", "Hips", 0), test::holdClip("walk", "Hips", 2),
                 test::holdClip("action", "Hips", 4, 2.0f, false),
                 test::holdClip("die", "Hips", 6, 1.0f, false),
                 test::holdClip("flinch", "Hips", 8, 0.5f, false)};
    AnimatorLayer layer;
    // Names the second state in the list, so a start in Reposo shows that the name decides and not
    // the position.
    layer.defaultState = "Reposo";
    // The transitions below are attached by index: 0 Walk, 1 Reposo, 2 Action, 3 Dead, 4 Flinch.
    // Reordering this list would hang them on the wrong states without a compile error.
    layer.states = {state("Walk", "walk", "locomotion"), state("Reposo", "idle", "locomotion"),
                    state("Action", "action", "root"), state("Dead", "die", "kill"),
                    state("Flinch", "flinch")};
    layer.states[1].transitions = {
        to("Walk", {{"speed", ConditionMode::Greater, 0.1f}, {"onGround", ConditionMode::If}}),
        to("Action", {{"accion", ConditionMode::Equals, 1}}, 0.25f)};
    // Together with the transition to Walk this leaves a speed of exactly 0.1 without a way in
    // either direction, since both comparisons are strict.
    layer.states[0].transitions = {to("Reposo", {{"speed", ConditionMode::Less, 0.1f}})};
    // No conditions: the exit time alone ends the action. It counts in clip lengths, so 1 means 2
    // seconds for this clip.
    Transition back = to("Reposo", {}, 0);
    back.hasExitTime = true;
    back.exitTime = 1;
    layer.states[2].transitions = {back};
    // Flinch has no exit time, so its clip running out does not end it; the way back to Reposo is
    // this trigger.
    layer.states[4].transitions = {to("Reposo", {{"forceLocomotion", ConditionMode::If}})};
    Transition kill = to("Dead", {{"kill", ConditionMode::If}});
    // A new kill must not restart Dead, while a new hit may cut Flinch short and start it over.
    kill.canTransitionToSelf = false;
    Transition hit = to("Flinch", {{"hit", ConditionMode::If}});
    hit.canTransitionToSelf = true;
    layer.anyState = {kill, hit};
    ctl.layers = {layer};
    return ctl;
}

TEST(AnimatorStateMachine, StartsInDefaultStateAndNeedsEveryCondition) {
    Animator an = makeAnimator(avatarController());
    EXPECT_TRUE(an.currentState().is("Reposo"));
    EXPECT_TRUE(an.currentState().hasTag("locomotion"));
    an.setBool("onGround", false);
    an.setFloat("speed", 1);
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Reposo")) << "one of two conditions must not be enough";
    // Speed is still 1, so restoring the second condition is all that is missing.
    an.setBool("onGround", true);
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Walk"));
    an.setFloat("speed", 0);
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Reposo"));
}

TEST(AnimatorStateMachine, ExitTimeLeavesAtTheEndOfTheClip) {
    Animator an = makeAnimator(avatarController());
    // Enters Action without touching accion, which stays 0, so Reposo does not send the machine
    // straight back once the action has ended.
    an.play("Action");
    // 1.9 of 2 seconds is 0.95 of the clip, just short of the exit point; the next step of 0.2
    // carries it past 1.
    an.update(1.9f);
    EXPECT_TRUE(an.currentState().is("Action"));
    EXPECT_NEAR(an.currentState().normalizedTime, 0.95f, 1e-5f);
    EXPECT_FLOAT_EQ(an.currentState().length, 2.0f);
    an.update(0.2f);
    EXPECT_TRUE(an.currentState().is("Reposo"));
}

TEST(AnimatorStateMachine, FractionalExitTimeIsTestedOncePerLoop) {
    AnimatorController ctl;
    ctl.parameters = {param("go", ParameterType::Bool)};
    ctl.clips = {test::holdClip("loop", "Hips", 0, 1.0f, true), test::holdClip("b", "Hips", 1)};
    AnimatorLayer layer;
    layer.states = {state("Loop", "loop"), state("B", "b")};
    Transition t = to("B", {{"go", ConditionMode::If}});
    t.hasExitTime = true;
    t.exitTime = 0.5f;
    layer.states[0].transitions = {t};
    ctl.layers = {layer};
    Animator an = makeAnimator(ctl);
    for (int i = 0; i < 7; ++i)
        an.update(0.1f); // 0.7: the exit point has gone by with the condition false
    an.setBool("go", true);
    // These seven steps run from 0.7 to 1.4. A check that merely asked whether the time is past
    // 0.5 would leave on the first of them; the exit point has to be crossed again, at 1.5 in the
    // second loop.
    for (int i = 0; i < 7; ++i) {
        an.update(0.1f);
        EXPECT_TRUE(an.currentState().is("Loop")) << "left at " << an.currentState().normalizedTime;
    }
    an.update(0.1f); // crosses 1.5
    EXPECT_TRUE(an.currentState().is("B"));
}

TEST(AnimatorStateMachine, TriggerIsConsumedByTheTransitionThatUsesIt) {
    AnimatorController ctl;
    ctl.parameters = {param("t", ParameterType::Trigger)};
    ctl.clips = {test::holdClip("a", "Hips", 0)};
    AnimatorLayer layer;
    layer.states = {state("A", "a"), state("B", "a"), state("C", "a")};
    layer.states[0].transitions = {to("B", {{"t", ConditionMode::If}})};
    // B tests the same trigger, so a trigger that outlived the first transition would carry the
    // machine on to C at the next update.
    layer.states[1].transitions = {to("C", {{"t", ConditionMode::If}})};
    ctl.layers = {layer};
    Animator an = makeAnimator(ctl);
    an.setTrigger("t");
    EXPECT_TRUE(an.getBool("t"));
    an.update(0.02f);
    EXPECT_TRUE(an.currentState().is("B"));
    EXPECT_FALSE(an.getBool("t"));
    an.update(0.02f);
    EXPECT_TRUE(an.currentState().is("B")) << "one trigger must take one transition only";
    an.setTrigger("t");
    // Withdrawing the trigger before an update must leave no trace, or B would move on to C.
    an.resetTrigger("t");
    an.update(0.02f);
    EXPECT_TRUE(an.currentState().is("B"));
}

TEST(AnimatorStateMachine, TriggerWaitsForAStateThatTestsIt) {
    Animator an = makeAnimator(avatarController());
    an.setTrigger("forceLocomotion"); // nothing in Reposo tests it
    an.update(0.1f);
    EXPECT_TRUE(an.getBool("forceLocomotion"));
    // The hit leads to Flinch, whose own transition tests the trigger still waiting from before.
    // Expecting Flinch after this step and Reposo after the next also shows that the two
    // transitions are not chained within one update.
    an.setTrigger("hit");
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Flinch"));
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Reposo"));
    EXPECT_FALSE(an.getBool("forceLocomotion"));
}

TEST(AnimatorStateMachine, AnyStateHonoursTheSelfTransitionFlag) {
    Animator an = makeAnimator(avatarController());
    an.setFloat("speed", 1);
    an.update(0.1f);
    ASSERT_TRUE(an.currentState().is("Walk"));
    an.setTrigger("kill");
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Dead")) << "any state reaches from every state";
    // Lets Dead run some way into its one second clip, so that a restart would show as a smaller
    // normalized time.
    an.update(0.3f);
    float before = an.currentState().normalizedTime;
    an.setTrigger("kill");
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Dead"));
    EXPECT_GT(an.currentState().normalizedTime, before) << "a state that cannot restart itself must go on";
    EXPECT_TRUE(an.getBool("kill")) << "a transition not taken does not consume its trigger";

    // The refused kill is still pending. Left set, it would pull the machine back to Dead as soon
    // as Flinch was current, because the self-transition rule no longer holds it back there.
    an.resetTrigger("kill");
    an.setTrigger("hit");
    an.update(0.1f);
    ASSERT_TRUE(an.currentState().is("Flinch"));
    // 0.2 of the 0.5 second clip is 0.4, well clear of the 0 expected after the restart.
    an.update(0.2f);
    EXPECT_GT(an.currentState().normalizedTime, 0.3f);
    an.setTrigger("hit");
    // The update that takes the transition does not advance the state it enters, hence the exact 0
    // below.
    an.update(0.1f);
    EXPECT_TRUE(an.currentState().is("Flinch"));
    EXPECT_FLOAT_EQ(an.currentState().normalizedTime, 0) << "a state that may restart itself starts over";
}

TEST(AnimatorStateMachine, CrossFadeKeepsTheLeftStateCurrentUntilItEnds) {
    Animator an = makeAnimator(avatarController());
    an.update(0.1f);
    an.setInteger("accion", 1);
    // This step starts the fade but adds nothing to its progress, which is why the next 0.125
    // seconds give exactly half of 0.25.
    an.update(0.05f);
    ASSERT_TRUE(an.isInTransition());
    EXPECT_TRUE(an.currentState().is("Reposo"));
    EXPECT_TRUE(an.nextState().is("Action"));
    EXPECT_TRUE(an.nextState().hasTag("root"));

    an.update(0.125f); // half of the 0.25 s fade
    EXPECT_TRUE(an.isInTransition());
    EXPECT_TRUE(an.currentState().is("Reposo"));
    EXPECT_NEAR(an.transitionProgress(), 0.5f, 1e-5f);
    int hips = an.skeleton().find("Hips");
    EXPECT_NEAR(an.pose().local[static_cast<size_t>(hips)].position.x, 2.0f, 1e-4f) << "idle x 0, action x 4";

    // 0.125 + 0.13 is 0.255 seconds, just past the end of the fade. Only now does Action become
    // current, and there is no next state any more.
    an.update(0.13f);
    EXPECT_FALSE(an.isInTransition());
    EXPECT_TRUE(an.currentState().is("Action"));
    EXPECT_FALSE(an.nextState().valid());
    EXPECT_NEAR(an.pose().local[static_cast<size_t>(hips)].position.x, 4.0f, 1e-5f);
}

TEST(AnimatorStateMachine, PlayJumpsAtOnceAndRejectsUnknownStates) {
    test::LogCapture log(log::Level::Warning);
    Animator an = makeAnimator(avatarController());
    an.setInteger("accion", 1);
    an.update(0.05f);
    ASSERT_TRUE(an.isInTransition());
    // Playing a state in the middle of a fade drops the fade. The arguments after the name are the
    // layer and the normalized start time.
    EXPECT_TRUE(an.play("Walk", 0, 0.5f));
    EXPECT_FALSE(an.isInTransition());
    EXPECT_TRUE(an.currentState().is("Walk"));
    EXPECT_FLOAT_EQ(an.currentState().normalizedTime, 0.5f);
    EXPECT_FALSE(an.play("Nadar"));
    // The controller has a single layer, so layer 3 is refused even though the state name exists.
    EXPECT_FALSE(an.play("Walk", 3));
    EXPECT_TRUE(an.currentState().is("Walk"));
    EXPECT_TRUE(log.contains("Nadar", log::Level::Warning));
}

TEST(AnimatorParameters, UnknownNamesWarnOnceAndChangeNothing) {
    test::LogCapture log(log::Level::Warning);
    Animator an = makeAnimator(avatarController());
    // Nine setter calls, through different setters and over several updates, have to share one
    // warning.
    for (int i = 0; i < 3; ++i) {
        an.setFloat("rapidez", 1);
        an.setFloat("rapidez", 1, 0.2f, 0.1f);
        an.setTrigger("rapidez");
        an.update(0.1f);
    }
    int mentions = 0;
    for (const auto& line : log.lines())
        mentions += line.text.find("rapidez") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // Read after the counting, so whatever this lookup logs cannot change the number of mentions.
    EXPECT_EQ(an.getFloat("rapidez"), 0);
    EXPECT_TRUE(an.currentState().is("Reposo"));
    an.setInteger("speed", 5); // wrong type: warned, ignored
    EXPECT_EQ(an.getFloat("speed"), 0);
}

TEST(AnimatorParameters, DampedFloatConvergesWithoutOvershootAndIgnoresZeroSteps) {
    test::LogCapture log(log::Level::Warning);
    Animator an = makeAnimator(avatarController());
    float previous = 0;
    // 120 steps of 1/60 are 2 seconds, ten times the damp time, so the value has to have settled
    // near 1. It must climb without ever turning back or passing the target by more than rounding.
    for (int i = 0; i < 120; ++i) {
        an.setFloat("speed", 1, 0.2f, 1.0f / 60);
        float v = an.getFloat("speed");
        ASSERT_GE(v, previous) << "frame " << i;
        ASSERT_LE(v, 1.0f + 1e-5f) << "frame " << i;
        previous = v;
    }
    EXPECT_NEAR(an.getFloat("speed"), 1, 1e-3f);
    // One damped step towards 0 leaves the value somewhere in between. The ten calls with a zero
    // time step must then keep it bit for bit.
    an.setFloat("speed", 0, 0.2f, 1.0f / 60);
    float v = an.getFloat("speed");
    for (int i = 0; i < 10; ++i)
        an.setFloat("speed", 0, 0.2f, 0);
    EXPECT_EQ(an.getFloat("speed"), v);
    an.setFloat("speed", 0, 0, 0);
    an.setFloat("speed", -3, 0, 1.0f / 60);
    EXPECT_EQ(an.getFloat("speed"), -3) << "no damp time reaches the target at once";
    // A target or a time step that is not a number is ignored. Were either one mixed in, the
    // stored value would become NaN and stay so, and the comparison with -3 would fail.
    an.setFloat("speed", NAN, 0.2f, 0.1f);
    an.setFloat("speed", 1, 0.2f, NAN);
    EXPECT_EQ(an.getFloat("speed"), -3);
}

} // namespace
} // namespace qf
