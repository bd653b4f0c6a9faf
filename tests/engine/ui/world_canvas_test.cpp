#include "engine/input/input.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

// A pinhole camera at the origin looking along +z: a screen pixel of the 800x600 screen is
// (x - 400, y - 300) / 400 across for each metre ahead.
struct WorldCanvases : ::testing::Test {
    test::UiFixture ui;
    Object* camera = &ui.dev.scene().create("Eye");

    void SetUp() override {
        ui.events().setRaySource([this](Vec2 s) -> std::optional<ScreenRay> {
            return ScreenRay{Vec3(0), Vec3((s.x - 400) / 400, (s.y - 300) / 400, 1), camera};
        });
    }
    /// A 2 x 1 metre world canvas centred at `at`; canvas units are metres.
    Object& worldCanvas(const char* name, Vec3 at, Vec3 euler = Vec3(0)) {
        Object& o = ui.dev.scene().create(name);
        o.transform().setLocalPosition(at);
        o.transform().setLocalRotation(fromEuler(euler));
        auto& rt = o.add<RectTransform>();
        rt.sizeDelta = Vec2(2, 1);
        o.add<Canvas>().mode = CanvasMode::WorldSpace;
        return o;
    }
    static Vec2 screenOf(Vec3 world) {
        return Vec2(400 + 400 * world.x / world.z, 300 + 400 * world.y / world.z);
    }
    std::vector<std::string> hits(Vec2 p) {
        std::vector<std::string> out;
        for (auto& h : ui.events().raycastAll(p))
            out.push_back(h.object->name());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(WorldCanvases, TheCameraRayFindsTheNearestWorldCanvasWhereNoScreenCanvasIsHit) {
    Object& near = worldCanvas("Near", {0, 0, 4});
    ui.element("NearLeft", &near, {0, 0, 1, 1}); // world x -1..0 at z 4
    Object& far = worldCanvas("Far", {0, 0, 8});
    ui.element("FarWhole", &far, {0, 0, 2, 1});
    // Turned edge-on to the camera: no ray meets its plane at a usable point.
    Object& edge = worldCanvas("Edge", {0, 0, 6}, {0, 90, 0});
    ui.element("EdgeWhole", &edge, {0, 0, 2, 1});
    ui.dev.frames(1);

    struct Case {
        Vec3 world;
        Names expected;
    };
    const Case cases[] = {
        {{-0.5f, 0.2f, 4}, {"NearLeft", "FarWhole"}}, // nearest first, both under the ray
        {{0.5f, 0.2f, 4}, {"FarWhole"}},              // the near canvas has nothing there
        {{0.9f, 0.45f, 8}, {"FarWhole"}},
        {{1.1f, 0.2f, 8}, {}}, // beside the far canvas
    };
    for (const Case& c : cases)
        EXPECT_EQ(hits(screenOf(c.world)), c.expected) << c.world.x << " " << c.world.y << " " << c.world.z;

    auto all = ui.events().raycastAll(screenOf({-0.5f, 0.2f, 4}));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_NEAR(all[0].worldPosition.x, -0.5f, 1e-4f);
    EXPECT_NEAR(all[0].worldPosition.z, 4, 1e-4f);
    EXPECT_NEAR(all[1].worldPosition.z, 8, 1e-4f);
    EXPECT_LT(all[0].distance, all[1].distance);
    EXPECT_EQ(all[0].camera, camera);

    // A screen element over the point hides the world behind it.
    ui.element("Cover", nullptr, {330, 300, 40, 40});
    EXPECT_EQ(hits(screenOf({-0.5f, 0.2f, 4})), Names{"Cover"});
    EXPECT_EQ(ui.events().raycastAll(screenOf({-0.5f, 0.2f, 4}))[0].camera, nullptr);
    EXPECT_EQ(hits(screenOf({0.9f, 0.45f, 8})), Names{"FarWhole"}) << "beside the cover";
    ui.events().setRaySource(nullptr);
    EXPECT_EQ(hits(screenOf({0.9f, 0.45f, 8})), Names{}) << "no ray, no world canvases";
    ui.events().setRaySource([](Vec2) { return std::optional<ScreenRay>{}; });
    EXPECT_EQ(hits(screenOf({0.9f, 0.45f, 8})), Names{}) << "no camera";
}

TEST_F(WorldCanvases, OnlyAFrontFacingCanvasAheadOfTheCameraAndWithinReachIsHit) {
    Object& behind = worldCanvas("Behind", {0, 0, -4});
    ui.element("BehindWhole", &behind, {0, 0, 2, 1});
    // A sign of two canvases back to back: the camera sees the front of "Front" and the back of
    // "Reverse", a centimetre nearer. Only the one it can read takes the pointer.
    Object& reverse = worldCanvas("Reverse", {0, 0, 4.99f}, {0, 180, 0});
    ui.element("ReverseWhole", &reverse, {0, 0, 2, 1});
    Object& front = worldCanvas("Front", {0, 0, 5});
    ui.element("FrontLeft", &front, {0, 0, 1, 1});
    ui.dev.frames(1);
    EXPECT_EQ(hits(screenOf({-0.5f, 0, 5})), Names{"FrontLeft"});
    EXPECT_EQ(hits(screenOf({0.5f, 0, 5})), Names{});

    // A wall at 3 m (the ray source's reach) hides the sign; at 6 m it does not.
    for (float reach : {3.0f, 6.0f}) {
        ui.events().setRaySource([this, reach](Vec2 s) -> std::optional<ScreenRay> {
            return ScreenRay{Vec3(0), Vec3((s.x - 400) / 400, (s.y - 300) / 400, 1), camera, reach};
        });
        EXPECT_EQ(hits(screenOf({-0.5f, 0, 5})).size(), reach > 5 ? 1u : 0u) << reach;
    }
}

TEST_F(WorldCanvases, AreDrawnUnderTheScreensCanvasesWhateverTheirSortingOrder) {
    ui.element("Hud", nullptr, {0, 0, 10, 10});
    Object& note = worldCanvas("Note", {0, 0, 4});
    note.get<Canvas>()->sortingOrder = 100;
    ui.element("Paper", &note, {0, 0, 1, 1});
    ui.dev.frames(1);
    DrawList list;
    ui.events().buildDrawList(list);
    ASSERT_EQ(list.canvases.size(), 2u);
    EXPECT_TRUE(list.canvases[0].world);
    EXPECT_FALSE(list.canvases[1].world);
}

TEST_F(WorldCanvases, PointersPressButtonsAndDragSlidersOnAWorldCanvas) {
    Object& panel = worldCanvas("Panel", {0, 0, 4});
    auto& buttonRect = ui.element("Press", &panel, {0, 0, 1, 1});
    auto& button = buttonRect.object().add<Button>();
    int clicks = 0;
    int token = 0;
    button.clicked.subscribe(&token, [&] { ++clicks; });
    auto& sliderRect = ui.element("Level", &panel, {1, 0, 1, 1});
    auto& slider = sliderRect.object().add<Slider>();
    ui.dev.frames(1);

    Input& in = Input::of(ui.dev.device());
    const Vec2 onButton = screenOf({-0.5f, 0, 4});
    in.feedMouseMotion(onButton, {0, 0});
    in.feedMouseButton(MouseButton::Left, true);
    ui.dev.frames(1);
    const PointerEventData* mouse = ui.events().pointer(-1);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->pressEventCamera.get(), camera);
    EXPECT_EQ(mouse->enterEventCamera.get(), camera);
    EXPECT_EQ(mouse->pointerPress.get(), &buttonRect.object());
    in.feedMouseButton(MouseButton::Left, false);
    ui.dev.frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui.events().pointer(-1)->pressEventCamera.get(), nullptr) << "released";

    // The slider reads the pointer through the same ray: a quarter, then three quarters along.
    in.feedTouch(3, TouchPhase::Began, screenOf({0.25f, 0, 4}));
    ui.dev.frames(1);
    EXPECT_NEAR(slider.value(), 0.25f, 1e-3f);
    in.feedTouch(3, TouchPhase::Moved, screenOf({0.75f, 0.1f, 4}));
    ui.dev.frames(1);
    EXPECT_NEAR(slider.value(), 0.75f, 1e-3f);
    in.feedTouch(3, TouchPhase::Ended, screenOf({0.75f, 0.1f, 4}));
    ui.dev.frames(1);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace qf
