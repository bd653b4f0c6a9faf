/*
 * Presents house ads and the consent form on behalf of the ads service, which reaches this
 * component through the device's card screen slot. A card or the form takes hold of input, and of
 * time and sound in a solo game, until it is dismissed; the banner holds nothing. A card and the
 * form exclude each other. Button actions close or follow what is showing and report back through
 * the callbacks given when it was opened.
 */
#include "game/frontend/house_cards.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/base/log.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"
#include "game/core/save_load.hpp"

#include <fmt/format.h>

#include <cmath>

namespace qf {
namespace {

// Unset references are skipped, so a layout may omit parts.
void setActive(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}

void setText(const Ref<Text>& t, const std::string& text) {
    if (Text* tx = t.get()) tx->text = text;
}

} // namespace

void HousePromo::describe(Record<HousePromo>& r) {
    r.field("title", &HousePromo::title);
    r.field("body", &HousePromo::body);
    r.field("link", &HousePromo::link);
}

void HouseCards::describe(Schema<HouseCards>& s) {
    s.field("promos", &HouseCards::promos);
    s.field("card", &HouseCards::card);
    s.field("closeButton", &HouseCards::closeButton);
    s.field("learnMore", &HouseCards::learnMore);
    s.field("continueButton", &HouseCards::continueButton);
    s.field("cardTitle", &HouseCards::cardTitle);
    s.field("cardBody", &HouseCards::cardBody);
    s.field("badge", &HouseCards::badge);
    s.field("countdown", &HouseCards::countdown);
    s.field("closeLabel", &HouseCards::closeLabel);
    s.field("banner", &HouseCards::banner);
    s.field("bannerText", &HouseCards::bannerText);
    s.field("consentForm", &HouseCards::consentForm);
    s.field("adBadge", &HouseCards::adBadge);
    s.field("rewardIn", &HouseCards::rewardIn);
    s.field("rewardEarned", &HouseCards::rewardEarned);
    s.field("closeText", &HouseCards::closeText);
    s.field("skipText", &HouseCards::skipText);
    s.action("Close", &HouseCards::Close);
    s.action("LearnMore", &HouseCards::LearnMore);
    s.action("BannerTap", &HouseCards::BannerTap);
    s.action("Consent", &HouseCards::Consent);
    s.action("Refuse", &HouseCards::Refuse);
}

void HouseCards::onCreate() {
    screen_.cards = this;
    ads::CardScreen*& screen = ads::cardScreenOf(device());
    // The first instance on the device keeps the slot; a later one leaves it as it is.
    if (!screen) screen = &screen_;
    setActive(card, false);
    setActive(banner, false);
    setActive(consentForm, false);
}

void HouseCards::onDestroy() {
    // Gives back keyboard, pointer and time if the component goes while something is showing.
    hold(false);
    ads::CardScreen*& screen = ads::cardScreenOf(device());
    // Cleared only if it is ours, because it would otherwise point into a destroyed object.
    if (screen == &screen_) screen = nullptr;
}

const HousePromo* HouseCards::promo() const {
    // The counter grows without limit and is wrapped here: with 3 promotions, 4 gives the one at
    // index 1.
    return promos.empty() ? nullptr : &promos[current_ % promos.size()];
}

// While a card covers the screen nothing reaches the game: the card's canvas takes every
// pointer, the keyboard is held, and a game played alone stands still until it closes.
void HouseCards::hold(bool on) {
    // Makes repeated calls harmless. A second hold(true) would otherwise store the frozen scale 0
    // as the one to restore.
    if (on == holding_) return;
    holding_ = on;
    Input& in = Input::of(device());
    Application& app = device().app();
    const bool solo = !SaveLoad::state().multijugador;
    if (on) {
        in.claimKeyboard(this);
        in.requestPointer(this);
        if (solo) {
            keptTimeScale_ = app.timeScale();
            app.setTimeScale(0);
            AudioListener::setPaused(device(), true);
        }
    } else {
        in.releaseKeyboard(this);
        in.releasePointer(this);
        // A scale that is no longer 0 was set by someone else meanwhile and is left standing.
        if (app.timeScale() == 0 && solo) {
            app.setTimeScale(keptTimeScale_);
            AudioListener::setPaused(device(), false);
        }
    }
}

// Returns false, with nothing changed, while another card or the consent form is open or when no
// card object is set. Otherwise it resets the reward state, fills in the texts, chooses the
// buttons by format and only then shows the card and takes hold.
bool HouseCards::showCard(const Card& c) {
    if (up_ || consentAnswer_ || !card) return false;
    up_ = c;
    current_ = next_++;
    earned_ = false;
    left_ = c.format == ads::Format::Rewarded ? c.rewardSeconds : 0;
    const HousePromo* p = promo();
    setText(cardTitle, p ? localized(p->title) : "");
    setText(cardBody, p ? localized(p->body) : "");
    setText(badge, localized(adBadge));
    setActive(learnMore, p && !p->link.empty());
    setActive(continueButton, c.format == ads::Format::AppOpen);
    setActive(closeButton, c.format != ads::Format::AppOpen);
    // The reference is to a text, so its object is what gets switched; an unset one becomes an
    // empty reference, which setActive ignores.
    setActive(countdown.get() ? Ref<Object>(countdown->object()) : Ref<Object>(),
              c.format == ads::Format::Rewarded);
    // A rewarded card starts with the skip label; showCountdown swaps in the close label once the
    // reward is earned.
    setText(closeLabel, localized(c.format == ads::Format::Rewarded ? skipText : closeText));
    showCountdown();
    setActive(card, true);
    hold(true);
    return true;
}

void HouseCards::showCountdown() {
    if (!up_ || up_->format != ads::Format::Rewarded) return;
    if (earned_) {
        setText(countdown, localized(rewardEarned));
        setText(closeLabel, localized(closeText));
        return;
    }
    const std::string& pattern = localized(rewardIn);
    // Rounded up, so 4.2 seconds left reads 5 and a running countdown does not show 0.
    const int whole = static_cast<int>(std::ceil(left_));
    std::string text = pattern;
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(whole));
    setText(countdown, text);
}

void HouseCards::onFrame() {
    if (!up_ || up_->format != ads::Format::Rewarded || earned_) return;
    // Real time: the game may stand still under the card.
    left_ -= device().time().unscaledDeltaTime;
    if (left_ <= 0) {
        left_ = 0;
        // Set before the callback and tested at the top of onFrame, so the reward is reported once
        // per card.
        earned_ = true;
        if (up_->earned) up_->earned();
    }
    showCountdown();
}

// Takes the card down without calling its closed callback; Close is the way that reports.
void HouseCards::hideCard() {
    if (!up_) return;
    up_.reset();
    setActive(card, false);
    hold(false);
}

void HouseCards::Close() {
    if (!up_) return;
    // Copied before hideCard, which destroys the card data holding it. The callback runs with the
    // card already gone, so it may show another.
    auto closed = up_->closed;
    hideCard();
    if (closed) closed();
}

void HouseCards::openLink() {
    const HousePromo* p = promo();
    if (!p || p->link.empty()) return;
    // The application opens http and https links alone, directly, never through a shell.
    device().app().openUrl(p->link);
}

// Leaves the card up. The click is reported even when the promotion has no link to open.
void HouseCards::LearnMore() {
    if (!up_) return;
    openLink();
    if (up_->clicked) up_->clicked();
}

bool HouseCards::showBanner(std::function<void()> clicked) {
    if (!banner) return false;
    bannerClicked_ = std::move(clicked);
    current_ = next_++;
    const HousePromo* p = promo();
    setText(bannerText, p ? localized(p->title) : "");
    setActive(banner, true);
    return true;
}

void HouseCards::hideBanner() {
    bannerClicked_ = {};
    setActive(banner, false);
}

void HouseCards::BannerTap() {
    // The callback doubles as the sign that the banner is in use; hideBanner clears it, and later
    // taps do nothing.
    if (!bannerClicked_) return;
    openLink();
    bannerClicked_();
}

bool HouseCards::askConsent(std::function<void(bool consented)> answered) {
    if (!consentForm || up_ || consentAnswer_) return false;
    consentAnswer_ = std::move(answered);
    setActive(consentForm, true);
    hold(true);
    return true;
}

// Clears the pending answer and lets go of the game before reporting, because showCard refuses
// while an answer is pending. The explicit reset is needed since a moved-from std::function need
// not be empty. A second press finds nothing to answer.
void HouseCards::answer(bool consented) {
    if (!consentAnswer_) return;
    auto answered = std::move(consentAnswer_);
    consentAnswer_ = {};
    setActive(consentForm, false);
    hold(false);
    answered(consented);
}

void HouseCards::Consent() {
    answer(true);
}

void HouseCards::Refuse() {
    answer(false);
}

} // namespace qf
