/*
 * Builds one seat per player and drives them all from a single manual clock, so a run moves only
 * when step() is called. open() must succeed before the first step(): it gives each seat its
 * device, player and first scene, and with two or more players also a server and a network link.
 * Each step then passes time to the server first and to the seats in order. A seat that vanishes
 * stays in the list, marked gone, and is passed over from then on.
 */
#include "table.hpp"

#include "app/phone_device.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/templates.hpp"
#include "server/service_server.hpp"
#include "services/transport/sim_network.hpp"

namespace qf::playtest {
namespace {

constexpr uint16_t kServerPort = 5055;

} // namespace

Table::Table(bench::Content& content, const Options& options, uint64_t deviceSeed)
    : content_(content)
    , options_(options)
    , seed_(deviceSeed) {}

Table::~Table() {
    // Each side goes while the other's host is still there to be sent to.
    server_.reset();
    // The network and the server's host are still alive here, since as members they are destroyed
    // only after this body ends.
    seats_.clear();
}

bool Table::open(std::string& error) {
    const bool online = options_.players > 1;
    if (online) {
        network_ = std::make_unique<net::SimNetwork>(clock_, seed_);
        serverHost_ = network_->listen("server", kServerPort);
        server_ = std::make_unique<server::ServiceServer>(*serverHost_, clock_);
    }
    for (int i = 0; i < options_.players; ++i) {
        // This reference is good for one pass only, as the next emplace_back may move the seats.
        // What they point to stays put.
        Seat& seat = seats_.emplace_back();
        const std::string name = "player" + std::to_string(i + 1);
        seat.settings = std::make_unique<MemorySettingsFile>();
        // Multiplying by 16 keeps seats apart within a table and between neighbouring seeds: seed
        // 3 gives 48, 49, 50, and seed 4 starts at 64.
        seat.device =
            std::make_unique<Device>(DeviceConfig{&clock_, seed_ * 16 + static_cast<uint64_t>(i),
                                                  content_.catalog.get(), seat.settings.get(), name});
        Device& device = *seat.device;
        device.app().setScreenSize(kWidth, kHeight);
        device.app().setQualityLevel(0);
        setTemplateSource(device, content_.library.get());
        device.settings().setString("nombre", name);
        if (!actAsPhone(device, *content_.library)) {
            error = name + ": the microphone's question cannot be made";
            return false;
        }
        aimPointersAlongView(device);
        if (online) {
            seat.host = network_->open(options_.link);
            seat.lanes = std::make_unique<net::ServiceLanes>(*seat.host);
            ClientSettings settings;
            settings.regions["us"] = {"server", kServerPort};
            seat.client = std::make_unique<RoomClient>(device, seat.lanes->lane(net::Lane::Rooms), settings);
            seat.client->setNickname(name);
            seat.client->useContent(*content_.library);
        }
        PlayerPlan plan;
        plan.online = online;
        plan.enemy = options_.enemy;
        plan.master = i == 0;
        plan.index = i;
        plan.players = options_.players;
        // Joins are staggered by seat: 25, 27, 29, 31 for four players.
        plan.joinAfter = 25 + 2.0 * i;
        seat.player = std::make_unique<HousePlayer>(device, name, plan);
        DeviceScope scope(device);
        const std::string first = content_.catalog->nameAt(0);
        if (!content_.catalog->build(device.resetScene(first, 0), error)) return false;
    }
    return true;
}

void Table::step() {
    clock_.advance(kStep);
    if (server_) server_->pump();
    for (Seat& seat : seats_) {
        if (seat.gone) continue;
        // The player decides first, so its touches are ready for this same frame.
        seat.player->think();
        seat.player->fingers().beforeFrame();
        DeviceScope scope(*seat.device);
        seat.device->frame();
    }
}

void Table::vanish(Seat& seat) {
    // A solo table has no network, so there the seat is just marked gone.
    if (network_ && seat.host) network_->kill(*seat.host);
    seat.gone = true;
}

void Table::heal() {
    if (!network_) return;
    for (Seat& seat : seats_)
        if (!seat.gone && seat.host) network_->setProfile(*seat.host, net::LinkProfile::perfect());
}

} // namespace qf::playtest
