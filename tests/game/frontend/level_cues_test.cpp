// The pieces a level's scripted start and end use: camera points, vignette fades, the
// tap-to-skip and the frame-rate target of the level's start.

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/save_load.hpp"
#include "game/core/show_hide.hpp"
#include "game/frontend/level_cues.hpp"
#include "game/frontend/reward_ad.hpp"
#include "game/game_types.hpp"
#include "game/player/player_health.hpp"
#include "game/shipped_content.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

// A camera with post-processing and a StartManage pointed at both, built by hand with no shipped
// content. The vignette begins at 0.4, the value the fade test counts from, and one frame passes
// so that the component has started before a test calls it.
struct LevelCues : ::testing::Test {
    TypeRegistry types;
    TestDevice d;
    DeviceScope scope{d.device()};
    PostProcessing* fx = nullptr;
    StartManage* start = nullptr;

    void SetUp() override {
        registerEngineTypes(types);
        registerGameTypes(types);
        Object& camera = d.scene().create("Camera");
        fx = &camera.add<PostProcessing>();
        fx->vignetteAmount = 0.4f;
        Object& o = d.scene().create("Start");
        start = &o.add<StartManage>();
        start->cam = Ref<Object>(camera);
        start->effect = Ref<PostProcessing>(fx);
        d.frames(1);
    }
};

TEST_F(LevelCues, AFadeStartedDuringAnotherStartsFromTheValueReachedAndEndsExactly) {
    // The duration is set first, because the next call starts the fade that uses it.
    start->TimeToReachVignetteAmount(1);
    start->VignetteAmount(1.0f);
    d.run(0.5f);
    // Half of a one-second fade from 0.4 to 1 is 0.4 + 0.6 * 0.5 = 0.7.
    EXPECT_NEAR(fx->vignetteAmount, 0.7f, 0.03f);
    const float reached = fx->vignetteAmount;
    start->VignetteAmount(0.0f);
    // After a single frame the value has hardly moved, so a new fade that began from 0.4 or from
    // the old target of 1 would be seen here.
    d.frames(1);
    EXPECT_NEAR(fx->vignetteAmount, reached, 0.03f) << "a new fade starts from where the last one was";
    d.run(1.1f);
    // Compared exactly, after slightly more than the full second: the last step must land on the
    // target and not just near it.
    EXPECT_EQ(fx->vignetteAmount, 0.0f);
    EXPECT_NEAR(fx->vignetteSoftness, 0.5f, 1e-6f) << "the other kind is left alone";

    start->TimeToReachVignetteSoftness(0);
    start->VignetteSoftness(0.9f);
    d.frames(1);
    EXPECT_EQ(fx->vignetteSoftness, 0.9f) << "a fade of no duration arrives on the next frame";
}

TEST_F(LevelCues, CameraPointsTakeTheCameraAtTheirOrigin) {
    Object& point = d.scene().create("Point");
    point.transform().setPosition(Vec3(2, 1, 3));
    start->managePos.push_back({"door", 4, Ref<Object>(point)});
    // Points are found by their id, not by their place in the list: the only entry has id 4, so
    // asking for 3 changes nothing and the camera stays without a parent.
    start->ChangeCameraPos(3);
    EXPECT_EQ(start->cam->transform().parent(), nullptr) << "no point with that id";
    start->ChangeCameraPos(4);
    EXPECT_EQ(start->cam->transform().parent(), &point.transform());
    // The camera has to land on the point. Changing its parent while keeping its old world
    // position would pass the check above and fail this one.
    EXPECT_NEAR(glm::distance(start->cam->transform().position(), Vec3(2, 1, 3)), 0, 1e-5f);
}

TEST_F(LevelCues, ALevelStartsAtTheFrameRateOfTheStoredChoice) {
    // 0 gives 60 frames a second, and both other values tried give 30. Having 0 in the middle
    // makes the target change in both directions, so no pass can succeed on what the one before
    // left.
    for (int choice : {1, 0, 5}) {
        // Stored before the component is added, as the choice is applied when a StartManage
        // starts. That is also why each pass makes a new one.
        SaveLoad::state().fps = choice;
        Object& o = d.scene().create("Another start");
        o.add<StartManage>();
        d.frames(1);
        EXPECT_EQ(d->app().targetFrameRate(), choice == 0 ? 60 : 30) << choice;
    }
}

TEST_F(LevelCues, TheSkipRunsItsListOncePerOffer) {
    Object& shown = d.scene().create("Shown");
    shown.setActive(false);
    Object& list = d.scene().create("Skip list");
    // Made as scene files make components, so that action lists find it by its type.
    auto& showHide =
        static_cast<ShowHide&>(list.attach(std::make_unique<ShowHide>(), types.find("ShowHide")));
    showHide.targets = {Ref<Object>(shown)};
    auto& eventos = list.add<Eventos>();
    eventos.eventos.push_back({});
    // The call names its target object, a component type and an action by text. Running the list
    // makes the ShowHide on that same object show its targets, and this is how the test sees that
    // the skip was taken.
    eventos.eventos.back().evento.calls.push_back(
        {Ref<Object>(list), types.find("ShowHide"), "Show", {}, false});
    Object& o = d.scene().create("Skip");
    auto& skip = o.add<SkipButton>();
    skip.Show = Ref<Eventos>(&eventos);
    int finger = 0;
    auto tap = [&] {
        // The point lies on no interface element, as the scene has none: a touch on the bare
        // screen is enough to skip.
        Input::of(d.device()).feedTouch(++finger, TouchPhase::Began, Vec2(100, 100));
        d.frames(1);
        Input::of(d.device()).feedTouch(finger, TouchPhase::Ended, Vec2(100, 100));
        d.frames(1);
    };
    tap();
    EXPECT_FALSE(shown.activeSelf()) << "not offered yet";
    skip.UseSkipButton(true);
    tap();
    EXPECT_TRUE(shown.activeSelf());
    // The flag stays set once the skip is taken, which holds back further taps until
    // StatusButton(false) clears it.
    EXPECT_TRUE(skip.show);
    // Hidden again by hand, so that a second run of the list would be visible.
    shown.setActive(false);
    tap();
    EXPECT_FALSE(shown.activeSelf()) << "taken once";
    skip.StatusButton(false);
    tap();
    EXPECT_TRUE(shown.activeSelf()) << "offered again";
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

using DeathScreen = ShippedContent;

// Checks the prefab's references without playing a death. Each is compared with the object found
// by path inside the same screen, so a renamed child or a reference pointing elsewhere fails here.
TEST_F(DeathScreen, TheShippedScreenWiresTheBloodThePanelAndItsButtonsToTheRevive) {
    Object* screen = make("ui/death_screen");
    ASSERT_NE(screen, nullptr);
    auto* health = screen->get<playerHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->blood.get(), screen->find("Blood")->get<Image>());
    EXPECT_EQ(health->interfaz.get(), screen->find("Panel"));
    EXPECT_FALSE(screen->find("Panel")->activeSelf()) << "hidden until the kill is over";
    EXPECT_NE(health->rewardAd.get()->get<RewardAd>(), nullptr);
    d.frames(1);
    EXPECT_EQ(screen->find("Panel/Window/Life/Label")->get<Text>()->text, "Use a life");
    const ActionList& video = screen->find("Panel/Window/Video")->get<Button>()->onClick;
    // An assertion that stops the test, since front() on an empty list would be undefined. The
    // action is only compared by name and never run, so no video starts.
    ASSERT_EQ(video.calls.size(), 1u);
    EXPECT_EQ(video.calls.front().action, "PlayVideo");
}

} // namespace
} // namespace qf::test
