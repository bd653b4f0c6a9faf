#include "engine/platform/application.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/launch.hpp"

#include <algorithm>
#include <cmath>

namespace qf {
namespace {

constexpr size_t kMaxUrlLength = 8192;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Characters a URL may hold as written (unreserved, reserved and '%'); spaces, quotes, control
// characters and anything non-ASCII are refused rather than guessed at. '$' and '\'' are refused
// too although URLs may hold them: the opener is a script on many systems, and a link the game
// shows never needs them.
bool urlCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~:/?#[]@!&()*+,;=%").find(c) != std::string_view::npos;
}

bool openableUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    size_t rest = 0;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (!std::all_of(url.begin(), url.end(), urlCharacter)) return false;
    const std::string_view afterScheme = url.substr(rest);
    const size_t hostEnd = afterScheme.find_first_of("/?#");
    return hostEnd != 0 && !afterScheme.empty();
}

} // namespace

Application::Application(PlatformKind platform)
    : platform_(platform)
    , self_(std::make_shared<Application*>(this)) {
    launcher_ = [](const std::vector<std::string>& argv) {
        std::string error;
        if (launchDetached(argv, error)) return true;
        log::error("{}", error);
        return false;
    };
    microphoneSource_ = [](PermissionCallback answer) { answer(PermissionAnswer::Granted); };
}

Application::~Application() {
    *self_ = nullptr;
}

void Application::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        log::warning("time scale {} refused: it must be 0 or more", scale);
        return;
    }
    timeScale_ = scale;
}

void Application::setQualityLevel(int level) {
    qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
}

void Application::setScreenSize(int width, int height) {
    screenWidth_ = std::max(width, 0);
    screenHeight_ = std::max(height, 0);
}

bool Application::openUrl(std::string_view url) {
    if (!openableUrl(url)) {
        log::warning("not opening \"{}\": only http:// and https:// links are opened", url.substr(0, 200));
        return false;
    }
    return launcher_({"xdg-open", std::string(url)});
}

void Application::requestMicrophone(PermissionCallback done) {
    if (microphone_ == PermissionAnswer::Granted || microphone_ == PermissionAnswer::DeniedForever) {
        if (done) done(*microphone_);
        return;
    }
    // The source may answer after this application is gone, or (wrongly) twice: answer once, if alive.
    auto answered = std::make_shared<bool>(false);
    microphoneSource_([weak = std::weak_ptr<Application*>(self_), answered,
                       done = std::move(done)](PermissionAnswer answer) {
        const auto self = weak.lock();
        if (!self || !*self || *answered) return;
        *answered = true;
        (*self)->microphone_ = answer;
        if (done) done(answer);
    });
}

} // namespace qf
