// What the menu stores and for how long: settings last across a restart, stored values out of
// range fall back to their defaults, and a video unlock lasts for its run only.

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/slider.hpp"
#include "front_end_run.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/frontend/cosmetics.hpp"
#include "game/frontend/main_menu.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/selection.hpp"
#include "support/card_log.hpp"

namespace qf::test {
namespace {

using MenuSettings = FrontEndRun;

// Follows each setting from its default through a change to a restart, checking what the menu
// shows, what the application runs with and what SaveLoad holds.
TEST_F(MenuSettings, AFreshInstallShowsTheDefaultsAndChangesLastAcrossARestart) {
    toMenu();
    // Looks the control up on every call instead of keeping a pointer, since the same lambdas are
    // used again after restartToMenu().
    auto dropdown = [&](const char* row) {
        return fe.at(std::string("/Screen/Settings/") + row + "/Choice").get<Dropdown>();
    };
    auto slider = [&](const char* row) {
        return fe.at(std::string("/Screen/Settings/") + row + "/Choice").get<Slider>();
    };
    EXPECT_EQ(dropdown("Language")->value(), 0);
    EXPECT_EQ(dropdown("Quality")->value(), 0);
    EXPECT_EQ(dropdown("FrameRate")->value(), 0);
    EXPECT_FLOAT_EQ(slider("Look")->value(), 4.0f);
    EXPECT_FLOAT_EQ(slider("Aim")->value(), 1.9f);
    EXPECT_EQ(fe.at("/Screen/Online/Settings/RegionRow/Region").get<Dropdown>()->value(), 0);
    EXPECT_EQ(text("/Screen/Main/Column/Solo/Label"), "Play alone");

    fe.tap("/Screen/Main/Column/Settings");
    choose("/Screen/Settings/Language/Choice", 2);
    // Read while the settings screen is open: the main menu's label must change without being
    // opened again.
    EXPECT_EQ(text("/Screen/Main/Column/Solo/Label"), "Играть одному") << "every text switches at once";
    EXPECT_EQ(text("/Screen/Settings/Title"), "Настройки");
    EXPECT_EQ(dropdown("Quality")->options[0], "Низкое") << "dropdown options follow the language too";
    choose("/Screen/Settings/Quality/Choice", 2);
    choose("/Screen/Settings/FrameRate/Choice", 1);
    EXPECT_EQ(fe.device().app().qualityLevel(), 2);
    // Frame rate choice 1 means 30, while quality choice 2 is passed on as level 2.
    EXPECT_EQ(fe.device().app().targetFrameRate(), 30);
    // A touch three quarters along the look slider.
    {
        DeviceScope scope(fe.device());
        // The rectangle is read in screen coordinates under the device's scope, so the touch lands
        // on the slider whatever the layout.
        const Rect r = fe.at("/Screen/Settings/Look/Choice").get<RectTransform>()->screenRect();
        fe.tapAt(r.x + r.width * 0.75f, r.y + r.height * 0.5f);
    }
    // The bounds are loose because the exact value depends on the slider's geometry; the value
    // itself is kept and must come back unchanged after the restart.
    const float look = slider("Look")->value();
    EXPECT_GT(look, 6.0f);
    EXPECT_LT(look, 9.0f);

    fe.tap("/Screen/Settings/Back");
    fe.tap("/Screen/Main/Column/Online");
    EXPECT_EQ(text("/Screen/Online/Settings/Title"), "Игра по сети")
        << "a panel hidden at the change is written when shown";
    EXPECT_EQ(fe.at("/Screen/Online/Settings/RegionRow/Region").get<Dropdown>()->options[2], "Европа");
    fe.tap("/Screen/Online/Settings/Back");

    restartToMenu();
    EXPECT_EQ(dropdown("Language")->value(), 2);
    EXPECT_EQ(text("/Screen/Main/Column/Solo/Label"), "Играть одному");
    EXPECT_EQ(dropdown("Quality")->value(), 2);
    EXPECT_EQ(dropdown("FrameRate")->value(), 1);
    // The stored choice has to be applied to the application again, not just shown in the
    // dropdown.
    EXPECT_EQ(fe.device().app().targetFrameRate(), 30);
    EXPECT_FLOAT_EQ(slider("Look")->value(), look);
    DeviceScope scope(fe.device());
    EXPECT_FLOAT_EQ(SaveLoad::state().sensibilidad, look);
    EXPECT_EQ(SaveLoad::state().idioma, 2);
}

// Each row writes four raw values to the store, restarts and compares what the dropdowns show.
// Language, quality and frame rate fall to 0 on either side of their range. Region differs: 7
// comes back as 4, and -1 as 0. The last row is in range and must stay as it is, which proves that
// good values are not reset.
TEST_F(MenuSettings, StoredValuesOutOfRangeFallBackToTheirDefaults) {
    toMenu();
    struct Row {
        // What is written to the store; the line below holds what the menu must show for it.
        int idioma, calidad, fps, region;
        int shownIdioma, shownCalidad, shownFps, shownRegion;
    };
    for (Row row :
         {Row{9, 7, 4, 7, 0, 0, 0, 4}, Row{-1, -3, -2, -1, 0, 0, 0, 0}, Row{3, 1, 1, 3, 3, 1, 1, 3}}) {
        SettingsStore& store = fe.device().settings();
        // Written past the menu, whose dropdowns would not offer values such as 9 or -1; the
        // restart then makes the menu read them.
        store.setInt("idioma", row.idioma);
        store.setInt("calidad", row.calidad);
        store.setInt("fps", row.fps);
        store.setInt("region", row.region);
        restartToMenu();
        EXPECT_EQ(fe.at("/Screen/Settings/Language/Choice").get<Dropdown>()->value(), row.shownIdioma)
            << row.idioma;
        EXPECT_EQ(fe.at("/Screen/Settings/Quality/Choice").get<Dropdown>()->value(), row.shownCalidad)
            << row.calidad;
        EXPECT_EQ(fe.at("/Screen/Settings/FrameRate/Choice").get<Dropdown>()->value(), row.shownFps)
            << row.fps;
        EXPECT_EQ(fe.at("/Screen/Online/Settings/RegionRow/Region").get<Dropdown>()->value(), row.shownRegion)
            << row.region;
        DeviceScope scope(fe.device());
        // The game's state must hold the corrected number too: with 9 stored, both the dropdown
        // and idioma are 0.
        EXPECT_EQ(SaveLoad::state().idioma, row.shownIdioma);
    }
}

// Browsing puts a locked choice on the stage, a video opens it, and a restart locks it again.
// Headwear needs no video here, so its choice outlives the restart while character and enemy fall
// back.
TEST_F(MenuSettings, AVideoUnlocksACharacterAndAnOptionForTheRunOnly) {
    toMenu();
    cardLog(fe.device());
    fe.run(1); // a video loads
    fe.tap("/Screen/Main/Column/Customize");
    const std::string chooser = "/Screen/Customize/Window/";
    EXPECT_EQ(text(chooser + "Character/Name"), "Tomás") << "a first run shows the first character";
    EXPECT_EQ(text(chooser + "Headwear/Name"), "Bare-headed");
    EXPECT_EQ(text(chooser + "Enemy/Name"), "The Spirit");
    EXPECT_TRUE(shown("/Stage/Tomas"));
    EXPECT_FALSE(shown("/Stage/Vera"));

    // Next moves the stage to Vera at once, but the stored "jugadores" stays at "player/avatar"
    // until she is unlocked.
    fe.tap(chooser + "Character/Next");
    EXPECT_EQ(text(chooser + "Character/Name"), "Vera");
    EXPECT_TRUE(shown("/Stage/Vera")) << "a locked character is shown";
    EXPECT_TRUE(shown(chooser + "Character/Locked"));
    EXPECT_TRUE(shown(chooser + "Character/Watch"));
    EXPECT_EQ(fe.device().settings().getString("jugadores"), "player/avatar")
        << "a locked character is not stored";
    fe.tap(chooser + "Character/Watch");
    // The menu needs the 0.2 s after the video to take the unlock. It also stores the character by
    // itself, with no further press.
    cardLog(fe.device()).watch();
    fe.run(0.2);
    EXPECT_FALSE(shown(chooser + "Character/Locked"));
    EXPECT_FALSE(shown(chooser + "Character/Watch"));
    EXPECT_EQ(fe.device().settings().getString("jugadores"), "player/avatar_b");

    fe.tap(chooser + "Headwear/Next");
    {
        // The headwear hangs from the model's head, wherever the body put it.
        auto* characters = fe.at("/Choosers/Character").get<SeleccionarJugador>();
        // Index 1 is Vera, the character now chosen. In her first group, option 0 is the cap and
        // option 1 the beanie, so just the cap may be active.
        Object* cap = characters->jugadores[1].objetos[0].objects[0].objects[0].get();
        Object* beanie = characters->jugadores[1].objetos[0].objects[1].objects[0].get();
        ASSERT_TRUE(cap && beanie);
        EXPECT_TRUE(cap->activeInHierarchy()) << "the chosen option is worn by the chooser's model";
        EXPECT_FALSE(beanie->activeInHierarchy());
    }
    fe.tap(chooser + "Enemy/Next");
    EXPECT_TRUE(shown(chooser + "Enemy/Watch"));
    cardLog(fe.device());
    // The first video was spent on the character, so another has to load before the enemy's Watch
    // is pressed.
    fe.run(1); // a video loads
    fe.tap(chooser + "Enemy/Watch");
    cardLog(fe.device()).watch();
    fe.run(0.2);
    EXPECT_TRUE(shown("/Stage/Grelvina"));
    EXPECT_FALSE(shown("/Stage/Spirit"));
    {
        DeviceScope scope(fe.device());
        // The pointer is checked first, because a key with no saved choice would leave nothing to
        // read idObj and extraId from.
        const CustomizeObjs* enemy = SaveLoad::Save()->GetHashtable("ENE");
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->idObj, "grelvina");
        EXPECT_EQ(enemy->extraId, 1);
        EXPECT_EQ(SaveLoad::Save()->PlayerId, "player/avatar_b");
        ASSERT_NE(SaveLoad::Save()->GetHashtable("SOM"), nullptr);
        EXPECT_EQ(SaveLoad::Save()->GetHashtable("SOM")->extraId, 1);
    }

    restartToMenu();
    fe.tap("/Screen/Main/Column/Customize");
    // Vera was the stored character, but her unlock ended with the run, so the chooser goes back
    // to the first one.
    EXPECT_EQ(text(chooser + "Character/Name"), "Tomás")
        << "the unlock lasted for its run; the selection falls back";
    EXPECT_EQ(text(chooser + "Headwear/Name"), "Work cap") << "an unlocked option's selection is kept";
    EXPECT_EQ(text(chooser + "Enemy/Name"), "The Spirit");
    fe.tap(chooser + "Character/Next");
    EXPECT_TRUE(shown(chooser + "Character/Locked"));
    {
        DeviceScope scope(fe.device());
        // PlayerId follows the character on the stage even while she is locked, unlike
        // "jugadores", which the steps before the first video showed to stay behind.
        EXPECT_EQ(SaveLoad::Save()->PlayerId, "player/avatar_b")
            << "the shown character is the one the level spawns";
    }
    // The third character needs no video.
    fe.tap(chooser + "Character/Next");
    EXPECT_EQ(text(chooser + "Character/Name"), "Anton");
    EXPECT_TRUE(shown("/Stage/Anton"));
    EXPECT_FALSE(shown("/Stage/Vera"));
    EXPECT_FALSE(shown(chooser + "Character/Locked"));
    // An open character is stored by browsing alone: two presses from Tomás, past Vera, end at
    // "player/avatar_c".
    EXPECT_EQ(fe.device().settings().getString("jugadores"), "player/avatar_c");
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

using Loading = FrontEndRun;

// Starts level index 7 through Menu directly and expects the loading screen to stay up, with
// neither time nor a touch taking it further.
TEST_F(Loading, ALevelIndexTheTableLacksLoadsNothingAndLeavesTheBarEmpty) {
    toMenu();
    {
        DeviceScope scope(fe.device());
        fe.at("/Menu").get<Menu>()->PlaySolo(7);
    }
    ASSERT_TRUE(fe.runUntilScene("Load", 1));
    // The 3 s give a load time to show itself, and the touch tries to leave the screen; the scene,
    // the percentage and the hidden tap hint must all be as they began.
    fe.run(3);
    fe.tapAt(640, 360);
    fe.run(1);
    EXPECT_EQ(fe.sceneName(), "Load");
    EXPECT_EQ(text("/Screen/Loading/Percent"), "0 %");
    EXPECT_FALSE(shown("/Screen/Tap"));
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

using Cosmetics = FrontEndRun;

// Carries a choice from the menu into the level, then calls ApplyCustomize() by hand, because by
// the time play has begun the headwear is already put away.
TEST_F(Cosmetics, TheHeadwearChosenInTheMenuIsWornAtTheAvatarsStartAndPutAwayWhenPlayBegins) {
    toMenu();
    fe.tap("/Screen/Main/Column/Customize");
    fe.tap("/Screen/Customize/Window/Headwear/Next");
    EXPECT_EQ(text("/Screen/Customize/Window/Headwear/Name"), "Work cap");
    fe.tap("/Screen/Customize/Window/Back");
    fe.tap("/Screen/Main/Column/Solo");
    throughLoading("House");
    Object* cap = nullptr;
    Object* beanie = nullptr;
    {
        DeviceScope scope(fe.device());
        Object* avatar = ManageGame::mg()->jugador.get();
        ASSERT_NE(avatar, nullptr);
        auto* customize = avatar->get<Customize>();
        ASSERT_NE(customize, nullptr);
        // Set 1 is the cap chosen in the menu and set 2 the beanie. The pointers are kept across
        // the 12 s run, as the headwear is switched off and not destroyed.
        cap = customize->GetCustomObj(1)->objsCustom[0].get();
        beanie = customize->GetCustomObj(2)->objsCustom[0].get();
    }
    ASSERT_TRUE(cap && beanie);
    fe.run(12); // the level's intro plays before the player wakes on the hook
    // activeSelf() asks for the object's own switch, so a hidden parent cannot pass for headwear
    // put away.
    EXPECT_FALSE(cap->activeSelf()) << "put away once play began: it would hang before the eyes";
    EXPECT_FALSE(beanie->activeSelf());
    DeviceScope scope(fe.device());
    auto* customize = ManageGame::mg()->jugador->get<Customize>();
    // Repeats what happens at the avatar's start: the cap comes back on, and the beanie, still off
    // from before, is not touched.
    customize->ApplyCustomize(true);
    EXPECT_TRUE(cap->activeSelf()) << "worn as the avatar starts, when everything is shown";
    EXPECT_FALSE(beanie->activeSelf()) << "a set not chosen is left as it is";
    // With a key that no saved choice uses, objToApply ends up empty. The cap is still on from the
    // call above, so its staying on shows that the second call changed nothing.
    customize->HashtableKeys = {"another key"};
    customize->ApplyCustomize(false);
    EXPECT_TRUE(customize->objToApply.empty());
    EXPECT_TRUE(cap->activeSelf()) << "a model whose keys match no choice applies nothing";
}

} // namespace
} // namespace qf::test

namespace qf::test {
namespace {

using TouchLayout = FrontEndRun;

// Moves, enlarges and fades one button in the editor, saves, and compares the level's HUD with it.
// A second button that was not edited serves as the control.
TEST_F(TouchLayout, TheLayoutSavedInTheMenuIsTheLevelsHudAtItsStart) {
    toMenu();
    fe.tap("/Screen/Main/Column/Layout");
    const std::string editor = "/Screen/LayoutEditor/";
    // Selects the jump button, so the size and transparency sliders set further down act on it.
    fe.tap(editor + "LayoutJump");
    Vec2 from;
    {
        DeviceScope scope(fe.device());
        from = fe.at(editor + "LayoutJump").get<RectTransform>()->screenPosition();
    }
    // One finger drags the jump button 300 to the left and 150 up.
    Input& in = Input::of(fe.device());
    in.feedTouch(40, TouchPhase::Began, from);
    fe.run(1.0f / 30);
    for (int i = 1; i <= 10; ++i) {
        // Each position is counted from the start and not from the last step: step 1 is (-30, 15),
        // step 10 is (-300, 150). A frame runs after each, so the drag arrives as a movement and
        // not as one jump.
        in.feedTouch(40, TouchPhase::Moved, from + Vec2(-30, 15) * float(i));
        fe.run(1.0f / 30);
    }
    // The release comes where the last move ended, so lifting the finger adds no distance.
    in.feedTouch(40, TouchPhase::Ended, from + Vec2(-300, 150));
    fe.run(1.0f / 30);
    {
        DeviceScope scope(fe.device());
        // A size slider at 0.5 adds half to the designed size: 104 becomes 156 in the level.
        fe.at(editor + "Bar/Size/Slider").get<Slider>()->setValue(0.5f);
        fe.at(editor + "Bar/Transparency/Slider").get<Slider>()->setValue(0.6f);
    }
    // Save comes before Close, since the level has to find the layout stored.
    fe.tap(editor + "Bar/Save");
    fe.tap(editor + "Bar/Close");
    EXPECT_TRUE(shown("/Screen/Main/Column/Solo")) << "the editor goes back to the menu";

    fe.tap("/Screen/Main/Column/Solo");
    throughLoading("House");
    DeviceScope scope(fe.device());
    RectTransform* jump = fe.at("/Hud/jump").get<RectTransform>();
    // Compared on the screen, because the editor's button and the HUD's are different objects
    // under different parents; one unit of slack covers rounding.
    EXPECT_NEAR(jump->screenPosition().x, from.x - 300, 1);
    EXPECT_NEAR(jump->screenPosition().y, from.y + 150, 1);
    EXPECT_NEAR(jump->size().x, 104 * 1.5f, 0.5f) << "half as big again";
    // The slider multiplies the 0.5 and does not replace it: 0.5 times 0.6 gives 0.3.
    EXPECT_NEAR(shownAlpha(fe.at("/Hud/jump")), 0.5f * 0.6f, 1e-4f);
    RectTransform* run = fe.at("/Hud/run").get<RectTransform>();
    // Had the jump button's size been applied to this one as well, 84 would have become 126.
    EXPECT_NEAR(run->size().x, 84, 0.5f) << "a control left alone keeps its designed look";
}

} // namespace
} // namespace qf::test
