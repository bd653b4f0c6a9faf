// The world's shared acts on three devices through the real room server on the simulated
// network: a door, a drawer, the exit, the hold-out bar, a shared trigger volume and the
// wake-up hang, each used alone offline, mirrored in time, late, claimed by two players in the
// same frame and left by its user in mid-act. Afterwards every device must agree on the act's
// state, its completion must have run once on each, and nobody may be left locked.

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/eventos.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/network/game_status.hpp"
#include "game/player/controlador.hpp"
#include "game/player/room_peers.hpp"
#include "game/player/set_pos.hpp"
#include "game/world/declared.hpp"
#include "game/world/door.hpp"
#include "game/world/drawer.hpp"
#include "game/world/exit.hpp"
#include "game/world/hold_out.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/obstacle.hpp"
#include "game/world/simple_acts.hpp"
#include "game/world/wake_up.hpp"
#include "services/room_world.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

namespace qf {
namespace {

using test::RoomWorld;

/// Counts the calls an action list makes to it.
class Tally : public Component {
public:
    // The registered name must match the "Add" written into each ActionList call in this file,
    // because the call names its method by that string together with the Tally type.
    static void describe(Schema<Tally>& s) { s.action("Add", &Tally::Add); }
    int count = 0;
    void Add() { ++count; }
};

struct ActsContent : test::GameContent {
    ActsContent() {
        types.add<Tally>("Tally");
        std::string error;
        library->open(error);
    }
};

// All acts share this one pool, so the view id alone tells them apart and must stay unique on a
// device.
constexpr int kPool = 40;
// The hangs take kHang + point, that is 11 to 14, which stays clear of 1 to 5. A new single act
// must not reach 11.
enum View { kDoor = 1, kDrawer, kExit, kBar, kVolume, kHang = 10 };

/// One device's copies of the acts, with what each completion did there.
struct Acts {
    // These raw pointers are filled in by place() and point at components living in the device's
    // scene. Acts does not own them, so they must not be used once that scene is gone.
    Door* door = nullptr;
    Drawer* drawer = nullptr;
    scape* exit = nullptr;
    Resistir* bar = nullptr;
    TriggersMultiplayer* volume = nullptr;
    std::vector<wakeup*> hangs; // one per start point 1..4
    BotonTimeEvents* button = nullptr;
    GameStatus* status = nullptr;
    Collider* visitor = nullptr; // a collider tagged as a player, for the volume
    std::map<std::string, Tally*> tallies;
    // Raised by the hub subscriptions at the end of the constructor, not by action lists: one
    // counts IgnoreObstacle, the other FinishGame.
    int doorwayNotices = 0, matchEnds = 0;

    // Needs the device's DeviceScope to be entered already, as both Devices::start and Alone do.
    // The subscriptions capture this, so an Acts must keep its address for as long as the hub may
    // raise events.
    Acts(Scene& scene, ManageGame& mg, const TypeRegistry& types) {
        const ComponentType* tallyType = types.find<Tally>();
        // Returns a list whose single call adds one to the Tally stored under that name. Copies of
        // the list hit the same Tally, so a list reused for another purpose still counts under its
        // first name.
        auto tally = [&](const std::string& name) {
            Object& o = scene.create("Tally" + name);
            tallies[name] = &test::addDeclared<Tally>(o, types);
            ActionList list;
            list.calls.push_back({Ref<Object>(o), tallyType, "Add", {}, false});
            return list;
        };
        // The volume and the hangs take an Eventos reference rather than a plain list, so this
        // wraps a tally in an Eventos holding a single entry.
        auto eventList = [&](const std::string& name) {
            Object& o = scene.create("List" + name);
            Eventos& e = o.add<Eventos>();
            e.eventos.push_back(Evento{0, tally(name), false});
            return Ref<Eventos>(e);
        };
        // Created inactive and switched on only after every act has been added to its pool, so its
        // activation sees the full list and not an empty one.
        Object& reg = scene.create("Registry", nullptr, false);
        ManageObjects& mobj = reg.add<ManageObjects>();
        mobj.objetos.push_back(TypeObjectPool{.idPool = kPool, .type = TypeObject::Important});
        // Builds an act on an inactive object and registers it in the pool. The type of the
        // pointer passed in decides which component is added, and the pointer is set to it. The
        // object comes back still inactive, so the caller can fill in its fields before calling
        // setActive(true).
        auto place = [&](const std::string& name, Vec3 at, auto& component, int view) -> Object& {
            Object& o = scene.create(name, nullptr, false);
            o.transform().setPosition(at);
            // Layer 10 is the resting state the tests look for: an act that is finished and usable
            // again must be back on it, while a door waiting for its message sits on layer 0.
            o.setLayer(10);
            auto& c = o.template add<std::remove_reference_t<decltype(*component)>>();
            component = &c;
            c.idPool = kPool;
            c.idView = view;
            mobj.objetos[0].objetos.emplace_back(c);
            return o;
        };

        Object& doorObj = place("Door", {0, 0, 4}, door, kDoor);
        // The leaf is a child with no offset, so it turns in place at the door's own position and
        // its local y angle is the door's angle.
        Object& leafObj = scene.create("Leaf", &doorObj.transform());
        door->door = Ref<Object>(leafObj);
        // DoorRemote messages are matched against this id; the kick test raises one for "hall" and
        // one for "other".
        door->idDoor = "hall";
        door->timeOpen = door->timeClose = 0.6f;
        door->Open = tally("DoorOpen");
        door->Close = tally("DoorClose");
        doorObj.setActive(true);

        Object& drawerObj = place("Drawer", {2, 0.8f, 4}, drawer, kDrawer);
        drawer->drawer = Ref<Object>(scene.create("Slide", &drawerObj.transform()));
        drawer->Open = tally("DrawerOpen");
        drawer->Close = tally("DrawerClose");
        drawerObj.setActive(true);

        Object& exitObj = place("Exit", {4, 0, 4}, exit, kExit);
        exit->localFinish = tally("Finish");
        exitObj.setActive(true);

        // The bar gets no list of its own. Its completion is seen through FinishGame, which
        // matchEnds counts.
        place("Bar", {6, 0, 4}, bar, kBar).setActive(true);

        Object& volumeObj = place("Volume", {8, 0, 4}, volume, kVolume);
        volume->tags = {"Player"};
        volume->EnterEvent = eventList("VolumeEnter");
        volume->ExitEvent = eventList("VolumeExit");
        volumeObj.setActive(true);

        Object& buttonObj = scene.create("Mash");
        button = &buttonObj.add<BotonTimeEvents>();
        mg.botonEvent = Ref<BotonTimeEvents>(*button);
        // Points count from 1 but the vector from 0, so the spot of point p is hangs[p - 1]; tests
        // that index by ourPointId subtract one.
        for (int point = 1; point <= 4; ++point) {
            wakeup* hang = nullptr;
            place("Hang" + std::to_string(point), {2.0f * point, 0, 1}, hang, kHang + point);
            hang->idPointPlayer = point;
            hang->Free = eventList("Free" + std::to_string(point));
            hang->object().setActive(true);
            hangs.push_back(hang);
        }

        // The tag matches volume->tags. The visitor is never moved into the volume; the act hands
        // its collider straight to onTriggerEnter.
        Object& visitorObj = scene.create("Visitor");
        visitorObj.setTag("Player");
        visitor = &visitorObj.add<SphereCollider>();

        status = &scene.create("Status").add<GameStatus>();
        mg.gameStatus = Ref<GameStatus>(*status);
        reg.setActive(true);
        mg.mobj = Ref<ManageObjects>(mobj);

        ManageEvent* hub = ManageEvent::eventos();
        hub->IgnoreObstacle.subscribe(this, [this](const Values&) { ++doorwayNotices; });
        hub->FinishGame.subscribe(this, [this] { ++matchEnds; });
    }
    // Throws std::out_of_range for a name that was never created, so a misspelt tally fails the
    // test instead of reading as zero.
    int tallyOf(const std::string& name) const { return tallies.at(name)->count; }
    // Finds the spot by this device's ourPointId, and gives null when no spot has that number.
    // Callers use the result directly, so they need a device whose point lies in 1 to 4.
    wakeup* ownHang(const ManageGame& mg) const {
        for (wakeup* h : hangs)
            if (h->idPointPlayer == mg.ourPointId) return h;
        return nullptr;
    }
};

/// The busy lock is off for the local player.
bool free(const ManageGame& mg) {
    // Without an avatar, or with one that has no controlador, the answer is false, so expecting
    // true also proves that the player is still there.
    const Object* avatar = mg.jugador.get();
    const controlador* c = avatar ? avatar->get<controlador>() : nullptr;
    return c && !c->haciendo;
}

// Index i means the same device in peers, mgs, acts and gone. Members are destroyed in reverse
// order, so content, declared first, outlives the world and the acts that use it.
struct Devices {
    ActsContent content;
    RoomWorld world{test::Backend{"wifi", false, net::LinkProfile::wifi()}};
    std::vector<RoomWorld::Peer*> peers;
    std::vector<ManageGame*> mgs;
    // Held by pointer because each Acts has handed its own address to the hub; growing the vector
    // must not move them.
    std::vector<std::unique_ptr<Acts>> acts;
    std::vector<bool> gone;

    // Joins the devices into one room first and builds their scenes afterwards. It returns false
    // if the join fails, or if within 20 s some device does not yet count every player or lacks
    // its own avatar. At most three names exist, so count must be 1 to 3.
    bool start(int count) {
        auto dress = [](Object& o) {
            o.add<controlador>();
            o.add<DataMultiplayer>();
        };
        std::vector<std::string> names = {"ana#01", "ben#02", "cleo#03"};
        names.resize(static_cast<size_t>(count));
        if (!test::joinOneRoom(world, names, dress, peers)) return false;
        for (size_t i = 0; i < peers.size(); ++i) {
            DeviceScope scope(*peers[i]->device);
            ManageGame& mg = test::buildGameScene(
                *peers[i]->device, content, {.playerId = "Bruno", .online = true, .createdRoom = i == 0});
            mgs.push_back(&mg);
            acts.push_back(std::make_unique<Acts>(peers[i]->device->scene(), mg, content.types));
        }
        gone.assign(peers.size(), false);
        // Tests look up avatars and player counts straight after start, so the wait covers every
        // device, not just the first.
        return world.runUntil(
            [&] {
                for (ManageGame* mg : mgs)
                    if (mg->CantidadDeJugadores() != count || !mg->dataMultiplayerMine || !mg->jugador)
                        return false;
                return true;
            },
            20);
    }
    // Runs f with device i's scope entered, so that whatever f triggers acts on that device and
    // not on another one. Code that drives an act should go through here.
    template <typename F>
    void on(size_t i, F f) {
        DeviceScope scope(*peers[i]->device);
        f(*acts[i], *mgs[i]);
    }
    // The peer keeps its index after leaving. The gone flag makes later loops skip it, since its
    // scene takes no further part in the room.
    void leave(size_t i) {
        peers[i]->client->leaveRoom();
        gone[i] = true;
    }
    /// Makes everything device `i` sends arrive `seconds` late.
    void delay(size_t i, double seconds) {
        world.sim()->setProfile(*peers[i]->host, net::LinkProfile{seconds, 0, 0});
    }
};

/// Runs frames until `done` holds, for at most `seconds`.
bool until(test::TestDevice& d, const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more after the last frame. Time is counted as 1/60 s a frame: 5 s is about 300 frames.
    for (float t = 0; t < seconds; t += 1.0f / 60) {
        if (done()) return true;
        d.frames(1);
    }
    return done();
}

/// One device on its own, offline.
struct Alone {
    // The order of these members matters, as they are initialised from top to bottom: the scope
    // must be entered before buildGameScene and Acts run, and Acts needs mg and the content's
    // types.
    ActsContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    Acts acts{d.scene(), mg, content.types};
    Alone() { d.frames(2); }
};

// caseName turns these values into text by position, so its array must keep the same order.
enum class Way { Mirrored, Late, SameFrame, UserLeaves };

/// One kind of act: how a device starts it, when it is over there, the state all must agree on,
/// and the completion that must have run once.
struct ActCase {
    // The parameterised test compares this with "drawer" and "exit" to pick its expectations, so
    // renaming a case means changing it there too.
    std::string name;
    std::function<void(Acts&, ManageGame&)> use;
    // The parameterised test polls this every step without entering the device's scope, so it
    // should only read state.
    std::function<bool(Acts&, ManageGame&)> done;
    std::function<std::string(Acts&)> state;
    // Gives 1 for a correct single completion. Several cases fold extra conditions into the
    // number, so a broken side condition shows up as 0 or as a larger value.
    std::function<int(Acts&, ManageGame&, const std::string& user)> completions;
    bool contested = true; // two players can claim it
};

// Rounded to whole degrees, so tiny floating-point differences between devices do not make their
// state strings differ.
std::string angleOf(const Door& d) {
    return std::to_string(std::lround(d.door->transform().localEulerAngles().y));
}

// The suite picks cases by index through Range(0, 5), so an added case is only run online when
// that range grows with the table.
const std::vector<ActCase>& cases() {
    static const std::vector<ActCase> table = {
        {"door", [](Acts& a, ManageGame&) { a.door->Interactuar(); },
         [](Acts& a, ManageGame&) { return a.door->isOpen && !a.door->isRoutineRunning("IDoor"); },
         [](Acts& a) { return std::string(a.door->isOpen ? "open " : "shut ") + angleOf(*a.door); },
         [](Acts& a, ManageGame&, const std::string&) {
             // The door counts as completed only if its list ran once, one doorway notice came,
             // its busy flag is off and it is back on layer 10. Any other mix gives 0.
             return a.tallyOf("DoorOpen") == 1 && a.doorwayNotices == 1 && !a.door->interactuando &&
                            a.door->object().layer() == 10
                        ? 1
                        : 0;
         }},
        {"drawer", [](Acts& a, ManageGame&) { a.drawer->Interactuar(); },
         [](Acts& a, ManageGame&) { return a.drawer->isOpen && !a.drawer->isRoutineRunning("IDrawer"); },
         [](Acts& a) {
             // The slide's local z in whole hundredths: a position of 0.351 is compared as 35.
             return std::string(a.drawer->isOpen ? "open " : "shut ") +
                    std::to_string(std::lround(a.drawer->drawer->transform().localPosition().z * 100));
         },
         [](Acts& a, ManageGame&, const std::string&) {
             // Two claims each flip it: what counts is that every device ran the same flips.
             return !a.drawer->interactuando && a.drawer->object().layer() == 10 ? a.tallyOf("DrawerOpen")
                                                                                 : 0;
         }},
        {"exit", [](Acts& a, ManageGame&) { a.exit->Interactuar(); },
         [](Acts& a, ManageGame& mg) {
             // The user's device ends through its own Finish list, the others through the list of
             // finished players. When one of three leaves, two are still counted, so the last
             // clause does not cut that wait short.
             return a.tallyOf("Finish") == 1 || !a.status->ListPlayerfinish.empty() ||
                    mg.CantidadDeJugadores() < 2;
         },
         [](Acts&) { return std::string("-"); },
         [](Acts& a, ManageGame& mg, const std::string& user) {
             // The user's own device reports its Finish tally. Every other device counts how often
             // the user's name was listed and adds 100 if its own player is still locked, so one
             // entry plus a stuck player gives 101 instead of 1.
             if (mg.playerName == user) return a.tallyOf("Finish");
             return static_cast<int>(std::count(a.status->ListPlayerfinish.begin(),
                                                a.status->ListPlayerfinish.end(), user)) +
                    (free(mg) ? 0 : 100);
         },
         false},
        {"hold-out bar", [](Acts& a, ManageGame&) { a.bar->Send(); },
         [](Acts& a, ManageGame&) { return a.bar->ended(); }, [](Acts& a) { return a.bar->owner; },
         [](Acts& a, ManageGame&, const std::string&) { return a.matchEnds; }},
        {"trigger volume", [](Acts& a, ManageGame&) { a.volume->onTriggerEnter(*a.visitor); },
         [](Acts& a, ManageGame&) { return a.volume->used(); },
         [](Acts& a) { return std::string(a.volume->used() ? "used" : "unused"); },
         [](Acts& a, ManageGame&, const std::string&) {
             // Equals 1 only for one enter and no exit; one of each would give 11.
             return a.tallyOf("VolumeEnter") + 10 * a.tallyOf("VolumeExit");
         }},
    };
    return table;
}

struct WorldActs : ::testing::TestWithParam<std::tuple<size_t, Way>> {};

// Device 1 always uses the act; the way decides what disturbs it. The test then waits until every
// device still in the room is done and compares their states, completions and locks.
TEST_P(WorldActs, EveryDeviceAgreesAndCompletesOnce) {
    const ActCase& act = cases()[std::get<0>(GetParam())];
    const Way way = std::get<1>(GetParam());
    if (way == Way::SameFrame && !act.contested) GTEST_SKIP() << "nobody else can take another's exit";
    Devices w;
    ASSERT_TRUE(w.start(3));
    const std::string user = w.peers[1]->nickname;
    // Set only after start has returned, so the delay hits the act's messages and not the joining.
    if (way == Way::Late) w.delay(1, 1.6);
    w.on(1, [&](Acts& a, ManageGame& mg) { act.use(a, mg); });
    // The world does not run between the two uses, so neither device has heard of the other's
    // claim when it makes its own.
    if (way == Way::SameFrame) w.on(2, [&](Acts& a, ManageGame& mg) { act.use(a, mg); });
    if (way == Way::UserLeaves) {
        // Long enough for the use to get under way, but far shorter than, say, the door's 0.6 s
        // turn, so the user is gone in mid-act.
        w.world.run(0.05);
        w.leave(1);
    }
    ASSERT_TRUE(w.world.runUntil(
        [&] {
            for (size_t i = 0; i < w.peers.size(); ++i)
                if (!w.gone[i] && !act.done(*w.acts[i], *w.mgs[i])) return false;
            return true;
        },
        30));
    // A late duplicate would arrive after everyone is first done. These two extra seconds let it
    // show up in the counts, and let locks come off.
    w.world.run(2);

    std::string agreed;
    for (size_t i = 0; i < w.peers.size(); ++i) {
        if (w.gone[i]) continue;
        w.on(i, [&](Acts& a, ManageGame& mg) {
            const std::string s = act.state(a);
            if (agreed.empty()) agreed = s;
            EXPECT_EQ(s, agreed) << "device " << i;
            // With two claims in the same frame the drawer's open list must have run twice on
            // every device; every other combination must complete exactly once.
            const int expected = act.name == "drawer" ? (way == Way::SameFrame ? 2 : 1) : 1;
            EXPECT_EQ(act.completions(a, mg, user), expected) << "device " << i;
            // The player who took the exit is the one exception to the lock check.
            if (mg.playerName != user || act.name != "exit") EXPECT_TRUE(free(mg)) << "device " << i;
        });
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<size_t, Way>>& info) {
    static const char* ways[] = {"Mirrored", "Late", "SameFrame", "UserLeaves"};
    std::string name =
        cases()[std::get<0>(info.param)].name + "_" + ways[static_cast<int>(std::get<1>(info.param))];
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "hold-out
    // bar" run late becomes hold_out_bar_Late.
    for (char& c : name)
        if (c == ' ' || c == '-') c = '_';
    return name;
}

// The upper bound is exclusive: indices 0 to 4 times four ways make 20 tests, of which the exit in
// the same frame is skipped.
INSTANTIATE_TEST_SUITE_P(Acts, WorldActs,
                         ::testing::Combine(::testing::Range<size_t>(0, 5),
                                            ::testing::Values(Way::Mirrored, Way::Late, Way::SameFrame,
                                                              Way::UserLeaves)),
                         caseName);

// All cases run one after another in the same scene. That works because each reads counters the
// others leave alone; passing the local player's own name makes the exit report its Finish tally.
TEST(WorldActsAlone, OfflineEachActRunsItsOwnPathAtOnce) {
    Alone a;
    for (const ActCase& act : cases()) {
        SCOPED_TRACE(act.name);
        act.use(a.acts, a.mg);
        a.d.frames(1);
        EXPECT_TRUE(until(
            a.d, [&] { return act.done(a.acts, a.mg); }, 5));
        EXPECT_EQ(act.completions(a.acts, a.mg, a.mg.playerName), 1);
    }
}

TEST(WorldActsAlone, AnOpenDoorClosesToItsCloseAngleAndALockedOneOnlyRefuses) {
    Alone a;
    Door& door = *a.acts.door;
    door.closeAngle = 10;
    door.Interactuar();
    ASSERT_TRUE(until(
        a.d, [&] { return !door.isRoutineRunning("IDoor"); }, 5));
    const float opened = door.door->transform().localEulerAngles().y;
    // The leaf opens 90 degrees to either side of its close angle: 10 + 90 = 100, or 10 - 90 =
    // -80, which reads as 280. Either side is accepted here.
    EXPECT_TRUE(std::fabs(opened - 100) < 0.01f || std::fabs(opened - 280) < 0.01f) << opened;
    door.Interactuar();
    ASSERT_TRUE(until(
        a.d, [&] { return !door.isRoutineRunning("IDoor"); }, 5));
    EXPECT_NEAR(door.door->transform().localEulerAngles().y, 10, 0.01f);
    EXPECT_FALSE(door.isOpen);

    door.IsLock = true;
    door.MsmLock = {"Locked.", "Cerrada.", "Заперто.", "Trancada."};
    door.Block = a.acts.door->Open; // reuse the open tally to see the refusal's list run
    // The door has already opened once, so the refusal is measured as a difference from this
    // count.
    const int before = a.acts.tallyOf("DoorOpen");
    door.Interactuar();
    EXPECT_FALSE(door.isOpen);
    EXPECT_EQ(a.acts.tallyOf("DoorOpen"), before + 1);
    EXPECT_EQ(a.mg.papel->transform().childCount(), 1u) << "the locked line";
}

TEST(WorldActsAlone, TheDoorOpensAwayFromWhoeverPushesItAndAKickOnlyOpensAShutDoor) {
    Alone a;
    Door& door = *a.acts.door; // the leaf faces +z at (0, 0, 4)
    int direction = 0;
    // The answer comes back through the first argument: 1 for a point on the +x side of the door,
    // -1 for the -x side, and also -1 when x is level with the door.
    door.CatchDoorAngle(direction, {1, 0, 4});
    EXPECT_EQ(direction, 1) << "from the leaf's right";
    door.CatchDoorAngle(direction, {-1, 0, 4});
    EXPECT_EQ(direction, -1) << "from its left";
    door.CatchDoorAngle(direction, {0, 0, 6});
    EXPECT_EQ(direction, -1) << "straight in front";

    // The fourth value is the door id to match and the fifth ends up in modifierTime, which scales
    // the turning time.
    ManageEvent::eventos()->DoorRemote.raise(Values{true, true, Vec3(1, 0, 4), std::string("other"), 0.8f});
    EXPECT_FALSE(door.isOpen) << "another door's id";
    ManageEvent::eventos()->DoorRemote.raise(Values{true, true, Vec3(1, 0, 4), std::string("hall"), 0.8f});
    EXPECT_TRUE(door.isOpen);
    EXPECT_FLOAT_EQ(door.modifierTime, 0.8f);
    // A kicked turn lasts 0.6 * 0.8 = 0.48 s. After 0.43 s it must still run and after 0.53 s it
    // must be over, which is still short of the unscaled 0.6 s.
    a.d.run(0.6f * 0.8f - 0.05f);
    EXPECT_TRUE(door.isRoutineRunning("IDoor"));
    a.d.run(0.1f);
    EXPECT_FALSE(door.isRoutineRunning("IDoor")) << "a kick turns the leaf in 0.8 of the time";
    ManageEvent::eventos()->DoorRemote.raise(Values{true, true, Vec3(-1, 0, 4), std::string("hall"), 0.8f});
    EXPECT_EQ(a.acts.doorwayNotices, 1) << "a kick on an open door does nothing";
}

TEST(WorldActsOnline, AloneInTheRoomADoorStillGoesThroughTheServerAndADrawerDoesNot) {
    Devices w;
    ASSERT_TRUE(w.start(1));
    w.on(0, [](Acts& a, ManageGame&) {
        // No frame runs between these uses and the checks below, so the checks see only what each
        // call does at once.
        a.door->Interactuar();
        a.drawer->Interactuar();
        EXPECT_FALSE(a.door->isOpen) << "the door waits for its message";
        EXPECT_TRUE(a.drawer->isOpen) << "the drawer runs at once";
        EXPECT_EQ(a.door->object().layer(), 0);
    });
    ASSERT_TRUE(w.world.runUntil([&] { return w.acts[0]->door->isOpen; }, 10));
    EXPECT_EQ(w.acts[0]->door->object().layer(), 10);
}

TEST(WorldActsAlone, TheObstacleGivesTheMarkerOnThePlayersSideSlidToFaceThem) {
    Alone a;
    Object& crate = a.d.scene().create("Crate", nullptr, false);
    crate.transform().setPosition({10, 0, 10});
    Object& front = a.d.scene().create("Front", &crate.transform());
    front.transform().setLocalPosition({0, 0.1f, 0.75f});
    Object& back = a.d.scene().create("Back", &crate.transform());
    back.transform().setLocalPosition({0, 0.1f, -0.75f});
    obstaculo& o = crate.add<obstaculo>();
    o.startPos = Ref<Object>(front);
    o.endPos = Ref<Object>(back);
    crate.setActive(true);
    a.d.frames(1);
    Object& player = a.d.scene().create("Player");
    // Each row gives the player's position, the width limit, the marker expected back and the
    // local x it should have been slid to. With the crate at x 10, a player at x 13 is 3 off and
    // held at 2, while one at 9.5 gives -0.5.
    struct Case {
        Vec3 at;
        float width;
        Object* marker;
        float side;
    } cases[] = {
        {{10, 0, 13}, 0, &front, 0},    // in front
        {{10, 0, 7}, 0, &back, 0},      // behind
        {{13, 0, 10}, 0, &back, 0},     // on the side line, right
        {{7, 0, 10}, 0, &back, 0},      // on the side line, left
        {{13, 0, 13}, 2, &front, 2},    // beyond the band: held at its edge
        {{9.5f, 0, 7}, 2, &back, -0.5f} // within the band: facing the player
    };
    for (const Case& c : cases) {
        o.widthLimitPos = c.width;
        player.transform().setPosition(c.at);
        Object* marker = o.GetPos(player.transform());
        EXPECT_EQ(marker, c.marker) << c.at.x << "," << c.at.z;
        // A width of 0 means no sliding is expected, so only the choice of marker is checked. The
        // marker itself is moved, hence the check that its height and depth survive.
        if (c.width != 0 && marker) {
            const Vec3 local = marker->transform().localPosition();
            EXPECT_NEAR(local.x, c.side, 1e-4f);
            EXPECT_NEAR(local.y, 0.1f, 1e-4f) << "its own height";
            EXPECT_NEAR(std::fabs(local.z), 0.75f, 1e-4f) << "its own depth";
        }
    }
}

TEST(WorldActsAlone, TheControllersVaultUsesTheObstacleStrengthMarkerAndColliders) {
    Alone a;
    Object& crate = a.d.scene().create("Crate", nullptr, false);
    crate.transform().setPosition({2, 0, 4});
    Object& back = a.d.scene().create("Back", &crate.transform());
    back.transform().setLocalPosition({0, 0, -0.75f});
    Object& front = a.d.scene().create("Front", &crate.transform());
    front.transform().setLocalPosition({0, 0, 0.75f});
    BoxCollider& box = crate.add<BoxCollider>();
    PosHelper& helper = test::addDeclared<PosHelper>(crate, a.content.types);
    helper.point = Ref<Object>(back);
    obstaculo& o = test::addDeclared<obstaculo>(crate, a.content.types);
    o.startPos = Ref<Object>(front);
    o.endPos = Ref<Object>(back);
    o.col = {Ref<Collider>(box)};
    o.fuerza = 1.7f;
    Object& jump = a.d.scene().create("Jump");
    Tally& jumps = test::addDeclared<Tally>(jump, a.content.types);
    // Built by hand because this Tally belongs to the test and not to the Acts map.
    ActionList count;
    count.calls.push_back({Ref<Object>(jump), a.content.types.find<Tally>(), "Add", {}, false});
    o.jumpEvt = Ref<Eventos>(jump.add<Eventos>());
    o.jumpEvt->eventos.push_back(Evento{0, count, false});
    crate.setActive(true);
    a.d.frames(1);

    controlador& player = *a.mg.jugador->get<controlador>();
    // The checks up to the jump count run without a frame in between: strength, marker, colliders
    // and list must all be handled inside this call.
    player.SaltarObstaculo(crate);
    EXPECT_FLOAT_EQ(player.fuerzaRootPosition, 1.7f) << "the obstacle's strength";
    EXPECT_EQ(helper.point.get(), &back) << "the marker on the player's side";
    EXPECT_FALSE(box.enabled()) << "colliders off for the jump";
    EXPECT_EQ(jumps.count, 1) << "the jump's list";
    a.d.run(1.2f);
    EXPECT_TRUE(box.enabled()) << "and on again after it";
    EXPECT_FALSE(player.haciendo);
}

// --- the wake-up hang --------------------------------------------------------------------------

/// Taps the mash button of device `i` every 0.05 s until its hang is over.
bool mashFree(Devices& w, size_t i) {
    double next = 0;
    return w.world.runUntil(
        [&] {
            bool over = false;
            w.on(i, [&](Acts& a, ManageGame& mg) {
                // The condition may be evaluated more often than every 0.05 s, so taps are spaced
                // by the world's clock. Starting from 0, the first tap comes at once.
                if (w.world.now() >= next) {
                    a.button->click();
                    next = w.world.now() + 0.05;
                }
                over = a.ownHang(mg)->freed();
            });
            return over;
        },
        40);
}

// Finds the controlador that device `on` holds for that player, or null if the device knows no
// such player or its object has none.
controlador* copyOf(Devices& w, size_t on, const std::string& nickname) {
    controlador* c = nullptr;
    w.on(on, [&](Acts&, ManageGame& mg) {
        if (Transform* t = mg.GetPlayerByName(nickname)) c = t->object().get<controlador>();
    });
    return c;
}

TEST(WakeUpHang, OnlyTheOwnSpotActsAndTheOthersHoldTheCopyUntilItBreaksFree) {
    Devices w;
    ASSERT_TRUE(w.start(3));
    for (size_t i = 0; i < 3; ++i)
        w.on(i, [](Acts& a, ManageGame&) {
            // Every spot is woken on every device, yet only the one matching the device's own
            // point may start its routine.
            for (wakeup* h : a.hangs)
                h->WakeUp();
        });
    w.world.run(1);
    const std::string ben = w.peers[1]->nickname;
    for (size_t i = 0; i < 3; ++i) {
        w.on(i, [&](Acts& a, ManageGame& mg) {
            EXPECT_FALSE(free(mg)) << "device " << i << " hangs";
            EXPECT_TRUE(a.ownHang(mg)->isRoutineRunning("IWakeUp"));
            for (wakeup* h : a.hangs)
                if (h != a.ownHang(mg)) EXPECT_FALSE(h->isRoutineRunning("IWakeUp"));
        });
        if (i != 1) EXPECT_FALSE(copyOf(w, i, ben)->transmitirPos) << "ben's copy hangs on device " << i;
    }
    // Nobody taps during the first 8 s: taps before the meter opens do nothing.
    w.on(1, [](Acts& a, ManageGame&) {
        a.button->click();
        EXPECT_FALSE(a.button->ejecutarEvento);
    });
    // With the first second this makes 10 s, past the 8 s wait, so the untouched meter is read
    // after it has had time to open.
    w.world.run(9);
    w.on(1, [](Acts& a, ManageGame& mg) {
        EXPECT_FALSE(a.ownHang(mg)->freed());
        EXPECT_FLOAT_EQ(a.button->value, 0) << "a player who never taps stays hanging";
    });
    ASSERT_TRUE(mashFree(w, 1));
    w.world.run(1);
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_TRUE(copyOf(w, i, ben)->transmitirPos) << "ben's copy follows its stream again on " << i;
        w.on(i, [&](Acts& a, ManageGame&) {
            // Breaking free does not clear the owner: the spot still names ben afterwards.
            EXPECT_EQ(a.hangs[static_cast<size_t>(w.mgs[1]->ourPointId - 1)]->owner, ben);
        });
    }
    w.on(1, [](Acts& a, ManageGame& mg) {
        EXPECT_TRUE(free(mg));
        EXPECT_EQ(a.tallyOf("Free" + std::to_string(mg.ourPointId)), 1);
    });
}

TEST(WakeUpHang, ASecondHangForAClaimedSpotIsIgnoredAndALeaverLeavesNoLockBehind) {
    Devices w;
    ASSERT_TRUE(w.start(3));
    w.on(2, [](Acts& a, ManageGame&) {
        for (wakeup* h : a.hangs)
            h->WakeUp();
    });
    w.world.run(1);
    // Read before the player leaves, while its ManageGame is certain to hold the point.
    const int cleoPoint = w.mgs[2]->ourPointId;
    w.on(0, [&](Acts& a, ManageGame&) {
        wakeup* spot = a.hangs[static_cast<size_t>(cleoPoint - 1)];
        EXPECT_EQ(spot->owner, w.peers[2]->nickname);
        // Plays the part of a hang message from ben arriving for a spot that is already claimed;
        // {true} starts a hang, {false} ends one.
        spot->InteractuarRpcCloneWithData("ben#02", {true}, 0);
        EXPECT_EQ(spot->owner, w.peers[2]->nickname) << "the first hang keeps the spot";
    });
    w.leave(2);
    ASSERT_TRUE(w.world.runUntil([&] { return w.mgs[0]->CantidadDeJugadores() == 2; }, 20));
    w.world.run(1);
    for (size_t i : {size_t(0), size_t(1)})
        w.on(i, [&](Acts&, ManageGame& mg) {
            EXPECT_TRUE(free(mg)) << "device " << i;
            EXPECT_EQ(mg.GetPlayerByName(w.peers[2]->nickname), nullptr);
        });
}

TEST(WakeUpHang, AFreeMessageJustUnderAndAtTheLateMarkBothLetTheCopyFollowItsStreamAgain) {
    Devices w;
    ASSERT_TRUE(w.start(2));
    const std::string ana = w.peers[0]->nickname;
    for (float lag : {wakeup::kLateFree - 0.01f, wakeup::kLateFree}) {
        w.on(1, [&](Acts& a, ManageGame&) {
            wakeup& spot = *a.hangs[3];
            // A claimed spot ignores further hangs, so without clearing the owner the second
            // round's hang could be dropped and the copy would never be held.
            spot.owner.clear();
            spot.InteractuarRpcCloneWithData(ana, {true}, 0);
        });
        controlador* copy = copyOf(w, 1, ana);
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->transmitirPos);
        w.on(1, [&](Acts& a, ManageGame&) { a.hangs[3]->InteractuarRpcCloneWithData(ana, {false}, lag); });
        EXPECT_TRUE(copy->transmitirPos && copy->transmitirRot) << "lag " << lag;
    }
}

TEST(WakeUpHang, OfflineTheMeterFillsInAboutOnePointFourSecondsOfPressingAndDrains) {
    Alone a;
    BotonTimeEvents& b = *a.acts.button;
    b.HandleEjecutarBotonEvento();
    a.d.frames(2);
    ASSERT_FALSE(b.block);
    float pressed = 0;
    // Taps every 0.05 s until the meter finishes; the 5 s limit keeps a meter that never fills
    // from looping forever.
    while (b.enEjecucion() && pressed < 5) {
        b.click();
        a.d.run(0.05f);
        pressed += 0.05f;
    }
    // The meter needs 5.1 at 3.7 a second, so about 1.38 s. The tolerance of 0.15 s equals three
    // taps.
    EXPECT_NEAR(pressed, 5.1f / 3.7f, 0.15f);
    EXPECT_TRUE(b.block) << "taps close when it is full";

    b.HandleEjecutarBotonEvento();
    a.d.frames(2);
    // Ten taps are half a second of pressing, about 1.85 on the meter: well above the 1 required
    // below and well short of full.
    for (int i = 0; i < 10; ++i) {
        b.click();
        a.d.run(0.05f);
    }
    a.d.run(0.1f); // the last tap's press runs out
    const float high = b.value;
    ASSERT_GT(high, 1);
    a.d.run(0.1f);
    // Draining at 2.96 a second for 0.1 s should lose about 0.3.
    EXPECT_NEAR(high - b.value, 2.96f * 0.1f, 0.05f) << "it drains between taps";
}

} // namespace
} // namespace qf
