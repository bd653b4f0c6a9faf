// The shipped layout editor through touches: a control is picked, dragged and grown inside the
// screen, a second finger holds it, and the layout lasts across runs only once it is saved; one
// saved on a larger screen comes back inside a smaller one. In a level, the saved fade stays on
// a HUD button through its press look.

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "front_end_run.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/layout_editor.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qf::test {
namespace {

// Runs the editor prefab alone on a bare canvas, without the front end around it. The settings
// file belongs to the fixture while the device is replaced by each run(), which is how stored
// values pass from one run to the next. The scope is declared after the device, so it is also
// destroyed before it.
struct Layout : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    MemorySettingsFile file;
    std::unique_ptr<TestDevice> d;
    std::unique_ptr<DeviceScope> scope;
    // Owned by the scene of the current device. Each run() replaces it, so pointers or references
    // into the editor must not be kept across that call; the helpers below look their control up
    // afresh each time.
    Object* editor = nullptr;
    // Raised before each touch, so every tap or drag has an id of its own. Id 99 is kept for the
    // second finger of a drag.
    int finger = 10;

    void SetUp() override {
        bool skipped = false;
        std::string error;
        library = openShippedContent(types, skipped, error);
        // Tested before the library is, so that a machine without the content skips the test and
        // does not fail it.
        if (skipped) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(library) << error;
        run(1280, 720);
    }
    /// A run of the game on the stored settings, with the editor open on a screen of that size.
    void run(int width, int height) {
        // Writes what the run has put into its settings before the device goes. Layout changes
        // made without the Save button must not be among them, which is what the test of leaving
        // after a reset relies on. The first call has no device yet.
        if (d) d->device().settings().save();
        // The scope refers to the device, so it has to end first; the new one is opened only once
        // the new device exists.
        scope.reset();
        d.reset();
        d = std::make_unique<TestDevice>(1, nullptr, &file);
        scope = std::make_unique<DeviceScope>(d->device());
        // Set before the editor is made, so that it loads the stored layout against this size and
        // can bring controls inside it.
        d->device().app().setScreenSize(width, height);
        d->device().app().setPlatform(PlatformKind::Mobile);
        // Created inactive and switched on only after the canvas has its scale settings, so it
        // never runs with the default ones.
        Object& screen = d->scene().create("Screen", nullptr, false);
        Canvas& canvas = screen.add<Canvas>();
        canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.referenceResolution = Vec2(1280, 720);
        // The scale follows the height. Every run here is 720 high, the same as the reference, so
        // one canvas unit stays one pixel at widths of 960, 1280 and 1920, and sizes can be
        // compared across runs.
        canvas.matchWidthOrHeight = 1;
        screen.add<RectTransform>();
        screen.setActive(true);
        editor =
            instantiate(*library, d->scene(), "menu/layout_editor", Vec3(0), kIdentity, &screen.transform());
        ASSERT_NE(editor, nullptr);
        d->frames(2);
    }
    CustomizeButton& edit() { return *editor->get<CustomizeButton>(); }
    RectTransform& rect(const std::string& control) {
        return *editor->find("Layout" + control)->get<RectTransform>();
    }
    Vec2 at(const std::string& control) { return rect(control).screenPosition(); }
    Vec2 size(const std::string& control) { return rect(control).screenRect().size(); }
    void tap(Vec2 where) {
        Input& in = Input::of(d->device());
        // Down and up are fed in separate frames, so that each frame sees one phase of the touch.
        in.feedTouch(++finger, TouchPhase::Began, where);
        d->frames(1);
        in.feedTouch(finger, TouchPhase::Ended, where);
        d->frames(1);
    }
    void tap(const std::string& path) {
        tap(editor->find(path)->get<RectTransform>()->screenRect().center());
    }
    /// Drags with one finger from `from` by `by` in steps; `extra` keeps a second finger down.
    void drag(Vec2 from, Vec2 by, bool extra = false) {
        Input& in = Input::of(d->device());
        const int f = ++finger;
        in.feedTouch(f, TouchPhase::Began, from);
        if (extra) in.feedTouch(99, TouchPhase::Began, Vec2(640, 300));
        d->frames(1);
        for (int i = 1; i <= 10; ++i) {
            // Ten even steps, the last exactly at the end point: a drag by (-100, -40) moves by
            // (-10, -4) each frame.
            in.feedTouch(f, TouchPhase::Moved, from + by * (i / 10.0f));
            // The resting finger is reported again in every frame, as a touch screen does for one
            // that is held still.
            if (extra) in.feedTouch(99, TouchPhase::Stationary, Vec2(640, 300));
            d->frames(1);
        }
        in.feedTouch(f, TouchPhase::Ended, from + by);
        if (extra) in.feedTouch(99, TouchPhase::Ended, Vec2(640, 300));
        d->frames(1);
    }
    bool inside(const std::string& control) {
        const Rect r = rect(control).screenRect();
        const Vec2 screen(static_cast<float>(d->device().app().screenWidth()),
                          static_cast<float>(d->device().app().screenHeight()));
        // Half a pixel of slack on each side absorbs rounding: on a 1280 wide screen a right edge
        // at 1280.4 counts as inside, one at 1280.6 does not.
        return r.min().x >= -0.5f && r.min().y >= -0.5f && r.max().x <= screen.x + 0.5f &&
               r.max().y <= screen.y + 0.5f;
    }
};

TEST_F(Layout, AControlWithoutStoredValuesLoadsAsDesignedAndIsPickedByATouch) {
    EXPECT_EQ(editor->find("LayoutJump")->get<SimpleButton>()->transparencia, 1.0f);
    // With nothing stored the scale reads 0 and the fade 1, and the control still has its designed
    // size and place.
    EXPECT_EQ(editor->find("LayoutJump")->get<SimpleButton>()->escala, 0.0f);
    EXPECT_NEAR(at("Jump").x, 1280 - 92, 0.5f) << "where the HUD has it";
    tap(at("Jump"));
    EXPECT_EQ(edit().actualSelected.get(), editor->find("LayoutJump")->get<SettingButton>());
    EXPECT_EQ(editor->find("Bar/Selected")->get<Text>()->text, "Jump");
    EXPECT_EQ(editor->find("LayoutJump")->get<Image>()->color,
              (Vec4(0xD8 / 255.0f, 0xA6 / 255.0f, 0x4C / 255.0f, 0.85f)))
        << "highlighted";
    tap(at("Run"));
    EXPECT_EQ(editor->find("LayoutJump")->get<Image>()->color,
              (Vec4(0xE6 / 255.0f, 0xDA / 255.0f, 0xC4 / 255.0f, 0.85f)))
        << "its own colour back once another is picked";
}

TEST_F(Layout, ADragOrAGrowthStopsAtTheScreenEdgeAndASecondFingerHoldsTheControl) {
    // Only a picked control follows a drag, so the tap comes first.
    tap(at("Jump"));
    const Vec2 start = at("Jump");
    drag(start, Vec2(-100, -40), true);
    EXPECT_EQ(at("Jump"), start) << "two fingers: no move";
    drag(start, Vec2(-100, -40));
    EXPECT_NEAR(at("Jump").x, start.x - 100, 1);
    EXPECT_NEAR(at("Jump").y, start.y - 40, 1);
    // From about x = 1088 this asks for 1988, far past the 1280 edge, so only the limit can
    // explain where the control ends up.
    drag(at("Jump"), Vec2(900, 0));
    EXPECT_TRUE(inside("Jump"));
    EXPECT_NEAR(rect("Jump").screenRect().max().x, 1280, 1) << "it stops against the edge";
    // The control is touching the right edge when it grows from 104 to 208 pixels. Grown about its
    // middle it would reach 52 pixels past the screen, so it has to be pushed back in as well.
    editor->find("Bar/Size/Slider")->get<Slider>()->setValue(1);
    d->frames(1);
    EXPECT_NEAR(size("Jump").x, 208, 1) << "twice its size";
    EXPECT_TRUE(inside("Jump")) << "a grown control stays whole on the screen";
}

TEST_F(Layout, TheLayoutLastsAcrossRunsOnlyOnceSavedAndComesBackInsideASmallerScreen) {
    tap(at("Use"));
    drag(at("Use"), Vec2(-300, 200));
    editor->find("Bar/Transparency/Slider")->get<Slider>()->setValue(0.5f);
    d->frames(1);
    const Vec2 moved = at("Use");
    tap("Bar/Save");
    run(1280, 720);
    EXPECT_NEAR(at("Use").x, moved.x, 0.5f);
    EXPECT_NEAR(at("Use").y, moved.y, 0.5f);
    // The saved 0.5 multiplies the control's own alpha of 0.85, giving 0.425; it does not replace
    // it.
    EXPECT_NEAR(shownAlpha(*editor->find("LayoutUse")), 0.85f * 0.5f, 1e-4f);

    tap("Bar/Reset");
    // Shows that the reset did move the control, without which the unchanged place after the next
    // run would prove nothing.
    EXPECT_NE(at("Use"), moved);
    run(1280, 720); // reset, left without saving
    EXPECT_NEAR(at("Use").x, moved.x, 0.5f) << "the stored layout is unchanged";

    // Stored on a wide screen near its right edge: inside a narrow one at the next start.
    tap(at("Jump"));
    drag(at("Jump"), Vec2(400, 0));
    run(1920, 720);
    tap(at("Jump"));
    drag(at("Jump"), Vec2(2000, 0));
    tap("Bar/Save");
    // Against the right edge of a 1920 screen a control 104 wide has its middle near 1868, a place
    // that does not exist on the 960 screen of the next run.
    EXPECT_GT(at("Jump").x, 1800);
    run(960, 720);
    EXPECT_TRUE(inside("Jump")) << "at " << at("Jump").x;
    EXPECT_LE(at("Jump").x, 960);
}

TEST(SetColorText, ReadsThreeHexPairsAndWritesTwoUpperCaseDigits) {
    // Three pairs carry no alpha, so the colour comes back opaque: FF is 255/255, 80 is 128/255
    // and 00 is 0.
    EXPECT_EQ(SetColor::GetColor("FF8000"), Vec4(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(SetColor::DecToHex(10), "0A");
    // Lower-case digits are read as well, though DecToHex writes upper case and pads to two
    // digits.
    EXPECT_EQ(SetColor::HexToDec("ff"), 255);
    EXPECT_EQ(SetColor::FloatNormalizedToHex(0.5f), "80") << "127.5 rounds to the even 128";
    EXPECT_EQ(SetColor::FloatNormalizedToHex(1.0f), "FF");
}

using HudLayout = FrontEndRun;

TEST_F(HudLayout, AHudButtonKeepsTheSavedFadeThroughItsPressLook) {
    // In the proving ground, where the controls are the player's from the first frame.
    fe.device().settings().setFloat("LayoutRunT", 0.4f);
    // Both the stored fade and the first scene are set before the restart, since they are taken up
    // when a run starts. Starting here passes over the splash and the menu.
    fe.firstScene = "Ground";
    std::string error;
    ASSERT_TRUE(fe.restart(error)) << error;
    fe.run(1);
    Object& run = fe.at("/Hud/run");
    // A reference to the live graphic: its colour changes while the button is held, and each
    // expectation below reads the value of that moment.
    const Graphic& look = *run.get<Graphic>();
    // shownAlpha() multiplies the colour's alpha by the groups above the element. The fade must
    // sit in that second factor: kept in the colour, it would be overwritten by the press look.
    EXPECT_NEAR(shownAlpha(run), look.color.w * 0.4f, 1e-4f) << "as saved";
    const Vec2 at = run.get<RectTransform>()->screenRect().center();
    Input& in = Input::of(fe.device());
    in.feedTouch(41, TouchPhase::Began, at);
    fe.run(0.2);
    // Copied, because the colour read through the reference changes again on release.
    const float pressed = look.color.w;
    EXPECT_NEAR(shownAlpha(run), pressed * 0.4f, 1e-4f) << "held, the saved fade stays";
    in.feedTouch(41, TouchPhase::Ended, at);
    fe.run(0.2);
    EXPECT_NE(look.color.w, pressed) << "the press look shows and goes";
    EXPECT_NEAR(shownAlpha(run), look.color.w * 0.4f, 1e-4f) << "let go, the saved fade stays";
}

} // namespace
} // namespace qf::test
