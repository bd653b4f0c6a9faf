/*
 * Checks the order in which an event calls its subscribers, and that each raise treats them
 * rightly even when the list of subscribers changes under it. A Listener joins the Hub's event
 * when enabled and leaves it when disabled; its flags make it destroy itself, resubscribe or
 * disable another listener from inside its own handler. The handlers add their names to one shared
 * list, which the tests compare after one or more raises.
 */
#include "engine/scene/event.hpp"
#include "engine/scene/object.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

struct Hub {
    Event<int> number;
};

class Listener : public Component {
public:
    Hub* hub = nullptr;
    std::string name;
    int received = 0;
    bool destroyOwnObject = false;
    bool resubscribe = false;
    bool unsubscribeOther = false;
    Listener* other = nullptr;
    std::vector<std::string>* order = nullptr;

    void onEnable() override { hub->number.subscribe(this, &Listener::OnNumber); }
    void onDisable() override { hub->number.unsubscribe(this, &Listener::OnNumber); }
    void OnNumber(int) {
        ++received;
        if (order) order->push_back(name);
        if (destroyOwnObject) scene().destroyNow(object());
        if (resubscribe) {
            hub->number.unsubscribe(this, &Listener::OnNumber);
            hub->number.subscribe(this, &Listener::OnNumber);
        }
        if (unsubscribeOther && other) other->setEnabled(false);
    }
};

struct Events : ::testing::Test {
    Hub hub; // outlives the device: listeners unsubscribe as it tears down
    std::vector<std::string> order;
    test::TestDevice d;
    Listener& make(std::string name) {
        // Created inactive, because onEnable dereferences `hub`: the component must be filled in
        // before setActive(true) subscribes it.
        Object& o = d.scene().create(name, nullptr, false);
        Listener& l = o.add<Listener>();
        l.hub = &hub;
        l.name = std::move(name);
        l.order = &order;
        o.setActive(true);
        return l;
    }
};

TEST_F(Events, ListenersRunInOrderOfSubscription) {
    make("a");
    make("b");
    make("c");
    hub.number.raise(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Events, DisabledAndReEnabledIsCalledOnce) {
    Listener& a = make("a");
    a.setEnabled(false);
    a.setEnabled(true);
    hub.number.raise(1);
    EXPECT_EQ(a.received, 1);
}

TEST_F(Events, ListenerThatDestroysItsOwnObjectDuringARaise) {
    Listener& a = make("a");
    Listener& b = make("b");
    a.destroyOwnObject = true;
    hub.number.raise(1);
    EXPECT_EQ(b.received, 1);
    hub.number.raise(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b"}));
    d.frames(1); // memory goes now; nothing dangles
    hub.number.raise(3);
    EXPECT_EQ(b.received, 3);
}

// The first raise gives a, b: a's new subscription is not reached by the raise that made it. It
// now stands behind b, so the second raise gives b, a.
TEST_F(Events, ResubscribingDuringARaiseIsNotCalledTwice) {
    Listener& a = make("a");
    a.resubscribe = true;
    make("b");
    hub.number.raise(1);
    EXPECT_EQ(a.received, 1);
    hub.number.raise(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b", "a"}));
}

// a subscribed first, so its handler disables b before b's turn comes in the same raise.
TEST_F(Events, UnsubscribedDuringARaiseIsSkipped) {
    Listener& a = make("a");
    Listener& b = make("b");
    a.unsubscribeOther = true;
    a.other = &b;
    hub.number.raise(1);
    EXPECT_EQ(b.received, 0);
}

// The first handler sees 1 and raises 2 from within, which runs both handlers (2, 20) before the
// outer raise reaches the second one with 1 (10).
TEST_F(Events, NestedRaiseRunsToCompletionFirst) {
    std::vector<int> seen;
    int token1 = 0, token2 = 0;
    hub.number.subscribe(&token1, [&](int v) {
        seen.push_back(v);
        if (v == 1) hub.number.raise(2);
    });
    hub.number.subscribe(&token2, [&](int v) { seen.push_back(v * 10); });
    hub.number.raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 20, 10}));
}

} // namespace
} // namespace qf
