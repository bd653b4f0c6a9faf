// Death and revive on real devices, alone and seen from another device, and weapons as the other
// players' devices show them: the held gun, shots and thrown bottles.

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/control_rising.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/player_health.hpp"
#include "game/player/room_peers.hpp"
#include "game/player/throwable.hpp"
#include "game/player/weapon_world.hpp"
#include "game/player/weapons.hpp"
#include "services/room_world.hpp"
#include "services/rooms/network_view.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

/// Records the actions that scene data calls on it, with the game time of each; each event list
/// of the template below has one.
class Spy : public Component {
public:
    // Makes `Hit` callable from scene data, where the template's event lists name it as `Spy.Hit`.
    static void describe(Schema<Spy>& s) { s.action("Hit", &Spy::Hit); }
    std::vector<std::pair<std::string, double>> calls;
    void Hit(const std::string& what) { calls.push_back({what, device().time().time}); }
};

// Builds the YAML of one child that has a spy and a single event at time 0. The name is passed as
// the argument too, so `eventList("Morir")` makes a child that records "Morir" when its list runs.
std::string eventList(const char* name) {
    return std::string("  - name: ") + name +
           "\n    Spy: {}\n    Eventos: {eventos: [{tiempo: 0, evento: [{on: ., do: Spy.Hit, arg: " + name +
           "}]}]}\n";
}

/// The weapons' content, and a death-and-revive template whose event lists report to a spy.
struct HealthContent : test::WeaponContent {
    // The spy type and the template file are put in place before the library is opened, so both
    // are there when the content is read.
    HealthContent() {
        types.add<Spy>("Spy");
        root.write(
            "templates/health.yaml",
            "name: Health\nplayerHealth: {morir: Morir, resucitar: Resucitar, maleVoice: Male, femaleVoice: "
            "Female, resucitarReward: Reward, interfaz: Panel, hideButton: [Button], blood: Blood, "
            "idReward: revive, rewardLife: 2, DeadColor: [0.4, 0, 0, 1]}\nchildren:\n  - name: Panel\n    "
            "active: false\n  - name: Button\n  - name: Blood\n"
            "    RectTransform: {}\n    Image: {}\n" +
                eventList("Morir") + eventList("Resucitar") + eventList("Male") + eventList("Female") +
                eventList("Reward"));
        std::string error;
        library->open(error);
    }
};

/// Revive points (pack "rising") beside the start points, and the scene's death and revive.
playerHealth& addHealth(Scene& scene, ManageGame& mg) {
    // Point i stands at (10 + i, 0, -3) facing 90 degrees, so point 1 is at x = 11 and point 2 at
    // x = 12. The tests tell from these places which point was used. The caller must have the
    // device in scope, since `copyTemplate` is not told which one to use.
    ControlRising& cr = *mg.cr;
    PackPoints rising{"rising", {}};
    for (int i = 1; i <= 4; ++i) {
        Object& p = scene.create("Rise" + std::to_string(i));
        p.transform().setPositionAndRotation(Vec3(10.0f + i, 0, -3), fromEuler(Vec3(0, 90, 0)));
        RisingPoint& rp = p.add<RisingPoint>();
        rp.idPoint = i;
        rising.points.emplace_back(rp);
    }
    cr.packPoints.push_back(rising);
    Object* o = copyTemplate("health", Vec3(0), kIdentity);
    playerHealth& ph = *o->get<playerHealth>();
    // The manager gets its reference here; the online tests reach the component through `mg.ph`.
    mg.ph = Ref<playerHealth>(ph);
    return ph;
}

// The order of the members matters, because they are initialised as declared: the content, then
// the device, then the scope that makes it current, and only then the scene and the health object
// that need all three.
struct Death : ::testing::Test {
    HealthContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    playerHealth& ph = addHealth(d.scene(), mg);
    /// Every call the event lists made, in order.
    std::vector<std::pair<std::string, double>> calls() {
        // The calls are gathered spy by spy, and within each spy in the order they came. Inactive
        // children are searched as well, so a list that has been switched off still reports.
        std::vector<std::pair<std::string, double>> all;
        for (Spy* s : ph.object().getAllInChildren<Spy>(true))
            all.insert(all.end(), s->calls.begin(), s->calls.end());
        return all;
    }
    bool saw(const std::string& what) {
        auto all = calls();
        return std::any_of(all.begin(), all.end(), [&](const auto& c) { return c.first == what; });
    }
    std::vector<bool> blinds;

    void SetUp() override {
        // Subscribed before the first frames, so `blinds` keeps every value raised during the test
        // and can be compared as a whole sequence.
        ManageEvent::eventos()->BlindEnemy.subscribe(this, [this](bool b) { blinds.push_back(b); });
        d.frames(2);
    }
    controlador& player() { return *mg.jugador->get<controlador>(); }
};

TEST_F(Death, AKillLocksThePlayerAndRunsTheDeathListHalfASecondBeforeItsEnd) {
    // The second argument of `KillPlayer` is the length of the death in seconds. With 8 the list
    // is due at 8 - 0.5 = 7.5, so it must be silent after 7.4 s and have run by 7.6 s.
    const double start = d.device().time().time;
    ph.KillPlayer(12, 8);
    EXPECT_TRUE(ph.muerto);
    EXPECT_TRUE(player().isDead());
    EXPECT_FALSE(ph.object().find("Button")->activeSelf());
    EXPECT_EQ(blinds, std::vector<bool>{true});
    d.run(7.4f);
    EXPECT_FALSE(saw("Morir"));
    d.run(0.2f);
    ASSERT_TRUE(saw("Morir"));
    // The list can only run on a frame, so its time may be off by one frame of 1/60 s.
    // `calls()[0]` is safe to read because the assertion above stops the test when nothing was
    // recorded.
    EXPECT_NEAR(calls()[0].second - start, 7.5, 1.0 / 60 + 1e-6);
}

TEST_F(Death, ALifeRevivesAtTheOwnPointAndHoldsThePlayerForTheWholeCinematic) {
    // One life is enough for one revive: the request below spends it, and a second death further
    // down finds none left.
    ph.life = 1;
    ph.KillPlayer(13, 2);
    d.run(2);
    ph.CheckRevive();
    // The life is taken and the player moved within the call itself, as no frame runs before these
    // checks.
    EXPECT_EQ(ph.life, 0);
    EXPECT_TRUE(saw("Resucitar"));
    EXPECT_TRUE(saw("Female")) << "the avatar is female";
    EXPECT_FALSE(saw("Male"));
    EXPECT_FALSE(ph.object().find("Panel")->activeSelf());
    Vec3 at = player().transform().position();
    EXPECT_NEAR(glm::distance(at, Vec3(11, 0, -3)), 0, 1e-4f) << "rising point 1, the player's own";
    EXPECT_NEAR(player().transform().eulerAngles().y, 90, 1e-3f);

    // Held for one frame + 6.5 s + 0.2 s + one frame.
    d.run(6.7f);
    // After 6.7 s the two single frames of the sequence are still to come, so the player must be
    // held; three more frames cover them with one to spare.
    EXPECT_TRUE(ph.muerto);
    EXPECT_TRUE(player().haciendo);
    d.frames(3);
    EXPECT_FALSE(ph.muerto);
    EXPECT_FALSE(player().haciendo);
    EXPECT_TRUE(ph.object().find("Button")->activeSelf());
    // One value for the death and one for the revive; a repeated or missing signal would change
    // the sequence.
    EXPECT_EQ(blinds, (std::vector<bool>{true, false}));

    // No life left: the revive request only offers the video; another reward id changes nothing.
    ph.KillPlayer(13, 2);
    d.run(2);
    ph.CheckRevive();
    EXPECT_TRUE(ph.object().find("Panel")->activeSelf());
    EXPECT_TRUE(ph.muerto);
    // Only the id from the template, `revive`, may count. A reward for something else leaves the
    // lives at 0, while the right one adds `rewardLife`: 0 + 2 = 2.
    ManageEvent::eventos()->RewardWithID.raise("hint");
    EXPECT_EQ(ph.life, 0);
    EXPECT_FALSE(saw("Reward"));
    ManageEvent::eventos()->RewardWithID.raise("revive");
    EXPECT_EQ(ph.life, 2);
    EXPECT_TRUE(saw("Reward"));
}

TEST_F(Death, TheBloodOverlayReachesItsTargetsWithAnyDuration) {
    Image& blood = *ph.object().find("Blood")->get<Image>();
    EXPECT_EQ(blood.color.w, 0) << "clear at the start";
    // A duration of 0 is the edge case: a fade computed as elapsed time over duration would divide
    // zero by zero, which is why the alpha is also checked for being finite.
    for (float duration : {0.0f, 0.5f}) {
        ph.TimeReachAlpha(duration);
        ph.ReachDamage(0.7f);
        d.run(duration / 2);
        EXPECT_TRUE(std::isfinite(blood.color.w));
        d.run(duration / 2 + 0.05f);
        EXPECT_FLOAT_EQ(blood.color.w, 0.7f) << "duration " << duration;
        EXPECT_EQ(blood.color.x, 1) << "the colour stays";
        // Fades back to clear, so the next duration starts from 0 and not from the target it is
        // meant to reach.
        ph.ReachDamage(0);
        d.run(duration + 0.05f);
    }
    // The colour is the `DeadColor` given in the template, and it replaces red and alpha together,
    // unlike `ReachDamage`, which changes the alpha alone.
    ph.DamageDeadColor(0);
    d.frames(2);
    EXPECT_EQ(blood.color, Vec4(0.4f, 0, 0, 1));
    ph.Resetear();
    EXPECT_EQ(blood.color, Vec4(1, 0, 0, 0));
}

TEST_F(Death, TheTwinRevivesWhereThePlayerDiedAndSooner) {
    // The object is created inactive and switched on once the component is attached, then given a
    // frame before it is used.
    Object& o = d.scene().create("Twin", nullptr, false);
    deathPlayer& twin = o.add<deathPlayer>();
    o.setActive(true);
    twin.life = 1;
    d.frames(1);
    Vec3 at = player().transform().position();
    twin.KillPlayer(12, 1);
    d.run(1);
    twin.CheckRevive();
    EXPECT_EQ(twin.life, 0);
    // Compared exactly: this revive must not move the player at all, not even by a rounding error.
    EXPECT_EQ(player().transform().position(), at) << "no revive point";
    // The player is released between 4.45 s and 4.55 s after the request, against about 6.7 s for
    // `playerHealth`.
    d.run(4.45f);
    EXPECT_TRUE(twin.muerto);
    d.run(0.1f);
    EXPECT_FALSE(twin.muerto);
    EXPECT_FALSE(player().haciendo);
}

// --- several devices --------------------------------------------------------------------------

/// Two or more devices in one room through the real server, each with its game scene, armoury
/// and death and revive.
struct Room {
    // A plain struct and not a fixture, since each test chooses the number of players through
    // `start`. The content is declared first and so outlives the devices' scenes that were built
    // from it.
    HealthContent content;
    test::RoomWorld world{test::Backend{"wifi", false, net::LinkProfile::wifi()}};
    std::vector<test::RoomWorld::Peer*> peers;
    std::vector<ManageGame*> mgs;
    std::vector<std::unique_ptr<test::Armoury>> arms;

    // Joins the room, builds a scene on each device, waits for the avatars and then hands out the
    // armouries. It returns false when joining or waiting fails, so callers must assert on it
    // before they use `mgs` or `arms`.
    bool start(std::vector<std::string> names) {
        // Applied to avatars as the room creates them. The bottle is registered under weapon id 3,
        // the number the throwing test waits for.
        auto dress = [](Object& o) {
            o.add<controlador>();
            DataMultiplayer& dm = o.add<DataMultiplayer>();
            dm.weaponsInHands = {WeaponInHands{.name = "bottle", .idWeapon = 3, .thrown = "bottle_thrown"}};
        };
        if (!test::joinOneRoom(world, names, dress, peers)) return false;
        for (size_t i = 0; i < peers.size(); ++i) {
            Device& device = *peers[i]->device;
            DeviceScope scope(device);
            // Only the first device counts as the creator of the room; the index pushed here is
            // shared by `peers`, `mgs` and `arms`.
            ManageGame& mg = test::buildGameScene(
                device, content, {.playerId = "Bruno", .online = true, .createdRoom = i == 0});
            mgs.push_back(&mg);
            arms.push_back(std::make_unique<test::Armoury>(device.scene(), mg, std::function<void()>()));
            addHealth(device.scene(), mg);
        }
        // Each device must both count the full room and have its own avatar, because `arm` below
        // works on that avatar.
        if (!world.runUntil(
                [&] {
                    for (ManageGame* mg : mgs)
                        if (mg->CantidadDeJugadores() != static_cast<int>(peers.size()) || !mg->jugador)
                            return false;
                    return true;
                },
                20))
            return false;
        for (size_t i = 0; i < peers.size(); ++i) {
            DeviceScope scope(*peers[i]->device);
            arms[i]->arm(*mgs[i]);
        }
        world.run(0.2);
        return true;
    }
    // Runs `f` with device i current and hands it that device's manager and armoury. Game code
    // that finds its device through the scope has to be called this way.
    template <typename F>
    void on(size_t i, F f) {
        DeviceScope scope(*peers[i]->device);
        f(*mgs[i], *arms[i]);
    }
    /// Device i's copy of the avatar of device j.
    Object* copyOf(size_t i, size_t j) {
        // The device's own avatar is skipped, so `copyOf(i, i)` gives null, as does a player who
        // has left.
        for (const Ref<NetworkView>& v : mgs[i]->jugadores)
            if (v && !v->isMine() && v->owner() && v->owner()->nickname == peers[j]->nickname)
                return &v->object();
        return nullptr;
    }
};

TEST(Online, ARevivedPlayerRisesAtTheirOwnPointOnTheOtherDevices) {
    Room r;
    ASSERT_TRUE(r.start({"ana#01", "ben#02"}));
    int bensPoint = 0;
    r.on(1, [&](ManageGame& mg, test::Armoury&) { bensPoint = mg.ourPointId; });
    EXPECT_EQ(bensPoint, 2) << "the second slot";
    r.on(1, [](ManageGame& mg, test::Armoury&) {
        mg.ph->life = 1;
        mg.ph->KillPlayer(14, 1);
    });
    // The wait outlasts the death of 1 s, so the revive is asked for once the death has run its
    // course.
    r.world.run(1.2);
    r.on(1, [](ManageGame& mg, test::Armoury&) { mg.ph->CheckRevive(); });
    Object* bensCopy = r.copyOf(0, 1);
    ASSERT_NE(bensCopy, nullptr);
    // Ben holds slot 2, so his copy on Ana's device must come to x = 10 + 2 = 12. The tolerance
    // leaves room for the copy easing towards its place.
    ASSERT_TRUE(r.world.runUntil(
        [&] { return glm::distance(bensCopy->transform().position(), Vec3(12, 0, -3)) < 0.05f; }, 5));
    // Longer than the 6.7 s or so for which a revived player is held, so Ben must be free again
    // afterwards.
    r.world.run(7);
    r.on(1, [](ManageGame& mg, test::Armoury&) { EXPECT_FALSE(mg.ph->muerto); });
    r.on(0, [](ManageGame& mg, test::Armoury&) { EXPECT_FALSE(mg.ph->muerto) << "only Ben died"; });
}

TEST(Online, SlotsFollowTheRoomUntilTheMatchStarts) {
    Room r;
    ASSERT_TRUE(r.start({"ana#01", "ben#02", "cleo#03", "dan#04"}));
    // Asks one device's own table for a player's point, so the same question can be put to each
    // device and the answers compared.
    auto pointOf = [&](size_t device, const std::string& nickname) {
        return r.mgs[device]->cr->GetIdFromPack(nickname);
    };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pointOf(i, "cleo#03"), 3) << "the same on every device";
    EXPECT_EQ(pointOf(0, "nobody#00"), 1) << "no slot: the first point";
    // An unknown pack gives null, whereas an unknown nickname falls back to point 1, so callers of
    // `GetPointByID` have to check what they get.
    EXPECT_EQ(r.mgs[0]->cr->GetPointByID("nowhere", 1), nullptr);

    // Ben's slot 2 becomes free, and those behind him close up: Cleo goes from 3 to 2 and Dan from
    // 4 to 3.
    r.peers[1]->client->leaveRoom();
    ASSERT_TRUE(r.world.runUntil([&] { return r.mgs[2]->ourPointId == 2; }, 10)) << "Cleo moves up";
    EXPECT_EQ(pointOf(0, "cleo#03"), 2);
    EXPECT_EQ(pointOf(3, "dan#04"), 3);

    // The match is marked as running on every device by hand before the next player leaves.
    for (ManageGame* mg : r.mgs)
        mg->startGame = 1;
    // Cleo leaves from slot 2. If slots still closed up, Dan would move from 3 to 2; the half
    // second after the count drops gives such a change time to show.
    r.peers[2]->client->leaveRoom();
    ASSERT_TRUE(r.world.runUntil([&] { return r.mgs[0]->CantidadDeJugadores() == 2; }, 10));
    r.world.run(0.5);
    EXPECT_EQ(r.mgs[3]->ourPointId, 3) << "once the match runs everyone keeps their point";
    EXPECT_EQ(pointOf(0, "dan#04"), 3);
}

TEST(Online, CopiesShowTheHeldGunItsShotsAndTheThrownBottles) {
    Room r;
    ASSERT_TRUE(r.start({"ana#01", "ben#02"}));
    int noisesOnBen = 0;
    r.on(1, [&](ManageGame&, test::Armoury&) {
        // Counts noises on Ben's device only, so that each one must have come across the network
        // or from a copy there.
        ManageEvent::eventos()->soundPos.subscribe(r.mgs[1], [&](Transform&) { ++noisesOnBen; });
    });
    r.on(0, [](ManageGame&, test::Armoury& a) {
        // A single bottle is given on purpose: throwing it empties the stack, which leads to the
        // put-away checked at the end.
        a.give(test::kPistol, 3);
        a.give(test::kBottle, 1);
        a.iv->SelectItem(*a.iv->GetItemControl(test::kPistol), false);
    });
    DataMultiplayer* anasCopy = r.copyOf(1, 0)->get<DataMultiplayer>();
    ASSERT_TRUE(r.world.runUntil([&] { return anasCopy->actualWeapon == 1; }, 5)) << "the pistol";
    r.world.run(0.6);
    // Raised on Ana's device, as the fire button would do; Ben's device must learn of the shot by
    // itself.
    r.on(0, [](ManageGame&, test::Armoury&) { ManageEvent::eventos()->Disparar.raise(); });
    ASSERT_TRUE(r.world.runUntil([&] { return noisesOnBen == 1; }, 5)) << "the shot is heard on Ben's device";

    r.on(0, [](ManageGame&, test::Armoury& a) {
        a.iv->SelectItem(*a.iv->GetItemControl(test::kBottle), false);
    });
    ASSERT_TRUE(r.world.runUntil([&] { return anasCopy->actualWeapon == 3; }, 5)) << "the throwable";
    r.world.run(0.7);
    r.on(0, [](ManageGame&, test::Armoury&) { ManageEvent::eventos()->Disparar.raise(); });
    // No bottle exists before the throw either, so an empty list alone proves nothing. The flag
    // records that one was seen in flight, and only then does an empty list mean that it broke.
    bool flew = false;
    ASSERT_TRUE(r.world.runUntil(
        [&] {
            flew = flew || !r.arms[1]->thrown().empty();
            return flew && r.arms[1]->thrown().empty();
        },
        5))
        << "a bottle flies on Ben's device and breaks there";
    // One noise from the shot and one from the break; the throw itself adds none.
    EXPECT_EQ(noisesOnBen, 2) << "its break is heard";
    // The copies are told -1 when nothing is held, as opposed to 1 for the pistol and 3 for the
    // bottle.
    ASSERT_TRUE(r.world.runUntil([&] { return anasCopy->actualWeapon == -1; }, 5))
        << "the last bottle put away";
}

} // namespace
} // namespace qf
