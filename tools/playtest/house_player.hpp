#pragma once
// One player of the playtest: reads its device's scene to decide what to do next (the screen
// it is on, the missions' next step, where items and interactables are, the enemy, the way on
// the navigation mesh) and acts only through its fingers.

#include "engine/base/math.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/ref.hpp"
#include "fingers.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qf {
class Device;
class AIController;
class Door;
class ManageGame;
class Object;
} // namespace qf

namespace qf::playtest {

/// One thing to do in the house, done when `done` reads true in the scene.
struct Task {
    std::string what;       // for the report: "take /Items/Fuse1"
    std::string target;     // the object to look at and use
    std::string standPoint; // where to stand, under the target ("" the floor nearest it)
    int hold = 0;           // the item to have in hand first (0 none)
    std::function<bool()> done;
    int owner = -1; // the player whose share it is; -1 anybody's
};

struct PlayerPlan {
    bool online = false;
    bool master = false; // opens the room; the others join it by name
    int players = 1;     // the room's size
    int index = 0;       // this player's place in it
    std::string room = "house";
    double joinAfter = 0;          // seconds in the menu before joining, so that the room is there
    int enemy = 0;                 // which enemy to choose in the menu
    std::vector<std::string> mine; // names of the route's parts this player takes on
};

class HousePlayer {
public:
    HousePlayer(Device& device, std::string name, PlayerPlan plan);

    /// Decides and moves the fingers; before each of the device's frames.
    void think();

    const std::string& name() const { return name_; }
    Fingers& fingers() { return fingers_; }
    /// Walked out through the gate and saw the ending.
    bool escaped() const { return escaped_; }
    /// Where the player is and what it is trying, for a failure's report.
    std::string report() const;
    /// The house's mission step this player is working on, "" outside the house.
    const std::string& doing() const { return doing_; }
    int deaths() const { return deaths_; }
    /// A chase began, or the player was caught, since the last call.
    bool takeChaseCue() { return std::exchange(chaseCue_, false); }
    bool takeDeathCue() { return std::exchange(deathCue_, false); }

private:
    void frontEnd();
    void onlineMenu();
    bool typeInto(const std::string& path, const std::string& text);
    bool choose(const std::string& path, int index);
    void house();
    bool popups();
    void buildRoute();
    bool work(Task& task);
    bool walkTo(Vec3 goal, float within);
    bool aimAt(Vec3 point);
    bool hitting(const Object& target) const;
    Door* doorAhead() const;
    bool holding(int item);
    bool runCord();
    bool typeCode();
    bool hide();
    AIController* enemy() const;
    void holdRun(bool on);
    ManageGame* game() const;
    Object* avatar() const;
    Object* find(const std::string& path) const;
    Vec3 aimPoint(const Object& target) const;

    Device& device_;
    Fingers fingers_;
    std::string name_;
    PlayerPlan plan_;
    std::vector<Task> route_;
    size_t next_ = 0;
    std::string doing_;
    std::string trying_ = "starting";
    // The way being walked.
    NavPath path_;
    Vec3 pathGoal_{1e9f};
    size_t corner_ = 1;
    Vec3 lastAt_{0};
    double lastMoved_ = 0;
    int unstick_ = 0;
    double unstickUntil_ = 0;
    double sceneSince_ = 0;
    std::string sceneName_;
    bool chosenEnemy_ = false;
    int menuStep_ = 0;
    double waitUntil_ = 0;
    bool escaped_ = false;
    bool wasDead_ = false, wasChased_ = false, chaseCue_ = false, deathCue_ = false;
    int deaths_ = 0;
    bool busySeen_ = false;
    int attempts_ = 0;
    bool hidden_ = false;
    Ref<Object> hideIn_;
    double calmSince_ = 0;
    double waitSince_ = 0;
    Vec3 fleeTo_{1e6f};
    double fleeUntil_ = 0;
    bool running_ = false;
};

} // namespace qf::playtest
