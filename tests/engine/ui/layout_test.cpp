/*
 * Checks where rectangles end up on screen or in the world, from anchors, pivots, canvas scale,
 * rotation and layout groups. Expected positions are worked out by hand from the inputs and
 * compared with a small tolerance. Screen y grows upwards, so a list that fills from the top
 * places its later children at smaller y. The layout results are read straight after the objects
 * are built, without running a frame, so the rectangles have to be up to date on request.
 */
#include "engine/ui/layout_group.hpp"
#include "engine/ui/mask.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST(Layout, AnchorsAndPivotsUnderAScaledCanvas) {
    // Reference 800 x 600, matched on width: the scale is screen width / 800.
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // A match of 0 uses the width alone: 1280 / 800 = 1.6. A match of 1 uses the height alone: 600
    // / 600 = 1, although the width ratio would be 0.5. In the last row the ratios are 2 and 1,
    // and a match of 0.5 gives their geometric mean, the square root of 2, not the average 1.5.
    const Case screens[] = {{800, 600, 0, 1},
                            {1600, 1200, 0, 2},
                            {1280, 720, 0, 1.6f},
                            {400, 600, 1, 1},
                            {1600, 600, 0.5f, 1.41421356f}};
    for (const Case& c : screens) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        test::UiFixture ui(c.w, c.h);
        ui.canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        ui.canvas->referenceResolution = Vec2(800, 600);
        ui.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(ui.canvas->scale(), c.scale, 1e-4f);
        const float s = ui.canvas->scale();
        // The canvas in its own units: 1280 x 720 at scale 1.6 is 800 x 450. Anchors and offsets
        // work in these units, and the scale is applied last to get pixels.
        const Vec2 canvasSize = Vec2(static_cast<float>(c.w), static_cast<float>(c.h)) / s;

        // A 100 x 50 button anchored to the top right corner, pivot at its top right, 10 units in.
        Object& b = ui.dev.scene().create("Button", &ui.root->transform());
        auto& rt = b.add<RectTransform>();
        rt.anchorMin = rt.anchorMax = Vec2(1, 1);
        rt.pivot = Vec2(1, 1);
        rt.anchoredPosition = Vec2(-10, -10);
        rt.sizeDelta = Vec2(100, 50);
        // `rect()` is relative to the pivot, so with the pivot at the top right the origin is
        // negative. On the 800 x 450 canvas the button's lower left corner is at (690, 390), or
        // (1104, 624) in pixels.
        expectRect(rt.rect(), Rect{-100, -50, 100, 50});
        expectRect(rt.screenRect(), Rect{(canvasSize.x - 110) * s, (canvasSize.y - 60) * s, 100 * s, 50 * s});

        // A bar stretched along the bottom with 20 units of margin each side, pivot in the middle.
        Object& bar = ui.dev.scene().create("Bar", &ui.root->transform());
        auto& br = bar.add<RectTransform>();
        br.anchorMin = Vec2(0, 0);
        br.anchorMax = Vec2(1, 0);
        br.pivot = Vec2(0.5f, 0.5f);
        br.anchoredPosition = Vec2(0, 30);
        // On a stretched axis the size delta is added to the span between the anchors: 800 - 40 =
        // 760 wide. Vertically the anchors coincide, so 40 is the full height, and a middle pivot
        // at 30 makes the bar run from 10 to 50.
        br.sizeDelta = Vec2(-40, 40);
        expectRect(br.screenRect(), Rect{20 * s, 10 * s, (canvasSize.x - 40) * s, 40 * s});

        // A child centred in the bar, half its width.
        Object& fill = ui.dev.scene().create("Fill", &bar.transform());
        auto& fr = fill.add<RectTransform>();
        // With the 760 wide bar the child starts at 20 + 190 = 210 and is 380 wide.
        fr.anchorMin = Vec2(0.25f, 0);
        fr.anchorMax = Vec2(0.75f, 1);
        fr.sizeDelta = Vec2(0);
        float barW = canvasSize.x - 40;
        expectRect(fr.screenRect(), Rect{(20 + barW * 0.25f) * s, 10 * s, barW * 0.5f * s, 40 * s});
        EXPECT_EQ(ui.canvas->pixelRect(), (Rect{0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}));
    }
}

TEST(Layout, RotationScaleAndScreenPlacement) {
    test::UiFixture ui;
    auto& parent = ui.element("Parent", nullptr, {100, 100, 200, 100});
    parent.transform().setLocalEulerAngles(Vec3(0, 0, 90)); // a quarter turn counter-clockwise
    auto& child = ui.element("Child", &parent.object(), {10, 0, 20, 10});
    // Corner 0 is the bottom left and corner 2 the top right in the child's own frame. The turn
    // maps (x, y) to (-y, x), so the child's far corner (30, 10) lands at (-10, 30) from the
    // parent's pivot, which is (90, 130) on screen.
    auto corners = child.screenCorners();
    // Parent's x axis now points up: the child's bottom left is 10 up from the parent's pivot.
    EXPECT_NEAR(corners[0].x, 100, 1e-3f);
    EXPECT_NEAR(corners[0].y, 110, 1e-3f);
    EXPECT_NEAR(corners[2].x, 90, 1e-3f);
    EXPECT_NEAR(corners[2].y, 130, 1e-3f);
    EXPECT_TRUE(child.containsScreenPoint({95, 120}));
    EXPECT_FALSE(child.containsScreenPoint({105, 120}));

    child.setScreenPosition({50, 60});
    EXPECT_NEAR(child.screenPosition().x, 50, 1e-3f);
    EXPECT_NEAR(child.screenPosition().y, 60, 1e-3f);
    auto local = child.screenToLocal({50, 65});
    ASSERT_TRUE(local);
    EXPECT_NEAR(local->x, 5, 1e-3f); // the child's x runs up the screen
    EXPECT_NEAR(local->y, 0, 1e-3f);

    // With a zero scale the transform has no inverse, so the result must be an empty optional
    // rather than a meaningless point.
    parent.transform().setLocalScale(Vec3(0, 1, 1)); // squashed flat: no point maps back
    EXPECT_FALSE(child.screenToLocal({50, 60}));
}

TEST(Layout, WorldCanvasCornersFollowItsTransform) {
    test::TestDevice dev;
    Object& o = dev.scene().create("Tag");
    auto& canvas = o.add<Canvas>();
    canvas.mode = CanvasMode::WorldSpace;
    // The object was given just a Canvas, so its RectTransform comes along with that. The 2 x 1
    // size at scale 0.5 covers 1 x 0.5 around (5, 2), hence 4.5 to 5.5 and 1.75 to 2.25.
    auto* rt = o.get<RectTransform>();
    rt->sizeDelta = Vec2(2, 1);
    o.transform().setLocalPosition(Vec3(5, 2, 0));
    o.transform().setLocalScale(Vec3(0.5f));
    auto c = rt->worldCorners();
    EXPECT_NEAR(c[0].x, 4.5f, 1e-4f); // centred on the object, half size
    EXPECT_NEAR(c[0].y, 1.75f, 1e-4f);
    EXPECT_NEAR(c[2].x, 5.5f, 1e-4f);
    EXPECT_NEAR(c[2].y, 2.25f, 1e-4f);
}

TEST(Layout, ListsStackActiveChildren) {
    test::UiFixture ui;
    auto& list = ui.element("List", nullptr, {0, 0, 300, 400});
    auto& g = list.object().add<VerticalLayoutGroup>();
    // The padding's x is the left side, y the right and z the top: the children start at x 10 and
    // are 300 - 10 - 20 = 270 wide, replacing their own 50.
    g.padding = Vec4(10, 20, 5, 0);
    g.spacing = 4;
    auto& a = ui.element("A", &list.object(), {0, 0, 50, 30});
    auto& hidden = ui.element("Hidden", &list.object(), {0, 0, 50, 30});
    hidden.object().setActive(false);
    auto& b = ui.element("B", &list.object(), {0, 0, 50, 20});
    expectRect(a.screenRect(), Rect{10, 400 - 5 - 30, 270, 30});
    // "Hidden" takes neither a slot nor spacing: "A" starts at y 365, and "B" follows directly at
    // 365 - 4 - 20 = 341.
    expectRect(b.screenRect(), Rect{10, 400 - 5 - 30 - 4 - 20, 270, 20});

    auto& row = ui.element("Row", nullptr, {0, 500, 400, 50});
    auto& h = row.object().add<HorizontalLayoutGroup>();
    h.spacing = 10;
    // Leaves the children their own height of 20 instead of stretching them across the row. They
    // sit at its top edge: 550 - 20 = 530. "Y" starts at 40 + 10 = 50.
    h.controlChildCrossSize = false;
    auto& x = ui.element("X", &row.object(), {0, 0, 40, 20});
    auto& y = ui.element("Y", &row.object(), {0, 0, 60, 20});
    expectRect(x.screenRect(), Rect{0, 530, 40, 20});
    expectRect(y.screenRect(), Rect{50, 530, 60, 20});
}

} // namespace
} // namespace qf
