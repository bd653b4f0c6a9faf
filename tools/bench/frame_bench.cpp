// quillfen-bench frame [--seconds S] [--quality Q] [--network perfect|wifi|bad|terrible] [--seed N]
//                      [--draw 0|1]
// Four devices join one room through the real server logic on the simulated network and play
// the house: they wake in the hanging cellar and walk, one after another, up the kitchen stair,
// along the corridor and into the hall, found on the navigation mesh so that furniture may move,
// with an enemy that waits in the cellar and hunts them as they go. The first device is drawn at
// 1280x720, in a window when there is a display. Prints `name value` lines: simulation_ms and
// simulation_p99_ms (one device's frame without drawing), frame_ms (the drawing of the first
// device's frame), blit_ms (one full-screen textured quad), draw_calls (the worst view),
// level_load_ms (the house on the first device, from the request until its first picture),
// peak_rss_mb; beside them frame_p99_ms, the share of frames the enemy spent chasing, how far it
// walked and how many players reached the hall.

#include "bench_modes.hpp"
#include "bench_picture.hpp"
#include "bench_process.hpp"
#include "engine/base/clock.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/platform/application.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/kills.hpp"
#include "game/ai/patrol_waypoints.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/player/floating_joystick.hpp"
#include "game/world/mash_button.hpp"
#include "server/service_server.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"
#include "services/transport/service_lanes.hpp"
#include "services/transport/sim_network.hpp"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qf::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kPlayers = 4;
constexpr double kStep = 1.0 / 30; // the frame of the game's lowest frame-rate choice
constexpr const char* kLevel = "House";
// The hanging cellar, where the players wake, and the hall, where the stretch ends.
constexpr Vec3 kCellarMin{0, -3.3f, 12.6f}, kCellarMax{6, -2, 18};
constexpr Vec3 kHall{8.8f, 0, 5};
// The enemy's rounds when the house has none of its own: from the boiler room into the hanging
// cellar and back.
constexpr Vec3 kEnemyStart{8.6f, -3.2f, 15.3f}, kEnemyRound{4.5f, -3.2f, 17.0f};
constexpr uint32_t kEnemyView = 90;
// Players set off this far apart, so that the enemy finds some still in the cellar.
constexpr double kStagger = 1.5;

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Player {
    std::unique_ptr<Device> device;
    std::unique_ptr<net::Host> host;
    std::unique_ptr<net::ServiceLanes> lanes;
    std::unique_ptr<RoomClient> client;
    NavPath path;
    size_t corner = 1;
    bool arrived = false;
};

struct Room {
    Content content;
    ManualClock clock{1};
    std::unique_ptr<net::SimNetwork> network;
    std::unique_ptr<net::Host> serverHost;
    std::unique_ptr<server::ServiceServer> server;
    std::vector<Player> players;

    ~Room() {
        // Each side goes while the other's host is still there to be sent to.
        server.reset();
        players.clear();
    }
    /// Moves the clock a frame and runs the server and every device; `each` runs before each
    /// device's frame, and the device's frame time (without drawing) goes to `times`.
    template <typename Each>
    void step(Each each, std::vector<double>* times = nullptr) {
        clock.advance(kStep);
        server->pump();
        for (Player& p : players) {
            DeviceScope scope(*p.device);
            each(p);
            const auto start = std::chrono::steady_clock::now();
            p.device->frame();
            if (times) times->push_back(msSince(start));
        }
    }
    template <typename Done>
    bool runUntil(Done done, double seconds) {
        for (double t = 0; t < seconds; t += kStep) {
            if (done()) return true;
            step([](Player&) {});
        }
        return done();
    }
};

bool fail(const std::string& why) {
    std::fprintf(stderr, "quillfen-bench frame: %s\n", why.c_str());
    return false;
}

ManageGame* gameOf(Player& p) {
    DeviceScope scope(*p.device);
    return ManageGame::mg();
}

Object* avatarOf(Player& p) {
    ManageGame* mg = gameOf(p);
    return mg ? mg->jugador.get() : nullptr;
}

bool inCellar(Vec3 at) {
    return at.x >= kCellarMin.x && at.x <= kCellarMax.x && at.y >= kCellarMin.y && at.y <= kCellarMax.y &&
           at.z >= kCellarMin.z && at.z <= kCellarMax.z;
}

AIController* findEnemy(Transform& t) {
    if (AIController* ai = t.object().get<AIController>(); ai && t.object().get<KillPlayer>()) return ai;
    for (Transform* child : t.children())
        if (AIController* ai = findEnemy(*child)) return ai;
    return nullptr;
}

AIController* enemyOf(Scene& scene) {
    for (Object* root : scene.roots())
        if (AIController* ai = findEnemy(root->transform())) return ai;
    return nullptr;
}

/// The house's own enemy when it has one, else one of the shipped enemies on rounds of our own,
/// made alike on every device (the same view id, so its decisions reach every copy).
bool placeEnemy(Content& content, Device& device) {
    Scene& scene = device.scene();
    if (enemyOf(scene)) return true;
    Object& goal = scene.create("BenchEnemyGoal");
    Object& start = scene.create("BenchEnemyStart");
    start.transform().setPosition(kEnemyStart);
    Object& round = scene.create("BenchEnemyRound");
    round.transform().setPosition(kEnemyRound);
    Object* enemy = instantiate(
        *content.library, scene, "enemies/spirit", kEnemyRound, kIdentity, nullptr, [&](Object& e) {
            NetworkView* view = e.get<NetworkView>();
            view->observeSiblings = false;
            view->assign(kEnemyView, 0, false, {});
            e.get<AIController>()->target = Ref<Object>(goal);
            e.get<Waypoints>()->waypoints = {
                {.point = Ref<Object>(start), .idPoint = 1, .stopDistance = 1, .speed = 1},
                {.point = Ref<Object>(round), .idPoint = 2, .stopDistance = 1, .speed = 1}};
            auto& buttons = e.get<KillPlayer>()->botones;
            for (const char* path : {"/Hud/run", "/Hud/jump", "/Hud/crouch", "/Hud/lookback"})
                if (Object* b = scene.find(path)) buttons.push_back(Ref<Object>(*b));
        });
    return enemy != nullptr;
}

/// Builds the level on every device, which is in the room already; the first device's build is
/// timed from the request to its first picture.
bool buildLevel(Room& room, Picture& picture, double& loadMs) {
    for (size_t i = 0; i < room.players.size(); ++i) {
        Device& device = *room.players[i].device;
        DeviceScope scope(device);
        const auto start = std::chrono::steady_clock::now();
        SaveLoad::state().multijugador = true;
        std::string error;
        Scene& scene = device.resetScene(kLevel, room.content.catalog->indexOf(kLevel));
        if (!room.content.catalog->build(scene, error)) return fail(error);
        if (i == 0) {
            device.frame();
            picture.draw(device);
            loadMs = msSince(start);
        }
    }
    return true;
}

bool joinRoom(Room& room, net::LinkProfile link, uint64_t seed) {
    room.network = std::make_unique<net::SimNetwork>(room.clock, seed);
    room.serverHost = room.network->listen("server", 5055);
    room.server = std::make_unique<server::ServiceServer>(*room.serverHost, room.clock);
    for (int i = 0; i < kPlayers; ++i) {
        Player& p = room.players.emplace_back();
        const std::string name = "bench" + std::to_string(i) + "#0" + std::to_string(i);
        p.device = std::make_unique<Device>(DeviceConfig{&room.clock, seed + static_cast<uint64_t>(i),
                                                         room.content.catalog.get(), nullptr, name});
        p.device->app().setScreenSize(kWidth, kHeight);
        setTemplateSource(*p.device, room.content.library.get());
        p.host = room.network->open(link);
        p.lanes = std::make_unique<net::ServiceLanes>(*p.host);
        ClientSettings settings;
        settings.regions["us"] = {"server", 5055};
        p.client = std::make_unique<RoomClient>(*p.device, p.lanes->lane(net::Lane::Rooms), settings);
        p.client->setNickname(name);
        p.client->useContent(*room.content.library);
        if (!p.client->connect()) return fail(name + " cannot connect");
        if (!room.runUntil([&] { return p.client->state() == RoomClient::State::Connected; }, 10))
            return fail(name + " was not welcomed");
        if (i == 0)
            p.client->createRoom("bench", {kPlayers, true, {{"G", 0}, {"R", 0}, {"E", 0}}});
        else
            p.client->joinRoom("bench");
        if (!room.runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 20))
            return fail(name + " did not get into the room");
    }
    return true;
}

/// Points the player at the next corner of its way to the hall and holds the stick forward, as
/// a thumb would; the way is found on the navigation mesh once the player stands in the cellar.
void walk(Player& p, bool going) {
    ManageGame* mg = ManageGame::mg();
    Object* avatar = mg ? mg->jugador.get() : nullptr;
    myJoystick* stick = mg ? mg->joystick.get() : nullptr;
    if (!avatar || !stick) return;
    Vec2 forward{0};
    const Vec3 at = avatar->transform().position();
    if (going && p.path.corners.empty()) {
        NavigationSystem& nav = navigationOf(p.device->scene());
        const NavHit from = nav.samplePosition(at, 2), to = nav.samplePosition(kHall, 2);
        if (from.found && to.found) p.path = nav.calculatePath(from.position, to.position);
    }
    while (going && p.corner < p.path.corners.size()) {
        const Vec3 d = p.path.corners[p.corner] - at;
        if (std::hypot(d.x, d.z) > 0.35f) {
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            avatar->transform().setRotation(fromEuler({0, yaw, 0}));
            forward = {0, 1};
            break;
        }
        ++p.corner;
    }
    if (!p.path.corners.empty() && p.corner >= p.path.corners.size()) p.arrived = true;
    stick->position = stick->position1 = forward;
}

struct Options {
    double seconds = 45; // of play, at most
    int quality = 0;
    net::LinkProfile link = net::LinkProfile::wifi();
    uint64_t seed = 7;
    bool draw = true; // without, only the simulation's figures mean anything (for profiling it)
};

int usage() {
    std::fprintf(stderr, "usage: quillfen-bench frame [--seconds S] [--quality 0..2] "
                         "[--network perfect|wifi|bad|terrible] [--seed N] [--draw 0|1]\n");
    return 2;
}

} // namespace

int frameMode(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; i += 2) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        const char* v = argv[i + 1];
        if (a == "--seconds")
            o.seconds = std::atof(v);
        else if (a == "--quality")
            o.quality = std::atoi(v);
        else if (a == "--draw")
            o.draw = std::atoi(v) != 0;
        else if (a == "--seed")
            o.seed = std::strtoull(v, nullptr, 10);
        else if (a == "--network") {
            if (!net::LinkProfile::byName(v, o.link)) return usage();
        } else
            return usage();
    }
    if (o.seconds <= 0 || o.quality < 0 || o.quality > 2) return usage();

    Room room;
    Picture picture;
    std::string error;
    if (!room.content.open(error) || !picture.open(kWidth, kHeight, error)) return fail(error), 1;
    if (!joinRoom(room, o.link, o.seed)) return 1;
    room.players[0].device->app().setQualityLevel(o.quality);
    double loadMs = 0;
    if (!buildLevel(room, picture, loadMs)) return 1;
    std::fprintf(stderr, "the house is built on %d devices\n", kPlayers);

    // The match starts once the room is full: every device sees the four players, then, once they
    // are awake, all of them in the cellar, its own and the copies of the others.
    auto everyoneSeen = [&] {
        for (Player& p : room.players) {
            ManageGame* mg = gameOf(p);
            if (!mg || !avatarOf(p) || mg->CantidadDeJugadores() != kPlayers) return false;
        }
        return true;
    };
    auto everyoneAwake = [&] {
        if (!everyoneSeen()) return false;
        for (Player& p : room.players)
            for (const Ref<NetworkView>& view : gameOf(p)->jugadores)
                if (!view || !inCellar(view->object().transform().position())) return false;
        return true;
    };
    // The intro ends on the hooks, and each player taps the mash button until free.
    auto hanging = [&](Player& p) {
        ManageGame* mg = gameOf(p);
        DeviceScope scope(*p.device);
        return mg && mg->botonEvent && mg->botonEvent->enEjecucion();
    };
    auto anyHanging = [&] {
        for (Player& p : room.players)
            if (hanging(p)) return true;
        return false;
    };
    if (room.runUntil(everyoneSeen, 30) && room.runUntil(anyHanging, 40)) {
        for (int tap = 0; tap < 400 && anyHanging(); ++tap) {
            for (Player& p : room.players)
                if (hanging(p)) {
                    DeviceScope scope(*p.device);
                    ManageGame::mg()->botonEvent->click();
                }
            room.runUntil([] { return false; }, 0.1);
        }
        room.runUntil([] { return false; }, 3); // down from the hook and on their feet
    }
    if (!room.runUntil(everyoneAwake, 30)) {
        std::string where;
        for (Player& p : room.players) {
            ManageGame* mg = gameOf(p);
            Object* avatar = avatarOf(p);
            const Vec3 at = avatar ? avatar->transform().position() : Vec3(0);
            where += fmt::format(
                "\n  {}: {} players seen, {}", p.client->nickname(), mg ? mg->CantidadDeJugadores() : 0,
                avatar ? fmt::format("at ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z) : "no avatar");
        }
        return fail("the players did not all wake in the cellar:" + where), 1;
    }
    std::fprintf(stderr, "four players in the cellar\n");
    // The enemy comes once they are there, on every device before the same frame.
    for (Player& p : room.players) {
        DeviceScope scope(*p.device);
        if (!placeEnemy(room.content, *p.device)) return fail("the enemy could not be placed"), 1;
    }

    std::vector<double> simulation, frames;
    int drawCalls = 0, chasing = 0, steps = 0;
    float enemyWalked = 0;
    Vec3 enemyAt{0};
    const double start = room.clock.now();
    auto allArrived = [&] {
        for (Player& p : room.players)
            if (!p.arrived) return false;
        return true;
    };
    while (!allArrived() && room.clock.now() - start < o.seconds) {
        const double playing = room.clock.now() - start;
        int index = 0;
        room.step([&](Player& p) { walk(p, playing >= kStagger * index++); }, &simulation);
        if (o.draw) frames.push_back(picture.draw(*room.players[0].device));
        drawCalls = std::max(drawCalls, picture.graphics().stats().drawCalls);
        ++steps;
        DeviceScope scope(*room.players[0].device);
        AIController* ai = enemyOf(room.players[0].device->scene());
        const std::string state = ai && ai->actualState ? ai->actualState->object().name() : "";
        if (state == "Attack") ++chasing;
        if (ai) {
            const Vec3 at = ai->transform().position();
            if (steps > 1) enemyWalked += glm::distance(at, enemyAt);
            enemyAt = at;
        }
        if (steps % 60 == 0 && ai) {
            const Vec3 at = ai->transform().position();
            std::fprintf(stderr, "%.0f s: the enemy is at (%.1f, %.1f, %.1f), %s\n", playing, at.x, at.y,
                         at.z, state.empty() ? "in no state" : state.c_str());
        }
    }
    int arrived = 0;
    for (Player& p : room.players)
        arrived += p.arrived ? 1 : 0;

    std::vector<double> blits;
    const std::string image = room.content.assets + "/textures/planks.png";
    for (int i = 0; i < 60; ++i)
        blits.push_back(picture.blit(image));

    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v)
            sum += x;
        return v.empty() ? 0 : sum / static_cast<double>(v.size());
    };
    std::printf("simulation_ms %.3f\n", mean(simulation));
    std::printf("simulation_p99_ms %.3f\n", percentile(simulation, 0.99));
    std::printf("frame_ms %.2f\n", mean(frames));
    std::printf("blit_ms %.2f\n", percentile(blits, 0.5));
    std::printf("draw_calls %d\n", drawCalls);
    std::printf("level_load_ms %.0f\n", loadMs);
    std::printf("peak_rss_mb %.1f\n", statusMb("/proc/self/status", "VmHWM"));
    std::printf("frame_p99_ms %.2f\n", percentile(frames, 0.99));
    std::printf("frames %d\n", steps);
    std::printf("chase_share %.2f\n", steps ? static_cast<double>(chasing) / steps : 0.0);
    std::printf("players_in_hall %d\n", arrived);
    std::printf("enemy_walked_m %.1f\n", enemyWalked);
    return 0;
}

} // namespace qf::bench
