// The enemy chosen in the menu is the one that wakes in the house; the other one stays away.

#include "../frontend/front_end_run.hpp"
#include "support/card_log.hpp"

namespace qf::test {
namespace {

using EnemyChoice = FrontEndRun;

TEST_F(EnemyChoice, TheHouseWakesTheEnemyTheMenuChose) {
    toMenu();
    for (bool grelvina : {false, true}) {
        SCOPED_TRACE(grelvina ? "the Grelvina, unlocked by a video"
                              : "the first enemy, as a first run shows");
        if (grelvina) {
            const std::string chooser = "/Screen/Customize/Window/Enemy/";
            cardLog(fe.device());
            fe.run(1); // a video loads
            fe.tap("/Screen/Main/Column/Customize");
            fe.tap(chooser + "Next");
            fe.tap(chooser + "Watch");
            cardLog(fe.device()).watch();
            fe.run(0.2);
            ASSERT_EQ(text(chooser + "Name"), "Grelvina");
            ASSERT_FALSE(shown(chooser + "Locked"));
        }
        ASSERT_TRUE(fe.device().loadScene("House"));
        ASSERT_TRUE(fe.runUntilScene("House"));
        fe.run(0.5);
        EXPECT_EQ(shown("/Spirit"), !grelvina);
        EXPECT_EQ(shown("/Grelvina"), grelvina);
        ASSERT_TRUE(fe.device().loadScene("MainMenu"));
        ASSERT_TRUE(fe.runUntilScene("MainMenu"));
        fe.run(1);
        // Back in the menu a card may be up, which a player closes.
        for (int i = 0; i < 60 && fe.cardUp(); ++i)
            if (!fe.closeCard()) fe.run(1.0 / 30);
    }
}

} // namespace
} // namespace qf::test
