// The enemy chosen in the menu is the one that wakes in the house; the other one stays away. A
// kill there ends in the house's death screen, and the player gets up again.

#include "../frontend/front_end_run.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/player_health.hpp"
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
        if (!grelvina) {
            for (int i = 0; i < 60 && fe.cardUp(); ++i) // the card over the level holds its time
                if (!fe.closeCard()) fe.run(1.0 / 30);
            playerHealth* ph = nullptr;
            {
                DeviceScope scope(fe.device());
                ManageGame* mg = ManageGame::mg();
                ASSERT_TRUE(mg && mg->ph) << "the house has no death and revive";
                ph = mg->ph.get();
                ph->KillPlayer(12, 2);
            }
            fe.run(3.5);
            EXPECT_TRUE(ph->muerto);
            EXPECT_TRUE(shown("/Hud/Death/Panel")) << "no death screen";
            {
                DeviceScope scope(fe.device());
                ph->CheckRevive();
            }
            fe.run(8);
            EXPECT_FALSE(ph->muerto);
            EXPECT_FALSE(shown("/Hud/Death/Panel"));
        }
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
