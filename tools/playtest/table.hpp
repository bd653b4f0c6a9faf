#pragma once
// The devices of one playtest run on one simulated clock: each a copy of the shipped game as a
// phone shows it (the real content and baked assets, fingers for input), with the real room
// server between them on the simulated network when they play together.

#include "../bench/bench_picture.hpp"
#include "engine/base/clock.hpp"
#include "engine/platform/settings_file.hpp"
#include "house_player.hpp"
#include "options.hpp"
#include "services/rooms/room_client.hpp"
#include "services/transport/service_lanes.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf::server {
class ServiceServer;
}

namespace qf::playtest {

class Table {
public:
    static constexpr double kStep = 1.0 / 30; // a frame of the game's lowest frame-rate choice
    static constexpr int kWidth = 1280, kHeight = 720;

    struct Seat {
        std::unique_ptr<MemorySettingsFile> settings;
        std::unique_ptr<Device> device;
        std::unique_ptr<net::Host> host;
        std::unique_ptr<net::ServiceLanes> lanes;
        std::unique_ptr<RoomClient> client;
        std::unique_ptr<HousePlayer> player;
        bool gone = false; // left without a word
    };

    Table(bench::Content& content, const Options& options, uint64_t deviceSeed);
    ~Table();
    /// False with the reason when a device cannot start.
    bool open(std::string& error);

    /// One frame of every device that stayed, and the server between them.
    void step();
    double now() const { return clock_.now(); }
    std::vector<Seat>& seats() { return seats_; }
    /// The seat's device vanishes: nothing more goes out or comes in.
    void vanish(Seat& seat);
    /// Every link is perfect from now on.
    void heal();

private:
    bench::Content& content_;
    const Options& options_;
    uint64_t seed_;
    ManualClock clock_{1};
    std::unique_ptr<net::SimNetwork> network_;
    std::unique_ptr<net::Host> serverHost_;
    std::unique_ptr<server::ServiceServer> server_;
    std::vector<Seat> seats_;
};

} // namespace qf::playtest
