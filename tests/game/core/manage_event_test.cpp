/*
 * Checks which event hub a scene uses and how listeners follow it. Adding a ManageEvent registers
 * it unless one is already there, and eventos() returns the registered one. Listener reaches the
 * hub only through that call, subscribing when enabled and unsubscribing when disabled. eventos()
 * takes no device, so each test makes its own device current first.
 */
#include "engine/scene/object.hpp"
#include "game/core/manage_event.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

/// Listens to one event while enabled, as the game's components do.
class Listener : public Component {
public:
    int heard = 0;
    void OnCounter(int) { ++heard; }

protected:
    void onEnable() override { ManageEvent::eventos()->PlayerCounter.subscribe(this, &Listener::OnCounter); }
    void onDisable() override {
        // The hub can be destroyed before its listeners, and eventos() is then null.
        if (ManageEvent* hub = ManageEvent::eventos())
            hub->PlayerCounter.unsubscribe(this, &Listener::OnCounter);
    }
};

TEST(ManageEvent, FirstHubRegistersAndASecondRemovesItselfOnly) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    Object& a = d.scene().create("Events");
    ManageEvent& first = a.add<ManageEvent>();
    Object& b = d.scene().create("MoreEvents");
    b.add<ManageEvent>();
    EXPECT_EQ(ManageEvent::eventos(), &first);
    EXPECT_EQ(b.get<ManageEvent>(), nullptr);
    Ref<Object> stays(b);
    d.frames(1);
    EXPECT_TRUE(stays);
    first.Password.raise("1234"); // no listener: nothing happens
}

TEST(ManageEvent, TheNextScenesHubTakesOverAndListenersHearOnce) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    d.scene().create("Events").add<ManageEvent>();
    d->resetScene("Next");
    EXPECT_EQ(ManageEvent::eventos(), nullptr); // the old hub went with its scene
    ManageEvent& hub = d.scene().create("Events").add<ManageEvent>();
    EXPECT_EQ(ManageEvent::eventos(), &hub);
    Listener& l = d.scene().create("L").add<Listener>();
    // Off and on again must leave one subscription; a leftover one would make heard 2.
    l.setEnabled(false);
    l.setEnabled(true);
    hub.PlayerCounter.raise(2);
    EXPECT_EQ(l.heard, 1);
}

} // namespace
} // namespace qf
