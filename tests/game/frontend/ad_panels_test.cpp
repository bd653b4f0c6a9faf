// The shipped house-card screen, the countdown and the video notices on one device, through
// touches: a card stops input and holds a solo game still, the rewarded countdown runs in real
// time and can be skipped, links go only to the web.

#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/banner_manage.hpp"
#include "game/frontend/house_cards.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/reward_ad.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "services/ads/house_ads.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qf::test {
namespace {

// Records clicks for a button placed behind the cards. The button's call names the method as text,
// so describe has to publish "Click" under that same name.
struct Counter : Component {
    int clicks = 0;
    void Click() { ++clicks; }
    static void describe(Schema<Counter>& s) { s.action("Click", &Counter::Click); }
};

// Declaration order matters: the library is opened with types and the device holds objects built
// from the library, so destruction in reverse order takes the device down first and the types
// last.
struct AdScreen : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    TestDevice d;
    DeviceScope scope{d.device()};
    Publicidad* ads = nullptr;
    HouseCards* cards = nullptr;
    Counter* behind = nullptr;
    std::vector<std::string> opened, relayed;

    void SetUp() override {
        types.add<Counter>("Counter");
        bool skipped = false;
        std::string error;
        library = openShippedContent(types, skipped, error);
        // Skipping here returns from SetUp and keeps the test body from running, so the pointers
        // below are not used while still null.
        if (skipped) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(library) << error;
        // Stands in for the system's program launcher. The last argument is taken as the link, and
        // returning true reports success, so tests can inspect what would have been opened while
        // nothing is.
        d->app().setLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        Object* o = instantiate(*library, d.scene(), "front/ads", Vec3(0), kIdentity);
        ASSERT_NE(o, nullptr);
        ads = o->get<Publicidad>();
        cards = o->find("Cards")->get<HouseCards>();
        d.scene().create("Events").add<ManageEvent>();
        // ManageEvent::eventos() is used right after the component is added, so the Events object
        // has to be created before this subscription.
        ManageEvent::eventos()->RewardWithID.subscribe(
            this, [this](const std::string& id) { relayed.push_back(id); });

        // A game button under the whole screen, as the HUD's would be.
        Object& hud = d.scene().create("Hud", nullptr, false);
        Canvas& canvas = hud.add<Canvas>();
        canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas.referenceResolution = Vec2(1280, 720);
        hud.add<RectTransform>();
        Object& button = d.scene().create("Button", &hud.transform());
        RectTransform& rt = button.add<RectTransform>();
        // Anchors from 0 to 1 with no extra size stretch the button over the whole canvas.
        // Wherever a tap lands, it reaches the counter unless something in front takes it.
        rt.anchorMin = Vec2(0);
        rt.anchorMax = Vec2(1);
        rt.sizeDelta = Vec2(0);
        button.add<Image>();
        behind = &static_cast<Counter&>(button.attach(std::make_unique<Counter>(), types.find<Counter>()));
        button.add<Button>().onClick.calls.push_back(
            {Ref<Object>(button), types.find<Counter>(), "Click", {}, false});
        // The Hud was created inactive and is switched on only now, when the canvas, the button
        // and its call are complete.
        hud.setActive(true);
        d.run(1); // the ads load
    }
    // Press and release are fed in separate frames, so the interface processes a touch that goes
    // down and then one that comes up at the same point.
    void tapAt(Vec2 at) {
        Input& in = Input::of(d.device());
        in.feedTouch(1, TouchPhase::Began, at);
        d.frames(1);
        in.feedTouch(1, TouchPhase::Ended, at);
        d.frames(1);
    }
    // Paths are relative to the Cards object. The assertion also demands that the target is shown,
    // but a failed one leaves only this helper: the test itself goes on after reporting it.
    void tap(const std::string& path) {
        Object* o = cards->object().find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path;
        tapAt(o->get<RectTransform>()->screenRect().center());
    }
    std::string text(const std::string& path) { return cards->object().find(path)->get<Text>()->text; }
};

TEST_F(AdScreen, AFullScreenCardTakesEveryTouchAndKeyAndHoldsASoloGameStillUntilItCloses) {
    // Both modes run on the same device, so the counts are compared with values taken at the start
    // of each round and not with fixed numbers.
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "alone");
        SaveLoad::state().multijugador = online;
        const int clicksBefore = behind->clicks;
        tapAt({900, 300});
        const int before = behind->clicks;
        EXPECT_EQ(before, clicksBefore + 1) << "the game's button works without a card";
        ASSERT_TRUE(ads->IsIntersticialReady());
        ads->MostrarIntersticial();
        d.frames(2);
        ASSERT_TRUE(cards->cardUp());
        tapAt({900, 300});
        EXPECT_EQ(behind->clicks, before) << "a touch on the card does not reach the game";
        // The key is pressed while the card is up and must read as not held. It is released
        // afterwards so that no pressed key is carried into the next round.
        Input::of(d.device()).feedKey("space", true);
        d.frames(1);
        EXPECT_FALSE(Input::of(d.device()).getKey("space"));
        Input::of(d.device()).feedKey("space", false);
        EXPECT_EQ(d->app().timeScale(), online ? 1.0f : 0.0f);
        const double gameTime = d->time().time;
        d.run(1);
        // During one second of running, game time gains nothing when alone and about one second
        // online. Half a second separates the two cases, and the comparison must come out equal to
        // the flag.
        EXPECT_EQ(d->time().time > gameTime + 0.5, online) << "the world runs on only online";
        tap("Card/Window/Close");
        EXPECT_FALSE(cards->cardUp());
        EXPECT_EQ(d->app().timeScale(), 1.0f);
        tapAt({900, 300});
        EXPECT_EQ(behind->clicks, before + 1);
        d.run(1); // the next interstitial loads
    }
}

TEST_F(AdScreen, TheRewardedCountdownRunsInRealTimeAndSkippingEarlyPaysNothing) {
    // A solo game is needed here: the card sets its time scale to 0, so a countdown that followed
    // game time would never leave 5.
    SaveLoad::state().multijugador = false;
    Object& o = d.scene().create("Requester");
    RewardAd& requester = o.add<RewardAd>();
    d.frames(1);
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "watched");
        relayed.clear();
        requester.PlayVideo("revive");
        ASSERT_TRUE(cards->cardUp());
        EXPECT_EQ(text("Card/Window/Countdown"), "Reward in 5 s");
        EXPECT_EQ(text("Card/Window/Close/Label"), "Skip (no reward)");
        // Two seconds leave the five-second countdown unfinished, while 5.2 s pass its end with a
        // small margin.
        d.run(skip ? 2 : 5.2f);
        if (!skip) {
            EXPECT_EQ(text("Card/Window/Countdown"), "Reward earned")
                << "the game stands still, the countdown does not";
            EXPECT_EQ(text("Card/Window/Close/Label"), "Close");
        }
        // The same button serves both outcomes. Whether the reward is paid depends on whether the
        // countdown had ended when it was pressed, as its label tells the player.
        tap("Card/Window/Close");
        d.frames(3);
        EXPECT_EQ(relayed, skip ? std::vector<std::string>{} : std::vector<std::string>{"revive"});
        // Gives the next video time to load. Without one, PlayVideo in the second round would
        // bring up no card.
        d.run(1);
    }
}

TEST_F(AdScreen, LearnMoreAndTheBannerOpenTheirWebLinkAndNothingElse) {
    ads->MostrarIntersticial();
    d.frames(2);
    tap("Card/Window/LearnMore");
    ASSERT_EQ(opened.size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this tests the prefix
    // and not whether the text occurs somewhere in the link.
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    tap("Card/Window/Close");
    // Three promotions get different kinds of link, and only the third is a web address. One link
    // was already opened by the card, so the total after three banner taps must be 1 + 1 = 2,
    // whichever promotion came up first.
    cards->promos[0].link = "file:///etc/passwd";
    cards->promos[1].link = "javascript:alert(1)";
    cards->promos[2].link = "https://quillfen.example/ok";
    ads->LoadBannerAd();
    d.run(0.5);
    ASSERT_TRUE(cards->object().find("Banner")->activeInHierarchy());
    for (int i = 0; i < 3; ++i) {
        tap("Banner");
        ads->LoadBannerAd(); // the next banner shows the next promotion
        d.run(0.5);
    }
    EXPECT_EQ(opened.size(), 2u) << "only the https link of the three was opened";
    EXPECT_EQ(opened.back(), "https://quillfen.example/ok");
    ads->DestroyBannerAd();
    EXPECT_FALSE(cards->object().find("Banner")->activeInHierarchy());
}

TEST_F(AdScreen, TheVideoNoticesSayWhetherAVideoIsComingOrTheNetworkIsGone) {
    auto* house = static_cast<ads::HouseAds*>(ads::serviceOf(d.device()));
    ads->MostrarVideo();
    tap("Card/Window/Close"); // spends the loaded video
    // Far more failures are queued than the test has time to use up with retries, so no new video
    // becomes ready for the rest of it.
    house->failLoads(ads::Format::Rewarded, 1000);
    d.run(1);
    // The panel and both notices start hidden, so whatever is active after PlayVideo was switched
    // on by the requester.
    Object& panel = d.scene().create("Notice", nullptr, false);
    Object& loading = d.scene().create("Loading", &panel.transform(), false);
    Object& offline = d.scene().create("Offline", &panel.transform(), false);
    Object& o = d.scene().create("Requester");
    RewardAd& requester = o.add<RewardAd>();
    requester.ErrorPanel = Ref<Object>(panel);
    requester.VideoCargando = Ref<Object>(loading);
    requester.ErrorInternet = Ref<Object>(offline);
    d.frames(1);
    requester.PlayVideo("hint");
    EXPECT_TRUE(panel.activeSelf() && loading.activeSelf() && !offline.activeSelf());
    // Everything is hidden again before the second request. Otherwise the loading notice from the
    // first would still be active and the check for the offline one would fail.
    panel.setActive(false);
    loading.setActive(false);
    d->app().setReachability(NetworkReachability::NotReachable);
    requester.PlayVideo("hint");
    EXPECT_TRUE(panel.activeSelf() && offline.activeSelf() && !loading.activeSelf());
    EXPECT_TRUE(requester.actualId().empty()) << "nothing is waiting for a video that never showed";
}

TEST_F(AdScreen, TheCountdownCountsDownToItsEndOrStopsWhenAVideoIsReady) {
    Object& o = d.scene().create("Countdown", nullptr, false);
    Text& label = o.add<Text>();
    temporizador& t = o.add<temporizador>();
    t.texto = Ref<Text>(label);
    Object& ended = d.scene().create("Ended", nullptr, false);
    Object& stopped = d.scene().create("Stopped", nullptr, false);
    // Each event shows an object of its own that starts hidden, so its active flag records whether
    // the event fired. The ShowHide components are attached below, before the countdown is
    // activated and can call them.
    t.End.calls.push_back({Ref<Object>(ended), types.find("ShowHide"), "Show", {}, false});
    t.Stop.calls.push_back({Ref<Object>(stopped), types.find("ShowHide"), "Show", {}, false});
    ended.attach(types.find("ShowHide")->create(), types.find("ShowHide"));
    stopped.attach(types.find("ShowHide")->create(), types.find("ShowHide"));

    ASSERT_TRUE(ads->IsVideoReady());
    o.setActive(true);
    d.frames(1);
    EXPECT_TRUE(stopped.activeSelf()) << "a video is ready at once";

    // The second half needs the opposite condition: the ready video is used up and its
    // replacements are made to fail, so that nothing stops the countdown before its end.
    ads->MostrarVideo();
    tap("Card/Window/Close");
    static_cast<ads::HouseAds*>(ads::serviceOf(d.device()))->failLoads(ads::Format::Rewarded, 1000);
    d.frames(3);
    stopped.setActive(false);
    // Switching the object off and on restarts the countdown, which is back at 30 at once, before
    // any frame has run.
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(label.text, "30");
    std::vector<std::string> shown;
    // The bound of 31 * 60 = 1860 frames is one second more than thirty at sixty frames a second,
    // so a countdown that never ends fails the checks below and does not hang the test.
    for (int i = 0; i < 31 * 60 && o.activeSelf(); ++i) {
        d.frames(1);
        // Only changes of the label are recorded. Counting from 30 down to 00 gives 31 different
        // texts, so a skipped or repeated second shows in the size.
        if (shown.empty() || shown.back() != label.text) shown.push_back(label.text);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "30");
    EXPECT_EQ(shown[1], "29");
    EXPECT_EQ(shown.back(), "00");
    EXPECT_EQ(shown.size(), 31u);
    EXPECT_TRUE(ended.activeSelf());
    EXPECT_FALSE(o.activeSelf()) << "it hides itself at the end";
    EXPECT_FALSE(stopped.activeSelf());
}

TEST_F(AdScreen, AResumedCountdownIgnoresADateItCannotRead) {
    struct Case {
        const char* dateTime;
        int count; // -1: at most the stored count, more than 5 below it
    };
    Object& o = d.scene().create("Countdown", nullptr, false);
    temporizador& t = o.add<temporizador>();
    o.setActive(true);
    // A word, a date with month 13, day 45 and hour 99, and a year still to come must all leave
    // the stored 20 as it is. The year 2000 is readable and so long ago that the time passed takes
    // the count below zero.
    for (Case c : {Case{"", 20}, Case{"yesterday", 20}, Case{"2026-13-45T99:00:00", 20},
                   Case{"3000-01-01T00:00:00", 20}, Case{"2000-01-01T00:00:00", -1}}) {
        SCOPED_TRACE(c.dateTime);
        d->settings().setInt("tiempoDeEspera", 20);
        d->settings().setString("dateTime", c.dateTime);
        t.ActualizarTemporizador();
        if (c.count >= 0)
            EXPECT_EQ(t.tiempoDeEspera, c.count);
        else
            EXPECT_LT(t.tiempoDeEspera, 0);
        // Both keys are used up by the call, even when the date was unreadable, so a bad value
        // cannot be met again at the next start.
        EXPECT_FALSE(d->settings().hasKey("tiempoDeEspera"));
        EXPECT_FALSE(d->settings().hasKey("dateTime"));
        o.setActive(true);
    }
}

} // namespace
} // namespace qf::test
