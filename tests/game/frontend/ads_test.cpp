// The ad manager over the house provider on one device, with a simulated screen: loading,
// retries, the reward paid once, expiry, the banner's hide, and starting without a network.

#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "game/core/manage_event.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/reward_ad.hpp"
#include "services/ads/house_ads.hpp"
#include "support/card_log.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

using ads::Format;

// Works on the provider itself, without the shipped screen: the card log takes the place of the
// drawn cards and lets a test close or watch them directly. It belongs to the device, so d has to
// be declared before it.
struct Ads : ::testing::Test {
    TestDevice d;
    DeviceScope scope{d.device()};
    CardLog& cards = cardLog(d.device());
    ads::HouseAds* house = nullptr;
    Publicidad* ads = nullptr;
    std::vector<std::string> relayed;
    int rewards = 0;

    void SetUp() override {
        auto made = std::make_unique<ads::HouseAds>(d.device());
        // The plain pointer is taken before ownership moves into the device. It serves to count
        // requests and to inject failures, and it stays valid only while that service remains
        // installed.
        house = made.get();
        ads::install(d.device(), std::move(made));
        d.scene().create("Events").add<ManageEvent>();
        // Two events are followed separately: Recompensar counts rewards from whatever video paid
        // them, while RewardWithID collects only the ids that a requester passed on.
        ManageEvent::eventos()->Recompensar.subscribe(this, [this] { ++rewards; });
        ManageEvent::eventos()->RewardWithID.subscribe(
            this, [this](const std::string& id) { relayed.push_back(id); });
    }
    // The manager is built on an inactive object so that its keyword is set before it starts.
    // Tests that begin without a network must change the reachability before calling this.
    void start() {
        Object& o = d.scene().create("Ads", nullptr, false);
        ads = &o.add<Publicidad>();
        ads->keyword = "horror";
        o.setActive(true);
    }
    RewardAd& requester(const std::string& name) {
        Object& o = d.scene().create(name);
        return o.add<RewardAd>();
    }
    // Runs frame by frame until the video, the interstitial and the app-open ad are all ready, at
    // most 2 * 60 = 120 frames by default. Running out of time is not reported here; the caller's
    // own checks have to notice it.
    void untilLoaded(double seconds = 2) {
        for (int i = 0;
             i < seconds * 60 && !(ads->IsVideoReady() && ads->IsIntersticialReady() && ads->IsAdAvailable());
             ++i)
            d.frames(1);
    }
};

TEST_F(Ads, StartsOnceTheNetworkIsReachableAndLoadsTheThreeFullScreenAdsWithTheKeywordWhereItBelongs) {
    d->app().setReachability(NetworkReachability::NotReachable);
    start();
    // Three seconds without a network must lead to no request at all, not to requests that fail.
    d.run(3);
    EXPECT_FALSE(ads->IsInit());
    EXPECT_EQ(house->requests(Format::Rewarded), 0);
    d->app().setReachability(NetworkReachability::ViaLocalArea);
    d.run(1.2);
    ASSERT_TRUE(ads->IsInit());
    EXPECT_TRUE(ads->IsAdAvailable() && ads->IsIntersticialReady() && ads->IsVideoReady());
    EXPECT_EQ(house->requests(Format::Banner), 0) << "no banner until asked for";
    EXPECT_TRUE(house->eventsOnMainThread());
    EXPECT_TRUE(house->lastRequest(Format::AppOpen)->keywords.empty());
    for (Format f : {Format::Interstitial, Format::Rewarded})
        EXPECT_EQ(house->lastRequest(f)->keywords, std::vector<std::string>{"horror"}) << ads::formatName(f);
    ads->LoadBannerAd();
    EXPECT_EQ(house->lastRequest(Format::Banner)->keywords, std::vector<std::string>{"horror"});
}

TEST_F(Ads, AVideoPaysOnlyOnceItClosedWithItsRewardAndOnlyItsOwnRequesterRelays) {
    start();
    untilLoaded();
    RewardAd& hint = requester("Hint");
    RewardAd& revive = requester("Revive");
    d.frames(1);

    // Closed early: nothing paid, a new video is asked for.
    hint.PlayVideo("hint");
    ASSERT_TRUE(cards.up);
    // Counted while the card is still up, so the one request more that is expected below can only
    // come from the closing.
    const int asked = house->requests(Format::Rewarded);
    // Only closed() is called, with no reward before it, which is how a viewer who leaves early
    // looks to the manager.
    cards.up->closed();
    cards.up.reset();
    d.frames(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(relayed.empty());
    EXPECT_EQ(house->requests(Format::Rewarded), asked + 1);

    // The hint's request was abandoned; the revive's video pays the revive alone, once.
    untilLoaded();
    revive.PlayVideo("revive");
    cards.watch();
    // Watching delivers reward and closing at once, but the manager passes them on in a later
    // frame, so the count must not have moved yet.
    EXPECT_EQ(rewards, 0) << "nothing before the next frame";
    d.frames(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(relayed, std::vector<std::string>{"revive"});

    // A later video nobody of these asked for pays neither again.
    untilLoaded();
    // Shown directly, without a requester. The general reward still rises to 2, but no id is
    // relayed, which proves that the earlier requesters let go of their claims.
    ads->MostrarVideo();
    cards.watch();
    d.frames(3);
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(relayed, std::vector<std::string>{"revive"});
}

// Each round fails one load and then follows the request count in time. With a wait of 0.5 s,
// nothing may be asked after 0.35 s and exactly one retry must have come by 0.35 + 0.6 = 0.95 s.
// The banner waits 1 s and is checked at 0.35 and 1.45 s.
TEST_F(Ads, EveryFailureIsRetriedAfterItsWaitAndLeavesTheAdUsable) {
    struct Case {
        Format format;
        double wait;
    };
    start();
    untilLoaded();
    for (Case c : {Case{Format::Rewarded, 0.5}, Case{Format::Interstitial, 0.5}, Case{Format::AppOpen, 0.5},
                   Case{Format::Banner, 1.0}}) {
        SCOPED_TRACE(std::string(ads::formatName(c.format)));
        const bool banner = c.format == Format::Banner;
        // Queued before the ad is shown, because the load already finished is not affected: the
        // failure hits the one that follows.
        house->failLoads(c.format, 1);
        // A load that fails: the failed rewarded, interstitial or app-open ad is shown and closed
        // first, which asks for the next one.
        if (banner)
            ads->LoadBannerAd();
        else if (c.format == Format::Rewarded)
            ads->MostrarVideo();
        else if (c.format == Format::Interstitial)
            ads->MostrarIntersticial();
        else
            ads->ShowAppOpenAdAction();
        cards.watch();
        d.frames(2); // the closing asks for the next one, which is the load that fails
        const int before = house->requests(c.format);
        d.run(0.25f + 0.1f);
        EXPECT_EQ(house->requests(c.format), before) << "no retry before its wait";
        d.run(static_cast<float>(c.wait) + 0.1f);
        EXPECT_EQ(house->requests(c.format), before + 1) << "one retry after it";
        d.run(0.5);
        if (c.format == Format::Rewarded) EXPECT_TRUE(ads->IsVideoReady());
        if (c.format == Format::Interstitial) EXPECT_TRUE(ads->IsIntersticialReady());
    }
    EXPECT_EQ(d->settings().getInt("intersticial"), 1) << "a closed interstitial is remembered";
}

TEST_F(Ads, AShowThatFailsIsRetriedAndAFailedAppOpenLetsItsWaiterGoOn) {
    start();
    untilLoaded();
    int failedOpen = 0;
    ads->openAdFailed.subscribe(this, [&] { ++failedOpen; });
    house->failShows(Format::AppOpen, 1);
    bool started = false;
    ads->ShowAppOpenAd(started);
    // The out parameter says only that a show was begun. Its failure arrives in a later frame
    // through openAdFailed, so someone waiting for the ad has to listen to that event as well.
    EXPECT_TRUE(started);
    EXPECT_TRUE(ads->AppOpenShowing());
    d.frames(2);
    EXPECT_FALSE(ads->AppOpenShowing());
    EXPECT_EQ(failedOpen, 1);
    d.run(1.5);
    EXPECT_TRUE(ads->IsAdAvailable()) << "a new one is loaded";
    // No app-open card ever reached the screen, although the manager reported one as showing for a
    // moment.
    EXPECT_EQ(cards.count(Format::AppOpen), 0);
}

TEST_F(Ads, AnAppOpenAdExpiresAfterFourHoursAndOnceOneWasShownNoOtherIs) {
    start();
    untilLoaded();
    const int loads = house->requests(Format::AppOpen);
    // 4 * 3600 - 1 = 14399 seconds keep the ad one second inside its four hours, and the two
    // seconds added below carry it over the limit.
    d.clock().advance(4 * 3600 - 1);
    d.frames(1);
    EXPECT_TRUE(ads->IsAdAvailable());
    d.clock().advance(2);
    d.frames(1);
    EXPECT_FALSE(ads->IsAdAvailable());
    ads->MostrarIntersticial(); // closes with a load of its own, not of the app-open ad
    cards.watch();
    d.frames(2);
    EXPECT_EQ(house->requests(Format::AppOpen), loads);
    bool started = true;
    ads->ShowAppOpenAd(started);
    EXPECT_TRUE(started) << "an expired ad may still be shown when asked directly";
    cards.watch();
    d.run(1);
    EXPECT_EQ(house->requests(Format::AppOpen), loads + 1) << "closing replaces it";
    EXPECT_TRUE(ads->openAdWasShow);
    // started still holds true from the call before, so reading false afterwards shows that the
    // refusal was written to it.
    ads->ShowAppOpenAd(started);
    EXPECT_FALSE(started);
}

TEST_F(Ads, AHiddenBannerStaysHiddenForTheRun) {
    start();
    untilLoaded();
    ads->LoadBannerAd();
    d.run(0.5);
    const int shown = house->requests(Format::Banner);
    ads->DestroyBannerAd();
    ads->LoadBannerAd();
    house->failLoads(Format::Banner, 0);
    // Two seconds are longer than the banner's one-second retry wait, so a request that was merely
    // postponed would show up in the count.
    d.run(2);
    EXPECT_EQ(house->requests(Format::Banner), shown);
}

TEST_F(Ads, ASecondManagerRemovesItselfAndTheFirstKeepsItsAds) {
    start();
    untilLoaded();
    Object& later = d.scene().create("LaterAds", nullptr, false);
    later.add<Publicidad>();
    later.setActive(true);
    d.frames(2);
    // The later object is not touched after these frames, since its manager has removed itself.
    // The shared pointer must still lead to the first one, with its video loaded.
    EXPECT_EQ(Publicidad::publicidad(), ads);
    EXPECT_TRUE(ads->IsVideoReady());
}

} // namespace
} // namespace qf::test
