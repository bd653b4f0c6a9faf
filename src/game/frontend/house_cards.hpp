#pragma once
// The screen the house ads show on: full-screen cards (app-open, interstitial, rewarded with its
// countdown), the banner strip and the ads service's consent form, drawn by the interface on a
// kept canvas over everything else, in the player's language.

#include "engine/scene/component.hpp"
#include "services/ads/house_ads.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qf {

class Text;

/// One of the game's own promotions, shown on cards and the banner.
struct HousePromo {
    static void describe(Record<HousePromo>& r);
    std::vector<std::string> title, body;
    /// Opened by "Learn more"; only http and https links are ever opened.
    std::string link;
};

class HouseCards : public Component {
public:
    static void describe(Schema<HouseCards>& s);

    std::vector<HousePromo> promos;
    Ref<Object> card, closeButton, learnMore, continueButton;
    Ref<Text> cardTitle, cardBody, badge, countdown, closeLabel;
    Ref<Object> banner;
    Ref<Text> bannerText;
    Ref<Object> consentForm;
    // Texts, four languages each.
    std::vector<std::string> adBadge, rewardIn, rewardEarned, closeText, skipText;

    using Card = ads::CardScreen::Card;
    bool showCard(const Card& c);
    void hideCard();
    bool showBanner(std::function<void()> clicked);
    void hideBanner();
    bool askConsent(std::function<void(bool consented)> answered);

    /// Buttons.
    void Close();
    void LearnMore();
    void BannerTap();
    void Consent();
    void Refuse();

    bool cardUp() const { return up_.has_value(); }
    float secondsLeft() const { return left_; }
    const HousePromo* promo() const;

protected:
    void onCreate() override;
    void onDestroy() override;
    void onFrame() override;

private:
    void hold(bool on);
    void showCountdown();
    void answer(bool consented);
    void openLink();
    // What the ads service talks to.
    struct Screen final : ads::CardScreen {
        HouseCards* cards = nullptr;
        bool showCard(const Card& c) override { return cards->showCard(c); }
        void hideCard() override { cards->hideCard(); }
        bool showBanner(std::function<void()> clicked) override {
            return cards->showBanner(std::move(clicked));
        }
        void hideBanner() override { cards->hideBanner(); }
        bool askConsent(std::function<void(bool)> answered) override {
            return cards->askConsent(std::move(answered));
        }
    };
    Screen screen_;
    std::optional<Card> up_;
    float left_ = 0;
    bool earned_ = false;
    size_t next_ = 0, current_ = 0;
    std::function<void()> bannerClicked_;
    std::function<void(bool)> consentAnswer_;
    bool holding_ = false;
    float keptTimeScale_ = 1;
};

} // namespace qf
