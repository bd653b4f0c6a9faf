/*
 * Runs coroutines owned by a component and checks when they resume, what stops them and what does
 * not. Each Script routine logs a word on either side of its waits, so the log shows how far it
 * got. Tests advance the device by frames or seconds and compare the log. Stopping goes by the
 * name given at the start, and some routines are started without one.
 */
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

class Script : public Component {
public:
    std::vector<std::string> log;

    // A reference would dangle: the string made for the call ends with the calling statement,
    // while the routine still reads its tag frames later.
    Routine Steps(std::string tag) { // parameters by value
        log.push_back(tag + ":0");
        co_await seconds(0.5f);
        log.push_back(tag + ":1");
        co_await nextFrame();
        log.push_back(tag + ":2");
    }
    Routine Inner() {
        log.push_back("inner:0");
        co_await seconds(1);
        log.push_back("inner:1");
    }
    Routine Outer() {
        log.push_back("outer:0");
        co_await Inner();
        log.push_back("outer:1");
    }
    Routine SelfStop() {
        log.push_back("a");
        co_await nextFrame();
        Stopper();          // stops the routine we are inside of
        log.push_back("b"); // still runs: the stop takes effect at the next wait
        co_await nextFrame();
        log.push_back("never");
    }
    // Finds the routine by name, so SelfStop must be started as "self" for this to stop it.
    void Stopper() { stopRoutine("self"); }
    Routine Restart() {
        log.push_back("go");
        co_await seconds(1);
        log.push_back("done");
    }
    Routine RealWait() {
        co_await realSeconds(0.5f);
        log.push_back("real");
    }
    // The routine reads the flag through the pointer on later frames, so the flag must outlive the
    // wait.
    Routine Until(bool* flag) {
        co_await untilTrue([flag] { return *flag; });
        log.push_back("until");
    }
};

struct Routines : ::testing::Test {
    // Members are initialised in order of declaration, so the device has to come before the object
    // and the script made from it.
    test::TestDevice d;
    Object& o = d.scene().create("O");
    Script& s = o.add<Script>();
};

using Log = std::vector<std::string>;

// After 0.3 s the wait of 0.5 s is still on; the next 0.2 s completes it. The wait for the next
// frame then needs a frame of its own.
TEST_F(Routines, StartRunsToTheFirstWaitThenGameTimeThenFrames) {
    s.startRoutine("steps", s.Steps("x"));
    EXPECT_EQ(s.log, (Log{"x:0"}));
    d.frames(1, 0.3f);
    EXPECT_EQ(s.log.size(), 1u);
    d.frames(1, 0.2f);
    EXPECT_EQ(s.log, (Log{"x:0", "x:1"}));
    d.frames(1);
    EXPECT_EQ(s.log, (Log{"x:0", "x:1", "x:2"}));
    EXPECT_FALSE(s.isRoutineRunning("steps"));
}

TEST_F(Routines, NestedRoutineRunsInsideAndStoppingTheNameStopsBoth) {
    s.startRoutine("outer", s.Outer());
    EXPECT_EQ(s.log, (Log{"outer:0", "inner:0"}));
    d.run(1.1f);
    EXPECT_EQ(s.log, (Log{"outer:0", "inner:0", "inner:1", "outer:1"}));

    s.log.clear();
    s.startRoutine("outer", s.Outer());
    s.stopRoutine("outer");
    d.run(2);
    EXPECT_EQ(s.log, (Log{"outer:0", "inner:0"}));
}

TEST_F(Routines, StoppedFromInsideItsOwnChainRunsOnToItsNextWait) {
    s.startRoutine("self", s.SelfStop());
    d.frames(5);
    EXPECT_EQ(s.log, (Log{"a", "b"}));
}

// The first routine would have ended at 1.0 s but is stopped at 0.5 s. The second starts then and
// is due at 1.5 s: not yet done at 1.2 s, done by 1.6 s.
TEST_F(Routines, StopThenStartAgainByName) {
    s.startRoutine("r", s.Restart());
    d.run(0.5f);
    s.stopRoutine("r");
    s.startRoutine("r", s.Restart());
    d.run(0.7f);
    EXPECT_EQ(s.log, (Log{"go", "go"})); // the first never finished, the second not yet
    d.run(0.4f);
    EXPECT_EQ(s.log, (Log{"go", "go", "done"}));
}

TEST_F(Routines, DisablingKeepsRoutinesDeactivatingEndsThem) {
    s.startRoutine("r", s.Restart());
    s.setEnabled(false);
    d.run(1.1f);
    EXPECT_EQ(s.log, (Log{"go", "done"}));
    s.setEnabled(true);
    s.startRoutine("r", s.Restart());
    // Off and on again with no frame between still ends the routine: 1.5 s would be ample for its
    // wait of one second, yet no second "done" appears.
    o.setActive(false);
    o.setActive(true);
    d.run(1.5f);
    EXPECT_EQ(s.log, (Log{"go", "done", "go"}));
}

// Two seconds at scale zero end the real wait but take nothing off the game wait, which still
// needs its full second afterwards.
TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsDoNot) {
    s.startRoutine(s.Restart());
    s.startRoutine(s.RealWait());
    d->setTimeScale(0);
    d.run(2);
    EXPECT_EQ(s.log, (Log{"go", "real"}));
    d->setTimeScale(1);
    d.run(1.1f);
    EXPECT_EQ(s.log, (Log{"go", "real", "done"}));
}

TEST_F(Routines, ConditionIsTestedEachFrame) {
    bool flag = false;
    s.startRoutine(s.Until(&flag));
    d.frames(3);
    EXPECT_TRUE(s.log.empty());
    flag = true;
    d.frames(1);
    EXPECT_EQ(s.log, (Log{"until"}));
}

TEST_F(Routines, DelayedCallsRunOnceAndEndOnlyWithDestruction) {
    int calls = 0;
    s.invoke(0.5f, [&] { ++calls; });
    s.setEnabled(false);
    o.setActive(false); // not even deactivation stops a delayed call
    d.run(0.6f);
    EXPECT_EQ(calls, 1);
    d.run(1);
    EXPECT_EQ(calls, 1);

    o.setActive(true);
    s.invoke(0.5f, [&] { ++calls; });
    // The object goes at the end of the next frame, long before the 0.5 s are over, so the second
    // call never comes.
    d.scene().destroy(o);
    d.run(1);
    EXPECT_EQ(calls, 1);
}

// Destroyed while Outer waits on Inner, so two nested coroutines are pending. Only the Ref may be
// used afterwards; `o` and `s` refer to freed memory.
TEST_F(Routines, DestroyingTheOwnerEndsItsRoutinesAndFreesTheirFrames) {
    s.startRoutine("outer", s.Outer());
    Ref<Object> ro(o);
    d.scene().destroy(o);
    d.run(2);
    EXPECT_FALSE(ro);
}

} // namespace
} // namespace qf

namespace qf {
namespace {

// The child is itself active, but its parent is not. The log stays empty although Restart() was
// called: a routine's body does not run until it is started.
TEST_F(Routines, NoRoutineStartsOnAnInactiveObject) {
    Object& parent = d.scene().create("Parent");
    Object& child = d.scene().create("Child", &parent.transform());
    Script& s2 = child.add<Script>();
    parent.setActive(false);
    s2.startRoutine("r", s2.Restart());
    EXPECT_TRUE(s2.log.empty());
    EXPECT_FALSE(s2.isRoutineRunning("r"));
}

} // namespace
} // namespace qf
