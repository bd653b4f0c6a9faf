/*
 * Runs a timed list of events against a component that counts the calls it gets. Accion starts the
 * list, each entry waits its own delay in game time, and then its stored call reaches the target
 * by action name. Detener or deactivating the holder ends the waits. Tests compare the three
 * counters after moving the clock past chosen delays.
 */
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

/// The target of the lists: counts the calls of each event.
class Hitter : public Component {
public:
    // Registers the method under the name that the stored calls use.
    static void describe(Schema<Hitter>& s) { s.action("Hit", &Hitter::Hit); }
    int hits[3] = {0, 0, 0};
    void Hit(int which) { ++hits[which]; }
};

struct EventosScene : ::testing::Test {
    TypeRegistry types;
    test::TestDevice d;
    Object& target = d.scene().create("Target");
    Object& holder = d.scene().create("List");
    Eventos* list = nullptr;
    Hitter* hitter = nullptr;

    EventosScene() {
        const ComponentType& t = types.add<Hitter>("Hitter");
        // Attached through its registered type, the same one that each stored call refers to.
        hitter = static_cast<Hitter*>(&target.attach(t.create(), &t));
        list = &holder.add<Eventos>();
        // Entry i waits i seconds and passes i to Hit, so the position of a counter is also its
        // delay.
        for (int i = 0; i < 3; ++i) {
            Evento e;
            e.tiempo = static_cast<float>(i);
            e.evento.calls.push_back({Ref<Object>(target), &t, "Hit", Value(i), false});
            list->eventos.push_back(e);
        }
    }
    std::vector<int> hits() const { return {hitter->hits[0], hitter->hits[1], hitter->hits[2]}; }
};

TEST_F(EventosScene, EachFiresAfterItsDelayAndZeroFiresAtOnce) {
    list->Accion();
    EXPECT_EQ(hits(), (std::vector<int>{1, 0, 0}));
    d.run(1.05f);
    EXPECT_EQ(hits(), (std::vector<int>{1, 1, 0}));
    d->setTimeScale(0); // game time stops, and so do the waits
    d.run(3);
    EXPECT_EQ(hits(), (std::vector<int>{1, 1, 0}));
    d->setTimeScale(1);
    d.run(1.05f);
    EXPECT_EQ(hits(), (std::vector<int>{1, 1, 1}));
}

TEST_F(EventosScene, StopCancelsWhatWaitsAndALaterRunStartsAfresh) {
    list->Accion();
    d.run(0.5f);
    list->Detener();
    d.run(3);
    EXPECT_EQ(hits(), (std::vector<int>{1, 0, 0}));
    list->Accion();
    d.run(2.1f);
    // Had the stopped waits survived, the last two counters would read 2.
    EXPECT_EQ(hits(), (std::vector<int>{2, 1, 1}));
}

TEST_F(EventosScene, InactiveObjectRunsNothingAndDeactivationEndsTheWaits) {
    holder.setActive(false);
    list->Accion();
    EXPECT_EQ(hits(), (std::vector<int>{0, 0, 0}));
    holder.setActive(true);
    list->Accion();
    holder.setActive(false);
    d.run(3);
    // The single hit is the entry without delay, which fired before the deactivation.
    EXPECT_EQ(hits(), (std::vector<int>{1, 0, 0}));
}

TEST_F(EventosScene, TwoRunsWhileWaitingBothFire) {
    list->Accion();
    d.run(0.5f);
    list->Accion();
    d.run(3);
    // A new run does not replace the one still waiting: each delivers all three calls.
    EXPECT_EQ(hits(), (std::vector<int>{2, 2, 2}));
}

} // namespace
} // namespace qf
