/*
 * Draws interface elements with an InterfaceDrawer and checks the pixels read back from the small
 * offscreen picture. For a screen canvas the scene is rendered first and the draw list goes on top
 * of it; for a world canvas the list is drawn from a callback given to the graphics, so the
 * scene's depth can hide it. Both ways need the list to be built from the event system before it
 * is drawn.
 */
#include "engine/render/interface_drawer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_list.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "render_fixture.hpp"

namespace qf::test {
namespace {

class InterfacePixels : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        std::string error;
        drawer = InterfaceDrawer::create(error);
        ASSERT_TRUE(drawer) << error;
        camera().backgroundColor = Vec4(0, 0, 0, 1);
        canvas = &device.scene().create("Canvas");
        canvas->add<Canvas>();
        group = &canvas->add<CanvasGroup>();
    }
    Object& element(const char* name, Vec2 at, Vec2 size) {
        Object& o = device.scene().create(name, &canvas->transform());
        RectTransform& r = o.add<RectTransform>();
        // With anchors and pivot at the bottom left, positions and sizes count pixels from the
        // same corner as at(): a panel at 8 with size 20 covers pixels 8 to 27.
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return o;
    }
    void drawWithInterface() {
        draw();
        DrawList list;
        EventSystem::of(device.device()).buildDrawList(list);
        drawer->draw(list, kSize, kSize, Mat4(1));
        // draw() has already read the pixels, but before the interface was added, so they are read
        // again.
        pixels = Graphics::readPixels(0, 0, kSize, kSize);
    }
    std::unique_ptr<InterfaceDrawer> drawer;
    Object* canvas = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(InterfacePixels, PanelsAndTextAreDrawnOverThePictureWithGroupAlpha) {
    element("Panel", {8, 8}, {20, 20}).add<Image>().color = Vec4(1, 0, 0, 1);
    Object& label = element("Label", {0, 36}, {64, 28});
    Text& t = label.add<Text>();
    t.text = "<color=#00ff00ff>WW</color>";
    t.fontSize = 24;
    drawWithInterface();
    EXPECT_GT(at(18, 18).x, 240);
    EXPECT_LT(at(18, 18).y, 10);
    EXPECT_LT(brightness(40, 18), 10); // beside the panel: the picture, black
    int green = 0;
    for (int y = 36; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            green += at(x, y).y > 128 && at(x, y).x < 64;
    EXPECT_GT(green, 30); // the glyphs, in the colour of their markup

    group->alpha = 0.5f;
    drawWithInterface();
    // Half of 255 over black is about 128.
    EXPECT_NEAR(at(18, 18).x, 128, 12);
}

TEST_F(InterfacePixels, StaysSharpOverASmoothedAndSmallerPicture) {
    device->app().setQualityLevel(2);
    // 64 * 0.6 = 38.4, giving the scene width of 38 expected below, while the interface is still
    // drawn at 64.
    graphics->setResolutionScale(0.6f);
    element("Panel", {8, 8}, {20, 20}).add<Image>().color = Vec4(1, 1, 1, 1);
    drawWithInterface();
    EXPECT_TRUE(graphics->stats().edgeSmoothing);
    EXPECT_EQ(graphics->stats().sceneWidth, 38);
    // Columns 7 and 8, and 27 and 28, lie on either side of the panel's edges. Blurring or
    // upscaling the panel would leave values between black and white there.
    for (int y = 10; y < 26; ++y) {
        EXPECT_LT(brightness(7, y), 10) << y;
        EXPECT_GT(brightness(8, y), 750) << y;
        EXPECT_GT(brightness(27, y), 750) << y;
        EXPECT_LT(brightness(28, y), 10) << y;
    }
}

TEST_F(InterfacePixels, AWorldCanvasIsPartOfThePictureAndHiddenByWhatStandsInFront) {
    // A red sign two metres wide at z = 0, its left half behind a grey post nearer the camera.
    Object& sign = device.scene().create("Sign");
    auto& rt = sign.add<RectTransform>();
    rt.sizeDelta = Vec2(2, 2);
    sign.add<Canvas>().mode = CanvasMode::WorldSpace;
    Object& face = device.scene().create("Face", &sign.transform());
    auto& fr = face.add<RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the face over the whole sign.
    fr.anchorMin = Vec2(0);
    fr.anchorMax = Vec2(1);
    fr.sizeDelta = Vec2(0);
    face.add<Image>().color = Vec4(0.5f, 0, 0, 1);
    mesh(Mesh::box({1, 3, 0.1f}), {-0.5f, 0, -1}, Vec4(0.2f, 0.2f, 0.2f, 1));

    DrawList list;
    // The callback holds the list by reference, so it may be filled later, but it must be filled
    // before render() runs. That is why the steps of draw() are written out here, with the list
    // built between the frame and the render.
    graphics->setWorldOverlay([&](const Mat4& viewProjection) { drawer->drawWorld(list, viewProjection); });
    device.frames(1);
    EventSystem::of(device.device()).buildDrawList(list);
    graphics->render(device.device(), kSize, kSize);
    drawer->draw(list, kSize, kSize);
    pixels = Graphics::readPixels(0, 0, kSize, kSize);
    // The callback refers to locals of this test and must not outlive them.
    graphics->setWorldOverlay(nullptr);

    const glm::ivec4 shown = at(40, 32), hidden = at(24, 32);
    // 0.5 of 255 is about 128; a second sRGB encoding would raise it to about 188.
    EXPECT_NEAR(shown.x, 128, 6) << "a screen colour, not encoded twice on its way into the picture";
    EXPECT_LT(shown.y, 10);
    EXPECT_NEAR(hidden.x, hidden.y, 4) << "the post hides the sign's left half";
    EXPECT_GT(hidden.y, 40);
}

} // namespace
} // namespace qf::test
