/*
 * Checks the static helpers for angles, directions, random picks and movement steps, the natural
 * sort order, and the test for a point over the interface. Several helpers take a reference and
 * write their result or progress back into it, so the tests set that variable anew before a call.
 * The helpers that draw numbers or advance with the frame are called with a device current, while
 * the angle and sorting ones need none.
 */
#include "engine/scene/object.hpp"
#include "engine/ui/ui_fixture.hpp"
#include "game/core/metodos.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qf {
namespace {

// FixAngle shifts an angle by whole turns until it lies within 180 degrees of the target: 350
// toward 0 becomes -10, and 10 toward 720 becomes 730. The 1e9 case leaves 280 after whole turns
// and so expects -80; it also shows that huge input finishes.
TEST(Metodos, AngleUnwrappingEndsForAnyInput) {
    struct Case {
        float angle, target, expected;
    };
    for (Case c :
         {Case{350, 0, -10}, Case{-190, 0, 170}, Case{540, 0, 180}, Case{10, 720, 730},
          Case{1e9f, 0,
               std::fmod(1e9f, 360.0f) > 180 ? std::fmod(1e9f, 360.0f) - 360 : std::fmod(1e9f, 360.0f)}}) {
        float r = Metodos::FixAngle(c.angle, c.target);
        EXPECT_NEAR(r, c.expected, 0.1f) << c.angle << " toward " << c.target;
        EXPECT_LE(std::abs(r - c.target), 180.01f);
    }
    // Whole turns cannot bring these into range, so they come back as infinity and NaN instead of
    // looping forever.
    EXPECT_TRUE(std::isinf(Metodos::FixAngle(INFINITY, 0)));
    EXPECT_TRUE(std::isnan(Metodos::FixAngle(NAN, 0)));
    EXPECT_FLOAT_EQ(Metodos::FixAngleToRotate(540), 180);
    // KeepAngleInside returns the wrapped angle and also writes it back: -30 becomes 330 in both
    // places.
    float a = -30;
    EXPECT_FLOAT_EQ(Metodos::KeepAngleInside(a, 0, 360), 330);
    EXPECT_FLOAT_EQ(a, 330);
    a = 400;
    EXPECT_FLOAT_EQ(Metodos::KeepAngleInside(a, 0, 360), 40);
}

TEST(Metodos, BearingsAndSides) {
    test::TestDevice d;
    Object& pivot = d.scene().create("Pivot");
    // With this yaw the pivot's right is -z and its left is +z, which decides the signs expected
    // below.
    pivot.transform().setEulerAngles({0, 90, 0}); // facing +x
    Object& right = d.scene().create("Right");
    right.transform().setPosition({0, 5, -2}); // to the pivot's right, and higher
    // Height is ignored: the object is 5 up, yet the bearing is a plain 90. With a target given,
    // the vector argument can stay empty.
    EXPECT_NEAR(Metodos::angulo({}, pivot.transform(), &right.transform()), 90, 1e-3f);
    EXPECT_NEAR(Metodos::angulo({-1, 0, 0}, pivot.transform()), 180, 1e-3f);
    // A zero vector has no direction and gives 0.
    EXPECT_FLOAT_EQ(Metodos::angulo({0, 0, 0}, pivot.transform()), 0);
    float dot = 0;
    EXPECT_EQ(Metodos::GetAngleForwardBackward({3, 9, 0}, pivot.transform(), dot), 1);
    EXPECT_EQ(Metodos::GetAngleForwardBackward({-3, 0, 0.1f}, pivot.transform(), dot), -1);
    EXPECT_EQ(Metodos::GetAngleLeftRight({0, 0, 2}, pivot.transform(), dot), 1); // left of a +x facer
    EXPECT_EQ(Metodos::GetAngleLeftRight({0, 0, -2}, pivot.transform(), dot), -1);
    EXPECT_EQ(Metodos::GetAngleLeftRight({4, 0, 0}, pivot.transform(), dot), 0);
}

// The upper bound is exclusive. With 0 to 2 and a last value of 1, only 0 is left, so the result
// is certain.
TEST(Metodos, RandomNeverRepeatsTheLastAndSmallRangesDoNotDraw) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    int last = 1;
    for (int i = 0; i < 20; ++i) {
        last = 1;
        EXPECT_EQ(Metodos::randomNumber(last, 0, 2), 0);
    }
    // A range of one value returns that value and stores it in last, even though last was outside
    // the range.
    last = 5;
    EXPECT_EQ(Metodos::randomNumber(last, 0, 1), 0);
    EXPECT_EQ(last, 0);
    last = 0;
    for (int i = 0; i < 100; ++i) {
        int before = last;
        int n = Metodos::randomNumber(last, 0, 4);
        EXPECT_NE(n, before);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 4);
    }
}

TEST(Metodos, MoveStepsClampAndAdvance) {
    test::TestDevice d;
    // Sets the frame time to 0.1, which the steps below use to advance t: 1.5 + 2 * 0.1 = 1.7.
    d.frames(1, 0.1f);
    DeviceScope scope(d.device());
    float t = 1.5f;
    // Progress above 1 counts as 1 for the position, so the move ends exactly on the target. With
    // the last argument false, y stays at the start's 1.
    Vec3 p = Metodos::MoveXZ({0, 1, 0}, {4, 3, 4}, 2, t, false);
    EXPECT_EQ(p, Vec3(4, 1, 4));
    EXPECT_NEAR(t, 1.7f, 1e-5f);
    t = 0.5f;
    EXPECT_EQ(Metodos::MoveXZ({0, 1, 0}, {4, 3, 4}, 2, t, true), Vec3(2, 2, 2));
    // The first vector picks the axes that turn. With y at 0 the angle stays at 10; with y at 1 it
    // is halfway from 10 to 90, which is 50.
    t = 0.5f;
    EXPECT_EQ(Metodos::Rotar({0, 0, 0}, {0, 10, 0}, {0, 90, 0}, 1, t), Vec3(0, 10, 0));
    t = 0.5f;
    EXPECT_EQ(Metodos::Rotar({0, 1, 0}, {0, 10, 0}, {0, 90, 0}, 1, t), Vec3(0, 50, 0));
}

// Digits compare by value, so 2 comes before 10. A text that ends where another goes on sorts
// after it: "item2b" precedes "item2", and the bare "item" is last. Passing false reverses the
// order.
TEST(NaturalSort, NumbersCompareAsNumbers) {
    std::vector<std::string> v{"item10", "item2", "item 1", "item2b", "item"};
    std::sort(v.begin(), v.end(), NaturalSortComparer());
    EXPECT_EQ(v, (std::vector<std::string>{"item 1", "item2b", "item2", "item10", "item"}));
    std::sort(v.begin(), v.end(), NaturalSortComparer(false));
    EXPECT_EQ(v.front(), "item");
}

} // namespace
} // namespace qf

namespace qf {
namespace {

TEST(MetodosInterface, OverTheInterfaceUnlessTheElementIsExcluded) {
    test::UiFixture ui;
    DeviceScope scope(ui.dev.device());
    RectTransform& stick = ui.element("Stick", nullptr, {0, 0, 100, 100});
    RectTransform& button = ui.element("Fire", nullptr, {200, 0, 100, 100});
    // Keeps its default layer, so it is hit by the raycast but does not count as interface.
    ui.element("Decal", nullptr, {400, 0, 100, 100});
    Metodos& mt = ui.dev.scene().create("Helpers").add<Metodos>();
    for (RectTransform* r : {&stick, &button})
        r->object().setLayer(mt.layerUI);
    button.object().setTag("boton");
    mt.AvoidName = {"Stick"};
    const std::vector<std::string> stickName{"Stick"}, buttonTag{"boton"}, none;
    EXPECT_FALSE(mt.IsOverUI({50, 50}));              // named in AvoidName
    // An empty list differs from a null one: it replaces AvoidName with no exclusions, so the
    // stick counts again.
    EXPECT_TRUE(mt.IsOverUI({50, 50}, &none, &none)); // the caller's lists replace it
    EXPECT_FALSE(mt.IsOverUI({50, 50}, nullptr, &stickName));
    EXPECT_TRUE(mt.IsOverUI({250, 50}));
    EXPECT_FALSE(mt.IsOverUI({250, 50}, &buttonTag, nullptr));
    EXPECT_FALSE(mt.IsOverUI({450, 50})); // not on the interface's layer
    EXPECT_EQ(mt.CheckUI({250, 50}, "boton"), &button.object().transform());
    EXPECT_EQ(mt.CheckUI({50, 50}, "boton"), nullptr);
    // The raw raycast does not filter by layer, so the decal is found here though IsOverUI ignored
    // it.
    EXPECT_EQ(Metodos::GetEventSystemRaycastResults({450, 50}).size(), 1u);
}

} // namespace
} // namespace qf
