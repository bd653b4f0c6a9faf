// What sets the yard's acts apart, through the thumbs and taps a player uses: the climb over the
// low wall and the rules that start it, the wardrobe's push with its scrape and the end of its
// track, the weapon bench's parts, and the trader's talk and trade, on one device and several.

#include "engine/audio/audio_source.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/text.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/show_dialog.hpp"
#include "game/core/templates.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"
#include "game/player/item_pickup.hpp"
#include "game/player/look_camera.hpp"
#include "game/player/set_pos.hpp"
#include "game/player/touch_buttons.hpp"
#include "game/world/edge_vault.hpp"
#include "game/world/hideouts.hpp"
#include "game/world/pushable.hpp"
#include "game/world/trader.hpp"
#include "game/world/weapon_bench.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

using test::Hideouts;
using test::Side;

/// The yard on one offline device, or on several in one room.
struct Yard : ::testing::Test {
    Hideouts h;

    void start(const std::vector<std::string>& names = {}) {
        // The scene has to be named before the devices start. With no names there is one offline
        // device, otherwise one device per name in the same room.
        h.content.scene = "Yard";
        ASSERT_TRUE(names.empty() ? h.startOffline() : h.startOnline(names)) << h.content.error;
        h.run(0.5); // every object of the yard has started
    }
    // Runs f for device i and hands its result back. Lookups such as ManageEvent::eventos() inside
    // f then answer for that device, which countCompletions() relies on.
    template <typename F>
    auto on(size_t i, F f) {
        return h.on(i, [&](Side& s) { return f(s); });
    }
    // Only fetches the reference and does not switch devices, so callers that change the avatar do
    // so inside on().
    Object& avatar(size_t i = 0) { return *h.sides[i].mg->jugador; }
    controlador& control(size_t i = 0) { return *avatar(i).get<controlador>(); }
    /// Stands a player at a point of the yard, turned to a heading.
    void standAt(Vec3 at, float yaw, size_t i = 0) {
        on(i, [&](Side&) { avatar(i).transform().setPositionAndRotation(at, fromEuler({0, yaw, 0})); });
        // Gives the body and the proximity checks time to settle at the new place.
        h.run(0.3);
    }
    test::HoldStick& thumbs(size_t i = 0) {
        return *on(i, [&](Side&) {
            // The component is added on first use and then reused. Its stick keeps its value until
            // it is changed, so a test has to set it back to zero to let go.
            test::HoldStick* t = avatar(i).get<test::HoldStick>();
            return t ? t : &avatar(i).add<test::HoldStick>();
        });
    }
    /// A player picks up a world item and, when asked, takes it in hand.
    void pickUp(size_t i, const std::string& path, int item, bool select = true) {
        // The wait compares with the amount held before, so a second or third can of the same item
        // is noticed too.
        const int before = on(i, [&](Side& s) { return s.mg->dataBaseIv->GetObjFromList(item)->amount; });
        on(i, [&](Side& s) { s.get<ItemPickup>(path)->Interactuar(); });
        // Online the item may arrive only after an answer from the room, hence a wait of up to
        // five seconds instead of an immediate check.
        ASSERT_TRUE(h.runUntil(
            [&] {
                return on(i,
                          [&](Side& s) { return s.mg->dataBaseIv->GetObjFromList(item)->amount > before; });
            },
            5))
            << path << " was never picked up";
        // Picking up and taking in hand are separate. The bench looks at what is in hand, while
        // the trader takes cans that are merely carried.
        if (select) on(i, [&](Side& s) { s.mg->iv->SelectItem(*s.mg->iv->GetItemControl(item), true); });
    }
    int carried(size_t i, int item) {
        return on(i, [&](Side& s) { return s.mg->dataBaseIv->GetObjFromList(item)->amount; });
    }
    /// The newest message line on a device's screen, or "".
    std::string lastMessage(size_t i = 0) {
        // The return type is spelled out because the branches give a literal and a string, and a
        // lambda needs one type.
        return on(i, [](Side& s) -> std::string {
            Transform& lines = s.mg->papel->transform();
            if (lines.childCount() == 0) return "";
            Text* t = lines.child(lines.childCount() - 1).object().get<Text>();
            return t ? t->text : "";
        });
    }
    ShowDialog& dialog(size_t i = 0) { return *h.sides[i].mg->dialog; }
    bool dialogOpen(size_t i = 0) {
        return on(i, [&](Side&) { return dialog(i).panelRoot->activeSelf(); });
    }
    std::string dialogText(size_t i = 0) {
        return on(i, [&](Side&) { return dialog(i).texto->text; });
    }
    // True only when the player's busy flag, the buttons, the joystick and the camera are all
    // released. Missing one of them would leave the player partly locked after an act.
    bool free(size_t i = 0) {
        return on(i, [&](Side& s) {
            return !control(i).haciendo && !s.mg->inputMobile->block && !s.mg->joystick->bloqueado &&
                   !s.mg->MainCamara->get<cam>()->bloqueado;
        });
    }
    /// Counts the sub-missions completed on a device.
    std::vector<int> completions = std::vector<int>(4, 0);
    void countCompletions() {
        for (size_t i = 0; i < h.sides.size(); ++i)
            on(i, [&](Side& s) {
                // Subscribed under the device's own mg, the key TearDown uses to remove it. The
                // callback captures the fixture, so it must not outlive the test.
                ManageEvent::eventos()->MisionComplete.subscribe(
                    s.mg, [this, i](const std::string&, const std::string&) { ++completions[i]; });
            });
    }
    void TearDown() override {
        for (size_t i = 0; i < h.sides.size(); ++i)
            if (!h.sides[i].gone)
                on(i, [&](Side& s) {
                    if (ManageEvent* hub = ManageEvent::eventos()) hub->MisionComplete.unsubscribe(s.mg);
                });
    }
};

// --- the low wall ---------------------------------------------------------------------------

// The wall stands at (2, 0, 3.4) with its front to +z; the check runs while the player is within
// 1.5 of it.
constexpr Vec3 kWall{2.0f, 0, 3.4f};

struct Approach {
    const char* name;
    Vec3 offset; // from the wall
    // In degrees. The front lies towards +z, so a player there faces the wall at 180 and one
    // behind it at 0.
    float yaw;
    Vec2 stick;
    bool run;
    bool carrying;
    int side; // the side the climb starts from: 1 front, -1 back, 0 none
};

TEST_F(Yard, TheClimbStartsOnlyForAFreePlayerFacingTheWallWhoRunsOrPushesTowardsIt) {
    start();
    // The heading limit lies between 30 and 40 degrees. The sideways case stands about 1.24 from
    // the wall, within the 1.5, and looks at it, so neither distance nor heading is the reason it
    // is refused.
    const Approach cases[] = {
        {"in front, facing it, stick forward", {0, 0, 1.0f}, 180, {0, 1}, false, false, 1},
        {"behind, facing it, running", {0, 0, -1.0f}, 0, {0, 0}, true, false, -1},
        {"in front, turned 30 degrees away", {0, 0, 1.0f}, 210, {0, 1}, false, false, 1},
        {"in front, turned 40 degrees away", {0, 0, 1.0f}, 220, {0, 1}, false, false, 0},
        {"in front, facing it, standing still", {0, 0, 1.0f}, 180, {0, 0}, false, false, 0},
        {"in front, facing it, stick pulled back", {0, 0, 1.0f}, 180, {0, -1}, false, false, 0},
        {"off to one side, facing it", {1.2f, 0, 0.3f}, 255, {0, 1}, false, false, 0},
        {"in front, facing it, carrying", {0, 0, 1.0f}, 180, {0, 1}, false, true, 0},
    };
    for (const Approach& c : cases) {
        SCOPED_TRACE(c.name);
        test::HoldStick& t = thumbs();
        // Let go before moving the player, or the stick of the last case could start a climb while
        // the player is being placed.
        t.stick = Vec2(0);
        standAt(kWall + c.offset, c.yaw);
        on(0, [&](Side& s) {
            control().cargando = c.carrying;
            s.mg->inputMobile->run = c.run;
        });
        t.stick = c.stick;
        h.run(0.5);
        // Both values are read in one go on the device. posHelper can be null when no climb has
        // begun, and then the point is null too.
        const auto [owner, point] = on(0, [&](Side& s) {
            Edges* e = s.get<Edges>("/Ledge");
            return std::make_pair(e->owner, e->posHelper ? e->posHelper->point.get() : nullptr);
        });
        // The inputs are put back before any check, because the cases without a climb leave the
        // loop body early.
        t.stick = Vec2(0);
        on(0, [&](Side& s) {
            control().cargando = false;
            s.mg->inputMobile->run = false;
        });
        if (c.side == 0) {
            EXPECT_EQ(owner, "");
            continue;
        }
        // Offline the player has no room name, and the wall records this literal as its owner. Its
        // spelling has to match the game's.
        EXPECT_EQ(owner, "unknow");
        Object* expected = on(0, [&](Side& s) {
            Edges* e = s.get<Edges>("/Ledge");
            return (c.side > 0 ? e->front : e->back).get();
        });
        EXPECT_EQ(point, expected) << "the climb started from the wrong side";
        // An empty owner marks the end of the climb. The next case needs the wall to be available
        // again and the player standing still.
        ASSERT_TRUE(h.runUntil(
            [&] { return on(0, [](Side& s) { return s.get<Edges>("/Ledge")->owner.empty(); }); }, 10));
        h.run(0.5);
    }
}

TEST_F(Yard, AClimbCarriesThePlayerOverTheWallAndGivesTheWallAndThePlayerBack) {
    start();
    // Starts behind the wall at z = 2.4, so a completed climb has to end on the +z side.
    standAt(kWall + Vec3(0, 0, -1.0f), 0);
    thumbs().stick = {0, 1};
    ASSERT_TRUE(
        h.runUntil([&] { return on(0, [](Side& s) { return !s.get<Edges>("/Ledge")->owner.empty(); }); }, 2));
    // The stick is needed only to begin; once the wall has an owner, the climb carries on by
    // itself.
    thumbs().stick = Vec2(0);
    // The wall's collider is off for part of the climb, as it would otherwise stand in the
    // player's way. This waits for that moment.
    const bool wallOffDuringClimb = h.runUntil(
        [&] { return on(0, [](Side& s) { return !s.find("/Ledge/Wall")->get<BoxCollider>()->enabled(); }); },
        2);
    EXPECT_TRUE(wallOffDuringClimb);
    ASSERT_TRUE(
        h.runUntil([&] { return on(0, [](Side& s) { return s.get<Edges>("/Ledge")->owner.empty(); }); }, 10));
    h.run(0.5);
    const Vec3 at = on(0, [&](Side&) { return avatar().transform().position(); });
    // The wall is at z = 3.4, so anything beyond 3.6 lies clearly on the far side.
    EXPECT_GT(at.z, kWall.z + 0.2f) << "the player did not get over the wall";
    EXPECT_TRUE(on(0, [](Side& s) { return s.find("/Ledge/Wall")->get<BoxCollider>()->enabled(); }));
    EXPECT_TRUE(free());
    // The climb must leave this factor at 1 again, like the locks that free() looks at.
    EXPECT_EQ(on(0, [&](Side&) { return control().fuerzaRootPosition; }), 1);
}

TEST_F(Yard, WithTheCheckStoppedOrTheWallBlockedNobodyClimbsUntilItIsAllowedAgain) {
    start();
    standAt(kWall + Vec3(0, 0, 1.0f), 180);
    on(0, [](Side& s) { s.get<Edges>("/Ledge")->StartCheck(false); });
    // The stick is held forward to the end of the test, so only the state of the wall decides what
    // happens at each step.
    thumbs().stick = {0, 1};
    h.run(0.5);
    EXPECT_EQ(on(0, [](Side& s) { return s.get<Edges>("/Ledge")->owner; }), "");
    on(0, [](Side& s) {
        Edges* e = s.get<Edges>("/Ledge");
        // The check is switched back on, but the block alone must be enough to prevent a climb.
        e->blockEdge = true;
        e->StartCheck(true);
    });
    h.run(0.5);
    EXPECT_EQ(on(0, [](Side& s) { return s.get<Edges>("/Ledge")->owner; }), "");
    // Lifts the block; the check is already running, so the held stick starts the climb with no
    // further input.
    on(0, [](Side& s) { s.get<Edges>("/Ledge")->HabilitarEdge(); });
    h.run(0.3);
    EXPECT_EQ(on(0, [](Side& s) { return s.get<Edges>("/Ledge")->owner; }), "unknow");
}

// --- the wardrobe -----------------------------------------------------------------------------

// The wardrobe stands at (5.4, 0, 0.8) and is pushed along +x; its stand point is 0.95 behind it.
struct Push : Yard {
    push& cabinet(size_t i = 0) {
        return *on(i, [](Side& s) { return s.get<push>("/Cabinet"); });
    }
    /// Taps the wardrobe from its stand point and waits for the push to begin.
    void startPushing(size_t i = 0) {
        // x is 5.4 - 0.95 = 4.45, and a yaw of 90 faces +x, the direction of the push.
        standAt({4.45f, 0.05f, 0.8f}, 90, i);
        // The message goes to the body below the wardrobe's root, the part a tap would hit, and
        // not to the push component directly.
        on(i, [](Side& s) { s.find("/Cabinet/Cabinet")->sendMessage("Interactuar"); });
        // The player has to take up position first, so the push begins only some time after the
        // tap.
        ASSERT_TRUE(h.runUntil([&] { return on(i, [&](Side&) { return control(i).motor_->empujar; }); }, 8))
            << "the push never began";
    }
    float scrapeVolume() {
        return on(0, [&](Side&) {
            Object* o = cabinet().scrapeSound();
            // Without a scrape sound the answer is -1, which cannot be mistaken for a sound that
            // is present at volume 0.
            return o ? o->get<AudioSource>()->volume : -1.0f;
        });
    }
};

TEST_F(Push, TheScrapeFollowsHowHardTheStickPushesAndTheWardrobeGoesWithThePlayer) {
    start();
    startPushing();
    const float startX = on(0, [&](Side&) { return cabinet().pickup->transform().position().x; });
    struct Step {
        float stick, wait, volume;
    };
    // A stick of 0.35 brings the volume to 0.25 and one of 0.7 to 0.5, while 0.1 and 0.2 are too
    // weak and silence it. The waits leave time for the volume to follow. Pushing hard again after
    // a silence shows that the sound comes back.
    for (const Step& step : {Step{0.35f, 0.85f, 0.25f}, Step{0.7f, 0.55f, 0.5f}, Step{0.1f, 0.25f, 0.0f},
                             Step{0.7f, 0.55f, 0.5f}, Step{0.2f, 0.25f, 0.0f}}) {
        SCOPED_TRACE(step.stick);
        thumbs().stick = {0, step.stick};
        h.run(step.wait);
        EXPECT_NEAR(scrapeVolume(), step.volume, 0.03f);
    }
    const float endX = on(0, [&](Side&) { return cabinet().pickup->transform().position().x; });
    // The track runs along +x, so progress shows as a growing x.
    EXPECT_GT(endX, startX + 0.1f) << "the wardrobe did not move with the player";
}

TEST_F(Push, LettingGoEarlyGivesTheWardrobesBodyBackAndItCanBePushedAgain) {
    start();
    startPushing();
    thumbs().stick = {0, 1};
    h.run(1.0);
    // While it is being pushed, the wardrobe's own collider is off.
    EXPECT_FALSE(on(0, [](Side& s) { return s.find("/Cabinet/Cabinet")->get<BoxCollider>()->enabled(); }));
    // Pulling back is how a player lets go before the end of the track.
    thumbs().stick = {0, -1};
    ASSERT_TRUE(h.runUntil([&] { return on(0, [&](Side&) { return cabinet().disponible; }); }, 5));
    thumbs().stick = Vec2(0);
    h.run(0.5);
    EXPECT_TRUE(free());
    on(0, [&](Side& s) {
        EXPECT_TRUE(s.find("/Cabinet/Cabinet")->get<BoxCollider>()->enabled())
            << "the body was not given back";
        EXPECT_TRUE(cabinet().icon->activeSelf());
        // Layer 10 is the one it returns to when it can be used again, as the trader does after a
        // talk. A finished bench is on layer 0.
        EXPECT_EQ(cabinet().pickup->layer(), 10);
        EXPECT_EQ(cabinet().owner, "");
        EXPECT_FALSE(cabinet().completePush);
        // The sound object is removed, not merely turned down.
        EXPECT_EQ(cabinet().scrapeSound(), nullptr);
    });
    // The second start goes through the same tap and wait, so it fails if anything of the first
    // push was left behind.
    startPushing();
}

TEST_F(Push, AtTheEndOfItsTrackTheWardrobeIsDoneForGoodOnEveryDevice) {
    start({"ana#01", "ben#02"});
    int reached[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i)
        on(i, [&](Side& s) {
            // Each device gets its own spy, hooked into the list that runs at the end of the
            // track, so the runs are counted separately on each.
            test::WorldSpy& spy = test::addSpy(*s.device, h.content.types);
            test::spyOn(s.get<Eventos>("/Cabinet/Reached")->eventos[0].evento, spy.object(), "reached",
                        h.content.types);
            reached[i] = 0;
        });
    startPushing();
    thumbs().stick = {0, 1};
    // The pushed body is hidden the moment the end is reached, which makes it the sign to wait
    // for.
    ASSERT_TRUE(h.runUntil([&] { return on(0, [&](Side&) { return !cabinet().pickup->activeSelf(); }); }, 30))
        << "the wardrobe never reached the end of its track";
    // The end hides it at once and ends the push.
    EXPECT_FALSE(on(0, [&](Side&) { return control().motor_->empujar; }));
    thumbs().stick = Vec2(0);
    // Leaves time for the news to reach the second device.
    h.run(3);
    for (size_t i = 0; i < 2; ++i)
        on(i, [&](Side& s) {
            SCOPED_TRACE(i);
            push& p = cabinet(i);
            EXPECT_TRUE(p.completePush);
            EXPECT_FALSE(p.pickup->activeSelf());
            EXPECT_FALSE(p.icon->activeSelf());
            EXPECT_EQ(p.owner, "");
            // A second body standing in the corner takes the place of the hidden one, on both
            // devices.
            EXPECT_TRUE(s.find("/CabinetAtCorner/Body")->activeSelf());
            test::WorldSpy* spy = s.get<test::WorldSpy>("/Spy");
            // Exactly one run per device: the pusher's own device must not run the list once by
            // itself and again for the room.
            EXPECT_EQ(spy->count("reached"), 1);
        });
    EXPECT_TRUE(free());
    // Calls the component directly, so the refusal comes from the finished state and not from the
    // body being hidden.
    on(0, [](Side& s) { s.get<push>("/Cabinet")->Interactuar(); });
    h.run(0.5);
    EXPECT_TRUE(free()) << "a finished wardrobe took a tap";
}

// --- the weapon bench -------------------------------------------------------------------------

TEST_F(Yard, ThreePartsLaidOneByOneCompleteTheBenchOnceOnEveryDevice) {
    start({"ana#01", "ben#02"});
    pickUp(0, "/Items/Barrel", 14, false);
    pickUp(0, "/Items/Stock", 15, false);
    // The last part is with the other player, so the bench can be completed only if both devices
    // agree on the parts already there.
    pickUp(1, "/Items/Action", 16, false);
    // Takes the part in hand, taps the bench and leaves a second for the room to confirm. The part
    // must already be carried, because its icon is dereferenced.
    auto lay = [&](size_t i, int item) {
        on(i, [&](Side& s) {
            s.mg->iv->SelectItem(*s.mg->iv->GetItemControl(item), true);
            s.get<BuildWeapon>("/Bench")->Interactuar();
        });
        h.run(1);
    };
    auto benchOn = [&](size_t i) { return on(i, [](Side& s) { return s.get<BuildWeapon>("/Bench"); }); };
    lay(0, 14);
    lay(0, 15);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        BuildWeapon* b = benchOn(i);
        EXPECT_EQ(b->owner, "") << "the bench stayed taken after a part";
        // The entries follow the order barrel, stock, action, so the third one is still open.
        EXPECT_TRUE(b->objetToCraft[0].found && b->objetToCraft[1].found && !b->objetToCraft[2].found);
        // A laid part becomes visible on the bench, and the icon stays on as long as a part is
        // missing.
        EXPECT_TRUE(
            on(i, [&](Side&) { return b->objetToCraft[1].objeto->activeSelf() && b->icon->activeSelf(); }));
        EXPECT_FALSE(on(i, [](Side& s) { return s.find("/Rewards/Shotgun")->activeSelf(); }));
    }
    // The parts are used up at the player who laid them.
    EXPECT_EQ(carried(0, 14), 0);
    EXPECT_EQ(carried(0, 15), 0);
    lay(1, 16);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        BuildWeapon* b = benchOn(i);
        EXPECT_TRUE(b->isComplete());
        // Marks that the completion list has been run on this device.
        EXPECT_TRUE(b->executeCompleteMision);
        on(i, [&](Side& s) {
            EXPECT_TRUE(s.find("/Rewards/Shotgun")->activeSelf()) << "the bench's list did not run";
            EXPECT_FALSE(b->icon->activeSelf());
            EXPECT_EQ(b->object().layer(), 0);
        });
    }
    EXPECT_EQ(carried(1, 16), 0);
    // Done for good: a tap does nothing, not even the refusal.
    on(0, [](Side& s) { s.get<BuildWeapon>("/Bench")->Interactuar(); });
    h.run(0.2);
    // The player's hand is empty by now, which on an unfinished bench would bring up exactly this
    // message.
    EXPECT_EQ(lastMessage(0).find("Something could be built"), std::string::npos);
}

TEST_F(Yard, OnlineAloneAPartStillGoesThroughTheRoomBeforeItLies) {
    start({"ana#01"});
    pickUp(0, "/Items/Barrel", 14);
    on(0, [](Side& s) { s.get<BuildWeapon>("/Bench")->Interactuar(); });
    // Even with nobody else in the room the tap does not lay the part at once. It waits for the
    // room's answer.
    EXPECT_FALSE(on(0, [](Side& s) { return s.get<BuildWeapon>("/Bench")->objetToCraft[0].found; }));
    // The lock holds the item while the request is under way, so it cannot be used for something
    // else in the meantime.
    EXPECT_TRUE(on(0, [](Side& s) { return s.mg->iv->GetItemControl(14)->lockByMision; }));
    ASSERT_TRUE(h.runUntil(
        [&] { return on(0, [](Side& s) { return s.get<BuildWeapon>("/Bench")->objetToCraft[0].found; }); },
        2));
    // The item is taken from the player only once the part lies on the bench.
    EXPECT_EQ(carried(0, 14), 0);
}

TEST_F(Yard, TheBenchRefusesAnEmptyHandOrSomethingThatIsNotAPart) {
    start();
    on(0, [](Side& s) { s.get<BuildWeapon>("/Bench")->Interactuar(); });
    EXPECT_EQ(lastMessage(), "Something could be built here, with the right parts.");
    pickUp(0, "/Items/Fuel1", 3);
    on(0, [](Side& s) { s.find("/Hud/Messages")->transform().child(0).object().setActive(false); });
    on(0, [](Side& s) { s.get<BuildWeapon>("/Bench")->Interactuar(); });
    h.run(0.2);
    on(0, [](Side& s) {
        BuildWeapon* b = s.get<BuildWeapon>("/Bench");
        // Fuel fits no entry, so nothing is laid, nothing stays locked and the can is still
        // carried afterwards.
        for (const ObjectToCraft& p : b->objetToCraft)
            EXPECT_FALSE(p.found);
        EXPECT_TRUE(b->icon->activeSelf());
        EXPECT_FALSE(s.mg->iv->GetItemControl(3)->lockByMision);
    });
    EXPECT_EQ(carried(0, 3), 1);
}

TEST_F(Yard, OfTwoPlayersLayingTheLastPartAtOnceTheSecondKeepsTheirs) {
    start({"ana#01", "ben#02"});
    for (size_t i = 0; i < 2; ++i)
        on(i, [](Side& s) {
            // A second action is needed for both players to hold one. It is made on both devices
            // with the same name, the same idView and the same place in the list, so that a pickup
            // on one device finds its counterpart on the other.
            Object* spare = copyTemplate("items/shotgun_action", Vec3(5.0f, 0.1f, 4.0f), kIdentity);
            spare->setName("Action2");
            ItemPickup* pickup = spare->get<ItemPickup>();
            pickup->idView = 2;
            s.mg->mobj->objetos[4].objetos.emplace_back(*pickup);
        });
    pickUp(0, "/Items/Barrel", 14, false);
    pickUp(0, "/Items/Stock", 15, false);
    pickUp(0, "/Items/Action", 16, false);
    pickUp(1, "/Action2", 16, false);
    // Lays the first two parts in turn, so that only the last one is left to compete for.
    for (int item : {14, 15}) {
        on(0, [&](Side& s) {
            s.mg->iv->SelectItem(*s.mg->iv->GetItemControl(item), true);
            s.get<BuildWeapon>("/Bench")->Interactuar();
        });
        h.run(1);
    }
    // Both players tap with no time run in between, so both requests are sent before either device
    // has heard of the other.
    for (size_t i = 0; i < 2; ++i)
        on(i, [](Side& s) {
            s.mg->iv->SelectItem(*s.mg->iv->GetItemControl(16), true);
            s.get<BuildWeapon>("/Bench")->Interactuar();
        });
    h.run(1.5);
    // Which player wins is left open; only the sum is fixed.
    EXPECT_EQ(carried(0, 16) + carried(1, 16), 1) << "exactly one of the two actions was used";
    for (size_t i = 0; i < 2; ++i)
        on(i, [&](Side& s) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(s.get<BuildWeapon>("/Bench")->executeCompleteMision);
            // The loser's icon must be unlocked again so that the part can still be used. The
            // winner may have no icon left, hence the null check.
            if (ItemControl* icon = s.mg->iv->GetItemControl(16)) EXPECT_FALSE(icon->lockByMision);
        });
}

// --- the trader -------------------------------------------------------------------------------

TEST_F(Yard, AFirstTalkTellsTheWishAndLaterTapsWithoutCansOnlySaySo) {
    start();
    standAt({1.4f, 0.05f, 4.8f}, 0);
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(0.5);
    EXPECT_TRUE(dialogOpen());
    // rfind with position 0 tests whether the text starts with these words; the rest of the speech
    // may change freely.
    EXPECT_EQ(dialogText().rfind("Fuel. The generator's dry", 0), 0u);
    EXPECT_EQ(on(0, [](Side& s) { return s.get<AIController>("/Trader")->actualState->nameState; }), "talk");
    // The player is held for as long as the dialog is open.
    EXPECT_FALSE(free());
    // Closing the dialog is what ends the talk: it frees the player, clears the owner and sends
    // the trader back to idle.
    on(0, [&](Side&) { dialog().CloseDialog(); });
    h.run(0.5);
    EXPECT_TRUE(free());
    on(0, [](Side& s) {
        Talking* t = s.get<Talking>("/Trader");
        EXPECT_EQ(t->owner, "");
        EXPECT_EQ(t->object().layer(), 10);
        EXPECT_EQ(s.get<AIController>("/Trader")->actualState->nameState, "idle");
    });
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(0.3);
    // The wish has been told once, so a second tap without cans gives a message line and does not
    // open the dialog or hold the player.
    EXPECT_FALSE(dialogOpen());
    EXPECT_TRUE(free());
    // The number is what is still missing, 2 - 0 here. After one can has been handed over it reads
    // 1.
    EXPECT_EQ(lastMessage(), "He still wants <color=#00ffffff>2 fuel cans</color>");
}

TEST_F(Yard, TwoCansFromTwoPlayersCompleteTheTradeOnEveryDeviceAndAfterItTapsDoNothing) {
    start({"ana#01", "ben#02"});
    countCompletions();
    // The cans are carried but not taken in hand, which is enough for the trader.
    pickUp(0, "/Items/Fuel1", 3, false);
    pickUp(1, "/Items/Fuel2", 3, false);
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(1);
    // One can of two: handed over at once, no opening words, the talk ends.
    EXPECT_FALSE(dialogOpen(0));
    EXPECT_EQ(lastMessage(0), "He still wants <color=#00ffffff>1 fuel cans</color>");
    EXPECT_EQ(carried(0, 3), 0);
    EXPECT_TRUE(free(0));
    for (size_t i = 0; i < 2; ++i)
        on(i, [&](Side& s) {
            SCOPED_TRACE(i);
            // The count is shared, so a can given by one player lowers what the other still has to
            // bring.
            EXPECT_EQ(s.get<Talking>("/Trader")->actualAmount, 1);
            EXPECT_EQ(s.get<Talking>("/Trader")->owner, "");
        });
    on(1, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(1);
    EXPECT_TRUE(dialogOpen(1));
    EXPECT_EQ(dialogText(1).rfind("That's the lot.", 0), 0u);
    EXPECT_EQ(on(1, [](Side& s) { return s.get<AIController>("/Trader")->actualState->nameState; }), "give");
    // The reward appears only on the device of the player who brought the last can.
    EXPECT_TRUE(on(1, [](Side& s) { return s.find("/Rewards/Shells")->activeSelf(); })) << "no gift";
    EXPECT_FALSE(on(0, [](Side& s) { return s.find("/Rewards/Shells")->activeSelf(); }))
        << "the gift is the taker's alone";
    // The sub-mission waits for the dialog to close, so at this point neither device may have
    // counted it.
    EXPECT_EQ(completions[0] + completions[1], 0) << "the trade completed before the talk ended";
    on(1, [&](Side&) { dialog(1).CloseDialog(); });
    h.run(1);
    for (size_t i = 0; i < 2; ++i)
        on(i, [&](Side& s) {
            SCOPED_TRACE(i);
            // Closing the dialog on one device completes the trade once on both, including for the
            // player who gave the first can.
            EXPECT_EQ(completions[i], 1);
            EXPECT_TRUE(s.get<Talking>("/Trader")->giveTheObject);
            EXPECT_EQ(s.get<AIController>("/Trader")->actualState->nameState, "idle");
        });
    EXPECT_TRUE(free(1));
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(0.5);
    EXPECT_TRUE(free(0));
    EXPECT_FALSE(dialogOpen(0));
    EXPECT_EQ(lastMessage(0).find("He still wants"), std::string::npos);
    // The extra tap must not complete the sub-mission a second time.
    EXPECT_EQ(completions[0], 1);
}

TEST_F(Yard, ACarrierOfThreeCansWhenOneIsWantedHandsOverAllThree) {
    start();
    countCompletions();
    // Lowers the need below what the player is going to carry.
    on(0, [](Side& s) { s.get<Talking>("/Trader")->amountObjectNeeded = 1; });
    for (const char* can : {"/Items/Fuel1", "/Items/Fuel2", "/Items/Fuel3"})
        pickUp(0, can, 3, false);
    ASSERT_EQ(carried(0, 3), 3);
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(0.5);
    EXPECT_EQ(carried(0, 3), 0);
    // The count may end above the amount needed: all three are taken and none returned, so code
    // reading it must not expect equality.
    EXPECT_EQ(on(0, [](Side& s) { return s.get<Talking>("/Trader")->actualAmount; }), 3);
    EXPECT_TRUE(dialogOpen());
    on(0, [&](Side&) { dialog().CloseDialog(); });
    h.run(0.5);
    EXPECT_EQ(completions[0], 1);
    EXPECT_TRUE(free());
}

TEST_F(Yard, WhileOnePlayerTalksTheOthersAreToldWhoAndStayFree) {
    start({"ana#01", "ben#02"});
    on(0, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(1);
    // The second tap means something only while the first player is still talking, so the test
    // stops here if the dialog is not open.
    ASSERT_TRUE(dialogOpen(0));
    on(1, [](Side& s) { s.get<Talking>("/Trader")->Interactuar(); });
    h.run(0.3);
    // The message shows the player's name without the part from the # on.
    EXPECT_EQ(lastMessage(1), "<color=#00ffffff>ana</color> <color=#ffa500ff>is talking to him.</color>");
    // A refused tap must leave no lock behind on the second player's device.
    EXPECT_TRUE(free(1));
    EXPECT_FALSE(dialogOpen(1));
}

} // namespace
} // namespace qf
