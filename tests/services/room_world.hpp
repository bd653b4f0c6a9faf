#pragma once
// Devices and the real room server in one process, on the simulated network (manual clock) or
// over UDP on loopback (real time), stepped together.

#include "engine/base/clock.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "server/room_server.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"
#include "services/rooms/transform_sync.hpp"
#include "services/transport/sim_network.hpp"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qf::test {

/// Notes every "Note" call its object receives, with who sent it and how late it was.
class Recorder : public Component {
public:
    std::vector<std::string> notes;
    std::vector<double> lags;
    void Note(std::string text, CallInfo info);

protected:
    void onCreate() override;
};

struct Backend {
    std::string name;
    bool udp = false;
    net::LinkProfile profile;
    /// How close the synchronised clock must come to the server's.
    double clockTolerance = 0.02;
};

inline void PrintTo(const Backend& b, std::ostream* os) {
    *os << b.name;
}

/// Two scenes: "Lobby" (empty) and "Game", which holds a networked "Door" with view id 7.
class TwoScenes final : public SceneCatalog {
public:
    int count() const override { return 2; }
    std::string nameAt(int index) const override { return index == 0 ? "Lobby" : index == 1 ? "Game" : ""; }
    int indexOf(std::string_view name) const override {
        return name == "Lobby" ? 0 : name == "Game" ? 1 : -1;
    }
    bool prepare(std::string_view, std::string&) override { return true; }
    bool build(Scene& scene, std::string& error) override;
};

class RoomWorld {
public:
    static constexpr uint32_t kSharedView = 5;
    static constexpr uint32_t kDoorView = 7;

    explicit RoomWorld(Backend backend, uint64_t seed = 7);
    ~RoomWorld();

    struct Peer {
        std::string nickname;
        std::unique_ptr<Device> device;
        std::unique_ptr<net::Host> host;
        std::unique_ptr<RoomClient> client;
        Ref<NetworkView> shared; // a scene object every device has
        Recorder& sharedLog() const { return *shared->object().get<Recorder>(); }
        Object* avatar = nullptr;
    };

    bool startServer(server::ServerConfig config = {});
    void killServer();
    server::RoomServer* server() { return server_.get(); }
    net::SimNetwork* sim() { return sim_.get(); }

    Peer& add(std::string nickname);
    /// Connects and waits for the welcome.
    bool connect(Peer& p);
    /// Connects, creates or joins `room`, and spawns an avatar.
    bool enter(Peer& p, const std::string& room, int maxPlayers = 0);
    /// The device vanishes without a word.
    void kill(Peer& p);

    void step();
    bool runUntil(const std::function<bool()>& done, double seconds);
    void run(double seconds);
    double now() const { return clock_.now(); }
    const Backend& backend() const { return backend_; }
    std::vector<std::unique_ptr<Peer>>& peers() { return peers_; }

private:
    Backend backend_;
    ManualClock clock_;
    SystemClock system_;
    double systemStart_ = 0;
    std::unique_ptr<net::SimNetwork> sim_;
    std::unique_ptr<net::Host> serverHost_;
    std::unique_ptr<server::RoomServer> server_;
    uint16_t port_ = 5055;
    uint64_t seed_;
    TwoScenes scenes_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

/// Makes an object with a network view, a recorder and a transform sync.
Object* makeNetObject(Device& device, std::string_view name, Vec3 p, Quat r,
                      const std::function<void(Object&)>& beforeCreate);

} // namespace qf::test
