#pragma once
// The game's ad manager: it starts the ads service, keeps an app-open ad, an interstitial and a
// rewarded ad loaded (reloaded after showing, retried after a failure), shows the banner on
// request, and turns a rewarded video watched to its reward into the hub's `Recompensar`.

#include "engine/scene/component.hpp"
#include "engine/scene/event.hpp"
#include "engine/scene/field_io.hpp"
#include "services/ads/ads_service.hpp"

#include <functional>
#include <memory>
#include <string>

namespace qf {

class RewardAd;

/// The single ad manager of the run, kept across scene loads.
class Publicidad : public Component {
public:
    static void describe(Schema<Publicidad>& s);
    /// The kept instance of the device whose frame runs; none before the first scene made it.
    static Publicidad* publicidad();

    // Set by the service's events, acted on by the next frame.
    bool rewardUser = false;
    bool closeAd = false;
    bool failedOpenAd = false;
    bool failedBanner = false;
    bool failedVideo = false;
    bool failedIntersticial = false;
    bool interWasShow = false;

    bool isInit = false;
    bool hideBanner = false;
    bool openAdWasShow = false;

    std::unique_ptr<ads::BannerView> banner;
    std::shared_ptr<ads::FullScreenAd> intersticialAd, rewardAd, openAdd;

    std::string bannerId, intersticialId, rewardId, openAddId;
    /// Attached to banner, interstitial and rewarded requests.
    std::string keyword;
    /// Seconds of the house provider's rewarded countdown, when the manager installs it.
    float rewardSeconds = 5;
    /// Device clock time after which the loaded app-open ad no longer counts.
    double _expireTime = 0;
    ActionList ShowOpenAd, CloseOpenAd;
    /// Runs when an app-open ad that was asked to show could not: whoever waited on its closing
    /// goes on without it.
    ActionList FailOpenAd;
    Event<> openAdFailed;

    bool IsAdAvailable() const;
    bool Internet() const;
    bool IsVideoReady() const;
    bool IsIntersticialReady() const;
    bool IsInit() const { return isInit; }
    /// An app-open ad asked to show has neither closed nor failed yet: whoever waits on its
    /// closing waits while this holds.
    bool AppOpenShowing() const { return openAdAsked_; }

    void CheckInit();
    void ShowAppOpenAd(bool& startShow);
    /// The scene action: shows the app-open ad when it is available.
    void ShowAppOpenAdAction();
    void LoadBannerAd();
    void DestroyBannerAd();
    void MostrarIntersticial();
    /// Shows the rewarded ad; `requester` is who gets the reward relayed.
    void MostrarVideo(RewardAd* requester = nullptr);
    /// The requester the current rewarded video pays, none when it was abandoned.
    RewardAd* payee() const;
    /// The requester has been paid: no later reward goes to it for this video.
    void paid(const RewardAd& requester);

    ads::Service* service() const;

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;

private:
    void startService();
    void LoadAppOpenAd();
    void LoadIntersticial();
    void LoadVideo();
    /// Asks for a full-screen ad into `slot`; a failure to load or show sets `failed`.
    void loadFullScreen(ads::Format format, const std::string& unit, const ads::Request& request,
                        std::shared_ptr<ads::FullScreenAd>& slot, bool& failed, const char* name,
                        std::function<void()> loaded, std::function<void()> closed,
                        std::function<void()> showFailed = {});
    Routine CheckInternet();
    Routine WaitToLoadVideo();
    Routine WaitToLoadIntersticial();
    Routine WaitToLoadOpenAd();
    Routine WaitToLoadBanner();
    Routine waitForNetwork();
    void storeInterstitialSeen();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Ref<RewardAd> payee_;
    bool started_ = false;
    bool openAdAsked_ = false;
};

} // namespace qf
