// The way out of the house as shipped, in each of its three layouts: every item and interactable
// of the route stands where a standing player reaches it from the navigation mesh, and the
// missions move on as each step's interactable completes, from the hooks to the gate; and the
// other way out, the wine cellar's cabinet, ledge and coal shaft, played by the stick.

#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/event_system.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/show_dialog.hpp"
#include "game/frontend/level_cues.hpp"
#include "game/player/avatar_mover.hpp"
#include "game/player/controlador.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/player/inventory.hpp"
#include "game/player/item_pickup.hpp"
#include "game/world/edge_vault.hpp"
#include "game/world/generator_start.hpp"
#include "game/world/hideouts.hpp"
#include "game/world/keypad.hpp"
#include "game/world/level_script.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/missions.hpp"
#include "game/world/pushable.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qf {
namespace {

using test::Hideouts;
using test::Side;

/// The house on one offline device, laid out as the given variant.
struct Route : ::testing::TestWithParam<int> {
    Hideouts h;
    std::set<std::string> reached; // "mission/step" as each MisionComplete names it

    template <typename F>
    auto on(F f) {
        return h.on(0, [&](Side& s) { return f(s); });
    }
    template <typename T>
    T* get(const std::string& path) {
        return on([&](Side& s) { return s.get<T>(path); });
    }

    void SetUp() override {
        // The offline device draws the layout from its random source: these seeds draw 0, 1, 2.
        const uint64_t seedFor[] = {7, 1, 2};
        h.seed = seedFor[GetParam()];
        h.content.scene = "House";
        ASSERT_TRUE(h.startOffline()) << h.content.error;
        on([&](Side& s) {
            ASSERT_EQ(s.mg->randomIndex, GetParam());
            ManageEvent::eventos()->MisionComplete.subscribe(
                s.mg,
                [this](const std::string& m, const std::string& step) { reached.insert(m + "/" + step); });
        });
    }
    void TearDown() override {
        if (h.sides.empty()) return;
        h.on(0, [&](Side& s) {
            // Once the ending has gone back to the menu, the level's hub went with it.
            if (ManageEvent* hub = ManageEvent::eventos(); hub && ManageGame::mg() == s.mg)
                hub->MisionComplete.unsubscribe(s.mg);
        });
    }

    bool complete(const std::string& mission) {
        return on([&](Side& s) { return s.get<ManageMision>("/Missions")->ThisMisionIsComplete(mission); });
    }
    /// Puts the player on the walkable floor nearest the object, or on its stand point.
    void stepUpTo(Side& s, const std::string& path, const std::string& standPoint) {
        Object* o = s.find(path);
        ASSERT_NE(o, nullptr) << path;
        if (Object* at = standPoint.empty() ? nullptr : s.find(path + "/" + standPoint)) {
            s.mg->jugador->transform().setPositionAndRotation(at->transform().position() + Vec3(0, 0.05f, 0),
                                                              at->transform().rotation());
            return;
        }
        const NavHit foot = navigationOf(s.device->scene()).samplePosition(o->transform().position(), 2.5f);
        const Vec3 at = o->transform().position();
        ASSERT_TRUE(foot.found) << path << " has no floor near it, at "
                                << fmt::format("{} {} {}", at.x, at.y, at.z);
        s.mg->jugador->transform().setPosition(foot.position + Vec3(0, 0.05f, 0));
    }
    /// The player steps up to the object and taps it, as the pick ray does.
    void use(const std::string& path, const std::string& standPoint = "") {
        on([&](Side& s) { stepUpTo(s, path, standPoint); });
        h.run(0.1);
        on([&](Side& s) { s.find(path)->sendMessage("Interactuar"); });
    }
    void take(const std::string& path) {
        on([&](Side& s) {
            Object* o = s.find(path);
            ASSERT_NE(o, nullptr) << path;
            ASSERT_TRUE(o->activeInHierarchy()) << path << " is not there to take";
            stepUpTo(s, path, "");
            o->get<ItemPickup>()->Interactuar();
        });
        h.run(0.3);
        EXPECT_FALSE(on([&](Side& s) { return s.find(path)->activeSelf(); })) << path << " was not taken";
    }
    void hold(int item) {
        on([&](Side& s) {
            ItemControl* icon = s.mg->iv->GetItemControl(item);
            ASSERT_NE(icon, nullptr) << "no stack of item " << item;
            if (s.mg->iv->selected() != icon) s.mg->iv->SelectItem(*icon, true);
        });
        h.run(0.1);
    }
    /// The intro ends on the hooks; mashing breaks the player free.
    void wakeUp() {
        ASSERT_TRUE(
            h.runUntil([&] { return on([](Side& s) { return s.mg->botonEvent->enEjecucion(); }); }, 40))
            << "the hang never let the player struggle";
        ASSERT_TRUE(h.runUntil(
            [&] {
                on([](Side& s) { s.mg->botonEvent->click(); });
                return reached.count("wake/free") > 0;
            },
            30));
        ASSERT_TRUE(h.runUntil([&] { return playerFree(); }, 15));
    }
    bool playerFree() {
        return on([](Side& s) {
            auto* c = s.mg->jugador->get<controlador>();
            return c && !c->haciendo;
        });
    }
    /// Acts on a machine up to `acts` times, the item in hand before each act, until the step
    /// it completes is reached ("": no step of its own, every act is made).
    void actUntil(const std::string& path, const std::string& standPoint, const std::string& step, int item,
                  int acts) {
        for (int i = 0; i < acts && !(step.size() && reached.count(step)); ++i) {
            if (item) hold(item);
            use(path, standPoint);
            h.runUntil([&] { return !playerFree(); }, 2);
            ASSERT_TRUE(h.runUntil([&] { return playerFree(); }, 20)) << path << " kept the player";
            h.run(0.3);
        }
        if (!step.empty()) EXPECT_TRUE(reached.count(step)) << path << " did not complete " << step;
    }
};

// What the way out needs, each as it lies at the start: items, notes and the interactables.
const char* const kItems[] = {"/Items/Fuse1",   "/Items/Fuse2",    "/Items/Fuse3",   "/Items/Fuse4",
                              "/Items/CanA",    "/Items/CanB",     "/Items/CanC",    "/Items/Axe",
                              "/Items/Book",    "/Items/Barrel",   "/Items/Stock",   "/Items/Action",
                              "/Items/Pistol",  "/Items/Cutter",   "/Items/Bottle1", "/Items/Brick1",
                              "/Items/Rounds1", "/Items/Shells1",  "/Notes/Code",    "/Notes/Hooks",
                              "/Notes/Door",    "/Notes/Library",  "/Notes/Study",   "/Notes/Nursery",
                              "/Notes/Kitchen", "/Notes/Servants", "/Notes/Workshop"};
const char* const kSpots[] = {"/RouteCellar/FuseBox/StandPoint",
                              "/RouteCellar/Generator/StandPoint",
                              "/RouteCellar/Generator/Cord/StandPoint",
                              "/RouteCellar/Lever/StandPoint",
                              "/RouteCellar/Cabinet/StandPoint",
                              "/RouteCellar/Ledge/FrontPoint",
                              "/RouteCellar/Crate/Front",
                              "/RouteGround/Boards/StandPoint",
                              "/RouteGround/BookShelf/StandPoint",
                              "/RouteGround/Chain/StandPoint",
                              "/RouteGround/Caretaker/StandPoint",
                              "/RouteGround/Beam/Front",
                              "/RouteGround/Sideboard",
                              "/RouteUpper/WorkshopLock/StandPoint",
                              "/RouteUpper/Bench",
                              "/RouteUpper/Keypad/Unit/StandPoint",
                              "/RouteYard/Bell",
                              "/RouteYard/BrokenWall/FrontPoint",
                              "/WakeUp1",
                              "/WakeUp4"};

TEST_P(Route, EveryItemAndSpotStandsWithinReachOfTheWalkFromTheHooks) {
    on([&](Side& s) {
        NavigationSystem& nav = navigationOf(s.device->scene());
        const NavHit from = nav.samplePosition(s.find("/Start")->transform().position(), 1);
        ASSERT_TRUE(from.found);
        auto check = [&](const std::string& path) {
            Object* o = s.find(path);
            // An item laid in a drawer rides in it, under the drawer's own path.
            if (!o)
                if (ManageObjects* registry = s.mg->mobj.get())
                    for (const auto& pool : registry->objetos)
                        for (const Ref<PickupObj>& member : pool.objetos)
                            if (member && "/Items/" + member->object().name() == path) o = &member->object();
            ASSERT_NE(o, nullptr) << path << " is missing";
            const Vec3 p = o->transform().position();
            // A standing player reaches from their feet up to about two metres, an arm's length away.
            const NavHit foot = nav.samplePosition(p - Vec3(0, 0.5f, 0), 2.0f);
            ASSERT_TRUE(foot.found) << path << " at " << fmt::format("{} {} {}", p.x, p.y, p.z)
                                    << " is off the mesh";
            const Vec2 flat(p.x - foot.position.x, p.z - foot.position.z);
            EXPECT_LE(glm::length(flat), 1.3f) << path << " is out of reach";
            EXPECT_GE(p.y - foot.position.y, -0.3f) << path << " is below the floor";
            EXPECT_LE(p.y - foot.position.y, 2.0f) << path << " is out of reach overhead";
            EXPECT_EQ(nav.calculatePath(from.position, foot.position).status, NavPathStatus::Complete)
                << path << " cannot be walked to";
        };
        for (const char* path : kItems)
            check(path);
        for (const char* path : kSpots)
            check(path);
    });
}

// Items are bodies that fall: laid on the floors and the furniture, each stays where it lies.
TEST_P(Route, EveryItemStaysWhereItWasLaid) {
    h.run(0.5);
    std::vector<std::pair<std::string, Vec3>> laid;
    on([&](Side& s) {
        for (const char* path : kItems)
            if (Object* o = s.find(path)) laid.emplace_back(path, o->transform().position());
    });
    ASSERT_GT(laid.size(), 20u);
    h.run(4);
    on([&](Side& s) {
        for (const auto& [path, at] : laid) {
            const Vec3 now = s.find(path)->transform().position();
            EXPECT_LT(glm::length(now - at), 0.25f)
                << path << " went from "
                << fmt::format("{} {} {} to {} {} {}", at.x, at.y, at.z, now.x, now.y, now.z);
        }
    });
}

TEST_P(Route, TheMissionsMoveOnStepByStepFromTheHooksToTheGate) {
    ASSERT_NO_FATAL_FAILURE(wakeUp());
    EXPECT_TRUE(complete("wake"));

    // Power: four fuses, two cans and the cord, then the lever.
    for (const char* fuse : {"/Items/Fuse1", "/Items/Fuse2", "/Items/Fuse3", "/Items/Fuse4"})
        take(fuse);
    actUntil("/RouteCellar/FuseBox", "StandPoint", "power/fuses", 2, 4);
    take("/Items/CanA");
    take("/Items/CanB");
    actUntil("/RouteCellar/Generator", "StandPoint", "", 3, 2);
    use("/RouteCellar/Generator/Cord", "StandPoint");
    puzzleGenerator* puzzle = get<puzzleGenerator>("/Hud/GeneratorPuzzle");
    ASSERT_TRUE(h.runUntil(
        [&] {
            if (puzzle->isRoutineRunning("IPuzzleRun") && !puzzle->check) on([&](Side&) { puzzle->Click(); });
            return reached.count("power/generator") > 0;
        },
        60))
        << "the cord never started the engine";
    ASSERT_TRUE(h.runUntil([&] { return playerFree(); }, 20));
    EXPECT_FALSE(complete("power")) << "the lever is still to pull";
    actUntil("/RouteCellar/Lever", "StandPoint", "power/lever", 0, 1);
    EXPECT_TRUE(complete("power"));
    h.run(1.5);
    EXPECT_TRUE(get<PanelNumber>("/RouteUpper/Keypad/Unit")->Energy) << "the lights on power the keypad";

    // The study: the axe through the boards, the book back on its shelf, the code read.
    take("/Items/Axe");
    actUntil("/RouteGround/Boards", "StandPoint", "study/boards", 12, 1);
    take("/Items/Book");
    actUntil("/RouteGround/BookShelf", "StandPoint", "study/shelf", 13, 1);
    h.run(2);
    EXPECT_FALSE(on([](Side& s) { return s.find("/RouteGround/BookShelf")->activeSelf(); }))
        << "the shelf swung out of the doorway";
    use("/Notes/Code");
    h.run(0.5);
    EXPECT_TRUE(complete("study"));
    on([](Side& s) { s.get<NotesManage>("/Hud/NotePanel")->NoteStatus(false); });

    // The workshop: the third can for the caretaker's key, the lock, the three parts at the bench.
    take("/Items/CanC");
    ASSERT_TRUE(on([](Side& s) { return s.find("/RouteGround/Caretaker")->activeInHierarchy(); }))
        << "the engine woke the caretaker";
    for (int talk = 0; talk < 3 && !reached.count("workshop/trade"); ++talk) {
        use("/RouteGround/Caretaker", "StandPoint");
        h.run(1.5);
        on([](Side& s) {
            if (ShowDialog* d = s.mg->dialog.get()) d->CloseDialog();
        });
        ASSERT_TRUE(h.runUntil([&] { return playerFree(); }, 20));
        h.run(0.5);
    }
    EXPECT_TRUE(reached.count("workshop/trade")) << "the caretaker did not trade";
    take("/RouteGround/CaretakerKey");
    actUntil("/RouteUpper/WorkshopLock", "StandPoint", "workshop/door", 11, 1);
    for (const char* part : {"/Items/Barrel", "/Items/Stock", "/Items/Action"})
        take(part);
    for (int id : {14, 15, 16})
        actUntil("/RouteUpper/Bench", "", id == 16 ? "workshop/shotgun" : "", id, 1);
    EXPECT_TRUE(complete("workshop"));

    // The closet's code, the cutter, the chain.
    PanelNumber* pad = get<PanelNumber>("/RouteUpper/Keypad/Unit");
    use("/RouteUpper/Keypad/Unit", "StandPoint");
    ASSERT_TRUE(h.runUntil([&] { return pad->isInit; }, 15));
    on([&](Side&) {
        for (char digit : pad->password)
            pad->WriteDigit(std::string(1, digit));
        pad->CheckPassword();
    });
    ASSERT_TRUE(h.runUntil([&] { return reached.count("cutter/closet") > 0 && playerFree(); }, 15));
    take("/Items/Cutter");
    actUntil("/RouteGround/Chain", "StandPoint", "out/yard", 10, 1);

    // The bell, the hold-out, the gate; then the ending takes the player back to the menu.
    use("/RouteYard/Bell");
    ASSERT_TRUE(h.runUntil([&] { return reached.count("out/bell") > 0; }, 2));
    EXPECT_FALSE(on([](Side& s) { return s.find("/RouteYard/Exit")->activeSelf(); }));
    ASSERT_TRUE(h.runUntil([&] { return reached.count("out/holdout") > 0; }, 65));
    ASSERT_TRUE(on([](Side& s) { return s.find("/RouteYard/Exit")->activeSelf(); }));
    use("/RouteYard/Exit/Door");
    ASSERT_TRUE(h.runUntil([&] { return complete("out"); }, 2));
    ASSERT_TRUE(h.runUntil(
        [&] { return on([](Side& s) { return s.device->scene().find("/Loader") != nullptr; }); }, 15))
        << "the ending did not go back to the menu";
}

TEST(HouseAtIndexThree, TheGameAtBuildIndexThreeIsTheHouseAndReachesPlay) {
    Hideouts h;
    h.content.scene = h.content.catalog->nameAt(3);
    ASSERT_EQ(h.content.scene, "House");
    ASSERT_TRUE(h.startOffline()) << h.content.error;
    auto free = [&] { return h.on(0, [](Side& s) { return !s.mg->jugador->get<controlador>()->haciendo; }); };
    // The intro's camera is carried from point to point, so it is known by the intro's own reference.
    auto introShown = [&] {
        return h.on(0, [](Side& s) { return s.get<StartManage>("/Intro")->cam->activeSelf(); });
    };
    EXPECT_TRUE(introShown()) << "the intro plays first";
    ASSERT_TRUE(
        h.runUntil([&] { return h.on(0, [](Side& s) { return s.mg->botonEvent->enEjecucion(); }); }, 40));
    ASSERT_TRUE(h.runUntil(
        [&] {
            h.on(0, [](Side& s) { s.mg->botonEvent->click(); });
            return free();
        },
        40));
    EXPECT_FALSE(introShown());
    h.on(0, [](Side& s) {
        EXPECT_EQ(s.mg->startGame, 1);
        EXPECT_LT(s.mg->jugador->transform().position().y, -2.5f) << "the player is free in the cellar";
    });
}

TEST(HouseHud, EveryControlTakesATapAtItsCentreWhileTheSheetsAreHidden) {
    Hideouts h;
    h.content.scene = "House";
    ASSERT_TRUE(h.startOffline()) << h.content.error;
    h.on(0, [](Side& s) {
        s.find("/Hud/pickup")->setActive(true); // shown only while something is in reach
        EventSystem& events = EventSystem::of(*s.device);
        for (const char* name : {"pickup", "jump", "run", "crouch", "lookback", "hint", "mash"}) {
            const std::optional<Vec2> at = events.locateControl(name);
            ASSERT_TRUE(at) << name;
            const std::vector<RaycastResult> hits = events.raycastAll(*at);
            ASSERT_FALSE(hits.empty()) << name << " takes no taps";
            const Transform* front = &hits.front().object->transform();
            bool own = false;
            for (const Transform* t = front; t && !own; t = t->parent())
                own = t->object().name() == name;
            EXPECT_TRUE(own) << name << " is covered by " << front->object().name();
        }
    });
}

// The vent's way out does not depend on the layout: it is played once.
using VentRoute = Route;

TEST_P(VentRoute, TheCabinetTheLedgeAndTheShaftTakeACrouchingPlayerUpIntoTheYardWhereNoEnemyFollows) {
    on([&](Side& s) {
        // Enemies walk only on the navigation mesh: nothing of it lies in the shaft, and the bay
        // behind the ledge cannot be walked to from the cellar.
        NavigationSystem& nav = navigationOf(s.device->scene());
        for (Vec3 inShaft : {Vec3(14.0f, -3.2f, 18.8f), Vec3(14.0f, -2.3f, 20.9f), Vec3(14.0f, -0.9f, 22.5f)})
            EXPECT_FALSE(nav.samplePosition(inShaft, 0.5f).found)
                << fmt::format("an enemy could walk at {} {} {}", inShaft.x, inShaft.y, inShaft.z);
        const NavHit cellar = nav.samplePosition({13.0f, -3.2f, 15.0f}, 0.5f);
        const NavHit bay = nav.samplePosition({14.0f, -3.2f, 17.6f}, 0.5f);
        ASSERT_TRUE(cellar.found);
        if (bay.found)
            EXPECT_NE(nav.calculatePath(cellar.position, bay.position).status, NavPathStatus::Complete)
                << "an enemy could walk round the ledge";
    });
    ASSERT_NO_FATAL_FAILURE(wakeUp());
    auto* thumb = on([](Side& s) { return &s.mg->jugador->add<test::HoldStick>(); });
    auto at = [&] { return on([](Side& s) { return s.mg->jugador->transform().position(); }); };

    // The cabinet, leant into and pushed east to the end of its track, frees the ledge.
    on([&](Side& s) { stepUpTo(s, "/RouteCellar/Cabinet", "StandPoint"); });
    on([](Side& s) { s.find("/RouteCellar/Cabinet/Cabinet")->sendMessage("Interactuar"); });
    ASSERT_TRUE(h.runUntil(
        [&] { return on([](Side& s) { return s.mg->jugador->get<controlador>()->motor_->empujar; }); }, 8))
        << "the push never began";
    thumb->stick = {0, 1};
    ASSERT_TRUE(h.runUntil([&] { return get<push>("/RouteCellar/Cabinet")->completePush; }, 30))
        << "the cabinet never reached the end of its track";
    thumb->stick = Vec2(0);
    ASSERT_TRUE(h.runUntil([&] { return playerFree(); }, 10));
    EXPECT_FALSE(get<Edges>("/RouteCellar/Ledge")->blockEdge);

    // Over the ledge from the front, by pushing the stick at it.
    on([&](Side& s) { stepUpTo(s, "/RouteCellar/Ledge", "FrontPoint"); });
    h.run(0.3);
    thumb->stick = {0, 1};
    ASSERT_TRUE(h.runUntil([&] { return !get<Edges>("/RouteCellar/Ledge")->owner.empty(); }, 5))
        << "the ledge never started its climb";
    ASSERT_TRUE(
        h.runUntil([&] { return get<Edges>("/RouteCellar/Ledge")->owner.empty() && playerFree(); }, 10));
    EXPECT_GT(at().z, 17.3f) << "the climb did not cross the ledge";

    // On through the mouth, crouched, and up the shaft's steps to the grate.
    bool crawled = false, crouched = false;
    ASSERT_TRUE(h.runUntil(
        [&] {
            on([&](Side& s) {
                crawled = crawled || s.mg->jugador->get<controlador>()->ventilacion;
                crouched = crouched || s.mg->jugador->get<CharacterMovement>()->isCrouched();
            });
            return reached.count("out/yard") > 0;
        },
        40))
        << fmt::format("the crawl stuck at {} {} {} (in the shaft {}, crouched {}, stick locked {})", at().x,
                       at().y, at().z, crawled, crouched,
                       on([](Side& s) { return s.mg->joystick->bloqueado; }));
    thumb->stick = Vec2(0);
    EXPECT_TRUE(crawled) << "the shaft never told the controller";
    EXPECT_TRUE(crouched);
    EXPECT_GT(at().y, -0.2f) << "the player is not up in the yard";
    EXPECT_TRUE(complete("cutter")) << "out through the shaft, the cutter is needed no more";
    h.run(0.5);
    EXPECT_FALSE(on([](Side& s) { return s.mg->jugador->get<controlador>()->ventilacion; }));
}

INSTANTIATE_TEST_SUITE_P(House, VentRoute, ::testing::Values(0));

INSTANTIATE_TEST_SUITE_P(House, Route, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Layout" + std::to_string(info.param);
                         });

} // namespace
} // namespace qf
