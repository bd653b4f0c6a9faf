/*
 * Feeds raw touch, key, mouse and text events into a device's input and checks the state that a
 * game reads after each frame. Feeding queues up what happened, and running a frame turns it into
 * phases, down and up edges, and summed deltas. The tests therefore alternate feeding, one frame
 * and reading. They also cover very short presses, exclusive use of the keyboard by one owner, and
 * the mouse standing in for a finger.
 */
#include "engine/input/input.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

struct InputTest : ::testing::Test {
    test::TestDevice dev;
    Input& in = Input::of(dev.device());
    void frame() { dev.frames(1); }
    // A finger that is no longer tracked reads as "gone", so the step table can expect its absence
    // like any phase.
    std::string phaseOf(int finger) {
        const Touch* t = in.findTouch(finger);
        return t ? std::string(touchPhaseName(t->phase)) : "gone";
    }
};

TEST_F(InputTest, OneInputPerDevice) {
    // Both devices are alive at once, so equal addresses could only mean a shared input.
    test::TestDevice other;
    EXPECT_EQ(&Input::of(dev.device()), &in);
    EXPECT_NE(&Input::of(other.device()), &in);
}

TEST_F(InputTest, TouchPhasesFollowTheFingerFrameByFrame) {
    struct Step {
        std::vector<std::pair<TouchPhase, Vec2>> events; // for finger 3
        const char* phase;
        Vec2 position, delta;
    };
    // Each row is one frame. In the second, two moves arrive and the delta spans both: from (10,
    // 20) to (18, 24) is (8, 4), not the (3, 4) of the last move alone.
    const Step steps[] = {
        {{{TouchPhase::Began, {10, 20}}}, "Began", {10, 20}, {0, 0}},
        {{{TouchPhase::Moved, {15, 20}}, {TouchPhase::Moved, {18, 24}}}, "Moved", {18, 24}, {8, 4}},
        {{}, "Stationary", {18, 24}, {0, 0}},
        {{{TouchPhase::Ended, {19, 24}}}, "Ended", {19, 24}, {1, 0}},
        {{}, "gone", {0, 0}, {0, 0}},
    };
    int i = 0;
    for (const Step& s : steps) {
        for (auto& [phase, pos] : s.events)
            in.feedTouch(3, phase, pos);
        frame();
        // Adds the row's index to a failure message, as the rows share the same checks.
        SCOPED_TRACE(i++);
        EXPECT_EQ(phaseOf(3), s.phase);
        // The last row has no touch left, so its position and delta are not compared.
        if (const Touch* t = in.findTouch(3)) {
            EXPECT_EQ(t->position, s.position);
            EXPECT_EQ(t->deltaPosition, s.delta);
            EXPECT_EQ(t->pressPosition, Vec2(10, 20));
        }
    }
}

TEST_F(InputTest, SeveralFingersKeepTheirIdsAndATapInOneFrameIsStillSeen) {
    in.feedTouch(0, TouchPhase::Began, {1, 1});
    in.feedTouch(1, TouchPhase::Began, {2, 2});
    in.feedTouch(1, TouchPhase::Ended, {2, 2}); // a tap shorter than a frame
    frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(phaseOf(0), "Began");
    // The end is held back for a frame. Finger 1 shows Began now and Ended in the next frame, so
    // code that polls once a frame can't miss the tap.
    EXPECT_EQ(phaseOf(1), "Began");
    in.feedTouch(0, TouchPhase::Canceled, {1, 1});
    frame();
    EXPECT_EQ(phaseOf(0), "Canceled");
    EXPECT_EQ(phaseOf(1), "Ended");
    frame();
    EXPECT_EQ(in.touchCount(), 0);
    in.feedTouch(7, TouchPhase::Moved, {5, 5}); // never went down: ignored
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, KeysAndButtonsHaveDownHeldAndUp) {
    in.feedKey("Left Shift", true);
    in.feedMouseButton(MouseButton::Right, true);
    frame();
    // Key names ignore case: fed as "Left Shift", read here in lower and then in upper case.
    EXPECT_TRUE(in.getKeyDown("left shift"));
    EXPECT_TRUE(in.getKey("LEFT SHIFT"));
    EXPECT_TRUE(in.getMouseButtonDown(MouseButton::Right));
    EXPECT_FALSE(in.getMouseButton(MouseButton::Left));
    frame();
    // The down edge lasts one frame, while the held state goes on until the release.
    EXPECT_FALSE(in.getKeyDown("left shift"));
    EXPECT_TRUE(in.getKey("left shift"));
    EXPECT_TRUE(in.getMouseButton(MouseButton::Right));
    in.feedKey("Left Shift", false);
    in.feedMouseButton(MouseButton::Right, false);
    frame();
    EXPECT_TRUE(in.getKeyUp("left shift"));
    EXPECT_FALSE(in.getKey("left shift"));
    EXPECT_TRUE(in.getMouseButtonUp(MouseButton::Right));
    frame();
    EXPECT_FALSE(in.getKeyUp("left shift"));
}

TEST_F(InputTest, APressAndReleaseInOneFrameIsHeldForAFrame) {
    in.feedKey("E", true);
    in.feedKey("E", false);
    frame();
    EXPECT_TRUE(in.getKeyDown("e"));
    EXPECT_TRUE(in.getKey("e"));
    // No new event is fed; the release from the frame before takes effect now, giving a down frame
    // followed by an up frame.
    frame();
    EXPECT_TRUE(in.getKeyUp("e"));
    EXPECT_FALSE(in.getKey("e"));
}

TEST_F(InputTest, MouseMotionAndWheelAddUpOverAFrame) {
    // The position is the last one fed, (104, 52), while the deltas add up: 3 + 4 = 7 and -1 + 2 =
    // 1.
    in.feedMouseMotion({100, 50}, {3, -1});
    in.feedMouseMotion({104, 52}, {4, 2});
    in.feedMouseWheel({0, 1});
    frame();
    EXPECT_EQ(in.mousePosition(), Vec2(104, 52));
    EXPECT_EQ(in.mouseDelta(), Vec2(7, 1));
    EXPECT_EQ(in.mouseScrollDelta(), Vec2(0, 1));
    // A frame without motion brings the delta back to zero instead of keeping the old one.
    frame();
    EXPECT_EQ(in.mouseDelta(), Vec2(0));
}

TEST_F(InputTest, AClaimedKeyboardReachesNothingElse) {
    int owner = 0;
    in.feedKey("W", true); // held before the field takes the keyboard
    frame();
    in.claimKeyboard(&owner);
    in.feedKey("A", true);
    in.feedText("aß");
    frame();
    // W was already down and seen before the claim, yet it stops reading as held once the keyboard
    // has an owner.
    EXPECT_FALSE(in.getKey("w"));
    EXPECT_FALSE(in.getKeyDown("a"));
    EXPECT_FALSE(in.anyKeyDown());
    EXPECT_EQ(in.inputString(), "");
    // Whoever holds the keyboard reads typed text and keys through these two calls, which the
    // claim does not silence. W is not in the list because it went down in an earlier frame.
    EXPECT_EQ(in.textThisFrame(), "aß");
    EXPECT_EQ(in.keysPressedThisFrame(), std::vector<std::string>{"a"});

    in.feedKey("Return", true);
    frame();
    in.releaseKeyboard(&owner);
    // Keys pressed while the field had the keyboard stay unseen until they are let go.
    EXPECT_FALSE(in.getKey("return"));
    EXPECT_FALSE(in.getKeyDown("return"));
    // No release has been fed for A or W, so both are still physically down and must stay hidden
    // even a frame after the keyboard is given back.
    frame();
    EXPECT_FALSE(in.getKey("a"));
    EXPECT_FALSE(in.getKey("w"));
    in.feedKey("A", false);
    frame();
    // The game never saw this press, so it gets no up edge for it either. The release does end the
    // hiding, and the next press of A counts as normal.
    EXPECT_FALSE(in.getKeyUp("a"));
    in.feedKey("A", true);
    frame();
    EXPECT_TRUE(in.getKeyDown("a"));
}

TEST_F(InputTest, TheMouseCanActAsAFinger) {
    // Needed before the press; from then on the left button drives a touch under the fixed id
    // kMouseFinger, with motion as its drag.
    in.setMouseActsAsFinger(true);
    in.feedMouseMotion({10, 10}, {0, 0});
    in.feedMouseButton(MouseButton::Left, true);
    frame();
    EXPECT_EQ(phaseOf(Input::kMouseFinger), "Began");
    in.feedMouseMotion({30, 10}, {20, 0});
    frame();
    EXPECT_EQ(phaseOf(Input::kMouseFinger), "Moved");
    EXPECT_EQ(in.findTouch(Input::kMouseFinger)->deltaPosition, Vec2(20, 0));
    in.feedMouseButton(MouseButton::Left, false);
    frame();
    EXPECT_EQ(phaseOf(Input::kMouseFinger), "Ended");
}

} // namespace
} // namespace qf
