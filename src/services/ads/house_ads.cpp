/*
 * Plays the ads service locally, drawing its cards, banners and consent form on the device's
 * CardScreen. Calls put their outcome into a queue in the shared Core with a due time, and a
 * frame-begin hook runs what is due, so callers get most results on a later frame and not inside
 * their own call. Failures can be lined up beforehand and are used up one by one by later loads
 * and shows. Callbacks hold weak references, so what is pending for a destroyed ad or banner is
 * dropped.
 */
#include "services/ads/house_ads.hpp"

#include "engine/scene/device.hpp"

#include <deque>

namespace qf::ads {
namespace {

// The screen is borrowed, not owned. Null means that nothing can be shown, which each use has to
// check.
struct ScreenSlot {
    CardScreen* screen = nullptr;
};

// House cards earn nothing; the value event still comes, as from any network.
const AdValue kHouseValue{0, "XXX"};

} // namespace

// Returns the pointer by reference, so that the caller can set or clear the device's screen
// through it.
CardScreen*& cardScreenOf(Device& device) {
    return device.local<ScreenSlot>().screen;
}

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

// Shared by the service and the ads it made. A card still held keeps it alive, and its events keep
// coming, after HouseAds is gone; the device must outlive them all.
struct HouseAds::Core {
    Device& device;
    HouseSettings settings;
    bool mainThread = false;
    struct Due {
        double at;
        std::function<void()> fn;
    };
    // Kept in order of posting, not of due time, so events that fall due together run in the order
    // they were posted.
    std::deque<Due> queue;
    // One reason for each failure still to come, per format, the oldest used first.
    std::map<Format, std::deque<std::string>> loadFailures, showFailures;
    std::map<Format, int> requestCount;
    std::map<Format, Request> lastRequests;
    std::map<Format, std::string> lastUnits;
    std::string consentFailure;
    ConsentStatus consent = ConsentStatus::Unknown;
    bool formShown = false;

    explicit Core(Device& d)
        : device(d) {}
    // Frame time, unscaled: the cards run on while a solo game stands still.
    double now() const { return device.time().unscaledTime; }
    void post(double delay, std::function<void()> fn) { queue.push_back({now() + delay, std::move(fn)}); }
    void deliver() {
        // What a delivered event posts waits for a later frame.
        const double t = now();
        // n counts the entries present at the start that are still queued. With A due, B not yet
        // and C due, n is 3: A runs (n 2), B is skipped (i 1), C runs (n 1) and the loop ends
        // before anything they posted.
        size_t n = queue.size();
        for (size_t i = 0; i < n && i < queue.size();) {
            if (queue[i].at > t) {
                ++i;
                continue;
            }
            // Taken out and erased before it runs, because the function may post and so change the
            // queue.
            auto fn = std::move(queue[i].fn);
            queue.erase(queue.begin() + static_cast<long>(i));
            --n;
            fn();
        }
    }
    CardScreen* screen() const { return cardScreenOf(device); }
    bool takeFailure(std::map<Format, std::deque<std::string>>& from, Format f, std::string& reason) {
        auto& list = from[f];
        if (list.empty()) return false;
        reason = std::move(list.front());
        list.pop_front();
        return true;
    }
};

namespace {

class HouseCard final : public FullScreenAd, public std::enable_shared_from_this<HouseCard> {
public:
    HouseCard(std::shared_ptr<HouseAds::Core> core, Format format)
        : core_(std::move(core))
        , format_(format) {}
    Format format() const override { return format_; }
    bool canShow() const override { return !shown_ && !destroyed_ && core_->screen(); }
    // A refusal is reported through failedToShow, never by return value. A lined-up failure is
    // used up only when the card could otherwise have been shown.
    void show(std::function<void()> earned) override {
        std::weak_ptr<HouseCard> self = weak_from_this();
        // Wraps a handler so that it runs only if the card still exists and was not destroyed by
        // the time the event is delivered. This covers the reward too.
        auto later = [self](auto fn) {
            return [self, fn] {
                if (auto card = self.lock(); card && !card->destroyed_) fn(*card);
            };
        };
        std::string reason;
        if (shown_ || destroyed_)
            reason = "the ad was already shown";
        else if (!core_->screen())
            reason = "there is no screen to show the card on";
        else
            core_->takeFailure(core_->showFailures, format_, reason);
        if (reason.empty()) {
            CardScreen::Card card;
            card.format = format_;
            card.rewardSeconds = format_ == Format::Rewarded ? core_->settings.rewardSeconds : 0;
            auto post = [self](auto fn) {
                if (auto c = self.lock()) c->core_->post(0, fn);
            };
            card.clicked = [post, later] {
                post(later([](HouseCard& c) {
                    if (c.events.clicked) c.events.clicked();
                }));
            };
            card.earned = [post, later, earned] {
                post(later([earned](HouseCard&) {
                    if (earned) earned();
                }));
            };
            card.closed = [self, post, later] {
                // Cleared at once, not with the queued event, so that a destroy in between cannot
                // hide another card that has since taken the screen.
                if (auto c = self.lock()) c->showing_ = false;
                post(later([](HouseCard& c) {
                    if (c.events.closed) c.events.closed();
                }));
            };
            if (core_->screen()->showCard(card)) {
                // Set only once the screen has accepted the card, so one refused because another
                // is up can be shown later.
                shown_ = showing_ = true;
                core_->post(0, later([](HouseCard& c) {
                                if (c.events.opened) c.events.opened();
                                if (c.events.impression) c.events.impression();
                                if (c.events.paid) c.events.paid(kHouseValue);
                            }));
                return;
            }
            reason = "another card is on the screen";
        }
        core_->post(0, later([reason](HouseCard& c) {
                        if (c.events.failedToShow) c.events.failedToShow(Error{reason});
                    }));
    }
    void destroy() override {
        // Hides only a card that is still up; otherwise this would take down someone else's.
        if (showing_ && core_->screen()) core_->screen()->hideCard();
        showing_ = false;
        destroyed_ = true;
    }
    ~HouseCard() override {
        if (showing_ && core_->screen()) core_->screen()->hideCard();
    }

private:
    std::shared_ptr<HouseAds::Core> core_;
    Format format_;
    bool shown_ = false, showing_ = false, destroyed_ = false;
};

class HouseBanner final : public BannerView {
public:
    // alive_ is a token: pending callbacks hold it weakly, and it expires when the view is
    // destroyed.
    explicit HouseBanner(std::shared_ptr<HouseAds::Core> core)
        : core_(std::move(core))
        , alive_(std::make_shared<bool>(true)) {}
    ~HouseBanner() override { destroy(); }
    void load(const Request& request) override {
        ++core_->requestCount[Format::Banner];
        core_->lastRequests[Format::Banner] = request;
        std::weak_ptr<bool> alive = alive_;
        core_->post(core_->settings.loadSeconds, [this, alive] {
            // The callback holds a bare this, so the token has to be checked before any member is
            // touched.
            if (!alive.lock()) return;
            std::string reason;
            // A lined-up failure is taken first; the missing screen is only looked at when there
            // is none.
            if (!core_->takeFailure(core_->loadFailures, Format::Banner, reason) && !core_->screen())
                reason = "there is no screen to show the banner on";
            if (reason.empty()) {
                core_->screen()->showBanner([this, alive] {
                    // Banner clicks are passed on directly, without going through the queue.
                    if (alive.lock() && events.clicked) events.clicked();
                });
                up_ = true;
                if (events.loaded) events.loaded("house banner");
                // Checked again before each event, since the handler before it may have destroyed
                // the view.
                if (alive.lock() && events.impression) events.impression();
                if (alive.lock() && events.paid) events.paid(kHouseValue);
            } else if (events.failedToLoad) {
                events.failedToLoad(Error{reason});
            }
        });
    }
    void destroy() override {
        // A new token instead of none lets the same view load again after destroy.
        alive_ = std::make_shared<bool>(true); // what was pending for this view is dropped
        if (up_ && core_->screen()) core_->screen()->hideBanner();
        up_ = false;
    }

private:
    std::shared_ptr<HouseAds::Core> core_;
    std::shared_ptr<bool> alive_;
    bool up_ = false;
};

} // namespace

HouseAds::HouseAds(Device& device, HouseSettings settings)
    : core_(std::make_shared<Core>(device)) {
    core_->settings = settings;
    std::weak_ptr<Core> weak = core_;
    // The hook is not removed when the service goes, so it holds the core weakly and then does
    // nothing.
    device.addFrameBeginHook([weak] {
        if (auto core = weak.lock()) core->deliver();
    });
}

HouseAds::~HouseAds() = default;

void HouseAds::setEventsOnMainThread(bool on) {
    // Only recorded, for eventsOnMainThread to read back; queued events come from the frame hook
    // either way.
    core_->mainThread = on;
}

void HouseAds::initialize(std::function<void()> done) {
    core_->post(core_->settings.loadSeconds, [done] {
        if (done) done();
    });
}

// The request is counted and recorded at the call, even if it fails later. A missing screen does
// not fail the load; the card finds that out in show.
void HouseAds::load(Format format, const std::string& unitId, const Request& request, LoadDone done) {
    ++core_->requestCount[format];
    core_->lastRequests[format] = request;
    core_->lastUnits[format] = unitId;
    std::weak_ptr<Core> weak = core_;
    core_->post(core_->settings.loadSeconds, [weak, format, done] {
        auto core = weak.lock();
        if (!core || !done) return;
        std::string reason;
        if (core->takeFailure(core->loadFailures, format, reason)) {
            // The error lives on the stack, so done must not keep the pointer.
            Error error{reason};
            done(nullptr, &error);
            return;
        }
        done(std::make_shared<HouseCard>(core, format), nullptr);
    });
}

std::unique_ptr<BannerView> HouseAds::createBanner(const std::string& unitId) {
    core_->lastUnits[Format::Banner] = unitId;
    return std::make_unique<HouseBanner>(core_);
}

void HouseAds::resetConsent() {
    core_->consent = ConsentStatus::Unknown;
}

void HouseAds::updateConsent(const ConsentRequest& request, Done done) {
    // A lined-up failure serves one update only.
    std::string error = std::move(core_->consentFailure);
    core_->consentFailure.clear();
    // The first malformed id becomes the error. With any error the consent status stays as it was.
    for (const std::string& id : request.testDeviceIds)
        if (error.empty() && !validTestDeviceId(id))
            error = "the test-device id \"" + id + "\" is not 32 hexadecimal digits";
    if (error.empty()) {
        bool required =
            request.geography == DebugGeography::InsideEea ||
            (request.geography == DebugGeography::Disabled && core_->settings.consentRequiredByDefault);
        // Consent once obtained stays until resetConsent. Otherwise InsideEea gives Required, but
        // NotRequired with underAge set; OutsideEea gives NotRequired whatever the default setting
        // says.
        if (core_->consent != ConsentStatus::Obtained)
            core_->consent =
                required && !request.underAge ? ConsentStatus::Required : ConsentStatus::NotRequired;
    }
    core_->post(0, [done, error] {
        if (!done) return;
        Error e{error};
        done(error.empty() ? nullptr : &e);
    });
}

void HouseAds::showConsentFormIfRequired(Done dismissed) {
    std::weak_ptr<Core> weak = core_;
    auto finish = [weak, dismissed](std::string error) {
        if (auto core = weak.lock())
            core->post(0, [dismissed, error] {
                Error e{error};
                if (dismissed) dismissed(error.empty() ? nullptr : &e);
            });
    };
    // An empty error reaches dismissed as null, so having no form to show counts as success.
    if (core_->consent != ConsentStatus::Required) return finish({});
    CardScreen* screen = core_->screen();
    if (!screen) return finish("there is no screen to show the consent form on");
    const bool asked = screen->askConsent([weak, finish](bool) {
        // The answer itself is ignored: any reply counts as obtained.
        if (auto core = weak.lock()) core->consent = ConsentStatus::Obtained;
        finish({});
    });
    // The status stays Required here, so canRequestAds remains false and the form can be tried
    // again.
    if (!asked) return finish("the consent form could not be shown");
    core_->formShown = true;
}

// False until an update has succeeded. load does not check this, so callers have to ask first.
bool HouseAds::canRequestAds() const {
    return core_->consent == ConsentStatus::NotRequired || core_->consent == ConsentStatus::Obtained;
}

// Changes act on later calls: the load delay is read when a load is posted, the reward time when a
// card is shown.
HouseSettings& HouseAds::settings() {
    return core_->settings;
}

void HouseAds::failLoads(Format format, int count, std::string reason) {
    // Repeated calls add up; a count of zero or less adds nothing.
    for (int i = 0; i < count; ++i)
        core_->loadFailures[format].push_back(reason);
}

void HouseAds::failShows(Format format, int count, std::string reason) {
    for (int i = 0; i < count; ++i)
        core_->showFailures[format].push_back(reason);
}

void HouseAds::failConsentUpdate(std::string reason) {
    core_->consentFailure = std::move(reason);
}

int HouseAds::requests(Format format) const {
    auto it = core_->requestCount.find(format);
    return it == core_->requestCount.end() ? 0 : it->second;
}

const Request* HouseAds::lastRequest(Format format) const {
    auto it = core_->lastRequests.find(format);
    // Points into the map: the next request of this format overwrites what it refers to.
    return it == core_->lastRequests.end() ? nullptr : &it->second;
}

// For banners this is the unit given to createBanner, since their load records only the request.
const std::string* HouseAds::lastUnit(Format format) const {
    auto it = core_->lastUnits.find(format);
    return it == core_->lastUnits.end() ? nullptr : &it->second;
}

bool HouseAds::eventsOnMainThread() const {
    return core_->mainThread;
}

bool HouseAds::consentFormShown() const {
    return core_->formShown;
}

} // namespace qf::ads
