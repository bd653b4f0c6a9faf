/*
 * Turns the recipe files of a content folder into asset files and records what each recipe made.
 * bake() lists the recipes, lets a pool of threads take them one by one, and compares each
 * recipe's hash with the stamp of the last run; a changed one goes through bakeRecipe, which picks
 * the function for its kind, and then writeFile. After the threads join, it removes stale outputs,
 * looks for needed assets and writes the new stamps. Light baking and the scene check follow in
 * that order, because both work on the finished assets.
 */
#include "bake/baker.hpp"

#include "bake/body.hpp"
#include "bake/clips.hpp"
#include "bake/icon.hpp"
#include "bake/light_stage.hpp"
#include "bake/prop.hpp"
#include "bake/reach_check.hpp"
#include "bake/room.hpp"
#include "bake/sound.hpp"
#include "bake/texture.hpp"
#include "engine/base/clock.hpp"
#include "engine/engine_types.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace qf::bake {
namespace fs = std::filesystem;

namespace {

// Raise a kind's version whenever the bytes it makes for the same recipe change.
struct Kind {
    std::string_view name;
    int version;
    void (*bake)(Fields&, const std::string&, std::vector<BakedFile>&);
};
// bakeRecipe picks the bake function from this table and kindVersion reads the version, so a new
// kind needs its entry here.
constexpr Kind kKinds[] = {
    {"texture", 2, bakeTexture}, {"sound", 2, bakeSound}, {"prop", 2, bakeProp}, {"room", 3, bakeRoom},
    {"body", 3, bakeBody},       {"clips", 1, bakeClips}, {"icon", 1, bakeIcon},
};

constexpr const char* kStateFile = ".bake-state";

// What one recipe produced when it was last baked. The outputs are kept so that stale files can be
// found later, the needs so that a recipe skipped as current still has its references checked.
struct Stamp {
    uint64_t hash = 0;
    std::vector<std::string> outputs;
    std::vector<std::string> needs; // assets its outputs refer to
};

// One line a recipe: path, hash, outputs; tab-separated.
std::map<std::string, Stamp> readState(const fs::path& file) {
    // A missing file yields no lines and so an empty map, which makes every recipe bake as on a
    // first run.
    std::map<std::string, Stamp> state;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> parts;
        std::stringstream ss(line);
        std::string part;
        while (std::getline(ss, part, '\t'))
            parts.push_back(part);
        // Path and hash are the least that make a stamp; a recipe with no outputs has just these.
        // A shorter line is dropped, and its recipe bakes again.
        if (parts.size() < 2) continue;
        Stamp stamp;
        stamp.hash = std::strtoull(parts[1].c_str(), nullptr, 16);
        for (size_t i = 2; i < parts.size(); ++i) {
            if (parts[i].starts_with('<')) {
                stamp.needs.push_back(parts[i].substr(1));
            } else {
                stamp.outputs.push_back(parts[i]);
            }
        }
        state[parts[0]] = std::move(stamp);
    }
    return state;
}

std::string readFile(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // A file that could not be opened leaves the stream failed without end of file, so ok is
    // false; an empty file still counts as read.
    ok = static_cast<bool>(in) || in.eof();
    return ss.str();
}

// The kind named by a recipe, read without judging the rest (that is the bake's job).
std::string_view kindOf(const DocNode& recipe) {
    // The view points into the recipe, so it is valid only while the document lives. A missing or
    // non-scalar kind gives an empty view, whose version is 0.
    const DocNode* kind = recipe.isMap() ? recipe.get("kind") : nullptr;
    return kind && kind->isScalar() ? std::string_view(kind->scalar) : std::string_view();
}

} // namespace

bool writeFile(const std::string& file, const std::string& bytes, std::string& error) {
    const fs::path path(file);
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The bytes go to a neighbour in the same folder first, so that the rename stays on one
    // filesystem and replaces the old file in one step.
    fs::path temporary = path;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = fmt::format("{}: cannot write", path.string());
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        error = fmt::format("{}: cannot write ({})", path.string(), ec.message());
        return false;
    }
    return true;
}

int kindVersion(std::string_view kind) {
    for (const Kind& k : kKinds)
        if (k.name == kind) return k.version;
    return 0;
}

std::vector<BakedFile> bakeRecipe(const DocNode& recipe, const std::string& stem) {
    Fields fields(recipe);
    std::vector<std::string_view> names;
    const DocNode& kindNode = fields.require("kind");
    for (const Kind& k : kKinds) {
        if (kindNode.isScalar() && k.name == kindNode.scalar) {
            std::vector<BakedFile> out;
            k.bake(fields, stem, out);
            return out;
        }
        // Collected along the way: once the loop ends without a match, this holds the full list of
        // kinds for the spelling hint.
        names.push_back(k.name);
    }
    std::vector<std::string> choices(names.begin(), names.end());
    std::string hint = closestMatch(kindNode.scalar, choices);
    fail(kindNode, hint.empty()
                       ? fmt::format("unknown kind \"{}\"", kindNode.scalar)
                       : fmt::format("unknown kind \"{}\" (did you mean \"{}\"?)", kindNode.scalar, hint));
}

std::string checkScenes(const std::string& contentDir, const std::string& assetsDir,
                        const std::function<void(TypeRegistry&)>& registerTypes,
                        const std::function<void(Device&, ContentLibrary&)>& prepareDevice) {
    TypeRegistry types;
    if (registerTypes) {
        registerTypes(types);
    } else {
        registerEngineTypes(types);
    }
    ContentLibrary library(types, contentDir, {assetsDir});
    std::string error;
    if (!library.open(error)) return error;
    // The device is given pointers to the clock and the catalog, so they are declared before it
    // and destroyed after it.
    SceneFileCatalog catalog(library);
    ManualClock clock;
    Device device(DeviceConfig{&clock, 1, &catalog, nullptr, "bake"});
    if (prepareDevice) prepareDevice(device, library);
    std::string report = checkContent(library, device);
    // Getting around a level is proved only on levels that are whole.
    if (report.empty())
        for (const std::string& line : checkReach(library, device))
            report += (report.empty() ? "" : "\n") + line;
    return report;
}

BakeResult bake(const BakeOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    BakeResult result;
    const fs::path content(options.contentDir);
    const fs::path recipesDir = content / "recipes";
    const fs::path out(options.outDir);
    // A path ending in a slash has an empty filename, so "content/" takes the name from its parent
    // path; with or without the slash this gives "content/recipes/".
    const std::string shown =
        (content.filename().empty() ? content.parent_path().filename() : content.filename()).string() +
        "/recipes/";

    std::vector<std::string> recipes;
    std::error_code ec;
    if (!options.checkOnly && fs::is_directory(recipesDir, ec)) {
        for (auto it = fs::recursive_directory_iterator(recipesDir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (it->is_regular_file() && it->path().extension() == ".yaml")
                recipes.push_back(fs::relative(it->path(), recipesDir).generic_string());
        }
        if (ec)
            result.errors.push_back(fmt::format("{}: cannot read ({})", recipesDir.string(), ec.message()));
        // Directory order differs between systems; sorting fixes the order in which recipes are
        // handed out and written to the state file.
        std::sort(recipes.begin(), recipes.end());
    }

    const std::map<std::string, Stamp> previous = readState(out / kStateFile);
    std::map<std::string, Stamp> next;
    std::mutex mutex;
    std::atomic<size_t> cursor{0};
    size_t finished = 0;
    const bool tty = isatty(fileno(stdout)) != 0;

    auto work = [&] {
        // Each worker claims the next index from the shared counter, so no recipe is taken twice
        // and a slow one does not hold up the others.
        for (size_t i = cursor++; i < recipes.size(); i = cursor++) {
            const std::string& name = recipes[i];
            const std::string display = shown + name;
            // Drops the five characters of ".yaml": "props/crate.yaml" becomes "props/crate".
            const std::string stem = name.substr(0, name.size() - 5);
            std::string error;
            bool read = false;
            const std::string text = readFile(recipesDir / name, read);
            Stamp stamp;
            bool baked = false;
            DocNode doc;
            if (!read) {
                error = fmt::format("{}: cannot read", display);
            } else if (!parseDocument(text, display, doc, error)) {
            } else {
                // The hash of the kind and its version, such as "texture:2", seeds the hash of the
                // recipe's bytes. Raising a version in kKinds therefore makes just the recipes of
                // that kind bake again.
                stamp.hash =
                    hashBytes(text, hashBytes(fmt::format("{}:{}", kindOf(doc), kindVersion(kindOf(doc)))));
                auto old = previous.find(name);
                // Equal hashes are not enough: each recorded output must still exist, so deleting
                // one makes its recipe bake again.
                bool current = old != previous.end() && old->second.hash == stamp.hash;
                if (current)
                    for (const std::string& file : old->second.outputs)
                        current = current && fs::exists(out / file, ec);
                if (current) {
                    // The old stamp is taken whole, because outputs and needs are known only from
                    // a bake.
                    stamp = old->second;
                } else {
                    try {
                        const auto t0 = std::chrono::steady_clock::now();
                        std::vector<BakedFile> files = bakeRecipe(doc, stem);
                        for (const BakedFile& file : files) {
                            // A failed write sets error, which leaves baked false, so the new
                            // stamp is not recorded.
                            if (!writeFile((out / file.path).string(), file.bytes, error)) break;
                            stamp.outputs.push_back(file.path);
                            for (const std::string& need : file.needs)
                                if (std::find(stamp.needs.begin(), stamp.needs.end(), need) ==
                                    stamp.needs.end())
                                    stamp.needs.push_back(need);
                        }
                        baked = error.empty();
                        const double ms =
                            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                                .count();
                        if (baked && options.progress) {
                            std::lock_guard lock(mutex);
                            // On a terminal the line is erased and rewritten in place; in a pipe
                            // or log each baked recipe gets its own line.
                            std::printf(tty ? "\r\033[K[%zu/%zu] %s (%.0f ms)" : "[%zu/%zu] %s (%.0f ms)\n",
                                        finished + 1, recipes.size(), name.c_str(), ms);
                            std::fflush(stdout);
                        }
                    } catch (const RecipeError& e) {
                        error = e.what();
                    }
                }
            }
            // From here on the worker changes result, next and finished, which the threads share.
            std::lock_guard lock(mutex);
            ++finished;
            if (!error.empty()) {
                result.errors.push_back(error);
                // Keep what it made before, under a stamp that matches nothing, so it bakes again
                // next time and its files are still removed once the recipe is gone.
                if (auto old = previous.find(name); old != previous.end())
                    next[name] = Stamp{0, old->second.outputs, {}};
                continue;
            }
            (baked ? result.baked : result.upToDate).push_back(name);
            next[name] = std::move(stamp);
        }
    };
    int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than recipes: 3 recipes on 8 cores give 3 jobs, two new threads and the
    // calling one.
    jobs = std::min<int>(jobs, static_cast<int>(std::max<size_t>(1, recipes.size())));
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (tty && options.progress && !result.baked.empty()) std::printf("\n");

    if (!options.checkOnly) {
        // What an earlier bake made and nothing makes now goes, so stale files cannot be loaded.
        std::set<std::string> made;
        // A file counts as made whichever recipe makes it, so one that moved from a deleted recipe
        // to another is kept.
        for (const auto& [name, stamp] : next)
            made.insert(stamp.outputs.begin(), stamp.outputs.end());
        for (const auto& [name, stamp] : previous) {
            for (const std::string& file : stamp.outputs)
                if (!made.count(file)) fs::remove(out / file, ec);
        }
        // A model that names a texture nobody makes would load with a hole in it.
        for (const auto& [name, stamp] : next)
            for (const std::string& need : stamp.needs)
                if (!fs::exists(out / need, ec))
                    result.errors.push_back(
                        fmt::format("{}{}: needs \"{}\", which no recipe makes", shown, name, need));
        std::string state;
        // A recipe that failed and had no earlier stamp is not in next and gets no line, so the
        // next run treats it as new.
        for (const std::string& name : recipes) {
            auto it = next.find(name);
            const Stamp* stamp = it != next.end() ? &it->second : nullptr;
            if (!stamp) continue;
            state += fmt::format("{}\t{:016x}", name, stamp->hash);
            for (const std::string& file : stamp->outputs)
                state += "\t" + file;
            for (const std::string& need : stamp->needs)
                state += "\t<" + need;
            state += "\n";
        }
        std::string error;
        if (!writeFile((out / kStateFile).string(), state, error)) result.errors.push_back(error);
    }

    // Light needs the models and textures above, so it comes after them.
    if (!options.checkOnly && result.ok() && fs::exists(content / "scenes" / "build.yaml", ec)) {
        LightStageResult light =
            bakeLight({options.contentDir, options.outDir, options.jobs, options.progress, false,
                       options.registerTypes, options.prepareDevice});
        result.lightBaked = std::move(light.baked);
        result.lightUpToDate = std::move(light.upToDate);
        result.errors.insert(result.errors.end(), light.errors.begin(), light.errors.end());
    }

    // Runs even after earlier errors, so one run reports recipe and scene mistakes together.
    if (options.checkScenes && fs::exists(content / "scenes" / "build.yaml", ec)) {
        std::string report =
            checkScenes(content.string(), out.string(), options.registerTypes, options.prepareDevice);
        std::stringstream lines(report);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) result.errors.push_back(line);
    }

    // Threads finish in no fixed order; sorting makes the lists independent of it.
    std::sort(result.baked.begin(), result.baked.end());
    std::sort(result.upToDate.begin(), result.upToDate.end());
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace qf::bake
