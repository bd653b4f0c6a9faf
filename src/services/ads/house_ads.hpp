#pragma once
// The ads service of our own: it shows the game's house cards (app-open, banner, interstitial,
// rewarded with a short countdown that can be closed early) on a screen the interface provides,
// raises every event a network would, needs no network and sends nothing anywhere.

#include "services/ads/ads_service.hpp"

#include <map>

namespace qf::ads {

/// Where house cards appear: the game's interface provides one per device.
class CardScreen {
public:
    struct Card {
        Format format = Format::Interstitial;
        /// Rewarded cards: seconds of countdown before the reward is earned.
        float rewardSeconds = 0;
        /// The screen calls these from its buttons; `earned` at most once, before `closed`.
        std::function<void()> clicked, earned, closed;
    };
    virtual ~CardScreen() = default;
    /// False when the card cannot be shown now (one is already up, say).
    virtual bool showCard(const Card& card) = 0;
    virtual void hideCard() = 0;
    virtual bool showBanner(std::function<void()> clicked) = 0;
    virtual void hideBanner() = 0;
    /// The service's consent form; `answered` gets whether the player consented.
    virtual bool askConsent(std::function<void(bool consented)> answered) = 0;
};

/// The device's card screen; none until the interface sets one.
CardScreen*& cardScreenOf(Device& device);

struct HouseSettings {
    /// Real seconds a load or the start takes, so that callers meet the asynchronous order.
    float loadSeconds = 0.25f;
    float rewardSeconds = 5;
    /// Whether the form is asked when no debug geography is set.
    bool consentRequiredByDefault = false;
};

class HouseAds final : public Service {
public:
    explicit HouseAds(Device& device, HouseSettings settings = {});
    ~HouseAds() override;

    void setEventsOnMainThread(bool on) override;
    void initialize(std::function<void()> done) override;
    void load(Format format, const std::string& unitId, const Request& request, LoadDone done) override;
    std::unique_ptr<BannerView> createBanner(const std::string& unitId) override;
    void resetConsent() override;
    void updateConsent(const ConsentRequest& request, Done done) override;
    void showConsentFormIfRequired(Done dismissed) override;
    bool canRequestAds() const override;

    HouseSettings& settings();
    /// Debugging and tests: the next `count` loads, or shows, of a format fail with `reason`.
    void failLoads(Format format, int count, std::string reason = "no house card to fill the request");
    void failShows(Format format, int count, std::string reason = "the card could not be shown");
    /// The consent update after this answers with an error.
    void failConsentUpdate(std::string reason);
    /// What was asked: requests per format and the last request of each.
    int requests(Format format) const;
    const Request* lastRequest(Format format) const;
    const std::string* lastUnit(Format format) const;
    bool eventsOnMainThread() const;
    bool consentFormShown() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

} // namespace qf::ads
