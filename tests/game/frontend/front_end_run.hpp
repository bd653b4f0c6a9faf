#pragma once
// A test that starts the shipped front end at its splash, with the steps most tests take.

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "front_end.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qf::test {

struct FrontEndRun : ::testing::Test {
    FrontEnd fe;

    void SetUp() override {
        std::string error;
        if (!std::getenv("QUILLFEN_CONTENT")) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(fe.open(error)) << error;
        ASSERT_TRUE(fe.start(error)) << error;
    }
    std::string text(const std::string& path) { return fe.at(path).get<Text>()->text; }
    bool shown(const std::string& path) { return fe.at(path).activeInHierarchy(); }
    /// Into the menu from the splash, past the consent and the first run's thank-you.
    void toMenu() {
        // The splash may show an app-open card on the way; a player goes on past it.
        for (int i = 0; i < 8 * 30 && fe.sceneName() != "MainMenu"; ++i)
            if (!fe.closeCard()) fe.run(1.0 / 30);
        ASSERT_EQ(fe.sceneName(), "MainMenu");
        fe.consent(fe);
        fe.run(1);
        if (shown("/Screen/Notices/Thanks")) fe.tap("/Screen/Notices/Thanks/Window/Ok");
        ASSERT_FALSE(shown("/Screen/Notices/Thanks"));
    }
    /// Through the loading scene into `level`: a tap while it loads does nothing, the first tap
    /// once it is ready goes on.
    void throughLoading(const std::string& level) {
        ASSERT_TRUE(fe.runUntilScene("Load", 2));
        fe.tapAt(640, 360);
        EXPECT_EQ(fe.sceneName(), "Load") << "a tap before the level is ready does nothing";
        for (int i = 0; i < 300 && !shown("/Screen/Tap"); ++i)
            fe.run(1.0 / 30);
        ASSERT_TRUE(shown("/Screen/Tap"));
        fe.run(1);
        EXPECT_EQ(text("/Screen/Loading/Percent"), "100%") << "the bar ends full, smoothly";
        fe.tapAt(640, 360);
        // The tap shows an interstitial card over the level as it starts; a player closes it.
        for (int i = 0; i < 2 * 30 && (fe.sceneName() != level || fe.cardUp()); ++i)
            if (!fe.closeCard()) fe.run(1.0 / 30);
        ASSERT_EQ(fe.sceneName(), level);
        ASSERT_FALSE(fe.cardUp());
    }
    /// Picks option `index` of the dropdown at `path` with two taps: open it, touch the option.
    void choose(const std::string& path, int index) {
        fe.tap(path);
        Dropdown* dropdown = fe.at(path).get<Dropdown>();
        ASSERT_TRUE(dropdown && dropdown->expanded()) << path;
        Object* list = dropdown->listObject();
        ASSERT_LT(index, list->transform().childCount());
        Vec2 middle;
        {
            DeviceScope scope(fe.device());
            middle = list->transform().child(index).object().get<RectTransform>()->screenRect().center();
        }
        fe.tapAt(middle.x, middle.y);
        ASSERT_EQ(dropdown->value(), index) << path;
    }
    /// A new run over the same installation, into its menu.
    void restartToMenu() {
        std::string error;
        ASSERT_TRUE(fe.restart(error)) << error;
        toMenu();
    }
    /// The objects of the active scene and of the kept scene.
    size_t objectCount() { return fe.device().scene().objectCount() + fe.device().keptScene().objectCount(); }
};

} // namespace qf::test
