// quillfen-bench trips [--count N] [--level NAME] [--seconds S]
// One device played alone and drawn at 1280x720, as the game runs: from the splash into the main
// menu, then N times into the level and back to the menu, each scene drawn for S seconds. Prints
// the resident memory after each return to the menu (`trip_N_rss_mb`), the objects kept across
// scenes then (`trip_N_kept_objects`), and the growth from the first trip to the last
// (`rss_growth_mb`).

#include "../playtest/fingers.hpp"
#include "bench_modes.hpp"
#include "bench_picture.hpp"
#include "bench_process.hpp"
#include "engine/base/clock.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace qf::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr double kStep = 1.0 / 30;

int usage() {
    std::fprintf(stderr, "usage: quillfen-bench trips [--count N] [--level NAME] [--seconds S]\n");
    return 2;
}

} // namespace

int tripsMode(int argc, char** argv) {
    int count = 10;
    std::string level = "Ground";
    double seconds = 1;
    for (int i = 2; i < argc; i += 2) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        if (a == "--count")
            count = std::atoi(argv[i + 1]);
        else if (a == "--level")
            level = argv[i + 1];
        else if (a == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else
            return usage();
    }
    if (count < 1 || seconds <= 0) return usage();

    Content content;
    Picture picture;
    std::string error;
    if (!content.open(error) || !picture.open(kWidth, kHeight, error)) {
        std::fprintf(stderr, "quillfen-bench trips: %s\n", error.c_str());
        return 1;
    }
    if (content.catalog->indexOf(level) < 0) {
        std::fprintf(stderr, "quillfen-bench trips: no scene \"%s\"\n", level.c_str());
        return 1;
    }
    ManualClock clock;
    MemorySettingsFile settings;
    Device device(DeviceConfig{&clock, 1, content.catalog.get(), &settings, "bench"});
    device.app().setScreenSize(kWidth, kHeight);
    device.app().setQualityLevel(0);
    setTemplateSource(device, content.library.get());
    // An earlier run answered the consent questions: the splash goes on to the menu by itself.
    device.settings().setInt("npa", 0);
    {
        DeviceScope scope(device);
        const std::string first = content.catalog->nameAt(0);
        if (!content.catalog->build(device.resetScene(first, 0), error)) {
            std::fprintf(stderr, "quillfen-bench trips: %s\n", error.c_str());
            return 1;
        }
    }
    playtest::Fingers fingers(device);
    auto play = [&](double forSeconds) {
        for (double t = 0; t < forSeconds; t += kStep) {
            clock.advance(kStep);
            fingers.beforeFrame();
            {
                DeviceScope scope(device);
                device.frame();
            }
            picture.draw(device);
        }
    };
    auto reach = [&](const std::string& name) {
        {
            DeviceScope scope(device);
            device.loadScene(name);
        }
        for (int i = 0; i < 300 && device.scene().name() != name; ++i)
            play(kStep);
        if (device.scene().name() != name) {
            std::fprintf(stderr, "quillfen-bench trips: %s did not load\n", name.c_str());
            return false;
        }
        play(seconds);
        return true;
    };
    // A tap in the middle of a button that is shown, as a player gives it: down for one frame,
    // up for the next.
    auto tapIfShown = [&](const std::string& path) {
        if (!fingers.tap(path)) return false;
        play(2 * kStep);
        return true;
    };
    // The splash leads on to the menu once the ads service's consent form of this start is
    // answered and any card it shows is closed.
    for (int i = 0; i < 600 && device.scene().name() != "MainMenu"; ++i)
        if (!tapIfShown("/Run/Ads/Cards/Consent/Window/Yes") &&
            !tapIfShown("/Run/Ads/Cards/Card/Window/Close") &&
            !tapIfShown("/Run/Ads/Cards/Card/Window/Continue"))
            play(kStep);
    if (device.scene().name() != "MainMenu") {
        std::fprintf(stderr, "quillfen-bench trips: the splash did not lead to the menu\n");
        return 1;
    }
    double first = 0, last = 0;
    for (int trip = 1; trip <= count; ++trip) {
        {
            DeviceScope scope(device);
            SaveLoad::state().multijugador = false;
        }
        if (!reach(level) || !reach("MainMenu")) return 1;
        last = statusMb("/proc/self/status", "VmRSS");
        if (trip == 1) first = last;
        std::printf("trip_%d_rss_mb %.1f\n", trip, last);
        std::printf("trip_%d_kept_objects %zu\n", trip, device.keptScene().objectCount());
        std::fflush(stdout);
    }
    std::printf("rss_growth_mb %.1f\n", last - first);
    std::printf("peak_rss_mb %.1f\n", statusMb("/proc/self/status", "VmHWM"));
    return 0;
}

} // namespace qf::bench
