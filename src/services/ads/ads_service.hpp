#pragma once
// What the game asks of an ads service: starting it, loading and showing app-open, banner,
// interstitial and rewarded ads with their events, and the consent information and form. A
// device holds at most one service; whoever wires the device, or the ad manager, installs it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf {
class Device;
}

namespace qf::ads {

enum class Format { AppOpen, Banner, Interstitial, Rewarded };
std::string_view formatName(Format format);

enum class Orientation { Landscape, Portrait };

struct Request {
    /// Words that say what the game is about; the app-open request carries none.
    std::vector<std::string> keywords;
    Orientation orientation = Orientation::Landscape;
};

struct Error {
    std::string message;
};

/// What an ad earned, in millionths of the currency.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currency;
};

/// Events of one full-screen ad (app-open, interstitial, rewarded). Any may be empty.
struct FullScreenEvents {
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression, clicked, opened, closed;
    std::function<void(const Error&)> failedToShow;
};

class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual Format format() const = 0;
    /// Loaded, not yet shown, and something can show it now.
    virtual bool canShow() const = 0;
    /// Shows the ad. A rewarded ad calls `earned` once, when the player earned the reward,
    /// before its closed event.
    virtual void show(std::function<void()> earned = {}) = 0;
    /// Takes it off the screen if showing; no event follows.
    virtual void destroy() = 0;
    FullScreenEvents events;
};

struct BannerEvents {
    std::function<void(const std::string& response)> loaded;
    std::function<void(const Error&)> failedToLoad;
    std::function<void(const AdValue&)> paid;
    std::function<void()> impression, clicked, opened, closed;
};

/// A standard-size banner at the bottom of the screen.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const Request& request) = 0;
    virtual void destroy() = 0;
    BannerEvents events;
};

enum class DebugGeography { Disabled, InsideEea, OutsideEea };
std::string_view geographyName(DebugGeography geography);

struct ConsentRequest {
    DebugGeography geography = DebugGeography::Disabled;
    /// Hashed ids of test devices: 32 upper-case hexadecimal digits each.
    std::vector<std::string> testDeviceIds;
    bool underAge = false;
};

/// Whether a test-device id has the form the service expects.
bool validTestDeviceId(std::string_view id);

class Service {
public:
    using LoadDone = std::function<void(std::shared_ptr<FullScreenAd> ad, const Error* error)>;
    using Done = std::function<void(const Error* error)>;

    virtual ~Service() = default;
    /// Events are then delivered on the device's thread, at the start of a frame.
    virtual void setEventsOnMainThread(bool on) = 0;
    virtual void initialize(std::function<void()> done) = 0;
    virtual void load(Format format, const std::string& unitId, const Request& request, LoadDone done) = 0;
    virtual std::unique_ptr<BannerView> createBanner(const std::string& unitId) = 0;

    /// Forgets what the player answered, so that the next update asks afresh.
    virtual void resetConsent() = 0;
    virtual void updateConsent(const ConsentRequest& request, Done done) = 0;
    /// Shows the consent form when the last update said one is required; `dismissed` runs in
    /// either case.
    virtual void showConsentFormIfRequired(Done dismissed) = 0;
    virtual bool canRequestAds() const = 0;
};

/// The device's ads service, or none.
Service* serviceOf(Device& device);
void install(Device& device, std::unique_ptr<Service> service);

} // namespace qf::ads
