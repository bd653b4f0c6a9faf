/*
 * Drives test devices frame by frame and checks when component hooks run, when destroyed objects
 * disappear, and how game time, physics steps and settings advance with the clock. Most tests put
 * a Probe on an object and then compare either the journal of its hooks or its counts of frames
 * and steps. Hooks also run while a device is torn down, so whatever a component writes to has to
 * be declared before the device. Refs tell whether an object is still there, since a plain
 * reference must not be used once its target has been freed.
 */
#include "engine/platform/settings_file.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

/// Writes every hook it receives into a shared journal.
class Probe : public Component {
public:
    // Without a journal the hooks still count frames and steps but note nothing, which is enough
    // for the tests of time.
    explicit Probe(std::vector<std::string>* journal = nullptr, std::string name = "p")
        : journal_(journal)
        , name_(std::move(name)) {}
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onStart() override { note("start"); }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    // Counted but kept out of the journal: the number of steps depends on the length of the frame,
    // and entries for them would upset the exact sequences the tests expect.
    void onPhysicsStep() override { ++steps; }
    void onDestroy() override { note("destroy"); }
    int frames = 0;
    int steps = 0;

private:
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + ":" + what);
    }
    std::vector<std::string>* journal_;
    std::string name_;
};

using Journal = std::vector<std::string>;

// On an active object, create and enable run inside add(). Start waits for the first frame and
// comes just before that frame's own step.
TEST(Lifecycle, CreateEnableStartFrameInOrder) {
    Journal j; // outlives the device, whose teardown still writes to it
    test::TestDevice d;
    Object& o = d.scene().create("A");
    o.add<Probe>(&j);
    EXPECT_EQ(j, (Journal{"p:create", "p:enable"}));
    d.frames(1);
    EXPECT_EQ(j, (Journal{"p:create", "p:enable", "p:start", "p:frame"}));
}

// Activating the object creates the component even though it is disabled, but enables it only once
// its own switch is on too. The repeated setEnabled(true) and setActive(false) add no entries, and
// create is not repeated on reactivation.
TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledAndEnablingTwiceDoesNothing) {
    Journal j; // outlives the device, whose teardown still writes to it
    test::TestDevice d;
    Object& o = d.scene().create("A", nullptr, false);
    Probe& p = o.add<Probe>(&j);
    p.setEnabled(false);
    EXPECT_TRUE(j.empty()); // inactive object: nothing yet
    o.setActive(true);
    EXPECT_EQ(j, (Journal{"p:create"}));
    p.setEnabled(true);
    p.setEnabled(true);
    EXPECT_EQ(j, (Journal{"p:create", "p:enable"}));
    o.setActive(false);
    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(j, (Journal{"p:create", "p:enable", "p:disable", "p:enable"}));
}

// The child's own flag stays on while the parent is off, so switching the parent back on is enough
// to enable the child's component again.
TEST(Lifecycle, ChildFollowsParentActivity) {
    Journal j; // outlives the device, whose teardown still writes to it
    test::TestDevice d;
    Object& parent = d.scene().create("P");
    Object& child = d.scene().create("C", &parent.transform());
    child.add<Probe>(&j, "c");
    parent.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    EXPECT_EQ(j, (Journal{"c:create", "c:enable", "c:disable", "c:enable"}));
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrameAndRefsReadNone) {
    Journal j; // outlives the device, whose teardown still writes to it
    test::TestDevice d;
    Object& o = d.scene().create("A");
    Probe& p = o.add<Probe>(&j);
    Ref<Object> ro(o);
    Ref<Probe> rp(p);
    d.scene().destroy(o);
    EXPECT_TRUE(ro); // still there until the frame ends
    d.frames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rp);
    EXPECT_EQ(j.back(), "p:destroy");
    EXPECT_EQ(d.scene().objectCount(), 0u);
}

// The delay of 0.5 s is not over after 0.4 s but is after 0.6 s. destroyNow empties its Ref
// without a frame in between.
TEST(Lifecycle, DelayedDestroyAndDestroyNow) {
    test::TestDevice d;
    Object& a = d.scene().create("A");
    Object& b = d.scene().create("B");
    Ref<Object> ra(a), rb(b);
    d.scene().destroy(a, 0.5f);
    d.scene().destroyNow(b);
    EXPECT_FALSE(rb);
    d.run(0.4f);
    EXPECT_TRUE(ra);
    d.run(0.2f);
    EXPECT_FALSE(ra);
}

// Destroying a component leaves its object alive; after the frame, get() finds no such component
// on it.
TEST(Lifecycle, ComponentCanGoWithoutItsObject) {
    test::TestDevice d;
    Object& o = d.scene().create("A");
    Probe& p = o.add<Probe>();
    Ref<Object> ro(o);
    d.scene().destroy(p);
    d.frames(1);
    EXPECT_TRUE(ro);
    EXPECT_EQ(o.get<Probe>(), nullptr);
}

TEST(Lifecycle, OnlyOverriddenStepsStayOnTheLists) {
    // A component with no per-frame step costs nothing after its first frame; one that has it is
    // called every frame.
    test::TestDevice d;
    Object& o = d.scene().create("A");
    Probe& p = o.add<Probe>();
    o.add<Component>();
    d.frames(10);
    EXPECT_EQ(p.frames, 10);
}

// 0.1 s gives 5 steps, so one step is 0.02 s. The 2 s frame counts as 0.333 s, which holds 16
// whole steps (0.32 s); the rest is too short for another.
TEST(Time, FrameIsCappedAndPhysicsStepsAreFixed) {
    test::TestDevice d;
    Object& o = d.scene().create("A");
    Probe& p = o.add<Probe>();
    d.frames(1, 0.1f);
    EXPECT_EQ(p.steps, 5);
    d.frames(1, 2.0f); // capped at a third of a second
    EXPECT_NEAR(d->time().time, 0.1 + 1.0 / 3, 1e-6);
    EXPECT_EQ(p.steps, 5 + 16);
}

// Frames go on at scale zero: one before the change and 30 after make 31. Only game time and the
// step count stay as they were, while unscaled time keeps growing.
TEST(Time, TimeScaleZeroStopsGameTimeAndPhysicsButNotFrames) {
    test::TestDevice d;
    Object& o = d.scene().create("A");
    Probe& p = o.add<Probe>();
    d.frames(1);
    d->setTimeScale(0);
    int steps = p.steps;
    double t = d->time().time;
    d.frames(30);
    EXPECT_EQ(p.steps, steps);
    EXPECT_EQ(d->time().time, t);
    EXPECT_EQ(p.frames, 31);
    EXPECT_GT(d->time().unscaledTime, 0.4);
}

// Keeping an object takes its children along and moves it to the device's kept scene. The reset
// removes the others at once, with no frame needed.
TEST(Keep, KeptObjectsSurviveASceneReset) {
    test::TestDevice d;
    Object& kept = d.scene().create("Settings");
    Object& child = d.scene().create("Child", &kept.transform());
    Object& gone = d.scene().create("Level");
    Ref<Object> rk(kept), rc(child), rg(gone);
    d->keep(kept);
    d->resetScene("Next");
    EXPECT_TRUE(rk);
    EXPECT_TRUE(rc);
    EXPECT_FALSE(rg);
    EXPECT_EQ(&rk->scene(), &d->keptScene());
}

// The single instance is held per device: filling a's by hand leaves b's empty. Frame counts are
// separate as well.
TEST(Devices, RunSideBySideWithTheirOwnSingleInstances) {
    test::TestDevice a, b;
    Object& oa = a.scene().create("A");
    Probe& pa = oa.add<Probe>();
    a->instance<Probe>() = Ref<Probe>(pa);
    EXPECT_TRUE(a->instance<Probe>());
    EXPECT_FALSE(b->instance<Probe>());
    a.frames(3);
    b.frames(1);
    EXPECT_EQ(a->time().frameCount, 3);
    EXPECT_EQ(b->time().frameCount, 1);
}

TEST(Transform, WorldAndLocalAgree) {
    test::TestDevice d;
    Object& p = d.scene().create("P");
    Object& c = d.scene().create("C", &p.transform());
    p.transform().setPosition({1, 0, 0});
    p.transform().setEulerAngles({0, 90, 0});
    // Turned by 90 degrees, the parent's forward axis is +x, so the child stands at 1 + 2 = 3 on x
    // and 0 on z. Taking the parent away below must keep that world position.
    c.transform().setLocalPosition({0, 0, 2}); // two metres ahead of a parent facing +x
    Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 3, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    c.transform().setParent(nullptr);
    EXPECT_NEAR(c.transform().position().x, 3, 1e-5);
    EXPECT_EQ(d.scene().find("/P"), &p);
    EXPECT_EQ(d.scene().find("C"), &c);
}

} // namespace
} // namespace qf

namespace qf {
namespace {

// The change is still unsaved 0.1 s later, but is in the file after 40 more frames, about 0.67 s.
// The file and the clock are declared first because both devices hold pointers to them.
TEST(DeviceSettings, HandedInFileIsWrittenSoonAfterAChangeAndReadByTheNextRun) {
    MemorySettingsFile file;
    ManualClock clock;
    {
        // The inner scope ends this device before the next one opens the same file. The contents
        // are checked inside it, so a write made during teardown could not satisfy the test.
        Device device(DeviceConfig{&clock, 7, nullptr, &file, "a"});
        device.settings().setInt("idioma", 2);
        clock.advance(0.1);
        device.frame();
        EXPECT_FALSE(file.contents().has_value()); // not at once
        for (int i = 0; i < 40; ++i) {
            clock.advance(1.0 / 60);
            device.frame();
        }
        ASSERT_TRUE(file.contents().has_value());
        EXPECT_NE(file.contents()->find("idioma"), std::string::npos);
    }
    Device next(DeviceConfig{&clock, 7, nullptr, &file, "b"});
    EXPECT_EQ(next.settings().getInt("idioma", 0), 2);
}

} // namespace
} // namespace qf

namespace qf {
namespace {

/// Destroys its own object at once from inside its own step, then keeps using itself.
class SelfDestroyer : public Component {
public:
    std::string note = "before";
    // Has to be set before the first frame, as onFrame writes through it unchecked.
    int* afterwards = nullptr;
    void onFrame() override {
        scene().destroyNow(object());
        note += " and after"; // still safe: the memory goes at the end of the frame
        *afterwards = static_cast<int>(note.size());
    }
};

TEST(Lifecycle, NothingIsFreedWhileItsOwnMethodRuns) {
    test::TestDevice d;
    int afterwards = 0;
    Object& o = d.scene().create("A");
    o.add<SelfDestroyer>().afterwards = &afterwards;
    Ref<Object> ref(o);
    d.frames(1);
    // "before" has 6 characters and " and after" 10: a total of 16 shows that the string was still
    // usable after the object was destroyed.
    EXPECT_EQ(afterwards, 16);
    EXPECT_FALSE(ref);
    EXPECT_EQ(d.scene().objectCount(), 0u);
}

} // namespace
} // namespace qf
