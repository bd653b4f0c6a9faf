// The bake's proof that a level can be got around: a small level whose floor a wall splits, so
// that what lies beyond the wall, in some layout variant or on an enemy's rounds, is out of reach.

#include "bake/baker.hpp"
#include "bake/scene_types.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

namespace qf::bake {
namespace {

// Line numbers matter: the messages name them.
const char* kLevel = R"(- name: Floor
  BoxCollider: {size: [20, 0.2, 4], center: [0, -0.1, 0]}
- name: Wall
  at: [6, 1, 0]
  BoxCollider: {size: [0.2, 2, 4]}
- name: Navigation
  NavMeshSurface: {agentRadius: 0.3, cellSize: 0.1}
  ReachCheck: {variants: 3}
- {name: Start, at: [-8, 0, 0], RisingPoint: {}}
- name: Lamp
  tag: pickup
  at: [0, 0.9, 1.5]
  BoxCollider: {size: [0.3, 0.3, 0.3], isTrigger: true}
- name: Key
  tag: pickup
  RandomPos: {pos: [/Places/Near, /Places/Far, /Places/Beyond]}
  BoxCollider: {size: [0.1, 0.1, 0.1], isTrigger: true}
- name: Places
  children:
    - {name: Near, at: [-3, 0.8, 0]}
    - {name: Far, at: [5, 0.8, 0]}
    - {name: Beyond, at: [8, 0.8, 0]}
- name: Ghost
  at: [-6, 0, 0]
  AIController: {}
  HidePlaceCheck: {}
  Waypoints:
    waypoints: [{point: /Route/Hall, idPoint: 1}, {point: /Route/Cell, idPoint: 2}]
- name: Route
  children:
    - {name: Hall, at: [-2, 0, 1]}
    - {name: Cell, at: [9, 0, -1]}
)";

struct Level {
    qf::test::TempDir dir;
    explicit Level(const std::string& level) {
        dir.write("content/scenes/build.yaml", "scenes: [Level]\n");
        dir.write("content/scenes/Level.yaml", level);
    }
    std::string check() {
        return checkScenes((dir.path() / "content").string(), (dir.path() / "assets").string(),
                           registerSceneTypes, prepareSceneDevice);
    }
};

TEST(ReachCheck, NamesEachObjectOutOfReachWithItsLineAndTheVariantThatPutItThere) {
    Level level(kLevel);
    const std::string report = level.check();
    const char* expected[] = {
        "content/scenes/Level.yaml:14: /Key cannot be reached on foot from /Start (layout variant 2)",
        "content/scenes/Level.yaml:32: /Ghost cannot walk from where it starts to its waypoint 2 "
        "(/Route/Cell)",
    };
    for (const char* line : expected)
        EXPECT_NE(report.find(line), std::string::npos) << "wanted " << line << "\ngot\n" << report;
    // Reached: the lamp on its table, the key in its first two places, the ghost's first point.
    EXPECT_EQ(report.find("/Lamp"), std::string::npos) << report;
    EXPECT_EQ(report.find("variant 0"), std::string::npos) << report;
    EXPECT_EQ(report.find("variant 1"), std::string::npos) << report;
    EXPECT_EQ(report.find("/Route/Hall"), std::string::npos) << report;
}

TEST(ReachCheck, OnlyLevelsThatAskAreWalkedAndOneWithoutAMeshSaysSo) {
    std::string quiet = kLevel;
    quiet.replace(quiet.find("  ReachCheck: {variants: 3}\n"), 28, "");
    EXPECT_EQ(Level(quiet).check(), "");

    std::string bare = kLevel;
    bare.replace(bare.find("  NavMeshSurface: {agentRadius: 0.3, cellSize: 0.1}\n"), 52, "");
    EXPECT_NE(Level(bare).check().find("content/scenes/Level.yaml:6: ReachCheck needs a navigation mesh"),
              std::string::npos);
}

// Three crawls along one floor: through a tunnel 1.3 high, into one 0.9 high that no crouching
// body enters, and across the open floor, where an enemy walks as well. A second ReachCheck adds
// its crawl to the first's.
const char* kCrawls = R"(- name: Floor
  BoxCollider: {size: [20, 0.2, 6], center: [0, -0.1, 0]}
- name: Navigation
  NavMeshSurface: {agentRadius: 0.3, cellSize: 0.1}
  ReachCheck: {crawls: [{points: [/High/In, /High/Middle, /High/Out]}, {points: [/Low/In, /Low/Middle, /Low/Out]}]}
- {name: Start, at: [-8, 0, 0], RisingPoint: {}}
- name: High
  at: [-3, 0, 0]
  children:
    - {name: Roof, BoxCollider: {size: [3, 0.2, 1.4], center: [0, 1.4, 0]}}
    - {name: Left, BoxCollider: {size: [3, 1.5, 0.2], center: [0, 0.75, -0.6]}}
    - {name: Right, BoxCollider: {size: [3, 1.5, 0.2], center: [0, 0.75, 0.6]}}
    - {name: In, at: [-2.5, 0, 0]}
    - {name: Middle, at: [0, 0, 0]}
    - {name: Out, at: [2.5, 0, 0]}
- name: Low
  at: [4, 0, 0]
  children:
    - {name: Roof, BoxCollider: {size: [3, 0.2, 1.4], center: [0, 1.0, 0]}}
    - {name: Left, BoxCollider: {size: [3, 1.1, 0.2], center: [0, 0.55, -0.6]}}
    - {name: Right, BoxCollider: {size: [3, 1.1, 0.2], center: [0, 0.55, 0.6]}}
    - {name: In, at: [-2.5, 0, 0]}
    - {name: Middle, at: [0, 0, 0]}
    - {name: Out, at: [2.5, 0, 0]}
- name: Open
  ReachCheck: {crawls: [{points: [Across/In, Across/Middle, Across/Out]}]}
  children:
    - name: Across
      at: [-3, 0, 2.2]
      children:
        - {name: In, at: [-2.5, 0, 0]}
        - {name: Middle, at: [0, 0, 0]}
        - {name: Out, at: [2.5, 0, 0]}
)";

TEST(ReachCheck, ACrouchingBodyGetsThroughEachCrawlThatNoEnemyWalksIn) {
    const std::string report = Level(kCrawls).check();
    const char* expected[] = {
        "content/scenes/Level.yaml:23: a crouching player cannot get from /Low/In to /Low/Middle",
        "content/scenes/Level.yaml:32: an enemy could walk into the crawl at /Open/Across/Middle",
    };
    for (const char* line : expected)
        EXPECT_NE(report.find(line), std::string::npos) << "wanted " << line << "\ngot\n" << report;
    EXPECT_EQ(report.find("/High/"), std::string::npos) << report;
}

} // namespace
} // namespace qf::bake
