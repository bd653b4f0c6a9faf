/*
 * Keeps one ad manager alive across scenes and runs its ads from load to reload. Once a network is
 * reported, the service is initialized, and its answer loads an app open ad, an interstitial and a
 * rewarded video; the banner waits for its own action. Service callbacks mostly set flags, and
 * onFrame turns these into delayed retries, the player's reward and the stored interstitial mark.
 * Closing a full-screen ad asks for its successor, so the slots refill themselves.
 */
#include "game/frontend/publicidad.hpp"

#include "engine/base/clock.hpp"
#include "engine/base/log.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/reward_ad.hpp"
#include "services/ads/house_ads.hpp"

namespace qf {
namespace {

// In seconds, 4 * 3600 = 14400: an app open ad loaded at clock time 100 stops counting as
// available at 14500.
constexpr double kAppOpenLifetime = 4 * 3600.0;

ads::Request keywordRequest(const std::string& keyword) {
    // With no keyword the list stays empty, rather than holding one blank entry.
    ads::Request r;
    if (!keyword.empty()) r.keywords.push_back(keyword);
    return r;
}

// Runs fn only while the manager is alive: the service may answer after it is gone.
template <typename Fn>
auto guarded(const std::shared_ptr<bool>& alive, Fn fn) {
    // Only the lifetime of the shared bool matters, its value is never read. The weak pointer does
    // not keep it alive, so lock() fails once the manager has let go of it and the call is
    // dropped.
    return [weak = std::weak_ptr<bool>(alive), fn](auto&&... args) {
        if (weak.lock()) fn(std::forward<decltype(args)>(args)...);
    };
}

void logPaid(const char* what, const ads::AdValue& v) {
    // The amount is logged in millionths, unconverted: 2500 with USD reads as "paid 2500 USD" and
    // means 0.0025 dollars.
    log::info("{} paid {} {}.", what, v.valueMicros, v.currency);
}

} // namespace

void Publicidad::describe(Schema<Publicidad>& s) {
    s.field("bannerId", &Publicidad::bannerId);
    s.field("intersticialId", &Publicidad::intersticialId);
    s.field("rewardId", &Publicidad::rewardId);
    s.field("openAddId", &Publicidad::openAddId);
    s.field("keyword", &Publicidad::keyword);
    s.field("rewardSeconds", &Publicidad::rewardSeconds);
    s.field("ShowOpenAd", &Publicidad::ShowOpenAd);
    s.field("CloseOpenAd", &Publicidad::CloseOpenAd);
    s.field("FailOpenAd", &Publicidad::FailOpenAd);
    s.action("LoadBannerAd", &Publicidad::LoadBannerAd);
    s.action("DestroyBannerAd", &Publicidad::DestroyBannerAd);
    s.action("MostrarIntersticial", &Publicidad::MostrarIntersticial);
    s.action("ShowAppOpenAd", &Publicidad::ShowAppOpenAdAction);
    s.action("CheckInit", &Publicidad::CheckInit);
}

// Null when there is no current device or no manager has registered yet, so callers must test it.
Publicidad* Publicidad::publicidad() {
    Device* d = Device::current();
    return d ? d->instance<Publicidad>().get() : nullptr;
}

ads::Service* Publicidad::service() const {
    return ads::serviceOf(device());
}

void Publicidad::onCreate() {
    Ref<Publicidad>& kept = device().instance<Publicidad>();
    // A later scene may bring its own copy. That copy removes its object and returns at once,
    // before it can replace the registered manager or install a service.
    if (kept && kept.get() != this) {
        scene().destroyNow(object());
        return;
    }
    kept = Ref<Publicidad>(this);
    // A service installed earlier is left in place; rewardSeconds matters only to the house ads
    // created here.
    if (!service()) {
        ads::HouseSettings house;
        house.rewardSeconds = rewardSeconds;
        ads::install(device(), std::make_unique<ads::HouseAds>(device(), house));
    }
    // Moved to the kept objects once its scene is built: moving it while the scene's objects are
    // still being created would pull one out from under that pass.
    invoke(0, [this] {
        // The topmost ancestor is what gets kept, so the manager's whole tree survives a scene
        // change with it.
        Object* root = &object();
        while (root->parent())
            root = root->parent();
        device().keep(*root);
    });
}

void Publicidad::onStart() {
    CheckInit();
}

bool Publicidad::Internet() const {
    // Tells only that the device reports some network, not that an ad server can be reached.
    return device().app().reachability() != NetworkReachability::NotReachable;
}

bool Publicidad::IsAdAvailable() const {
    return openAdd && openAdd->canShow() && device().clock().now() < _expireTime;
}

bool Publicidad::IsVideoReady() const {
    return rewardAd && rewardAd->canShow();
}

bool Publicidad::IsIntersticialReady() const {
    return intersticialAd && intersticialAd->canShow();
}

void Publicidad::CheckInit() {
    if (Internet()) {
        startService();
        return;
    }
    // The named routine is started once, so repeated calls while offline do not pile up pollers.
    if (!isRoutineRunning("CheckInternet")) startRoutine("CheckInternet", CheckInternet());
}

Routine Publicidad::CheckInternet() {
    while (!Internet())
        co_await realSeconds(0.5f);
    startService();
}

void Publicidad::startService() {
    ads::Service* ads = service();
    // The consent step asks again once ads may be requested; the service starts once.
    if (!ads || started_) return;
    started_ = true;
    // Asked for before initialize, because the callbacks write plain members that onFrame reads
    // without a lock.
    ads->setEventsOnMainThread(true);
    ads->initialize(guarded(alive_, [this] {
        isInit = true;
        log::info("anuncio incializado");
        LoadAppOpenAd();
        LoadIntersticial();
        LoadVideo();
    }));
}

// Empties the slot, then loads a new ad into it. slot and failed are captured by reference and
// used long after this returns, so they must be members of the manager, never locals. loaded and
// showFailed may be empty; closed is called untested and must be given. A failed load or a failed
// show only raises the flag, and onFrame does the retry.
void Publicidad::loadFullScreen(ads::Format format, const std::string& unit, const ads::Request& request,
                                std::shared_ptr<ads::FullScreenAd>& slot, bool& failed, const char* name,
                                std::function<void()> loaded, std::function<void()> closed,
                                std::function<void()> showFailed) {
    ads::Service* ads = service();
    if (!ads) return;
    if (slot) slot->destroy();
    slot.reset();
    ads->load(
        format, unit, request,
        guarded(alive_, [this, &slot, &failed, name, loaded, closed,
                         showFailed](std::shared_ptr<ads::FullScreenAd> ad, const ads::Error* error) {
            if (!ad) {
                log::warning("{} failed to load with error : {}", name, error ? error->message : "");
                failed = true;
                return;
            }
            slot = std::move(ad);
            if (loaded) loaded();
            slot->events.paid = [name](const ads::AdValue& v) { logPaid(name, v); };
            slot->events.closed = guarded(alive_, [closed] { closed(); });
            slot->events.failedToShow = guarded(alive_, [&failed, name, showFailed](const ads::Error& e) {
                failed = true;
                log::error("{} failed to open full screen content with error : {}", name, e.message);
                if (showFailed) showFailed();
            });
        }));
}

void Publicidad::LoadAppOpenAd() {
    // An ad that is ready but past its expiry does not count as available, so it is destroyed and
    // replaced here.
    if (IsAdAvailable()) return;
    ads::Request request;
    const ScreenOrientation o = device().app().orientation();
    if (o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown)
        request.orientation = ads::Orientation::Portrait;
    loadFullScreen(
        ads::Format::AppOpen, openAddId, request, openAdd, failedOpenAd, "App open ad",
        [this] { _expireTime = device().clock().now() + kAppOpenLifetime; },
        [this] {
            LoadAppOpenAd();
            openAdWasShow = true;
            openAdAsked_ = false;
            CloseOpenAd.invoke();
        },
        [this] {
            // Only a show that was asked for reports its failure, and the flag is cleared first so
            // that it is reported once.
            if (!openAdAsked_) return;
            openAdAsked_ = false;
            FailOpenAd.invoke();
            openAdFailed.raise();
        });
}

// startShow tells the caller whether a show was attempted; a failure after that comes through
// FailOpenAd and openAdFailed. Once an ad has been closed, openAdWasShow turns further requests
// away.
void Publicidad::ShowAppOpenAd(bool& startShow) {
    startShow = false;
    if (openAdWasShow) return;
    if (!openAdd || !openAdd->canShow()) return;
    startShow = true;
    // Set before show(), so a failure reported during that call is still passed on.
    openAdAsked_ = true;
    ShowOpenAd.invoke();
    openAdd->show();
}

void Publicidad::ShowAppOpenAdAction() {
    bool started = false;
    if (IsAdAvailable()) ShowAppOpenAd(started);
}

void Publicidad::LoadBannerAd() {
    ads::Service* ads = service();
    if (hideBanner || !ads) return;
    if (banner) banner->destroy();
    banner = ads->createBanner(bannerId);
    banner->events.loaded = [](const std::string& response) {
        log::info("Banner view loaded an ad with response : {}", response);
    };
    banner->events.failedToLoad = guarded(alive_, [this](const ads::Error& e) {
        failedBanner = true;
        log::error("Banner view failed to load an ad with error : {}", e.message);
    });
    banner->events.paid = [](const ads::AdValue& v) { logPaid("Banner view", v); };
    auto hideIfAsked = guarded(alive_, [this] {
        if (hideBanner && banner) banner->destroy();
    });
    banner->events.impression = hideIfAsked;
    banner->events.opened = hideIfAsked;
    // Loading comes after the handlers are attached, so even an immediate answer reaches them.
    banner->load(keywordRequest(keyword));
}

void Publicidad::DestroyBannerAd() {
    if (banner) banner->destroy();
    banner.reset();
    // Also stops a pending WaitToLoadBanner from bringing the banner back.
    hideBanner = true;
}

void Publicidad::LoadIntersticial() {
    loadFullScreen(ads::Format::Interstitial, intersticialId, keywordRequest(keyword), intersticialAd,
                   failedIntersticial, "Interstitial ad", {}, [this] {
                       LoadIntersticial();
                       interWasShow = true;
                   });
}

void Publicidad::MostrarIntersticial() {
    if (IsIntersticialReady()) intersticialAd->show();
}

void Publicidad::LoadVideo() {
    loadFullScreen(
        ads::Format::Rewarded, rewardId, keywordRequest(keyword), rewardAd, failedVideo, "Rewarded ad", {},
        [this] {
            LoadVideo();
            closeAd = true;
        },
        // Nobody waits on a video that never showed.
        [this] { payee_ = {}; });
}

// With no video ready nothing changes and no reward follows. A null requester is accepted: the
// video plays and the reward is raised with no payee. Earning the reward only sets rewardUser; it
// is paid out in onFrame after the video closes.
void Publicidad::MostrarVideo(RewardAd* requester) {
    if (!IsVideoReady()) return;
    payee_ = requester ? Ref<RewardAd>(requester) : Ref<RewardAd>();
    rewardAd->show(guarded(alive_, [this] {
        log::info("recompensamos al jugador");
        rewardUser = true;
    }));
}

RewardAd* Publicidad::payee() const {
    return payee_.get();
}

void Publicidad::paid(const RewardAd& requester) {
    // A requester that is not the current payee changes nothing, so it cannot clear another's
    // claim.
    if (payee_.get() == &requester) payee_ = {};
}

Routine Publicidad::waitForNetwork() {
    while (!Internet())
        co_await realSeconds(0.1f);
}

Routine Publicidad::WaitToLoadVideo() {
    // The pause spaces out retries, which have no limit: a video failing at second 10 with the
    // network up is asked for again at about 10.5, and so on after each failure.
    co_await realSeconds(0.5f);
    co_await waitForNetwork();
    LoadVideo();
}

Routine Publicidad::WaitToLoadIntersticial() {
    co_await realSeconds(0.5f);
    co_await waitForNetwork();
    LoadIntersticial();
}

Routine Publicidad::WaitToLoadOpenAd() {
    co_await realSeconds(0.5f);
    co_await waitForNetwork();
    LoadAppOpenAd();
}

Routine Publicidad::WaitToLoadBanner() {
    co_await realSeconds(1.0f);
    while (!Internet()) {
        // The banner may be dismissed during the wait, so the flag is read on each pass and once
        // more before loading.
        if (hideBanner) co_return;
        co_await realSeconds(0.1f);
    }
    if (!hideBanner) LoadBannerAd();
}

void Publicidad::storeInterstitialSeen() {
    // Goes through SaveLoad when there is one, and otherwise writes the same key straight to the
    // device's settings.
    if (SaveLoad* save = SaveLoad::Save())
        save->SaveData("intersticial", Value(1));
    else
        device().settings().setInt("intersticial", 1);
}

void Publicidad::onFrame() {
    if (failedVideo) {
        // Each flag is cleared before its routine starts, so one failure gives one retry instead
        // of one per frame.
        failedVideo = false;
        startRoutine(WaitToLoadVideo());
    }
    if (failedIntersticial) {
        failedIntersticial = false;
        startRoutine(WaitToLoadIntersticial());
    }
    if (failedBanner) {
        failedBanner = false;
        startRoutine(WaitToLoadBanner());
    }
    if (failedOpenAd) {
        failedOpenAd = false;
        startRoutine(WaitToLoadOpenAd());
    }
    if (closeAd) {
        // Pays only when the video has closed and the reward was earned. A video closed early
        // skips the raise and just forgets the payee.
        if (rewardUser) {
            log::info("recompénsamos al usuario");
            if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.raise();
            rewardUser = false;
        }
        closeAd = false;
        // Cleared after the raise, so listeners can still ask payee() who requested the video.
        payee_ = {};
    }
    if (interWasShow) {
        storeInterstitialSeen();
        interWasShow = false;
    }
}

} // namespace qf
