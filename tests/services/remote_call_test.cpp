// Remote calls on the receiving side: typed receivers by name, and the calls that do not fit
// them logged and dropped.

#include "services/room_world.hpp"
#include "support/log_capture.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf::test {
namespace {

// Each handler adds one line to `got`, built from the values it was given, so a test can see which
// handler ran and whether the values came through converted.
class Receiver : public Component {
public:
    std::vector<std::string> got;
    void PickupRpc(std::vector<int> ids, CallInfo info) {
        got.push_back("pickup " + std::to_string(ids.at(0)) + "," + std::to_string(ids.at(1)) + " from " +
                      info.sender.nickname);
    }
    void PickUpDataRpc(std::vector<int> ids, Values data) {
        got.push_back("data " + std::to_string(ids.size()) + " " + std::to_string(data.size()));
    }
    // Reads the first and third values and skips the second, so 4, 9, true becomes "leave 4true".
    // `at` throws if fewer than three arrive.
    void LeaveObjectRpc(Values p) { got.push_back("leave " + p.at(0).toString() + p.at(2).toString()); }
    void Aim(float yaw, Vec3 at) {
        // `std::to_string` writes a float with six decimals, so x = 2 gives "2.000000"; the
        // expected "aim 90 2.0" matches because the test compares beginnings only.
        got.push_back("aim " + std::to_string(static_cast<int>(yaw)) + " " + std::to_string(at.x));
    }
};

TEST(RemoteCalls, ReceiversGetTypedValuesAndMisfitsAreDropped) {
    TestDevice d;
    DeviceScope scope(d.device());
    Object& o = d.scene().create("Obj");
    auto& view = o.add<NetworkView>();
    auto& r = o.add<Receiver>();
    view.remote("PickupRpc", &r, &Receiver::PickupRpc);
    view.remote("PickUpDataRpc", &r, &Receiver::PickUpDataRpc);
    view.remote("LeaveObjectRpc", &r, &Receiver::LeaveObjectRpc);
    view.remote("Aim", &r, &Receiver::Aim);
    CallInfo info;
    info.sender.nickname = "ana123";
    using net::Arg;
    float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* method;
        net::Args args;
        // A delivered call's note has to begin with this text; a dropped call's error log has to
        // contain it.
        const char* result; // what the receiver noted, or the log line when dropped
    };
    std::vector<Case> cases = {
        {"PickupRpc", {Arg::of({Value(4), Value(9)})}, "pickup 4,9 from ana123"},
        {"PickUpDataRpc", {Arg::of({Value(4), Value(9)}), Arg::of({Value(true), Value("x")})}, "data 2 2"},
        // Three values one by one reach a receiver of one array.
        {"LeaveObjectRpc", {Arg(Value(4)), Arg(Value(9)), Arg(Value(true))}, "leave 4true"},
        {"Aim", {Arg(Value(90)), Arg(Value(Vec3(2, 0, 0)))}, "aim 90 2.0"},
        {"Nope", {}, "no such method"},
        {"PickupRpc", {}, "expected 1 values, got 0"},
        {"PickupRpc", {Arg::of({Value(4), Value(9)}), Arg(Value(1))}, "expected 1 values, got 2"},
        {"PickupRpc", {Arg::of({Value(4), Value("nine")})}, "wrong type"},
        {"PickupRpc", {Arg(Value(4))}, "wrong type"},
        {"Aim", {Arg(Value("ninety")), Arg(Value(Vec3(0)))}, "value 1 has the wrong type"},
        {"Aim", {Arg(Value(nan)), Arg(Value(Vec3(0)))}, "not finite"},
        {"Aim", {Arg(Value(1.0f)), Arg(Value(Vec3(nan, 0, 0)))}, "value 2"},
        {"PickUpDataRpc", {Arg::of({Value(1)}), Arg::of({Value(nan)})}, "not finite"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // All cases share one receiver, so the note of the case before has to go, or a dropped
        // call would look delivered.
        r.got.clear();
        bool ok = view.deliver(c.method, c.args, info);
        // What happened picks the branch, not what the row expects. A row that expects a note but
        // is dropped still fails, since "pickup 4,9 from ana123" would have to be in the error
        // log; a misfit that gets through fails on the comparison below.
        if (r.got.empty()) {
            EXPECT_FALSE(ok) << c.method;
            EXPECT_TRUE(log.contains(c.result, log::Level::Error))
                << c.method << " expected log: " << c.result;
            EXPECT_TRUE(log.contains("dropped", log::Level::Error));
        } else {
            EXPECT_TRUE(ok);
            ASSERT_EQ(r.got.size(), 1u);
            EXPECT_EQ(r.got[0].substr(0, std::string(c.result).size()), c.result);
        }
    }
}

TEST(RemoteCalls, OfflineCallsRunHereAsTheirTargetSays) {
    TestDevice d;
    ManualClock clock;
    net::SimNetwork net(clock, 1);
    auto host = net.open();
    RoomClient client(d.device(), *host);
    // Nothing listens on this network, so a call can have an effect only by running on this
    // device.
    client.offlineMode = true;
    DeviceScope scope(d.device());
    Object* o = makeNetObject(d.device(), "Obj", Vec3(0), Quat(1, 0, 0, 0), {});
    auto* view = o->get<NetworkView>();
    EXPECT_TRUE(view->isMine());
    for (net::Target t : {net::Target::All, net::Target::AllViaServer, net::Target::MasterClient,
                          net::Target::Others, net::Target::OthersBuffered})
        view->rpc("Note", t, "n" + std::to_string(static_cast<int>(t)));
    // Five calls leave three notes: the other two targets run nothing here. The client was given
    // no nickname, so nothing stands before the colon.
    EXPECT_EQ(o->get<Recorder>()->notes, (std::vector<std::string>{":n0", ":n3", ":n2"}));
    // A call with a number that is not finite never leaves.
    LogCapture log;
    view->rpc("Note", net::Target::All, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(log.contains("not finite", log::Level::Error));
}

} // namespace
} // namespace qf::test
