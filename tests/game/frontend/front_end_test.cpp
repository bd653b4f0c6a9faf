// The front end as a player meets it, through touches on the shipped screens: the first run from
// the splash into a level and back, what lasts across a restart, and the splash's app-open ad.

#include "engine/audio/audio_service.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "front_end_run.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/scene_loading.hpp"
#include "services/ads/house_ads.hpp"
#include "support/card_log.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

// The walk visits the level twice on one device. Objects are counted one second after each
// arrival, over the active and the kept scene together, so anything the first visit leaves behind
// in either shows up as a difference at the end.
TEST_F(FrontEndRun, FirstRunGoesFromTheSplashIntoALevelAndBackAndInAgainWithNothingLeftOver) {
    EXPECT_EQ(fe.sceneName(), "Splash");
    // The splash tries its ad after a half-second wait and a tenth of its five-second bar, at
    // about 1.0 s, so 1.5 s is past that point with room to spare.
    fe.run(1.5);
    ASSERT_TRUE(fe.cardUp()) << "the splash shows the app-open card";
    EXPECT_EQ(fe.device().time().timeScale, 0) << "nothing moves under a full-screen card";
    fe.run(3);
    EXPECT_EQ(fe.sceneName(), "Splash") << "only the card's closing leads on";
    EXPECT_TRUE(fe.closeCard());
    ASSERT_TRUE(fe.runUntilScene("MainMenu", 0.5));
    // The two consent questions come one after the other, never one over the other: the ads
    // service's form first, then the game's own dialog once the form is answered.
    const std::string form = "/Run/Ads/Cards/Consent", dialog = "/Consent/Dialog";
    // Checked before each frame for at most 30 frames, one second, so a dialog that came up even
    // briefly ahead of the form would be caught.
    for (int i = 0; i < 30 && !shown(form); ++i) {
        EXPECT_FALSE(shown(dialog)) << "the game's dialog waits for the service's form";
        fe.run(1.0 / 30);
    }
    ASSERT_TRUE(shown(form)) << "a first run asks the service's consent";
    fe.run(1);
    EXPECT_FALSE(shown(dialog)) << "no dialog under the form";
    // The form is refused here, and the game's own question must still follow: it depends on the
    // form being answered, not on the answer.
    fe.tap(form + "/Window/No");
    EXPECT_FALSE(shown(form));
    fe.run(0.2);
    EXPECT_TRUE(shown(dialog)) << "a first run asks the game's consent question after the form";
    fe.tap(dialog + "/Window/AcceptAll");
    EXPECT_FALSE(shown(dialog));
    // The menu is already the active scene, so the wait inside ends at once. What the call still
    // does here is close the thank-you window, which the second visit to the menu expects not to
    // see again.
    toMenu();
    EXPECT_FALSE(shown("/Consent/Dialog"));
    EXPECT_TRUE(shown("/Screen/Main/Column/Solo"));

    fe.tap("/Screen/Main/Column/Solo");
    throughLoading("House");
    ManageGame* mg = nullptr;
    size_t firstCount = 0;
    {
        // mg() takes no device, so the scope says which one it is asked about. The lookup stays
        // inside these braces, and so does every use of the pointer.
        DeviceScope scope(fe.device());
        mg = ManageGame::mg();
        ASSERT_NE(mg, nullptr);
        ASSERT_NE(mg->jugador.get(), nullptr) << "the chosen character stands in the level";
        EXPECT_FALSE(mg->IsMultiplayer);
    }
    fe.run(1);
    firstCount = objectCount();

    fe.tap("/Match/Hud/Pause/Open");
    pausa* pause = fe.at("/Match/Hud/Pause").get<pausa>();
    EXPECT_TRUE(pause->GamePaused);
    EXPECT_EQ(fe.device().time().timeScale, 0) << "a solo game stands still while paused";
    EXPECT_TRUE(AudioService::of(fe.device()).listenerPaused());
    fe.tap("/Match/Hud/Pause/Menu/Window/Leave");
    EXPECT_EQ(fe.device().time().timeScale, 1);
    // Back to the menu with a mouse click: the button pressed goes with the loading scene before
    // the button is let go.
    ASSERT_TRUE(fe.runUntilScene("Load", 2));
    for (int i = 0; i < 300 && !shown("/Screen/Tap"); ++i)
        fe.run(1.0 / 30);
    fe.run(1);
    fe.clickAt(640, 360);
    ASSERT_TRUE(fe.runUntilScene("MainMenu", 2));
    // The card needs a few frames to come up after the scene changes; closeCard() then both
    // reports that it was there and removes it.
    fe.run(0.2);
    EXPECT_TRUE(fe.closeCard()) << "the click that leaves the loading scene shows an interstitial";
    fe.run(1);
    EXPECT_FALSE(shown("/Consent/Dialog")) << "the game's question is asked once";
    EXPECT_FALSE(shown("/Screen/Notices/Thanks")) << "the thank-you shows once per installation";

    fe.tap("/Screen/Main/Column/Solo");
    throughLoading("House");
    fe.run(1);
    {
        // The first visit was left from its pause menu, so this checks that no part of the pause,
        // neither its flag, its menu, the silenced listener nor the stopped time, is carried into
        // the new level.
        DeviceScope scope(fe.device());
        EXPECT_NE(ManageGame::mg(), nullptr);
        EXPECT_FALSE(fe.at("/Match/Hud/Pause").get<pausa>()->GamePaused);
        EXPECT_FALSE(shown("/Match/Hud/Pause/Menu"));
        EXPECT_FALSE(AudioService::of(fe.device()).listenerPaused());
        EXPECT_EQ(fe.device().time().timeScale, 1);
    }
    EXPECT_EQ(objectCount(), firstCount) << "the second visit holds exactly what the first did";
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

using Splash = FrontEndRun;

TEST_F(Splash, AnAppOpenAdIsTriedOnceAfterATenthOfTheBarAndTheSplashGoesOnWhetherItShowsOrFails) {
    for (bool adShows : {false, true}) {
        SCOPED_TRACE(adShows ? "the ad shows" : "the ad fails to show");
        std::string error;
        ASSERT_TRUE(fe.restart(error)) << error;
        // The log and the ads service belong to the device, and restart() replaces the device, so
        // both are fetched again in each pass, after it. The cast is unchecked and holds only
        // while the device's service is the house one.
        CardLog& cards = cardLog(fe.device());
        auto* house = static_cast<ads::HouseAds*>(ads::serviceOf(fe.device()));
        if (!adShows) house->failShows(ads::Format::AppOpen, 1);
        // Of these 0.95 s the first 0.5 is the wait, and 0.45 of the bar's five seconds is 9
        // percent, just short of the tenth. The next 0.2 s brings it to 13 percent, just past it.
        fe.run(0.5 + 0.45);
        EXPECT_EQ(house->requests(ads::Format::AppOpen), 1) << "an app-open ad is loaded by then";
        EXPECT_EQ(cards.count(ads::Format::AppOpen), 0) << "not tried before a tenth of the bar";
        fe.run(0.2);
        if (!adShows) {
            ASSERT_TRUE(fe.runUntilScene("MainMenu", 0.5)) << "a failed ad leads on to the menu at once";
            // With the failed ad there is no card to count or close, so the rest applies to the
            // other pass only.
            continue;
        }
        EXPECT_EQ(cards.count(ads::Format::AppOpen), 1) << "tried once a tenth is filled";
        // Eight seconds is longer than the whole splash takes without an ad, so a bar that kept
        // filling under the card would have reached the menu by now.
        fe.run(8);
        EXPECT_EQ(fe.sceneName(), "Splash") << "while the ad is up only its closing leads on";
        EXPECT_EQ(cards.count(ads::Format::AppOpen), 1) << "at most one app-open ad";
        cards.watch();
        EXPECT_TRUE(fe.runUntilScene("MainMenu", 0.5));
    }
}

TEST_F(Splash, ALaterRunSpeaksTheStoredLanguageFromItsFirstScreen) {
    // Set on the running device before the restart, which writes the settings out for the next
    // device to read. The value 2 gives the Russian captions expected below.
    fe.device().settings().setInt("idioma", 2);
    std::string error;
    ASSERT_TRUE(fe.restart(error)) << error;
    fe.run(1.5);
    EXPECT_EQ(text("/Screen/Loading/Caption"), "Загрузка");
    ASSERT_TRUE(fe.cardUp());
    EXPECT_EQ(text("/Run/Ads/Cards/Card/Window/Continue/Label"), "Перейти к игре") << "the card over it too";
}

TEST_F(Splash, ARunEndedWhileACardIsUpEndsCleanlyAndTheNextStartsAfresh) {
    fe.run(1.5);
    ASSERT_TRUE(fe.cardUp());
    std::string error;
    ASSERT_TRUE(fe.restart(error)) << error; // the card goes with the kept objects, sound and all
    EXPECT_FALSE(fe.cardUp());
    // The card had stopped time at scale 0, and the new run must not begin with it.
    EXPECT_EQ(fe.device().time().timeScale, 1);
    EXPECT_EQ(fe.sceneName(), "Splash");
}

TEST_F(Splash, WithoutAnAdItTakesFiveAndAHalfSecondsCountingInWholePercents) {
    {
        DeviceScope scope(fe.device());
        // Put in place before the test runs its first frame, so that no app-open ad is loaded and
        // the bar fills without a card stopping it.
        static_cast<ads::HouseAds*>(ads::serviceOf(fe.device()))->failLoads(ads::Format::AppOpen, 1000);
    }
    fe.run(0.2);
    EXPECT_EQ(text("/Screen/Loading/Percent"), "0 %");
    // This makes 3.0 s in all: the half-second wait, then 2.5 of the bar's five seconds, which is
    // 50 percent.
    fe.run(0.3 + 2.5);
    const std::string half = text("/Screen/Loading/Percent");
    EXPECT_EQ(half.back(), '%');
    // stoi reads the leading digits and stops at the first other character. Two points either way
    // are 0.1 s of the bar, or three frames.
    EXPECT_NEAR(std::stoi(half), 50, 2) << half;
    // The total is now 5.4 s, a tenth short of the full 5.5, and the wait below allows until 5.7.
    fe.run(5.4 - 3.0);
    EXPECT_EQ(fe.sceneName(), "Splash") << "the bar takes its five seconds after the half-second wait";
    EXPECT_TRUE(fe.runUntilScene("MainMenu", 0.3));
}

} // namespace
} // namespace qf::test
