/*
 * Drives the input system with fed keys and mouse events and checks the simulated fingers that a
 * desktop key map makes of them. The fixture parses a map, hands it to the input and supplies a
 * locator that turns control names into screen points. Each test then feeds events, runs a frame
 * so that they take effect, and reads the touches back. The last tests cover the map parser, its
 * error texts and the map file found through the environment.
 */
#include "engine/input/desktop_fingers.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace qf {
namespace {

// Positions, areas and the radius are fractions of the screen. The radius scales with the height,
// 0.1 of 800 being 80 px, and the look area spans x from 500 to 1000. The control named missing
// has no entry in the fixture's controls on purpose.
const char* kMap = R"(
stick: {origin: [0.25, 0.25], radius: 0.1, up: W, down: S, left: A, right: D}
look: {origin: [0.75, 0.5], area: [0.5, 0.0, 1.0, 1.0], sensitivity: 2}
freePointer: Escape
buttons:
  - {key: C, control: crouch}
  - {key: Mouse Left, control: fire}
  - {key: X, control: missing}
)";

// A 1000 x 800 screen: the stick origin is (250, 200), its radius 80 px; the look origin (750, 400).
struct FingersTest : ::testing::Test {
    // Must stay above in, since members are initialized in declaration order and in is bound
    // through this device.
    test::TestDevice dev;
    Input& in = Input::of(dev.device());
    DesktopKeyMap map;
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Vec2, std::less<>> controls{{"crouch", {900, 100}}, {"fire", {950, 300}}};

    void SetUp() override {
        dev->app().setScreenSize(1000, 800);
        std::string error;
        ASSERT_TRUE(parseDesktopKeyMap(kMap, "map.yaml", map, error)) << error;
        in.useDesktopFingers(&map);
        // An empty result tells the input that the named control is not on screen, so its key
        // presses nothing.
        in.setControlLocator([this](std::string_view name) -> std::optional<Vec2> {
            auto it = controls.find(name);
            if (it == controls.end()) return std::nullopt;
            return it->second;
        });
    }
    void frame() { dev.frames(1); }
    /// The only simulated finger whose press position is `press`, or none.
    const Touch* fingerPressedAt(Vec2 press) {
        // The press position stays where the finger went down, so it tells fingers apart even
        // after they have moved. The loop runs on after a match so that a second finger at the
        // same point fails the test.
        const Touch* found = nullptr;
        for (const Touch& t : in.touches())
            if (t.simulated && glm::distance(t.pressPosition, press) < 0.01f) {
                EXPECT_EQ(found, nullptr) << "two fingers pressed at the same point";
                found = &t;
            }
        return found;
    }
};

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST_F(FingersTest, WasdDragsTheStickFingerFromItsOrigin) {
    const Vec2 origin(250, 200);
    in.feedKey("W", true);
    // The first frame only puts the finger down at the origin. The drag shows one frame later, so
    // a Began is seen before any Moved.
    frame();
    const Touch* t = fingerPressedAt(origin);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_GE(t->fingerId, Input::kFirstSimulatedFinger);
    // The id is kept because the touch is looked up again after each frame.
    int id = t->fingerId;

    frame();
    t = in.findTouch(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    expectNear(t->position, origin + Vec2(0, 80));

    frame();
    EXPECT_EQ(in.findTouch(id)->phase, TouchPhase::Stationary);

    in.feedKey("D", true); // diagonal: still the radius away
    frame();
    t = in.findTouch(id);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    // Each axis gets 80 / 1.414, about 56.6 px, so the finger sits near (306.6, 256.6) and not at
    // the corner (330, 280).
    expectNear(t->position, origin + Vec2(80, 80) / std::sqrt(2.0f));

    in.feedKey("W", false);
    in.feedKey("D", false);
    frame();
    EXPECT_EQ(in.findTouch(id)->phase, TouchPhase::Ended);
    // An ended finger stays readable for one frame and is then dropped.
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(FingersTest, TheCapturedMouseDragsTheLookFingerInsideItsArea) {
    ASSERT_TRUE(in.cursorLocked());
    in.feedMouseMotion({0, 0}, {5, 0});
    frame();
    const Touch* t = fingerPressedAt({750, 400});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    int id = t->fingerId;

    in.feedMouseMotion({0, 0}, {10, -3});
    frame();
    t = in.findTouch(id);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->deltaPosition, Vec2(20, -6)); // sensitivity 2
    frame();
    EXPECT_EQ(in.findTouch(id)->phase, TouchPhase::Stationary);

    // At sensitivity 2 this is 400 px, more than the 250 px from the look origin to the right
    // edge.
    in.feedMouseMotion({0, 0}, {200, 0}); // would leave the area (x up to 1000)
    frame();
    EXPECT_EQ(in.findTouch(id)->phase, TouchPhase::Ended);
    // The next motion starts over with a new finger at the origin, under a new id, so a long turn
    // becomes a series of drags.
    in.feedMouseMotion({0, 0}, {1, 0});
    frame();
    t = fingerPressedAt({750, 400});
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->fingerId, id);
    EXPECT_EQ(t->phase, TouchPhase::Began);
}

TEST_F(FingersTest, FreeKeyAndPointerRequestsFreeThePointer) {
    in.feedMouseMotion({0, 0}, {5, 0});
    frame();
    ASSERT_EQ(in.touchCount(), 1);
    int look = in.getTouch(0).fingerId;

    in.feedKey("Escape", true);
    frame();
    EXPECT_FALSE(in.cursorLocked());
    EXPECT_EQ(in.findTouch(look)->phase, TouchPhase::Ended);
    // Letting the key go does not capture the mouse again; that takes a click outside the
    // interface.
    in.feedKey("Escape", false);
    in.feedMouseMotion({0, 0}, {5, 0});
    frame();
    EXPECT_EQ(in.touchCount(), 0) << "a free mouse drags nothing";

    bool overInterface = true;
    // The flag is captured by reference, so the test can switch the answer later without setting a
    // new callback.
    in.setOverInterface([&](Vec2) { return overInterface; });
    in.feedMouseButton(MouseButton::Left, true);
    frame();
    EXPECT_FALSE(in.cursorLocked()) << "a click on the interface keeps the pointer free";
    // The button has to come up first, or the next feed would not be a new press.
    in.feedMouseButton(MouseButton::Left, false);
    frame();
    overInterface = false;
    in.feedMouseButton(MouseButton::Left, true);
    frame();
    EXPECT_TRUE(in.cursorLocked()) << "a click into the game view takes it back";

    // The variable's address serves as the owner's token, and the same address must be passed to
    // release the request. Its value is not used.
    int menu = 0;
    in.requestPointer(&menu);
    EXPECT_FALSE(in.cursorLocked());
    in.feedMouseButton(MouseButton::Left, false);
    frame();
    // overInterface is still false here, so this same click took the pointer back a moment ago;
    // now the open request outweighs it.
    in.feedMouseButton(MouseButton::Left, true);
    frame();
    EXPECT_FALSE(in.cursorLocked()) << "a menu keeps it free";
    in.releasePointer(&menu);
    // Both the request and its release act at once, without a frame in between, and no further
    // click is needed.
    EXPECT_TRUE(in.cursorLocked());
}

TEST_F(FingersTest, KeysAndMouseButtonsPressControlsByName) {
    in.feedKey("C", true);
    in.feedKey("X", true); // names a control that is not on screen: nothing
    in.feedMouseButton(MouseButton::Left, true);
    frame();
    // Three inputs give two fingers, because X resolves to no position. The left button counts as
    // fire while the cursor is locked.
    ASSERT_EQ(in.touchCount(), 2);
    const Touch* crouch = fingerPressedAt({900, 100});
    const Touch* fire = fingerPressedAt({950, 300});
    ASSERT_TRUE(crouch && fire);
    EXPECT_EQ(crouch->phase, TouchPhase::Began);
    int crouchId = crouch->fingerId, fireId = fire->fingerId;
    EXPECT_NE(crouchId, fireId);
    frame();
    EXPECT_EQ(in.findTouch(crouchId)->phase, TouchPhase::Stationary);
    in.feedKey("C", false);
    in.feedMouseButton(MouseButton::Left, false);
    frame();
    EXPECT_EQ(in.findTouch(crouchId)->phase, TouchPhase::Ended);
    EXPECT_EQ(in.findTouch(fireId)->phase, TouchPhase::Ended);

    in.setPointerCaptured(false); // a free mouse is the interface's pointer, not the fire thumb
    // Reporting the interface under the pointer keeps the click from capturing the mouse again,
    // which would let it press fire.
    in.setOverInterface([](Vec2) { return true; });
    in.feedMouseButton(MouseButton::Left, true);
    in.feedMouseMotion({10, 10}, {0, 0});
    frame();
    EXPECT_EQ(fingerPressedAt({950, 300}), nullptr);
}

TEST_F(FingersTest, AFieldHoldingTheKeyboardStopsTheStick) {
    int field = 0;
    // Claimed before the keys are fed. C is pressed as well as W, so the count of zero covers the
    // mapped buttons along with the stick.
    in.claimKeyboard(&field);
    in.feedKey("W", true);
    in.feedKey("C", true);
    frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(DesktopKeyMap, BadMapsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"stick: {orign: [0.1, 0.1]}", "map.yaml:1: unknown key \"orign\" (did you mean \"origin\"?)"},
        {"look:\n  origin: [0.5, 2]", "map.yaml:2: expected a fraction of the screen, from 0 to 1"},
        {"buttons:\n  - {key: C}", "map.yaml:2: a button needs both key and control"},
        {"look: {area: [0.5, 0, 0.4, 1]}", "map.yaml:1: the look area is empty"},
        {"- a list", "map.yaml:1: a key map is a map with stick, look, buttons and freePointer"},
    };
    for (const Case& c : cases) {
        DesktopKeyMap map;
        std::string error;
        EXPECT_FALSE(parseDesktopKeyMap(c.text, "map.yaml", map, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DesktopKeyMap, TheShippedMapLoads) {
    const char* root = std::getenv("QUILLFEN_CONTENT");
    // Stops the test here when the variable is unset, since building a std::string from a null
    // pointer is undefined.
    ASSERT_NE(root, nullptr);
    DesktopKeyMap map;
    std::string error;
    ASSERT_TRUE(loadDesktopKeyMap(std::string(root) + "/input/desktop.yaml", map, error)) << error;
    EXPECT_EQ(map.up, "w");
    EXPECT_EQ(map.freePointerKey, "escape");
    EXPECT_FALSE(map.buttons.empty());
}

} // namespace
} // namespace qf
