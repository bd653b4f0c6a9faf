/*
 * Loads controllers written as YAML into small scenes and checks what the Animator does to the
 * objects around it. The fixture registers the component types and writes the asset files to a
 * temporary directory; a test then calls `build` with its own device, sets parameters, advances
 * frames and reads transforms and `Fader` values back. Files that a scene refers to have to be
 * written before `build`, which opens a new library and reports its errors as text.
 */
#include "engine/animation/animator_components.hpp"
#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "support/temp_dir.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qf {
namespace {

/// A component with a number that clips drive, and an action that events call.
class Fader : public Component {
public:
    // These two names are what the YAML below refers to: the clip property `Fader.alpha` and the
    // event function `Step`. Renaming one here means renaming it there too.
    static void describe(Schema<Fader>& s) {
        s.field("alpha", &Fader::alpha);
        s.action("Step", &Fader::Step);
    }
    float alpha = 1;
    int steps = 0;
    std::string lastFoot;
    void Step(std::string foot) {
        ++steps;
        lastFoot = std::move(foot);
    }
};

// A key is its time followed by its value, so Root moves 1.5 along z in one second and `walk`
// fires `Step` twice per loop. The Base transitions take no time, so `walking` switches clips
// without a blend. The Interface layer has a single state and runs `fade` whatever Base is doing.
const char* kController = R"(
parameters:
  - {name: walking, type: Bool}
clips:
  - name: idle
    loop: true
    length: 1
  - name: walk
    loop: true
    rootMotion: Root
    joints:
      - path: Root
        position: [[0, 0, 0, 0], [1, 0, 0, 1.5]]
    events:
      - {time: 0.25, function: Step, arg: left}
      - {time: 0.75, function: Step, arg: right}
  - name: fade
    floats:
      - {path: Panel, property: Fader.alpha, keys: [[0, 1], [2, 0]]}
      - {path: Panel, property: position.y, keys: [[0, 0], [2, 4]]}
layers:
  - name: Base
    states:
      - name: Idle
        clip: idle
        transitions: [{to: Walk, conditions: [[walking, If]], duration: 0}]
      - name: Walk
        tag: root
        clip: walk
        transitions: [{to: Idle, conditions: [[walking, IfNot]], duration: 0}]
  - name: Interface
    states:
      - {name: Fade, clip: fade}
)";

// `library` is built from `types` and the path of `root`, so it is declared after them and
// destroyed before them.
struct AnimatorScene : ::testing::Test {
    TypeRegistry types;
    test::TempDir root;
    std::unique_ptr<ContentLibrary> library;

    AnimatorScene() {
        registerEngineTypes(types);
        types.add<Fader>("Fader");
        write("animators/walker.yaml", kController);
        write("scenes/build.yaml", "scenes: [S]\n");
    }
    void write(const std::string& rel, const std::string& text) { root.write(rel, text); }
    /// Builds a walker (an Animator with a Root joint and a Panel) on `device`; "" or the errors.
    std::string build(test::TestDevice& d, const std::string& scene) {
        write("scenes/S.yaml", scene);
        library = std::make_unique<ContentLibrary>(types, root.string());
        std::string error;
        if (!library->open(error)) return error;
        // The scope is declared before the builder and therefore outlives it: resetting the scene,
        // building, finishing and reading the report all happen inside it.
        DeviceScope scope(d.device());
        SceneBuilder b(*library, d->resetScene("S"));
        b.buildScene("scenes/S.yaml");
        b.finish();
        return b.report();
    }
    static constexpr const char* kWalker = R"(
- name: Walker
  Animator: {controller: animators/walker.yaml, applyRootMotion: true}
  Fader: {}
  children:
    - name: Root
    - name: Panel
      Fader: {}
)";
};

// At 1.5 per second, 4 seconds cover at most 6 units. The bound of 5 leaves room for the time
// spent leaving Idle, and the two rates may differ by one percent.
TEST_F(AnimatorScene, RootMotionCoversTheSameDistanceAt30And60FramesASecond) {
    float travelled[2];
    for (int i = 0; i < 2; ++i) {
        test::TestDevice d;
        ASSERT_EQ(build(d, kWalker), "");
        Object* walker = d.scene().find("Walker");
        walker->transform().setEulerAngles({0, 90, 0}); // walking along +x
        auto* anim = walker->get<AnimatorComponent>();
        anim->setBool("walking", true);
        d.run(4, i == 0 ? 1.0f / 30 : 1.0f / 60);
        travelled[i] = walker->transform().position().x;
        EXPECT_NEAR(walker->transform().position().z, 0, 1e-3f);
        // The root joint itself stays in place: the move went to the object.
        EXPECT_NEAR(walker->find("Root")->transform().localPosition().z, 0, 1e-4f);
        EXPECT_TRUE(anim->currentState().hasTag("root"));
    }
    EXPECT_GT(travelled[0], 5.0f);
    EXPECT_NEAR(travelled[0], travelled[1], 0.01f * travelled[1]);
}

// Three seconds are three whole loops with two events each, so 6 calls are due wherever in the
// loop the count starts.
TEST_F(AnimatorScene, EventsCallActionsOnceAtAnyFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 0.3f}) {
        test::TestDevice d;
        ASSERT_EQ(build(d, kWalker), "");
        Object* walker = d.scene().find("Walker");
        walker->get<AnimatorComponent>()->setBool("walking", true);
        d.frames(1, dt); // Idle to Walk
        // The first frame may already have walked past an event, so the count is taken after it
        // and subtracted.
        int before = walker->get<Fader>()->steps;
        // Rounding keeps the frame count right when the division lands just below a whole number:
        // 3 / 0.3 has to give 10 frames.
        d.frames(static_cast<int>(std::round(3 / dt)), dt);
        EXPECT_EQ(walker->get<Fader>()->steps - before, 6) << "dt " << dt;
        EXPECT_FALSE(walker->get<Fader>()->lastFoot.empty());
    }
}

// `walking` is never set here, so the values come from the Interface layer. Halfway through the 2
// second clip alpha has gone from 1 to 0.5 and y from 0 to 4 has reached 2. The tolerances cover
// the extra first frame, which adds about 0.008 to the change in alpha and 0.03 to y.
TEST_F(AnimatorScene, ClipsDrivePlainTransformsAndComponentNumbers) {
    test::TestDevice d;
    ASSERT_EQ(build(d, kWalker), "");
    Object* panel = d.scene().find("Walker/Panel");
    d.frames(1, 1.0f / 60);
    d.run(1);
    EXPECT_NEAR(panel->get<Fader>()->alpha, 0.5f, 0.05f);
    EXPECT_NEAR(panel->transform().localPosition().y, 2, 0.1f);
}

TEST_F(AnimatorScene, ControllerMistakesAreReportedWithTheirLines) {
    test::TestDevice d;
    write("animators/bad.yaml", "layers:\n  - name: Base\n    states:\n      - {name: A, clip: missing}\n"
                                "      - {name: B, clip: idle, speeed: 2}\n");
    std::string report = build(d, "- name: W\n  Animator: {controller: animators/bad.yaml}\n");
    EXPECT_NE(report.find("missing"), std::string::npos) << report;
    EXPECT_NE(report.find("content/animators/bad.yaml:5: record has no field \"speeed\""), std::string::npos)
        << report;
    report = build(d, "- name: W\n  Animator: {controller: animators/none.yaml}\n");
    EXPECT_NE(report.find("no asset \"animators/none.yaml\""), std::string::npos) << report;
}

} // namespace
} // namespace qf
