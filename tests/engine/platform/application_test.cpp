/*
 * Checks how Application filters links, bounds its values and passes on microphone answers, and
 * how launchDetached starts a program. The link test swaps in a recording launcher, so no browser
 * opens; the launch test runs a real touch and looks for the file it makes. The microphone tests
 * use a Dialog whose answers are given by hand, which lets them come late, twice, or after the
 * application is gone.
 */
#include "engine/platform/application.hpp"
#include "engine/platform/launch.hpp"
#include "support/log_capture.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

namespace qf {
namespace {

using Argv = std::vector<std::string>;

TEST(Application, OpensOnlyWebLinksAndPassesThemAsOneArgument) {
    Application app;
    std::vector<Argv> launched;
    app.setLauncher([&](const Argv& argv) {
        launched.push_back(argv);
        return true;
    });

    // Several entries start with an acceptable address and go wrong later, so checking the scheme
    // alone would let them through. The last breaks no other rule but is 20 + 9000 = 9020
    // characters long, so its length has to refuse it.
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "\"; rm -rf ~; \"",
        "'; rm -rf ~ #",
        "https://example.com\"; rm -rf ~; \"",
        "https://example.com/$(reboot)",
        "https://example.com/'$(reboot)'",
        "https://example.com/`reboot`",
        "https://exa mple.com",
        "https://example.com/\nrm -rf ~",
        "https://",
        "http:///etc/passwd",
        "ftp://example.com",
        "mailto:ana@example.com",
        "-https://example.com",
        " https://example.com",
        "https:example.com",
        "https://example.com/\xc3\xa9",
        "https://example.com/" + std::string(9000, 'a'),
    };
    for (const std::string& url : refused) {
        // A fresh capture for each address makes the single warning belong to that address alone.
        test::LogCapture log;
        EXPECT_FALSE(app.openUrl(url)) << url;
        EXPECT_EQ(log.count(log::Level::Warning), 1) << url;
    }
    EXPECT_TRUE(launched.empty());

    // Characters such as ; & and ( are accepted because the address travels as one argument that
    // no shell reads. The scheme matches in capitals too, and the address must arrive unchanged.
    const std::vector<std::string> opened = {
        "https://example.com/a/b?c=d&e=f#g",     "http://localhost:8080/",          "HTTPS://EXAMPLE.COM",
        "https://example.com/path;x=1,y=(2)!*~", "https://user@[::1]:443/%20space",
    };
    for (const std::string& url : opened) {
        launched.clear();
        EXPECT_TRUE(app.openUrl(url)) << url;
        ASSERT_EQ(launched.size(), 1u) << url;
        EXPECT_EQ(launched[0], (Argv{"xdg-open", url}));
    }

    app.setLauncher([](const Argv&) { return false; });
    EXPECT_FALSE(app.openUrl("https://example.com")) << "a launcher that fails is reported";
}

TEST(LaunchDetached, RunsTheProgramWithExactlyTheArgumentsGivenAndNoShell) {
    test::TempFolder folder;
    // A shell would split this name in two and run what follows the semicolon.
    const std::string target = folder / "a b; touch injected";
    std::string error;
    ASSERT_TRUE(launchDetached({"touch", target}, error)) << error;
    // launchDetached can return before touch has made the file, so this polls for up to 500 x 10
    // ms = 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(target); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(target));
    // A shell would make "a" in the temporary folder but "injected" in the working directory,
    // hence the two places checked.
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_FALSE(std::filesystem::exists("injected"));

    EXPECT_FALSE(launchDetached({"quillfen-no-such-program"}, error));
    EXPECT_NE(error.find("quillfen-no-such-program"), std::string::npos) << error;
    EXPECT_FALSE(launchDetached({}, error));
}

TEST(Application, KeepsItsValuesInRange) {
    test::LogCapture log;
    Application app;
    app.setTimeScale(0);
    EXPECT_EQ(app.timeScale(), 0);
    app.setTimeScale(2.5f);
    // A bad time scale is ignored with a warning and 2.5 stays, whereas the quality level and
    // screen size below are clamped to the nearest allowed value.
    for (float bad : {-1.0f, NAN, INFINITY})
        app.setTimeScale(bad);
    EXPECT_EQ(app.timeScale(), 2.5f);
    EXPECT_EQ(log.count(log::Level::Warning), 3);

    const std::pair<int, int> quality[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {99, 2}};
    for (auto [asked, got] : quality) {
        app.setQualityLevel(asked);
        EXPECT_EQ(app.qualityLevel(), got) << asked;
    }
    app.setScreenSize(-1, 600);
    EXPECT_EQ(app.screenWidth(), 0);
    EXPECT_EQ(app.screenHeight(), 600);

    EXPECT_FALSE(Application(PlatformKind::Desktop).isMobile());
    EXPECT_TRUE(Application(PlatformKind::Mobile).isMobile());
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    EXPECT_TRUE(app.quitRequested());
}

TEST(Application, TheDesktopGrantsTheMicrophoneAtOnce) {
    Application app;
    // Starts empty, so a callback that never ran cannot pass for an answer. Checking straight
    // after the request shows that the callback runs before requestMicrophone returns.
    std::optional<PermissionAnswer> answer;
    app.requestMicrophone([&](PermissionAnswer a) { answer = a; });
    EXPECT_EQ(answer, PermissionAnswer::Granted);
    EXPECT_EQ(app.microphonePermission(), PermissionAnswer::Granted);
}

// A permission dialog that answers when the test says so.
struct Dialog {
    int asked = 0;
    std::vector<Application::PermissionCallback> pending;
    Application::PermissionSource source() {
        // The function holds a pointer to this Dialog, which must therefore outlive its use.
        // Answers stay in pending once called, so a test can call one twice.
        return [this](Application::PermissionCallback answer) {
            ++asked;
            pending.push_back(std::move(answer));
        };
    }
};

TEST(Application, MicrophoneAnswersArriveThroughTheCallbackOnceEach) {
    Dialog dialog;
    std::vector<PermissionAnswer> answers;
    const auto record = [&](PermissionAnswer a) { answers.push_back(a); };
    {
        Application app(PlatformKind::Mobile);
        app.setMicrophoneSource(dialog.source());

        app.requestMicrophone(record);
        EXPECT_TRUE(answers.empty()) << "answered before the player did";
        EXPECT_EQ(app.microphonePermission(), std::nullopt);
        dialog.pending.back()(PermissionAnswer::Denied);
        dialog.pending.back()(PermissionAnswer::Granted); // a second answer to one request is dropped
        EXPECT_EQ(answers, (std::vector{PermissionAnswer::Denied}));

        app.requestMicrophone(record); // denied once: asking again is allowed
        EXPECT_EQ(dialog.asked, 2);
        dialog.pending.back()(PermissionAnswer::DeniedForever);
        app.requestMicrophone(record); // denied for ever: answered without asking
        EXPECT_EQ(dialog.asked, 2);
        EXPECT_EQ(answers, (std::vector{PermissionAnswer::Denied, PermissionAnswer::DeniedForever,
                                        PermissionAnswer::DeniedForever}));

        Application other;
        // With a source set, this default-constructed application waits for the dialog; a grant at
        // once would have added a fourth answer.
        other.setMicrophoneSource(dialog.source());
        other.requestMicrophone(record);
    }
    // The second application is gone when its dialog answers: nothing is delivered, nothing breaks.
    dialog.pending.back()(PermissionAnswer::Granted);
    EXPECT_EQ(answers.size(), 3u);
}

} // namespace
} // namespace qf
