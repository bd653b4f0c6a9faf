// The level's local effects and scripting on one device: lightning, the flare, light tweens, the
// lamp switch, trigger volumes, the occupancy counter, layout placement, notes and the counter goal.

#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/light.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/eventos.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_game.hpp"
#include "game/frontend/pause_menu.hpp"
#include "game/world/declared.hpp"
#include "game/world/level_script.hpp"
#include "game/world/lights.hpp"
#include "game/world/missions.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

/// Notes which of its actions an action list called, in order.
class Log : public Component {
public:
    // An action list finds its target by these registered strings, so they must match the ones
    // passed to call() and list().
    static void describe(Schema<Log>& s) {
        s.action("A", &Log::A);
        s.action("B", &Log::B);
    }
    // Letters are only appended, so the string shows order and repeats alike: "AAB" would mean A
    // ran twice before B.
    std::string calls;
    void A() { calls += 'A'; }
    void B() { calls += 'B'; }
};

struct ScriptContent : test::GameContent {
    ScriptContent() {
        // Log is registered before the library opens, so the type is known when SetUp adds the
        // component and when call() looks it up.
        types.add<Log>("Log");
        std::string error;
        library->open(error);
    }
};

struct Scripts : ::testing::Test {
    ScriptContent content;
    test::TestDevice d;
    // Members are built in declaration order: the content and device come first, then the scope,
    // and only then the game scene that needs them. Keep that order.
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    Log* log = nullptr;

    void SetUp() override {
        log = &test::addDeclared<Log>(d.scene().create("Log"), content.types);
        d.frames(1);
    }
    // Builds a list with a single call on the fixture's Log. It reads log, so it works only after
    // SetUp has run.
    ActionList call(const char* action) {
        ActionList l;
        l.calls.push_back({Ref<Object>(log->object()), content.types.find<Log>(), action, {}, false});
        return l;
    }
    // Each use creates a new object with its own Eventos, so two lists share nothing but the Log
    // they write to.
    Ref<Eventos> list(const char* action) {
        Eventos& e = d.scene().create(std::string("List") + action).add<Eventos>();
        e.eventos.push_back(Evento{0, call(action), false});
        return Ref<Eventos>(e);
    }
    /// A strike object with its four children: cloud, bolt, pivot, light.
    rayo& lightning(std::function<void(rayo&)> configure) {
        // Created inactive so that the components, the children and the test's own settings are in
        // place before the strike component starts.
        Object& o = d.scene().create("Lightning", nullptr, false);
        o.add<AudioSource>().playOnAwake = false;
        rayo& r = o.add<rayo>();
        // The order matters: the light is later reached as child(3), both here and in the tests.
        for (const char* name : {"Cloud", "Bolt", "Pivot", "Light"})
            d.scene().create(name, &o.transform());
        o.transform().child(3).object().add<Light>();
        r.pos = Ref<Object>(d.scene().create("Centre"));
        r.tiempo = {2, 2}; // a flash lasts half a second
        // A constant curve keeps the light at 3 throughout the flash, so a test may read the
        // intensity at any moment of it.
        r.curvaParpadeoLuz = Curve::constant(3);
        // Runs after the defaults, so a test can replace any of them, and before activation, so
        // that the strike starts with the final values.
        configure(r);
        o.setActive(true);
        return r;
    }
};

TEST_F(Scripts, AutomaticLightningNeedsBothIntervalEndsAndOnceStrikesOnce) {
    rayo& never = lightning([](rayo& r) {
        r.auto_ = true;
        // With a zero at the lower end no turn is ever due, although automatic strikes are
        // switched on and the upper end is 2.
        r.intervaloTiempo = {0, 2};
    });
    rayo& single = lightning([](rayo& r) {
        r.auto_ = true;
        r.once = true;
        r.intervaloTiempo = {1, 1};
    });
    d.run(0.9f);
    EXPECT_EQ(single.strikes(), 0);
    // This makes 1.2 s in all. The strike fell at about 1 s and its flash lasts half a second, so
    // the light is still on for the checks below.
    d.run(0.3f);
    EXPECT_EQ(single.strikes(), 1);
    Object& flashLight = single.transform().child(3).object();
    EXPECT_TRUE(flashLight.activeSelf());
    EXPECT_FLOAT_EQ(flashLight.get<Light>()->intensity, 3);
    // Five seconds would hold several more one-second turns, so the count stays at 1 only because
    // of once.
    d.run(5);
    EXPECT_EQ(single.strikes(), 1);
    EXPECT_EQ(never.strikes(), 0);
    EXPECT_FALSE(flashLight.activeSelf()) << "the flash ended dark";
    EXPECT_FLOAT_EQ(flashLight.get<Light>()->intensity, 0);
}

TEST_F(Scripts, ATurnThatFindsAFlashRunningSkipsAndAPlaceAppliesToOneFlash) {
    rayo& r = lightning([](rayo& k) {
        k.tiempo = {0.2f, 0.2f}; // five seconds a flash
        k.minMaxDistance = {5, 5};
    });
    Object& spot = d.scene().create("Spot");
    spot.transform().setPosition({50, 20, 50});
    // The place is handed over before the flash is asked for, and the flash then uses it up.
    r.HandlePos(&spot);
    r.HandleRelampago(true);
    d.frames(2);
    EXPECT_EQ(r.transform().position(), Vec3(50, 20, 50));
    r.intervaloTiempo = {0.5f, 0.5f};
    // Turns now fall due at about 0.5 s and 1 s, both inside the five-second flash that is already
    // running.
    r.HandleEjecutarRayo();
    d.run(1.2f);
    EXPECT_EQ(r.strikes(), 1) << "the running flash made both turns skip";
    r.detener = true;
    // Together with the 1.2 s above this outlasts the first flash, so the next request is not
    // skipped as well.
    d.run(5);
    r.HandleRelampago(false);
    d.frames(2);
    EXPECT_NE(r.transform().position(), Vec3(50, 20, 50)) << "random again";
    // The bound only has to exclude the spot's x of 50, since the new position is random.
    EXPECT_LE(std::abs(r.transform().position().x), 15);
}

TEST_F(Scripts, FlareAndLightTweensReverseFromWhereTheyAre) {
    Object& o = d.scene().create("Lamp", nullptr, false);
    LensFlare& lens = o.add<LensFlare>();
    lens.brightness = 2;
    flare& f = o.add<flare>();
    Light& light = o.add<Light>();
    light.range = 10;
    light.intensity = 1;
    lightControl& lc = o.add<lightControl>();
    lc.luz = Ref<Light>(light);
    o.setActive(true);
    d.frames(1);
    // Starting the flare darkens it. The brightness of 2 set before activation does not show until
    // Aparecer is called.
    EXPECT_FLOAT_EQ(lens.brightness, 0);
    f.Aparecer(2);
    d.run(0.5f);
    const float mid = lens.brightness;
    // Half a second with an argument of 2 takes the brightness from 0 to 1.
    EXPECT_NEAR(mid, 1, 0.05f);
    f.Desaparecer(2);
    d.frames(1);
    // One frame after the reversal the value lies just under mid. A fade that restarted from the
    // full 2 or from 0 would fail one of these two checks.
    EXPECT_LT(lens.brightness, mid);
    EXPECT_GT(lens.brightness, 0.9f);
    d.run(1);
    EXPECT_FLOAT_EQ(lens.brightness, 0);

    lc.SetRangeLight(20, 1);
    d.run(0.5f);
    const float halfway = light.range;
    // From 10 to 20 in one second, so 15 at the half.
    EXPECT_NEAR(halfway, 15, 0.3f);
    lc.SetOriginalRange(1);
    d.run(0.5f);
    // The way back starts at about 15, which gives (15 + 10) / 2 = 12.5 here. Starting from the
    // old goal of 20 would give 15.
    EXPECT_NEAR(light.range, (halfway + 10) / 2, 0.3f) << "from the present value";
    d.run(0.6f);
    EXPECT_FLOAT_EQ(light.range, 10);
}

TEST_F(Scripts, TheLampFlickersForPointEightSecondsAndEndsDark) {
    Object& lit = d.scene().create("Lit");
    Object& unlit = d.scene().create("Unlit");
    lightSwitch& s = d.scene().create("Switch").add<lightSwitch>();
    s.luz = {Ref<Object>(lit), Ref<Object>(unlit)};
    s.ApagarLuz();
    // The first change happens inside the call, before a frame has run.
    EXPECT_FALSE(lit.activeSelf());
    d.run(0.25f);
    EXPECT_TRUE(lit.activeSelf());
    // 0.85 s in all, just past the flicker's end. The first entry is then off and the second one
    // on.
    d.run(0.6f);
    EXPECT_FALSE(lit.activeSelf());
    EXPECT_TRUE(unlit.activeSelf());
}

TEST_F(Scripts, TriggerVolumesCountTheirTagsAndTheCounterRunsAtOneAndZero) {
    TriggerInOutEvent& t = d.scene().create("Volume").add<TriggerInOutEvent>();
    t.tagId = "Player";
    t.multipleTag = {"Enemy"};
    // The first list runs on entering, the second on leaving.
    t.eventos = {list("A"), list("B")};
    Object& player = d.scene().create("P");
    player.setTag("Player");
    Object& enemy = d.scene().create("E");
    enemy.setTag("Enemy");
    Collider& pc = player.add<SphereCollider>();
    Collider& ec = enemy.add<SphereCollider>();
    // The colliders go straight to the callbacks, so no physics step is needed.
    t.onTriggerEnter(pc);
    EXPECT_EQ(log->calls, "") << "with several tags, tagId no longer counts";
    t.IgnoreTrigger(true);
    t.onTriggerEnter(ec);
    EXPECT_EQ(log->calls, "");
    // The enemy entered while the volume was ignoring, yet CheckTrigger runs the enter list for
    // it, even with ignoring still on.
    t.CheckTrigger();
    EXPECT_EQ(log->calls, "A") << "ignoring still follows who is inside";
    t.IgnoreTrigger(false);
    t.onTriggerExit(ec);
    EXPECT_EQ(log->calls, "AB");

    log->calls.clear();
    TriggerManager& m = d.scene().create("Counter").add<TriggerManager>();
    m.Enter = list("A");
    m.Exit = list("B");
    // The amount goes 1, 2, 1, 0, 0. With Enter run at each one and Exit at each zero, that reads
    // AABB. The last step is held at 0 instead of reaching -1.
    for (int step : {1, 1, -1, -1, -1})
        m.Status(step);
    EXPECT_EQ(log->calls, "AABB");
    EXPECT_EQ(m.actualAmount(), 0);
    for (int i = 0; i < 150; ++i)
        m.Status(1);
    // The amount is capped as well: 150 steps up from 0 stop at 100.
    EXPECT_EQ(m.actualAmount(), 100);
}

TEST_F(Scripts, LayoutPlacementFollowsTheMatchVariantAndWraps) {
    mg.randomIndex = 2;
    std::vector<Ref<Object>> places;
    for (int i = 0; i < 3; ++i) {
        Object& p = d.scene().create("Place" + std::to_string(i));
        // The x coordinate equals the place's index, so reading x tells which place was taken.
        p.transform().setPosition({static_cast<float>(i), 0, 0});
        places.emplace_back(p);
    }
    Object& o = d.scene().create("Moved", nullptr, false);
    RandomPos& r = o.add<RandomPos>();
    r.pos = places;
    o.setActive(true);
    d.frames(1);
    EXPECT_EQ(o.transform().position().x, 2) << "the third place";
    // Each further call moves on by one, and after index 2 comes index 0.
    r.SetPos();
    EXPECT_EQ(o.transform().position().x, 0) << "then the first";
}

TEST_F(Scripts, ANoteOpensOnceClosesOnceAndPausesInputMeanwhile) {
    Object& panel = d.scene().create("Note");
    Text& paper = panel.add<Text>();
    NotesManage& notes = panel.add<NotesManage>();
    notes.papel = Ref<Text>(paper);
    notes.openNote = list("A");
    notes.closeNote = list("B");
    pausa& pause = d.scene().create("Pause").add<pausa>();
    mg.ps = Ref<pausa>(pause);
    Notas& note = panel.add<Notas>();
    note.notesManage = Ref<NotesManage>(notes);
    // One text per language; Read shows the first of them here.
    note.notas = {"Run.", "Corre.", "Беги.", "Corra."};
    note.Read();
    EXPECT_EQ(paper.text, "Run.");
    notes.NoteStatus(true);
    // Repeating a status must change nothing, otherwise the log at the end would read AABB.
    notes.NoteStatus(true);
    EXPECT_TRUE(pause.GamePaused);
    notes.NoteStatus(false);
    notes.NoteStatus(false);
    EXPECT_FALSE(pause.GamePaused);
    EXPECT_EQ(log->calls, "AB");
}

TEST_F(Scripts, ACountingGoalFiresOnceWhenReached) {
    Mision& goal = d.scene().create("Goal").add<Mision>();
    goal.MaxAmount = 3;
    goal.CompleteMision = call("A");
    // The fourth step comes after the goal is reached: it neither runs the list again nor lifts
    // the amount above 3.
    for (int i = 0; i < 4; ++i)
        goal.SetAmount(1);
    EXPECT_EQ(log->calls, "A");
    EXPECT_EQ(goal.actualAmount, 3);
}

} // namespace
} // namespace qf
