// quillfen-playtest [--players N] [--seed S] [--enemy 0|1] [--variant 0..2]
//                   [--network perfect|wifi|bad|terrible] [--leaver] [--udp] [--shots DIR]
// Plays the shipped game from the splash to the ending with one to four devices, each acting
// only through touches on its own screen, and checks at the end that every device that stayed
// sees the same house. The last line is `escaped E/N disagreements D seed S`; the exit status
// is 0 only when everybody who stayed escaped and nothing disagreed.

#include "../bake/png.hpp"
#include "../bench/bench_picture.hpp"
#include "engine/base/log.hpp"
#include "engine/render/graphics.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/manage_game.hpp"
#include "house_state.hpp"
#include "options.hpp"
#include "table.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace qf::playtest {
namespace {

// How long a run may take on the simulated clock, and how long one player may stay on one
// thing before the run calls it stuck.
constexpr double kRunLimit = 40 * 60;
constexpr double kStuckLimit = 4 * 60;
// Layouts are drawn by the game itself: a run tries device seeds until the game draws the one
// asked for.
constexpr int kLayoutTries = 16;

struct Run {
    const Options& options;
    bench::Content& content;
    std::unique_ptr<bench::Picture> picture;
    std::unique_ptr<Table> table;
    std::vector<std::string> problems;
    int shots = 0;

    /// A picture of the first device that stayed, under `label`.
    void shot(const std::string& label) {
        if (!picture) return;
        for (Table::Seat& seat : table->seats()) {
            if (seat.gone) continue;
            picture->draw(*seat.device);
            std::vector<uint8_t> pixels = Graphics::readPixels(0, 0, Table::kWidth, Table::kHeight);
            // Rows come bottom first.
            std::vector<uint8_t> flipped(pixels.size());
            const size_t row = static_cast<size_t>(Table::kWidth) * 4;
            for (int y = 0; y < Table::kHeight; ++y)
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
                            flipped.begin() + static_cast<std::ptrdiff_t>(
                                                  row * static_cast<size_t>(Table::kHeight - 1 - y)));
            std::string name = fmt::format("{:03d}-{}.png", ++shots, label);
            for (char& c : name)
                if (c == '/' || c == ' ') c = '_';
            std::ofstream(std::filesystem::path(options.shots) / name, std::ios::binary)
                << bake::encodePng(Table::kWidth, Table::kHeight, 4, flipped);
            return;
        }
    }

    /// Runs the table until the first device stands in the house with its layout drawn: the
    /// layout, or -1 when it never got there.
    int layout() {
        Table::Seat& first = table->seats().front();
        for (double t = 0; t < 180; t += Table::kStep) {
            table->step();
            if (std::getenv("QUILLFEN_PLAYTEST_TRACE") &&
                static_cast<int>(t / 5) != static_cast<int>((t + Table::kStep) / 5))
                for (Table::Seat& seat : table->seats())
                    std::fprintf(stderr, "  %.0f s: %s\n", t, seat.player->report().c_str());
            DeviceScope scope(*first.device);
            if (first.device->scene().name() != "House") continue;
            if (ManageGame* mg = ManageGame::mg(); mg && mg->jugador) return mg->randomIndex;
        }
        return -1;
    }
};

int play(const Options& options) {
    if (options.udp) {
        // Real sockets and a server process of its own are not wired in yet: say so rather than
        // play on the simulated network under the wrong name.
        std::fprintf(stderr, "quillfen-playtest: --udp is not supported yet\n");
        return 2;
    }
    bench::Content content;
    std::string error;
    if (!content.open(error)) {
        std::fprintf(stderr, "quillfen-playtest: %s\n", error.c_str());
        return 1;
    }
    int errors = 0;
    // The game's warnings and errors are shown; everything it says with QUILLFEN_PLAYTEST_LOG.
    const bool everything = std::getenv("QUILLFEN_PLAYTEST_LOG") != nullptr;
    if (everything) log::setLevel(log::Level::Debug);
    log::setSink([&errors, everything](log::Level level, std::string_view line) {
        if (level >= log::Level::Error) ++errors;
        if (level >= log::Level::Warning || everything)
            std::fprintf(stderr, "  [game] %.*s\n", static_cast<int>(line.size()), line.data());
    });
    Run run{options, content, nullptr, nullptr, {}, 0};
    if (!options.shots.empty()) {
        std::filesystem::create_directories(options.shots);
        run.picture = std::make_unique<bench::Picture>();
        if (!run.picture->open(Table::kWidth, Table::kHeight, error)) {
            std::fprintf(stderr, "quillfen-playtest: %s\n", error.c_str());
            return 1;
        }
    }
    std::mt19937_64 draw(options.seed);
    int layout = -1;
    for (int attempt = 0; attempt < kLayoutTries && layout != options.variant; ++attempt) {
        run.table = std::make_unique<Table>(content, options, draw());
        if (!run.table->open(error)) {
            std::fprintf(stderr, "quillfen-playtest: %s\n", error.c_str());
            return 1;
        }
        layout = run.layout();
        if (layout < 0) {
            std::fprintf(stderr, "quillfen-playtest: %s\n",
                         run.table->seats().front().player->report().c_str());
            std::printf("escaped 0/%d disagreements 0 seed %llu\n", options.players,
                        static_cast<unsigned long long>(options.seed));
            return 1;
        }
        std::fprintf(stderr, "the house drew layout %d\n", layout);
    }
    if (layout != options.variant) {
        std::fprintf(stderr, "quillfen-playtest: no device seed drew layout %d\n", options.variant);
        return 1;
    }
    errors = 0;
    Table& table = *run.table;
    run.shot("house");

    // The master leaves at a moment of the seed's, some way into the route.
    const double start = table.now();
    const double leaveAt = options.leaver ? start + 60 + static_cast<double>(draw() % 600) : -1;
    std::vector<std::string> doing(table.seats().size());
    std::vector<double> since(table.seats().size(), start);
    bool compared = false;
    int disagreements = 0;
    auto stayed = [&] {
        int n = 0;
        for (Table::Seat& s : table.seats())
            n += s.gone ? 0 : 1;
        return n;
    };
    auto escaped = [&] {
        int n = 0;
        for (Table::Seat& s : table.seats())
            n += !s.gone && s.player->escaped() ? 1 : 0;
        return n;
    };
    // The network heals, the devices settle, and every one that stayed must see the same house.
    auto compare = [&] {
        compared = true;
        table.heal();
        for (int i = 0; i < 150; ++i)
            table.step();
        std::vector<std::string> names;
        std::vector<HouseState> states;
        for (Table::Seat& seat : table.seats()) {
            if (seat.gone) continue;
            names.push_back(seat.player->name());
            states.push_back(readHouse(*seat.device));
            for (const std::string& line : doubledItems(*seat.device))
                run.problems.push_back(seat.player->name() + ": " + line);
        }
        for (const std::string& line : differences(names, states))
            run.problems.push_back("disagree: " + line);
    };
    std::string stuck;
    // Every player's state every five seconds, for following a run.
    const bool trace = std::getenv("QUILLFEN_PLAYTEST_TRACE") != nullptr;
    while (table.now() - start < kRunLimit && escaped() < stayed()) {
        table.step();
        if (leaveAt > 0 && table.now() >= leaveAt && !table.seats().front().gone) {
            std::fprintf(stderr, "%.0f s: %s vanishes, %s\n", table.now() - start,
                         table.seats().front().player->name().c_str(),
                         table.seats().front().player->report().c_str());
            table.vanish(table.seats().front());
        }
        for (size_t i = 0; i < table.seats().size(); ++i) {
            Table::Seat& seat = table.seats()[i];
            if (seat.gone) continue;
            HousePlayer& p = *seat.player;
            if (p.doing() != doing[i]) {
                doing[i] = p.doing();
                since[i] = table.now();
                if (!doing[i].empty()) {
                    std::fprintf(stderr, "%.0f s: %s: %s\n", table.now() - start, p.name().c_str(),
                                 doing[i].c_str());
                    if (i == 0 || table.seats().front().gone) run.shot(doing[i]);
                }
            }
            if (trace && static_cast<int64_t>(table.now() / 5) !=
                             static_cast<int64_t>((table.now() - Table::kStep) / 5))
                std::fprintf(stderr, "  %.0f s: %s\n", table.now() - start, p.report().c_str());
            if (p.takeChaseCue()) run.shot(p.name() + " chased");
            if (p.takeDeathCue()) {
                std::fprintf(stderr, "%.0f s: %s was caught\n", table.now() - start, p.name().c_str());
                run.shot(p.name() + " caught");
            }
            if (!p.escaped() && table.now() - since[i] > kStuckLimit && stuck.empty())
                stuck = fmt::format("stuck for {:.0f} s: {}", table.now() - since[i], p.report());
        }
        if (!stuck.empty()) {
            run.shot("stuck");
            break;
        }
        // Once the gate is open for somebody the network heals, and the devices that stayed
        // must agree before anybody walks out.
        if (!compared)
            for (Table::Seat& seat : table.seats())
                if (!seat.gone && seat.player->doing() == "out (the gate)") {
                    compare();
                    break;
                }
    }
    if (!stuck.empty()) std::fprintf(stderr, "quillfen-playtest: %s\n", stuck.c_str());
    if (!compared) compare();
    if (escaped() < stayed() && stuck.empty())
        for (Table::Seat& seat : table.seats())
            if (!seat.gone && !seat.player->escaped())
                std::fprintf(stderr, "quillfen-playtest: out of time: %s\n", seat.player->report().c_str());
    if (errors > 0) run.problems.push_back(fmt::format("{} errors were logged", errors));
    for (const std::string& line : run.problems)
        std::fprintf(stderr, "quillfen-playtest: %s\n", line.c_str());
    disagreements = static_cast<int>(run.problems.size());
    std::fprintf(stderr, "%.0f s of play on the simulated clock\n", table.now() - start);
    log::setSink({});
    std::printf("escaped %d/%d disagreements %d seed %llu\n", escaped(), stayed(), disagreements,
                static_cast<unsigned long long>(options.seed));
    return escaped() == stayed() && disagreements == 0 ? 0 : 1;
}

} // namespace
} // namespace qf::playtest

int main(int argc, char** argv) {
    qf::playtest::Options options;
    std::string error;
    bool help = false;
    if (!qf::playtest::parseOptions(argc, argv, options, error, help)) {
        std::fprintf(stderr, "quillfen-playtest: %s\n%s\n", error.c_str(), qf::playtest::usageLine());
        return 2;
    }
    if (help) {
        std::printf("%s\n", qf::playtest::usageLine());
        return 0;
    }
    return qf::playtest::play(options);
}
