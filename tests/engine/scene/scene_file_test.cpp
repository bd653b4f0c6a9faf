/*
 * Writes small YAML scenes and templates to a temporary folder, builds them into a device's scene
 * and checks the resulting objects, or the report when the text is wrong. The component types
 * declare their fields and actions by name, the fixture registers them, and the loader matches the
 * keys in the files against them. Values are read first, while references to other objects may
 * have to wait until those exist; several tests turn on that order. The last tests go through the
 * device's own loading by name or index, and through creating a template's object at run time.
 */
#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qf {

enum class Mood { Calm, Restless, Furious };
// Gives the loader the text for each value. A word that is not listed, such as "Angry", is
// reported as an unknown value.
template <>
struct EnumNames<Mood> {
    static constexpr std::pair<std::string_view, Mood> values[] = {
        {"Calm", Mood::Calm}, {"Restless", Mood::Restless}, {"Furious", Mood::Furious}};
};

namespace {

// A plain record rather than a component: it describes its own fields, so that a list of them can
// be read as one field of Lamp.
struct Step {
    float tiempo = 0;
    ActionList evento;
    static void describe(Record<Step>& r) {
        r.field("tiempo", &Step::tiempo);
        r.field("evento", &Step::evento);
    }
};

/// Records the order its instances are created in.
struct CreationLog {
    std::vector<std::string> order;
};

// Holds one field of nearly every kind the loader can read, plus two actions that files can call.
class Lamp : public Component {
public:
    // The strings are the keys used in the files, and actions are called as "Lamp.TurnOn". The
    // signature decides about arguments: SetIntensity takes a number, while giving TurnOn an `arg`
    // is reported as a mistake.
    static void describe(Schema<Lamp>& s) {
        s.field("intensity", &Lamp::intensity);
        s.field("on", &Lamp::on);
        s.field("tint", &Lamp::tint);
        s.field("mood", &Lamp::mood);
        s.field("flicker", &Lamp::flicker);
        s.field("mask", &Lamp::mask);
        s.field("texts", &Lamp::texts);
        s.field("steps", &Lamp::steps);
        s.field("partner", &Lamp::partner);
        s.field("bulb", &Lamp::bulb);
        s.field("onSwitch", &Lamp::onSwitch);
        s.action("TurnOn", &Lamp::TurnOn);
        s.action("SetIntensity", &Lamp::SetIntensity);
    }
    float intensity = 1;
    bool on = false;
    Vec4 tint{1};
    Mood mood = Mood::Calm;
    Curve flicker;
    LayerMask mask;
    std::vector<std::string> texts;
    std::vector<Step> steps;
    Ref<Lamp> partner;
    Ref<Object> bulb;
    ActionList onSwitch;
    void TurnOn() { on = true; }
    void SetIntensity(float v) { intensity = v; }
};

class Door : public Component {
public:
    static void describe(Schema<Door>& s) {
        // Required: a Door without this key is reported with the path of its object, as in `Door
        // on "/A" needs "frame"`.
        s.required("frame", &Door::frame);
        s.field("IsLock", &Door::IsLock);
        s.field("hinges", &Door::hinges);
        s.action("UnlockDoor", &Door::UnlockDoor);
    }
    Ref<Object> frame;
    std::vector<Ref<Object>> hinges;
    bool IsLock = false;
    void UnlockDoor() { IsLock = false; }
};

class Hub : public Component {
public:
    // The negative order puts Hub's onCreate before that of components with no order of their own,
    // wherever they stand in the file.
    static void describe(Schema<Hub>& s) { s.createOrder(-2); }
    void onCreate() override { created = true; }
    bool created = false;
};

class NeedsHub : public Component {
public:
    // Looks at root objects only, and notes whether the Hub found there had already run its own
    // onCreate. Without a Hub the flag stays false.
    void onCreate() override {
        for (Object* root : scene().roots())
            if (Hub* h = root->get<Hub>()) sawHubCreated = h->created;
    }
    bool sawHubCreated = false;
};

struct SceneFiles : ::testing::Test {
    TypeRegistry types;
    test::TempDir root;
    test::TestDevice d;

    SceneFiles() {
        types.add<Lamp>("Lamp");
        types.add<Door>("Door");
        types.add<Hub>("Hub");
        types.add<NeedsHub>("NeedsHub");
        types.setLayerName(8, "Pickup");
        // One shared text in four languages; a field takes the whole list by writing `$locked`.
        write("data/texts.yaml", "locked: [Locked, Cerrada, Заперто, Trancada]\n");
        // The position in this list is the build index: Menu is 0 and House is 1, the number
        // load() passes on as well. A scene that is not listed cannot be loaded by name.
        write("scenes/build.yaml", "scenes: [Menu, House]\n");
    }

    void write(const std::string& rel, const std::string& text) { root.write(rel, text); }

    /// Builds scene "House" from `text`; the error report, "" when it loaded.
    std::string load(const std::string& text, ContentLibrary** keep = nullptr) {
        write("scenes/House.yaml", text);
        // A new library for each call, opened after the file is written, so it reads the present
        // text. It is kept in a member because instantiate() needs it after load() has returned.
        library = std::make_unique<ContentLibrary>(types, root.string());
        std::string error;
        if (!library->open(error)) return error;
        if (keep) *keep = library.get();
        DeviceScope scope(d.device());
        // The reset also clears what an earlier call built, so several texts can be loaded one
        // after another in one test.
        Scene& scene = d->resetScene("House", 1);
        SceneBuilder b(*library, scene);
        b.buildScene("scenes/House.yaml");
        b.finish();
        // Read last: by now references to objects further down the file, such as /Hall/Bulb named
        // in a field of /Hall, have been looked up, and those not found are in the report.
        return b.report();
    }
    std::unique_ptr<ContentLibrary> library;
};

TEST_F(SceneFiles, ReadsEveryKindOfField) {
    std::string report = load(R"(
- name: Hall
  at: [1, 2, 3]
  rotation: [0, 90, 0]
  layer: Pickup
  tag: pickup
  Lamp:
    intensity: 2.5
    on: true
    tint: "#ff800080"
    mood: Furious
    flicker: [[0, 0], [1, 2]]
    mask: [Pickup, 3]
    texts: $locked
    partner: /Hall/Bulb
    bulb: Bulb
    steps:
      - {tiempo: 0.5, evento: [{on: /Hall, do: Lamp.TurnOn}, {do: Lamp.SetIntensity, arg: 7}]}
  children:
    - name: Bulb
      Lamp: {}
)");
    ASSERT_EQ(report, "");
    Object* hall = d.scene().find("/Hall");
    ASSERT_TRUE(hall);
    Lamp* l = hall->get<Lamp>();
    ASSERT_TRUE(l);
    EXPECT_FLOAT_EQ(l->intensity, 2.5f);
    EXPECT_TRUE(l->on);
    // The second pair of hex digits is green: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(l->tint.y, 128 / 255.0f, 1e-6);
    EXPECT_EQ(l->mood, Mood::Furious);
    EXPECT_NEAR(l->flicker.evaluate(1), 2, 1e-6);
    // The list mixes a layer's name with a bare number: Pickup was registered as layer 8, so bits
    // 8 and 3 are set.
    EXPECT_EQ(l->mask.bits, (1u << 8) | (1u << 3));
    EXPECT_EQ(l->texts, (std::vector<std::string>{"Locked", "Cerrada", "Заперто", "Trancada"}));
    // The file names an object, but the field is a Ref to a Lamp, so it gets the Lamp on that
    // object. The path here starts at the root; `bulb` below gives one relative to Hall.
    EXPECT_EQ(l->partner.get(), hall->find("Bulb")->get<Lamp>());
    EXPECT_EQ(l->bulb.get(), hall->find("Bulb"));
    EXPECT_EQ(hall->layer(), 8);
    EXPECT_EQ(hall->tag(), "pickup");
    EXPECT_NEAR(hall->transform().forward().x, 1, 1e-5);
    ASSERT_EQ(l->steps.size(), 1u);
    // The file had set this to true, so it is cleared first to show that the action sets it again.
    // The second call names no object and so acts on Hall itself, taking the intensity from 2.5 to
    // 7.
    l->on = false;
    l->steps[0].evento.invoke();
    EXPECT_TRUE(l->on);
    EXPECT_FLOAT_EQ(l->intensity, 7);
}

// With no `arg` in the file, the 0.25 given to invoke() reaches SetIntensity.
TEST_F(SceneFiles, ActionListPassesTheEventsOwnValueWhenNoArgumentIsGiven) {
    ASSERT_EQ(load("- name: A\n  Lamp: {steps: [{evento: [{do: Lamp.SetIntensity}]}]}\n"), "");
    Lamp* l = d.scene().find("A")->get<Lamp>();
    l->steps[0].evento.invoke(Value(0.25f));
    EXPECT_FLOAT_EQ(l->intensity, 0.25f);
}

// Two doors come from one template. The study's override changes only the keys it names: `IsLock`
// becomes true while `frame` keeps the template's value, and `Frame/Lamp` reaches a component on a
// child. The other door shows that the template itself is unchanged, and that each copy's `frame`
// points to its own child.
TEST_F(SceneFiles, TemplatesWithOverridesIncludesAndDescendantComponents) {
    write("templates/door_wood.yaml", R"(
name: Door
Door: {frame: Frame, IsLock: false}
children:
  - name: Frame
    Lamp: {intensity: 1}
)");
    write("scenes/house/study.yaml", R"(
- name: StudyDoor
  template: door_wood
  at: [12, 0, 4.5]
  Door: {IsLock: true}
  Frame/Lamp: {intensity: 3}
)");
    ASSERT_EQ(load("- include: house/study.yaml\n- name: Other\n  template: door_wood\n"), "");
    Object* study = d.scene().find("/StudyDoor");
    ASSERT_TRUE(study);
    EXPECT_TRUE(study->get<Door>()->IsLock);
    EXPECT_EQ(study->get<Door>()->frame.get(), study->find("Frame"));
    EXPECT_FLOAT_EQ(study->find("Frame")->get<Lamp>()->intensity, 3);
    Object* other = d.scene().find("/Other"); // the override renames it
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->get<Door>()->IsLock);
    EXPECT_FLOAT_EQ(other->find("Frame")->get<Lamp>()->intensity, 1);
    EXPECT_EQ(other->get<Door>()->frame.get(), other->find("Frame"));
}

// The template's list of references is still waiting for its objects when the level replaces
// it with a longer one: the first reading must not land in the list's old storage, nor win.
TEST_F(SceneFiles, AnOverriddenListOfReferencesTakesTheOverride) {
    write("templates/door_pair.yaml", R"(
name: Door
Door: {frame: Frame, hinges: [Frame]}
children:
  - name: Frame
)");
    ASSERT_EQ(load(R"(
- name: Wall
- name: Cellar
  template: door_pair
  Door: {hinges: [Frame, /Wall, /Wall, Frame, /Wall, /Wall, /Wall, /Wall, Frame]}
)"),
              "");
    Object* cellar = d.scene().find("/Cellar");
    ASSERT_TRUE(cellar);
    const std::vector<Ref<Object>>& hinges = cellar->get<Door>()->hinges;
    // Nine entries replace the template's single one, enough to make the vector move its storage.
    // The entries checked are the first, one pointing outside the template, and the last.
    ASSERT_EQ(hinges.size(), 9u);
    EXPECT_EQ(hinges[0].get(), cellar->find("Frame"));
    EXPECT_EQ(hinges[1].get(), d.scene().find("/Wall"));
    EXPECT_EQ(hinges[8].get(), cellar->find("Frame"));
}

TEST_F(SceneFiles, AnOverriddenActionListTakesTheOverride) {
    // A longer list than the template's: the template's references are filled in after the
    // override was read, into calls that must still be there.
    write("templates/switch.yaml", R"(
name: Switch
Lamp: {onSwitch: [{on: Bulb, do: Lamp.TurnOn}]}
children:
  - name: Bulb
    Lamp: {}
)");
    ASSERT_EQ(load(R"(
- name: Porch
  Lamp: {}
- name: Hall
  template: switch
  Lamp: {onSwitch: [{on: /Porch, do: Lamp.TurnOn}, {on: Bulb, do: Lamp.TurnOn}, {on: /Porch, do: Lamp.TurnOn}]}
)"),
              "");
    Object* hall = d.scene().find("/Hall");
    ASSERT_TRUE(hall);
    const ActionList& list = hall->get<Lamp>()->onSwitch;
    // Three calls and not four: the override replaces the template's list instead of adding to it.
    ASSERT_EQ(list.calls.size(), 3u);
    EXPECT_EQ(list.calls[0].target.get(), d.scene().find("/Porch"));
    EXPECT_EQ(list.calls[1].target.get(), hall->find("Bulb"));
    EXPECT_EQ(list.calls[2].target.get(), d.scene().find("/Porch"));
}

// First stands before Events in the file, so file order alone would run NeedsHub's onCreate too
// early and leave its flag false.
TEST_F(SceneFiles, EventHubKindIsCreatedBeforeFileOrder) {
    ASSERT_EQ(load("- name: First\n  NeedsHub: {}\n- name: Events\n  Hub: {}\n"), "");
    EXPECT_TRUE(d.scene().find("First")->get<NeedsHub>()->sawHubCreated);
}

TEST_F(SceneFiles, MistakesAreReportedWithFileAndLine) {
    // A template that is built on itself; one of the cases below uses it and must get a report
    // rather than endless nesting.
    write("templates/loop.yaml", "name: Loop\ntemplate: loop\n");
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"- name: A\n  Door: {IsLocked: true, frame: .}\n",
         "content/scenes/House.yaml:2: Door has no field \"IsLocked\" (did you mean \"IsLock\"?)"},
        {"- name: A\n  Dor: {}\n",
         "content/scenes/House.yaml:2: unknown component \"Dor\" (did you mean \"Door\"?)"},
        {"- name: A\n  Lamp: {intensity: bright}\n", "House.yaml:2: expected a number, found \"bright\""},
        {"- name: A\n  Lamp: {on: 1}\n", "expected true or false"},
        {"- name: A\n  Lamp: {mood: Angry}\n", "unknown value \"Angry\""},
        {"- name: A\n  Lamp: {bulb: /Nowhere}\n", "House.yaml:2: no object \"/Nowhere\""},
        {"- name: A\n  Lamp: {texts: $missing}\n", "no shared text \"missing\""},
        {"- name: A\n  Door: {}\n", "Door on \"/A\" needs \"frame\""},
        {"- name: A\n  Lamp: {steps: [{evento: [{do: Lamp.Explode}]}]}\n", "Lamp has no action \"Explode\""},
        {"- name: A\n  Lamp: {steps: [{evento: [{do: Lamp.TurnOn, arg: 3}]}]}\n",
         "Lamp.TurnOn takes no argument"},
        {"- name: A\n  Lamp: {}\n  Lamp: {}\n", "House.yaml:3: duplicate key \"Lamp\""},
        {"- template: loop\n", "template \"loop\" includes itself"},
        {"- include: House.yaml\n", "includes itself"},
        {"- template: nothing\n", "no template \"nothing\""},
        {"- name: A\n  Lamp: {bulb: /A}\n  children: [{name: B, Lamp: {partner: /A}}]\n  Door: {frame: B, "
         "IsLock: maybe}\n",
         "expected true or false, found \"maybe\""},
        {"- [unclosed\n", "House.yaml:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string report = load(c.text);
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_EQ(d.scene().objectCount(), 0u); // nothing half-built is left
    }
}

TEST_F(SceneFiles, DeviceLoadsByNameAndIndexInTheBackgroundWithActivationHeldBack) {
    write("scenes/Menu.yaml", "- name: MenuRoot\n");
    write("scenes/House.yaml", "- name: HouseRoot\n");
    ContentLibrary lib(types, root.string());
    std::string error;
    ASSERT_TRUE(lib.open(error)) << error;
    // The library and the catalog are declared before the device, which holds a pointer to the
    // catalog and has to go first.
    SceneFileCatalog catalog(lib);
    test::TestDevice dev(1, &catalog);
    ASSERT_TRUE(dev->loadScene(0));
    dev.frames(1);
    EXPECT_EQ(dev.scene().name(), "Menu");
    EXPECT_TRUE(dev.scene().find("MenuRoot"));

    auto op = dev->loadSceneAsync("House");
    ASSERT_TRUE(op);
    // With activation held back, the loading stops at 0.9 however many frames pass, and the old
    // scene stays current. Once it is allowed, a single frame finishes the change.
    op->allowSceneActivation = false;
    dev.frames(5);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(dev.scene().name(), "Menu");
    op->allowSceneActivation = true;
    dev.frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(dev.scene().name(), "House");
    EXPECT_EQ(dev.scene().buildIndex(), 1);
    EXPECT_FALSE(dev->loadScene("Cellar"));
}

// The callback gets the object with its components in place but before onCreate has run: `created`
// is still false there, and true when instantiate() returns, without a frame between. That lets a
// caller fill in fields the hooks will read.
TEST_F(SceneFiles, InstantiateRunsCreateAndEnableBeforeItReturns) {
    write("templates/lamp.yaml", "name: LampT\nHub: {}\n");
    // An empty list is a valid scene. Loading it opens the library after the lamp template has
    // been written.
    ASSERT_EQ(load("[]\n"), "");
    DeviceScope scope(d.device());
    bool ownerSetFirst = false;
    Object* o = instantiate(*library, d.scene(), "lamp", {1, 2, 3}, kIdentity, nullptr,
                            [&](Object& made) { ownerSetFirst = !made.get<Hub>()->created; });
    ASSERT_TRUE(o);
    EXPECT_TRUE(ownerSetFirst);
    EXPECT_TRUE(o->get<Hub>()->created);
    EXPECT_EQ(o->transform().position(), Vec3(1, 2, 3));
    test::LogCapture log;
    // An unknown template gives a null result and an error in the log, so callers have to check
    // the pointer.
    EXPECT_EQ(instantiate(*library, d.scene(), "missing", {}, kIdentity), nullptr);
    EXPECT_TRUE(log.contains("no template \"missing\"", log::Level::Error));
}

} // namespace
} // namespace qf
