#pragma once
// What game code asks of the application it runs in: pace and quality, the screen, the network's
// reach, links, quitting and the microphone permission. A device owns one; the window and the
// platform layer keep its values current, tests set them directly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

enum class NetworkReachability { NotReachable, ViaCarrierData, ViaLocalArea };
enum class PlatformKind { Desktop, Mobile };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };
enum class PermissionAnswer { Granted, Denied, DeniedForever };

/// The running application's services for one device.
class Application {
public:
    /// Runs a program with exactly these arguments; the game's default launches it detached.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    using PermissionCallback = std::function<void(PermissionAnswer)>;
    /// Asks the player (or the system) and calls `answer` once, now or later, on the device's thread.
    using PermissionSource = std::function<void(PermissionCallback answer)>;

    static constexpr int kQualityLevels = 3;

    explicit Application(PlatformKind platform = PlatformKind::Desktop);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Game time runs this many times faster than real time; 0 stops it. Negative or not finite
    /// values are refused with a warning.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);

    /// Frames a second the device aims for; 0 or less means as fast as the display allows.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// 0 (lowest) to kQualityLevels - 1; other values are clamped.
    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level);

    NetworkReachability reachability() const { return reachability_; }
    void setReachability(NetworkReachability r) { reachability_ = r; }

    PlatformKind platform() const { return platform_; }
    /// The platform layer says what it runs on (a desktop made a phone by --touch, say).
    void setPlatform(PlatformKind platform) { platform_ = platform; }
    bool isMobile() const { return platform_ == PlatformKind::Mobile; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int width, int height);
    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }

    /// Opens an http:// or https:// link in the player's browser; anything else is refused with a
    /// warning. True when the browser was started.
    bool openUrl(std::string_view url);
    /// Replaces what openUrl runs (`xdg-open URL` by default), so tests see the command instead.
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

    /// Asks the device to end after the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    /// Asks for the microphone and hands the answer to `done`. Once granted or denied for ever the
    /// answer is given at once without asking again. The desktop default grants at once.
    void requestMicrophone(PermissionCallback done);
    std::optional<PermissionAnswer> microphonePermission() const { return microphone_; }
    void setMicrophoneSource(PermissionSource source) { microphoneSource_ = std::move(source); }

private:
    PlatformKind platform_;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    int qualityLevel_ = 0; // the default, and the level that must already look good
    NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    bool quitRequested_ = false;
    Launcher launcher_;
    PermissionSource microphoneSource_;
    std::optional<PermissionAnswer> microphone_;
    // Lets answers that arrive after the application is gone be dropped safely.
    std::shared_ptr<Application*> self_;
};

} // namespace qf
