// What sets the cellar's machines apart, through the taps a player makes: the fuse box's count
// and its action codes, the fuel tank's gauge and its count of cans, the cord's timing puzzle,
// and the keypad's code, typing and keys.

#include "engine/animation/animator_components.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/door.hpp"
#include "game/world/fuse_box.hpp"
#include "game/world/generator.hpp"
#include "game/world/generator_start.hpp"
#include "game/world/hideouts.hpp"
#include "game/world/keypad.hpp"

#include <gtest/gtest.h>

#include <set>

namespace qf {
namespace {

using test::Hideouts;
using test::Side;

/// The cellar on one offline device.
struct Cellar : ::testing::Test {
    Hideouts h;
    // Counts the completion events heard on this device. Tests expect exactly 1 after a finished
    // machine and 0 after a failed or abandoned one.
    int completions = 0;
    std::vector<int> accionSeen; // every action code the player took, in order

    void SetUp() override {
        // Must be set before the start, which builds whichever room is named here.
        h.content.scene = "Power";
        ASSERT_TRUE(h.startOffline()) << h.content.error;
        h.on(0, [&](Side& s) {
            // The game manager is the key of this subscription, and `TearDown` removes it by the
            // same key. The callback holds `this`, so it must not outlive the fixture.
            ManageEvent::eventos()->MisionComplete.subscribe(
                s.mg, [this](const std::string&, const std::string&) { ++completions; });
        });
    }
    void TearDown() override {
        h.on(0, [&](Side& s) { ManageEvent::eventos()->MisionComplete.unsubscribe(s.mg); });
    }
    template <typename F>
    auto on(F f) {
        return h.on(0, [&](Side& s) { return f(s); });
    }
    template <typename T>
    T* get(const std::string& path) {
        // Gives null when the path or the component isn't there. The pointer belongs to the scene.
        return on([&](Side& s) { return s.get<T>(path); });
    }
    int accion() {
        return on([](Side& s) { return s.mg->jugador->get<AnimatorComponent>()->getInteger("accion"); });
    }
    /// Runs, noting each new action code of the player.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        // The code is sampled each time the condition is checked, before `done` is asked, so the
        // code at the moment the wait ends is noted too. Frames run through `h.run` are not
        // sampled.
        return h.runUntil(
            [&] {
                const int a = accion();
                // Repeats in a row collapse into one entry: 0, 0, 8, 8, 0 is kept as 0, 8, 0.
                // Counting a code therefore counts acts, not frames.
                if (accionSeen.empty() || accionSeen.back() != a) accionSeen.push_back(a);
                return done();
            },
            seconds);
    }
    void take(const std::string& path) {
        // Picks the item up by calling its tap directly, wherever the player stands.
        on([&](Side& s) { s.get<ItemPickup>(path)->Interactuar(); });
        h.run(0.2);
    }
    void select(int item) {
        on([&](Side& s) {
            ItemControl* icon = s.mg->iv->GetItemControl(item);
            // A failure here returns from the lambda only; the calling test carries on, marked as
            // failed.
            ASSERT_NE(icon, nullptr) << "no stack of item " << item;
            // A stack already in hand is left as it is, so `select` can be called before every
            // act.
            if (s.mg->iv->selected() != icon) s.mg->iv->SelectItem(*icon, true);
        });
    }
    void deselect() {
        on([](Side& s) { s.mg->iv->DeselectedAll(); });
    }
    /// The texts of the HUD's message lines now showing.
    std::string said() {
        // Joins the texts with a line break after each, so an empty result means that no message
        // is showing.
        return on([](Side& s) {
            std::string all;
            Transform& paper = s.mg->papel->transform();
            for (int i = 0; i < paper.childCount(); ++i)
                for (Text* t : paper.child(i).object().getAll<Text>())
                    all += t->text + "\n";
            return all;
        });
    }
};

// --- the fuse box ------------------------------------------------------------------------------

TEST_F(Cellar, TheFuseBoxCountsItsFusesActByActAndCompletesOnTheFourth) {
    boxfuse* box = get<boxfuse>("/Cellar/FuseBox");
    for (int i = 1; i <= 4; ++i)
        take("/Items/Fuse" + std::to_string(i));
    // Four is exactly what the box takes, so the count can be checked down to 0 at the end.
    ASSERT_EQ(on([](Side& s) { return s.mg->dataBaseIv->GetObjFromList(2)->amount; }), 4);

    // Waits for an owner first and then for none. The box is also free before the act begins, so
    // the second wait alone could pass at once.
    auto putOne = [&] {
        select(2);
        on([&](Side&) { box->Interactuar(); });
        ASSERT_TRUE(runUntil([&] { return !box->owner.empty(); }, 2));
        ASSERT_TRUE(runUntil([&] { return box->owner.empty() && box->disponible; }, 15));
    };
    putOne();
    putOne();
    EXPECT_EQ(box->actualAmount, 2);
    EXPECT_EQ(on([](Side& s) { return static_cast<int>(s.find("/Cellar/FuseBox/Box/Fuse2")->activeSelf()); }),
              1);
    EXPECT_EQ(on([](Side& s) { return static_cast<int>(s.find("/Cellar/FuseBox/Box/Fuse3")->activeSelf()); }),
              0);

    // Nothing in hand: the refusal names the two still missing.
    deselect();
    // Lets earlier lines disappear, so the text found below comes from this tap.
    h.run(3.5);
    on([&](Side&) { box->Interactuar(); });
    // Two of four are in place, so the line has to name 2.
    EXPECT_NE(said().find("It needs <color=#00ffffff>2 fuses</color>"), std::string::npos) << said();
    EXPECT_TRUE(box->owner.empty());

    // Drops the codes of the first two acts, so the 10 must come from the third.
    accionSeen.clear();
    putOne();
    EXPECT_NE(std::find(accionSeen.begin(), accionSeen.end(), 10), accionSeen.end())
        << "the third act plays 10";
    EXPECT_EQ(completions, 0);
    accionSeen.clear();
    select(2);
    // The last fuse is put in without `putOne`, because that helper waits for the box to become
    // available again and this act ends in completion.
    on([&](Side&) { box->Interactuar(); });
    ASSERT_TRUE(runUntil([&] { return box->executeMisionComplete; }, 15));
    EXPECT_NE(std::find(accionSeen.begin(), accionSeen.end(), 11), accionSeen.end());
    // Gives the event time to arrive, and a second one time to show itself.
    h.run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box->actualAmount, 4);
    EXPECT_EQ(box->object().layer(), 0) << "a full box stays out of the pick ray's reach";
    EXPECT_FALSE(box->icon->activeSelf());
    EXPECT_EQ(on([](Side& s) { return s.mg->dataBaseIv->GetObjFromList(2)->amount; }), 0);
}

// The code is 8 plus the fuses in place, capped at 11: 2 in place give 10, and 7 give 11 rather
// than 15.
TEST_F(Cellar, TheFuseBoxsActionCodeFollowsTheFusesInPlace) {
    const std::pair<int, int> cases[] = {{0, 8}, {1, 9}, {2, 10}, {3, 11}, {7, 11}};
    for (auto [inPlace, code] : cases)
        EXPECT_EQ(boxfuse::GetAnimID(inPlace), code) << inPlace << " in place";
}

// --- the fuel tank -----------------------------------------------------------------------------

TEST_F(Cellar, TheTankFillsCanByCanOnItsGaugeAndCountsAPartCanAsAWholeOne) {
    Generator* tank = get<Generator>("/Cellar/Generator");
    Text* gauge = get<Text>("/Cellar/Generator/Gauge/Litres");
    Image* bar = get<Image>("/Cellar/Generator/Gauge/Bar/Fill");
    EXPECT_EQ(gauge->text, "0/30L");
    for (int i = 1; i <= 3; ++i)
        take("/Items/Can" + std::to_string(i));

    // The empty gauge is the first reading, and one more follows each act.
    std::vector<std::string> readings{gauge->text};
    for (int act = 0; act < 3; ++act) {
        select(3);
        on([&](Side&) { tank->Interactuar(); });
        ASSERT_TRUE(runUntil([&] { return !tank->owner.empty(); }, 2));
        ASSERT_TRUE(runUntil([&] { return tank->owner.empty(); }, 15));
        // Read once the tank is free again, when the act's fuel has been counted: each can adds 10
        // litres.
        readings.push_back(gauge->text);
    }
    EXPECT_EQ(readings, (std::vector<std::string>{"0/30L", "10/30L", "20/30L", "30/30L"}));
    // The bar shows the share of the whole, here 30 of 30.
    EXPECT_FLOAT_EQ(bar->fillAmount, 1);
    EXPECT_TRUE(tank->executeMisionComplete);
    EXPECT_EQ(tank->object().layer(), 0);
    EXPECT_NE(std::find(accionSeen.begin(), accionSeen.end(), 20), accionSeen.end());

    // Full, a tap does nothing at all.
    h.run(3.5);
    // A full tank differs from a refusal: it takes no owner and writes no line either.
    on([&](Side&) { tank->Interactuar(); });
    EXPECT_TRUE(tank->owner.empty());
    EXPECT_EQ(said(), "");
}

TEST_F(Cellar, TheTanksRefusalRoundsTheCansUpAndALastCanFillsItOnlyToTheBrim) {
    Generator* tank = get<Generator>("/Cellar/Generator");
    // Sets a level that whole cans can't reach. The missing 5 litres are half a can, which the
    // refusal rounds up to 1.
    on([&](Side&) { tank->actualAmount = 25; });
    on([&](Side&) { tank->Interactuar(); });
    EXPECT_NE(said().find("<color=#00ffffff>1 fuel cans</color>"), std::string::npos)
        << "5 litres short is one more can: " << said();

    take("/Items/Can1");
    select(3);
    on([&](Side&) { tank->Interactuar(); });
    ASSERT_TRUE(runUntil([&] { return tank->executeMisionComplete; }, 15));
    // 25 and 10 would make 35, but the level stops at 30.
    EXPECT_EQ(tank->actualAmount, 30);
    EXPECT_EQ(get<Text>("/Cellar/Generator/Gauge/Litres")->text, "30/30L");
}

// --- the cord and its timing puzzle ------------------------------------------------------------

/// Taps the puzzle's pull area on the screen, as a thumb would.
struct Cord : Cellar {
    GeneratorOn* cord = nullptr;
    puzzleGenerator* puzzle = nullptr;
    void SetUp() override {
        // The base part comes first: it starts the device that the two lookups below need.
        Cellar::SetUp();
        cord = get<GeneratorOn>("/Cellar/Generator/Cord");
        puzzle = get<puzzleGenerator>("/Hud/GeneratorPuzzle");
    }
    void touch(Vec2 at) {
        on([&](Side& s) {
            Input& in = Input::of(*s.device);
            in.feedTouch(0, TouchPhase::Began, at);
        });
        // Frames run between press and lift, so the puzzle can see the press before the finger is
        // gone.
        h.run(0.02);
        on([&](Side& s) { Input::of(*s.device).feedTouch(0, TouchPhase::Ended, at); });
        h.run(0.02);
    }
    /// Waits for the next try, then taps `after` seconds into it.
    void pullAfter(double after) {
        // A tap counts against a running try, so each pull first waits for the needle to start.
        ASSERT_TRUE(runUntil([&] { return puzzle->isRoutineRunning("IPuzzleRun"); }, 10));
        if (after > 0) h.run(after);
        touch({200, 600});
        // `check` shows that the puzzle has taken the tap, so callers can read `exito` right after
        // this.
        ASSERT_TRUE(runUntil([&] { return puzzle->check; }, 1));
    }
    // This is the generator's own animator value, separate from the player's `accion`.
    int generador() {
        return on(
            [](Side& s) { return s.get<AnimatorComponent>("/Cellar/Generator")->getInteger("generador"); });
    }
};

TEST_F(Cord, ThreeGoodPullsInARowStartTheGenerator) {
    std::set<int> generator;
    on([&](Side&) { cord->Interactuar(); });
    for (int pull = 0; pull < 3; ++pull) {
        // The needle sets out from the mark, so a tap with no delay is a hit.
        pullAfter(0);
        // The flag isn't required after the third pull; `completeMision` further down shows that
        // this one counted.
        EXPECT_TRUE(puzzle->exito || pull == 2) << "a tap at once lands on the mark";
        generator.insert(generador());
        // The value is sampled twice per pull, right after the tap and a quarter second later, to
        // catch one that doesn't last.
        h.run(0.25);
        generator.insert(generador());
    }
    ASSERT_TRUE(runUntil([&] { return cord->completeMision; }, 10));
    h.run(0.5);
    // The first two hits each play a pull with code 16. The third goes to the starting act, 18,
    // instead.
    EXPECT_EQ(std::count(accionSeen.begin(), accionSeen.end(), 16), 2) << "no pull plays for the last one";
    EXPECT_NE(std::find(accionSeen.begin(), accionSeen.end(), 18), accionSeen.end());
    EXPECT_EQ(std::count(accionSeen.begin(), accionSeen.end(), 19), 0);
    EXPECT_TRUE(generator.count(2));
    // 2 was seen along the way, and 4 is where the generator stays once it has started.
    EXPECT_EQ(generador(), 4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(cord->actualAmount, 3);
    EXPECT_EQ(cord->object().layer(), 0);
    EXPECT_TRUE(get<PanelNumber>("/Cellar/Keypad/Unit")->Energy) << "the running generator powers the keypad";
}

TEST_F(Cord, AMissEmptiesTheBarAndTheCancelButtonFreesTheCord) {
    on([&](Side&) { cord->Interactuar(); });
    pullAfter(0);
    ASSERT_TRUE(puzzle->exito);
    // One hit out of the three needed fills a third of the bar.
    EXPECT_FLOAT_EQ(get<Image>("/Hud/GeneratorPuzzle/Bar/Fill")->fillAmount, 1.0f / 3);

    // Half a turn away from the mark is a miss: the pulls start again from nothing.
    pullAfter(180.0 / puzzle->speedRotation);
    EXPECT_FALSE(puzzle->exito);
    EXPECT_EQ(puzzle->actualAmount, 0);
    EXPECT_FLOAT_EQ(get<Image>("/Hud/GeneratorPuzzle/Bar/Fill")->fillAmount, 0);
    ASSERT_TRUE(runUntil([&] { return accion() == 17; }, 1));
    // A miss doesn't end the act: a new try starts by itself, with the cord's count back at 0 as
    // well.
    ASSERT_TRUE(runUntil([&] { return puzzle->isRoutineRunning("IPuzzleRun"); }, 5));
    EXPECT_EQ(cord->actualAmount, 0);

    on([](Side& s) { s.get<Button>("/Hud/GeneratorPuzzle/Cancel")->press(); });
    ASSERT_TRUE(runUntil([&] { return cord->disponible && cord->owner.empty(); }, 10));
    EXPECT_NE(std::find(accionSeen.begin(), accionSeen.end(), 19), accionSeen.end())
        << "left without a start";
    EXPECT_EQ(completions, 0);
    // Unlike a started cord, which ends on layer 0, an abandoned one returns to its own layer and
    // can be tapped again.
    EXPECT_EQ(cord->object().layer(), cord->originalLayer);
    EXPECT_FALSE(on([](Side& s) { return s.mg->jugador->get<controlador>()->haciendo; }));
}

// Whatever the thumbs do at the cord, and whenever, the act ends with the cord free or started and
// the player free to walk away: early and late taps, taps between tries, giving up at any point.
TEST_F(Cord, NoTimingOfTapsOrGivingUpLeavesThePlayerHeldAtTheCord) {
    struct Case {
        const char* name;
        std::vector<double> taps; // seconds into each try; below 0: the cancel button, at once
        double giveUpAfter;       // then, this long after the last tap, give up (below 0: never)
    };
    // The time of one full turn, so the taps below keep their place on the dial if the speed
    // changes.
    const double turn = 360.0 / puzzle->speedRotation;
    // All cases run on the same cord, one after the other, so each also proves that the one before
    // left it usable. Taps at 1.1, 2.3 and 0.9 turns fall 36 degrees past the mark, 108 past it
    // and 36 short of it.
    const std::vector<Case> cases = {
        {"give up while the needle turns", {-1}, -1},
        {"give up during the wait after a hit", {0}, 0.3},
        {"give up during the wait after a miss", {turn / 2}, 0.3},
        {"give up in the same frame as a hit", {0}, 0},
        {"late taps, a turn and more after each try starts", {turn * 1.1, turn * 2.3, turn * 0.9}, 0.1},
        {"two hits, then giving up just before the last", {0, 0}, 1.0},
        // The last case starts the generator.
        {"a miss, then three taps at once", {turn / 2, 0, 0, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool started = cord->completeMision;
        on([&](Side&) { cord->Interactuar(); });
        for (double t : c.taps) {
            // A negative time stands for the cancel button, pressed as soon as the needle turns,
            // with no tap in that try.
            if (t < 0) {
                ASSERT_TRUE(runUntil([&] { return puzzle->isRoutineRunning("IPuzzleRun"); }, 10));
                on([](Side& s) { s.get<Button>("/Hud/GeneratorPuzzle/Cancel")->press(); });
                continue;
            }
            pullAfter(t);
            // Once the generator runs no further try will start, so waiting for one would fail.
            if (cord->completeMision) break;
        }
        if (c.giveUpAfter >= 0) {
            h.run(c.giveUpAfter);
            on([](Side& s) { s.get<Button>("/Hud/GeneratorPuzzle/Cancel")->press(); });
            // Long enough for another try to begin if giving up had not ended the puzzle.
            h.run(2);
            EXPECT_FALSE(puzzle->isRoutineRunning("IPuzzleRun")) << "one give-up is enough: no next try";
        }
        // Entering, waiting and leaving are separate routines. The act is over when none of the
        // three runs, whether it ended in a start or in giving up.
        ASSERT_TRUE(runUntil(
            [&] {
                return !cord->isRoutineRunning("IEnterGenerator") &&
                       !cord->isRoutineRunning("IGeneratorIdle") && !cord->isRoutineRunning("IExitGenerator");
            },
            15))
            << "the act ends";
        h.run(0.5);
        EXPECT_FALSE(on([](Side& s) { return s.mg->jugador->get<controlador>()->haciendo; }));
        // The puzzle takes over the thumbs while it is open; a block left behind would keep the
        // player from walking off.
        EXPECT_FALSE(on([](Side& s) { return s.mg->inputMobile->block; })) << "the thumbs work again";
        EXPECT_FALSE(on([](Side& s) { return s.find("/Hud/GeneratorPuzzle")->activeSelf(); }))
            << "the puzzle is put away";
        if (cord->completeMision) {
            EXPECT_EQ(completions, 1);
            if (!started) EXPECT_EQ(cord->actualAmount, 3);
            break; // the generator runs: nothing is left to pull
        }
        EXPECT_TRUE(cord->disponible && cord->owner.empty()) << "free for the next try";
    }
    // Guards the loop itself: without a start, the checks for a finished generator would have been
    // passed over in silence.
    EXPECT_TRUE(cord->completeMision) << "the last cases start it";
}

// --- the keypad --------------------------------------------------------------------------------

struct Keypad : Cellar {
    PanelNumber* pad = nullptr;
    void SetUp() override {
        Cellar::SetUp();
        pad = get<PanelNumber>("/Cellar/Keypad/Unit");
        h.run(1); // the code is drawn at the start
    }
    /// Walks up to the powered keypad and waits until its keys take taps.
    void enter() {
        on([&](Side&) {
            // Power comes first, since a tap on an unpowered keypad only writes a message.
            pad->SetEnergy(true);
            pad->Interactuar();
        });
        // The player has to get there before typing; `isInit` tells when the keys are live.
        ASSERT_TRUE(runUntil([&] { return pad->isInit; }, 10));
    }
    /// A finger on a key, lifted after `held` seconds.
    void touchKey(const std::string& key, double held = 0.05) {
        // Projects the key's place in the world onto the screen through the main camera. It is
        // worked out anew for each touch, so it follows the camera.
        const Vec2 at = on([&](Side& s) {
            Vec3 p = Camera::main(*s.device)->worldToScreenPoint(
                s.find("/Cellar/Keypad/Keys/" + key)->transform().position());
            return Vec2(p.x, p.y);
        });
        on([&](Side& s) { Input::of(*s.device).feedTouch(3, TouchPhase::Began, at); });
        // The default of 0.05 s stays well below the fifth of a second after which a touch no
        // longer presses a key.
        h.run(held);
        on([&](Side& s) { Input::of(*s.device).feedTouch(3, TouchPhase::Ended, at); });
        h.run(0.05);
    }
    // What the display shows, which can differ from `tapPassword`, for instance after a deleted
    // digit or an error.
    std::string screen() { return get<Text>("/Cellar/Keypad/Unit/Screen/Digits")->text; }
};

TEST_F(Keypad, TheCodeIsEightDigitsFromOneToNineAndWrittenOnTheClue) {
    ASSERT_EQ(pad->password.size(), 8u);
    // 0 is not allowed as a digit of the code.
    for (char digit : pad->password)
        EXPECT_TRUE(digit >= '1' && digit <= '9') << pad->password;
    EXPECT_EQ(get<Text>("/Cellar/Clue/Text")->text, pad->password);
}

TEST_F(Keypad, TypingReplacesTheLastDigitOfAFullEntryAndStartsAfreshAfterAnError) {
    enter();
    on([&](Side&) {
        for (char d : std::string("12345678"))
            pad->WriteDigit(std::string(1, d));
        // The entry already has its eight digits, so the 9 takes the place of the 8 and the length
        // stays the same.
        pad->WriteDigit("9");
    });
    EXPECT_EQ(pad->tapPassword, "12345679");
    EXPECT_EQ(screen(), "12345679");

    on([&](Side&) { pad->DeleteDigit(); });
    EXPECT_EQ(pad->tapPassword, "1234567");
    EXPECT_EQ(screen(), "12345679") << "a deleted digit leaves the screen until the next";

    on([&](Side&) {
        // The code is drawn at random, so the wrong entry is chosen against it: should the code be
        // all ones, all twos are used.
        pad->tapPassword = pad->password == "11111111" ? "22222222" : "11111111";
        pad->CheckPassword();
    });
    EXPECT_EQ(screen(), PanelNumber::kError);
    EXPECT_TRUE(pad->isInit) << "a wrong code keeps the player at the keypad";
    // After an error the rejected digits are dropped, so the entry is "4" and not "11111114".
    on([&](Side&) { pad->WriteDigit("4"); });
    EXPECT_EQ(pad->tapPassword, "4");
    EXPECT_EQ(screen(), "4");
}

TEST_F(Keypad, TouchesPressTheKeysUnderThemAndTheRightCodeOpensTheDoorOnce) {
    // The touch path is tested as on a phone; the desktop test below leaves the platform alone and
    // clicks with the mouse.
    on([](Side& s) { s.device->app().setPlatform(PlatformKind::Mobile); });
    enter();
    touchKey("K5", 0.3);
    EXPECT_EQ(pad->tapPassword, "") << "a touch held longer than a fifth of a second presses nothing";
    touchKey("K5");
    EXPECT_EQ(pad->tapPassword, "5");
    // `KC` empties the whole entry, so the code can be typed from the start.
    touchKey("KC");
    EXPECT_EQ(pad->tapPassword, "");

    for (char d : pad->password)
        touchKey(std::string("K") + d);
    // Checked before confirming, so a missed key shows up here and not as a door that stays shut.
    EXPECT_EQ(pad->tapPassword, pad->password);
    // Typing the last digit isn't enough: `KOK` submits the entry.
    touchKey("KOK");
    ASSERT_TRUE(runUntil([&] { return pad->completeMision; }, 5));
    h.run(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pad->object().layer(), 0);
    EXPECT_TRUE(pad->owner.empty());
    EXPECT_FALSE(pad->icon->activeSelf());
    EXPECT_FALSE(get<Door>("/Cellar/Door/Hinge")->IsLock) << "the right code unlocks the door";

    // Done for the scene: another tap takes nobody in.
    on([&](Side&) { pad->Interactuar(); });
    EXPECT_TRUE(pad->owner.empty());
}

TEST_F(Keypad, OnADesktopAClickIsATap) {
    enter();
    const Vec2 at = on([&](Side& s) {
        Vec3 p = Camera::main(*s.device)->worldToScreenPoint(
            s.find("/Cellar/Keypad/Keys/K7")->transform().position());
        return Vec2(p.x, p.y);
    });
    on([&](Side& s) {
        Input& in = Input::of(*s.device);
        // The pointer is moved first, because the click acts where the mouse is.
        in.feedMouseMotion(at, Vec2(0));
        in.feedMouseButton(MouseButton::Left, true);
    });
    h.run(0.05);
    on([&](Side& s) { Input::of(*s.device).feedMouseButton(MouseButton::Left, false); });
    h.run(0.05);
    EXPECT_EQ(pad->tapPassword, "7");
}

TEST_F(Keypad, WithoutACodeNothingTypedOpensItAndNothingBreaks) {
    // With no code set, an empty entry would equal it in a plain comparison, so the check must
    // refuse an empty code outright.
    on([&](Side&) { pad->password.clear(); });
    enter();
    on([&](Side&) {
        pad->CheckPassword();
        pad->WriteDigit("3");
        pad->WriteDigit("4");
        pad->DeleteDigit();
        pad->DeleteDigit();
        // Two digits were typed, so this third delete meets an empty entry and must leave it
        // empty.
        pad->DeleteDigit();
        pad->CheckPassword();
    });
    h.run(1);
    EXPECT_FALSE(pad->completeMision);
    EXPECT_EQ(completions, 0);
    // The second check was also made with an empty entry, and it ends in an error like any wrong
    // code.
    EXPECT_EQ(screen(), PanelNumber::kError);
}

TEST_F(Keypad, WithoutPowerATapOnlySaysSo) {
    on([&](Side&) { pad->Interactuar(); });
    // Read without running a frame: the line is there as soon as the tap returns.
    EXPECT_NE(said().find("No power."), std::string::npos) << said();
    EXPECT_TRUE(pad->owner.empty());
    EXPECT_FALSE(on([](Side& s) { return s.mg->jugador->get<controlador>()->haciendo; }));
}

TEST(KeypadInARoom, AUserWhoLeavesDuringTheExitStillOpensItOnceForTheOthers) {
    Hideouts h;
    h.content.scene = "Power";
    ASSERT_TRUE(h.startOnline({"ana#01", "ben#02"})) << h.content.error;
    int completions = 0;
    // The count is kept on device 1, the one that stays. The callback refers to a local variable,
    // so it is unsubscribed before the test ends.
    h.on(1, [&](Side& s) {
        ManageEvent::eventos()->MisionComplete.subscribe(
            s.mg, [&](const std::string&, const std::string&) { ++completions; });
    });
    // Each device is given power by a call of its own.
    for (size_t i = 0; i < 2; ++i)
        h.on(i, [](Side& s) { s.get<PanelNumber>("/Cellar/Keypad/Unit")->SetEnergy(true); });
    h.run(1.5); // the master draws the code at the start
    auto pad = [&](size_t i) {
        return h.on(i, [](Side& s) { return s.get<PanelNumber>("/Cellar/Keypad/Unit"); });
    };
    ASSERT_EQ(pad(0)->password, pad(1)->password) << "the code reaches every device";
    // Two empty codes would also be equal, so the comparison above needs this check beside it.
    ASSERT_FALSE(pad(0)->password.empty());

    h.on(0, [&](Side&) { pad(0)->Interactuar(); });
    ASSERT_TRUE(h.runUntil([&] { return pad(0)->isInit; }, 10));
    EXPECT_EQ(pad(0)->owner, "ana#01") << "the acting device holds the keypad for its player too";
    h.on(0, [&](Side&) {
        // The code is put straight into the entry; typing it is covered by the touch test.
        pad(0)->tapPassword = pad(0)->password;
        pad(0)->CheckPassword();
    });
    // Leaving must fall inside the exit, so the test first waits until the other device is playing
    // it.
    ASSERT_TRUE(h.runUntil([&] { return pad(1)->isExit; }, 5)) << "the other device plays the exit";
    h.leave(0);
    // Device 1 runs the rest of the exit without the user, with time for a second completion to
    // show if there were one.
    h.run(4);
    h.on(1, [&](Side& s) {
        EXPECT_TRUE(pad(1)->completeMision);
        EXPECT_EQ(completions, 1) << "once, though the exit ran on after its user left";
        // The keypad must not stay held by a player who is no longer in the room.
        EXPECT_TRUE(pad(1)->owner.empty());
        EXPECT_EQ(pad(1)->object().layer(), 0);
        ManageEvent::eventos()->MisionComplete.unsubscribe(s.mg);
    });
}

} // namespace
} // namespace qf
