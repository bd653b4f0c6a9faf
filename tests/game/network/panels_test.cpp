/*
 * Switches the language of a running match and checks that the fixed texts of the HUD change with
 * it, including those on panels that were hidden at the time. For each language the test writes
 * the saved setting, raises the update event on the device and reads the labels.
 */
#include "engine/scene/object.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/save_load.hpp"
#include "game/network/match_world.hpp"

#include <gtest/gtest.h>

namespace qf::test {

TEST(MatchPanels, FixedTextsFollowTheLanguageAndAHiddenPanelCatchesUpWhenShown) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    m.run(0.1);
    MatchWorld::Seat& ana = m[0];
    auto text = [&](const std::string& path) { return ana.get<Text>(path).text; };
    EXPECT_EQ(text("Hud/LobbyPanel/Title"), "Lobby");
    EXPECT_EQ(text("Hud/Chat/Open/Label"), "Chat");

    struct Row {
        int language;
        const char* lobby;
        const char* send;
        const char* leave;
    };
    // The English row comes last, so the test also shows that texts change back from another
    // language.
    for (Row row : {Row{1, "Sala de espera", "Enviar", "Abandonar la partida"},
                    Row{2, "Лобби", "Отправить", "Покинуть игру"},
                    Row{3, "Sala de espera", "Enviar", "Sair da partida"},
                    Row{0, "Lobby", "Send", "Leave the match"}}) {
        {
            DeviceScope scope(ana.device());
            // The setting is written before the event is raised, because listeners read the
            // language when they are told. Both calls need the device's scope, as neither names a
            // device.
            SaveLoad::state().idioma = row.language;
            ManageEvent::eventos()->UpdateLanguage.raise();
        }
        EXPECT_EQ(text("Hud/LobbyPanel/Title"), row.lobby);
        EXPECT_EQ(text("Hud/Chat/Panel/Send/Label"), row.send) << "a closed panel is rewritten when it opens";
        // The menu is opened before its label is read and closed again afterwards, so that it is
        // hidden at each change of language.
        m.tap(0, "Hud/Pause/Open");
        EXPECT_EQ(text("Hud/Pause/Menu/Window/Leave/Label"), row.leave);
        m.tap(0, "Hud/Pause/Menu/Window/Resume");
    }
}

} // namespace qf::test
