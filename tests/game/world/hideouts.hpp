#pragma once
// The proving room of the hiding places and shared interactables, built from the real content
// and the baked assets on one offline device or on several devices in one room through the real
// server on the simulated network.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "services/room_world.hpp"
#include "support/test_device.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qf {

class ManageGame;
class PickupObj;

namespace test {

/// Counts, by name, what scene lists call on it.
class WorldSpy : public Component {
public:
    static void describe(Schema<WorldSpy>& s) { s.action("Hit", &WorldSpy::Hit); }
    std::vector<std::string> calls;
    void Hit(const std::string& what) { calls.push_back(what); }
    int count(const std::string& what) const;
};

/// Holds the stick and the sideways look of the local player where a thumb would, every frame.
class HoldStick : public Component {
public:
    Vec2 stick{0};
    float look = 0; // the second camera's sideways look; its sign picks a side

protected:
    void onFrame() override;
};

/// The content, the types and the scene catalog, shared by every device of a test.
struct HideoutsContent {
    HideoutsContent();
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    std::unique_ptr<SceneFileCatalog> catalog;
    bool opened = false;
    std::string error;
    std::string scene = "Hideouts"; // the room that `build` builds
    int enemyKind = 0;              // the room's enemy kind ("E") when `startOnline` makes the room
    /// Builds the proving room on the device; online, the device must be in a room already.
    bool build(Device& device, bool online);
};

/// One device's side of a test: its device and its game-scene manager.
struct Side {
    Device* device = nullptr;
    ManageGame* mg = nullptr;
    std::string nickname;
    bool gone = false; // left the room
    Object* find(const std::string& path) const;
    template <typename T>
    T* get(const std::string& path) const;
    /// The copy of another device's avatar here.
    Object* copyOf(const std::string& nickname) const;
};

/// The room on one offline device, or on several devices in one room.
class Hideouts {
public:
    explicit Hideouts(net::LinkProfile link = net::LinkProfile::perfect());
    ~Hideouts();
    /// One offline device.
    bool startOffline();
    /// One device per name, joined in one room, each with the room built and every avatar seen.
    bool startOnline(const std::vector<std::string>& names);

    /// Runs every device's frames for that long, or until `done` holds.
    void run(double seconds);
    bool runUntil(const std::function<bool()>& done, double seconds);
    /// Gives one device's link this one-way delay from now on.
    void delayLink(size_t side, double seconds);
    void leave(size_t side);

    template <typename F>
    auto on(size_t i, F f) {
        DeviceScope scope(*sides[i].device);
        return f(sides[i]);
    }

    HideoutsContent content;
    std::vector<Side> sides;
    uint64_t seed = 1; // the offline device's random source, which draws a level's layout

private:
    bool fail(const std::string& why);
    std::unique_ptr<RoomWorld> world_;
    std::unique_ptr<TestDevice> offline_;
    net::LinkProfile link_;
};

template <typename T>
T* Side::get(const std::string& path) const {
    Object* o = find(path);
    return o ? o->get<T>() : nullptr;
}

/// A spy on a new object of the device's scene, made as scene files make components.
WorldSpy& addSpy(Device& device, const TypeRegistry& types);

/// Adds a call of the spy on `spyHolder` to the end of an action list, naming `what`.
void spyOn(ActionList& list, Object& spyHolder, const std::string& what, const TypeRegistry& types);

} // namespace test
} // namespace qf
