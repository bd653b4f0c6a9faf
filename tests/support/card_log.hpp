#pragma once
// A simulated screen for house ads: it takes every card, notes its format and lets a test press
// the card's buttons.

#include "engine/scene/device.hpp"
#include "services/ads/house_ads.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace qf::test {

/// A screen that takes every house card and notes its format; cards stay up until closed.
struct CardLog final : ads::CardScreen {
    std::vector<ads::Format> shown;
    std::optional<Card> up;
    bool showCard(const Card& card) override {
        if (up) return false;
        shown.push_back(card.format);
        up = card;
        return true;
    }
    void hideCard() override { up.reset(); }
    bool showBanner(std::function<void()>) override { return true; }
    void hideBanner() override {}
    bool askConsent(std::function<void(bool)> answered) override {
        answered(true);
        return true;
    }
    /// Watches the card up to its end: a rewarded one pays, then it closes.
    void watch() {
        if (!up) return;
        Card card = *up;
        up.reset();
        if (card.earned) card.earned();
        if (card.closed) card.closed();
    }
    int count(ads::Format f) const { return static_cast<int>(std::count(shown.begin(), shown.end(), f)); }
};

/// The device's card log, made the device's card screen on first use.
inline CardLog& cardLog(Device& device) {
    CardLog& log = device.local<CardLog>();
    ads::cardScreenOf(device) = &log;
    return log;
}

} // namespace qf::test
