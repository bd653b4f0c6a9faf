/*
 * Loads baked light maps and light probes and answers lookups on them. LightmapSettings and
 * LightProbeGroup take data given directly in their fields first, and turn to the baked folder
 * only when there is none. Data is indexed by set and then by map or probe, and a set number
 * outside the loaded range yields no result. formatProbes and parseProbes are two halves of one
 * text format and have to change together, as do lightmapFileName and the search in
 * LightmapSettings::onCreate. The enable and disable hooks add the component to RenderSystem and
 * take it out again.
 */
#include "engine/render/baked_light.hpp"

#include "engine/base/log.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qf {

void FieldIO<BakedFolder>::read(const DocNode& n, LoadContext& ctx, BakedFolder& out) {
    out.resolved.clear();
    if (!readScalar(n, ctx, out.path) || out.path.empty()) return;
    // An absolute path would replace the root when joined to it below, and ".." could climb out of
    // it. The search is for the two dots anywhere, so a name like "a..b" is refused too.
    if (out.path.find("..") != std::string::npos || out.path.front() == '/') {
        ctx.error(n, fmt::format("baked folder \"{}\" must be a path inside the assets", out.path));
        return;
    }
    // The first root that has the folder wins. If none has it, `resolved` stays empty and no error
    // is raised here.
    for (const std::string& root : ctx.assetRoots) {
        std::filesystem::path p = std::filesystem::path(root) / out.path;
        // The overload with an error code reports failure through its result instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            out.resolved = p.string();
            return;
        }
    }
}

// Set 0, map 0 is "powered_0.png"; set 1, map 3 is "unpowered_3.png".
std::string lightmapFileName(int set, int index) {
    return fmt::format("{}_{}.png", set == 0 ? "powered" : "unpowered", index);
}

// `colors` holds one list per set, and each must be at least as long as `positions`, since set[i]
// is not checked. With two sets a line has nine numbers: the position and then two colours.
// Positions are rounded to four decimals and colours to six.
std::string formatProbes(const std::vector<Vec3>& positions, const std::vector<std::vector<Vec3>>& colors) {
    std::string out =
        fmt::format("# light probes: position, then a linear colour per set\nsets {}\n", colors.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        out += fmt::format("{:.4f} {:.4f} {:.4f}", positions[i].x, positions[i].y, positions[i].z);
        for (const auto& set : colors)
            out += fmt::format("  {:.6f} {:.6f} {:.6f}", set[i].x, set[i].y, set[i].z);
        out += '\n';
    }
    return out;
}

// Turns each line's row of colours back into one list per set. On failure the outputs may hold the
// lines read so far, so a caller has to discard them.
bool parseProbes(const std::string& text, std::vector<Vec3>& positions,
                 std::vector<std::vector<Vec3>>& colors, std::string& error) {
    positions.clear();
    colors.clear();
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    // Negative until the "sets" line has been read; that line must come before the first probe,
    // because it fixes how many numbers a probe has.
    long sets = -1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        if (sets < 0) {
            std::string word;
            if (!(fields >> word >> sets) || word != "sets" || sets < 0 || sets > kLightmapSets) {
                error = fmt::format("line {}: expected \"sets N\" (N up to {})", lineNumber, kLightmapSets);
                return false;
            }
            colors.resize(static_cast<size_t>(sets));
            continue;
        }
        Vec3 p;
        std::vector<Vec3> c(static_cast<size_t>(sets));
        bool ok = static_cast<bool>(fields >> p.x >> p.y >> p.z);
        for (Vec3& v : c)
            ok = ok && static_cast<bool>(fields >> v.x >> v.y >> v.z);
        std::string rest;
        // A leftover word means too many values: with one set, a seventh number on the line is an
        // error.
        if (!ok || (fields >> rest)) {
            error = fmt::format("line {}: expected a position and {} colours", lineNumber, sets);
            return false;
        }
        // Stored only after the whole line has passed, so the positions and each colour list stay
        // the same length.
        positions.push_back(p);
        for (size_t s = 0; s < c.size(); ++s)
            colors[s].push_back(c[s]);
    }
    if (sets < 0) {
        error = "no \"sets\" line";
        return false;
    }
    return true;
}

void LightmapSettings::describe(Schema<LightmapSettings>& schema) {
    schema.field("day", &LightmapSettings::dayFiles_);
    schema.field("night", &LightmapSettings::nightFiles_);
    schema.field("activeSet", &LightmapSettings::active_);
    schema.field("baked", &LightmapSettings::baked);
    schema.field("texelsPerMetre", &LightmapSettings::texelsPerMetre);
    schema.field("blend", &LightmapSettings::blend);
    schema.action("UseSet", &LightmapSettings::useSet);
    schema.action("UseDay", &LightmapSettings::useDay);
    schema.action("UseNight", &LightmapSettings::useNight);
}

void LightmapSettings::onCreate() {
    auto& rs = scene().system<RenderSystem>();
    for (auto* files : {&dayFiles_, &nightFiles_}) {
        if (files->empty()) continue;
        std::vector<std::shared_ptr<Texture>> set;
        for (const AssetPath& f : *files) {
            std::string error;
            auto t = rs.texture(f.resolved, error);
            if (!t) log::error("{}", error);
            // A texture that failed to load still takes its place as null, so the maps after it
            // keep their index.
            set.push_back(std::move(t));
        }
        sets.push_back(std::move(set));
    }
    if (!sets.empty() || !baked) return;
    for (int s = 0; s < kLightmapSets; ++s) {
        std::vector<std::shared_ptr<Texture>> set;
        // Numbering must have no gaps: with files 0, 1 and 3 present, the search stops at 2 and
        // loads two maps.
        for (int i = 0;; ++i) {
            const std::filesystem::path file = std::filesystem::path(baked.resolved) / lightmapFileName(s, i);
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) break;
            std::string error;
            auto t = rs.texture(file.string(), error);
            if (!t) log::error("{}", error);
            set.push_back(std::move(t));
        }
        // An empty set ends the search, so a later set cannot slide into its number.
        if (set.empty()) break;
        sets.push_back(std::move(set));
    }
    if (sets.empty()) log::warning("{}: no light maps baked in {} yet", object().name(), baked.path);
}

void LightmapSettings::useSet(int set) {
    // While no sets are loaded, any non-negative number is accepted, as there is no count to check
    // it against.
    if (set < 0 || (!sets.empty() && set >= static_cast<int>(sets.size()))) {
        log::warning("{}: no light-map set {}", object().name(), set);
        return;
    }
    active_ = set;
}

namespace {
// Does the range checks for both lookups below, since active_ can name a set that was never
// loaded. Null also stands for a map whose texture failed to load. The pointer is borrowed; `sets`
// keeps the ownership.
const Texture* mapOf(const std::vector<std::vector<std::shared_ptr<Texture>>>& sets, int set, int index) {
    if (set < 0 || set >= static_cast<int>(sets.size())) return nullptr;
    const auto& maps = sets[static_cast<size_t>(set)];
    if (index < 0 || index >= static_cast<int>(maps.size())) return nullptr;
    return maps[static_cast<size_t>(index)].get();
}
} // namespace

const Texture* LightmapSettings::lightmap(int index) const {
    return mapOf(sets, active_, index);
}

// Switches between the first two sets. With fewer than two it returns -1, which mapOf answers with
// null.
int LightmapSettings::otherSet() const {
    if (sets.size() < 2) return -1;
    return active_ == 0 ? 1 : 0;
}

float LightmapSettings::blendWeight() const {
    // std::clamp would let a NaN through, so values that are not finite become 1, which shows the
    // active set alone.
    return std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 1.0f;
}

const Texture* LightmapSettings::blendedLightmap(int index) const {
    // At weight 1 there is nothing to blend in, so null is returned even when the other set has a
    // map.
    return blendWeight() < 1 ? mapOf(sets, otherSet(), index) : nullptr;
}

void LightmapSettings::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void LightmapSettings::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

void LightProbeGroup::describe(Schema<LightProbeGroup>& schema) {
    schema.field("positions", &LightProbeGroup::positions);
    schema.field("colors", &LightProbeGroup::colors);
    schema.field("baked", &LightProbeGroup::baked);
    schema.field("spacing", &LightProbeGroup::spacing);
}

void LightProbeGroup::onCreate() {
    // Positions given in the scene win over the baked file.
    if (!positions.empty() || !baked) return;
    const std::filesystem::path file = std::filesystem::path(baked.resolved) / kProbeFileName;
    std::ifstream in(file);
    if (!in) {
        log::warning("{}: no light probes baked in {} yet", object().name(), baked.path);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    std::vector<Vec3> world;
    if (!parseProbes(text.str(), world, colors, error)) {
        log::error("{}: {}", file.string(), error);
        // parseProbes writes straight into the member, so what it read before the bad line has to
        // go.
        colors.clear();
        return;
    }
    positions.clear();
    // The file holds world positions, while the member is kept relative to this object. sample
    // applies the transform again, so the probes follow the object when it moves.
    for (Vec3 p : world)
        positions.push_back(transform().inverseTransformPoint(p));
}

// Returns false and leaves `out` alone when the set is unknown or has no probes. Each call
// transforms and visits all usable probes, so the cost grows with the size of the group.
bool LightProbeGroup::sample(Vec3 world, int set, Vec3& out) const {
    if (set < 0 || set >= static_cast<int>(colors.size())) return false;
    const auto& c = colors[static_cast<size_t>(set)];
    // The lists may differ in length when they come from the scene fields; only probes with both a
    // position and a colour count.
    size_t n = std::min(c.size(), positions.size());
    if (n == 0) return false;
    // Inverse-square weights of the four nearest probes: smooth, and cheap for small groups.
    struct Near {
        float d2;
        size_t i;
    };
    Near best[4];
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = transform().transformPoint(positions[i]);
        float d2 = glm::dot(p - world, p - world);
        Near here{d2, i};
        if (count < 4) {
            best[count++] = here;
        } else {
            // With four already held, the farthest of them gives way to a nearer probe. `best` is
            // left unsorted, which the weighted sum does not mind.
            int worst = 0;
            for (int k = 1; k < 4; ++k)
                if (best[k].d2 > best[worst].d2) worst = k;
            if (d2 < best[worst].d2) best[worst] = here;
        }
    }
    Vec3 sum(0);
    float weights = 0;
    for (int k = 0; k < count; ++k) {
        // Within 0.0001 units of a probe its colour is returned as it is, which also avoids
        // dividing by a distance near zero.
        if (best[k].d2 < 1e-8f) {
            out = c[best[k].i];
            return true;
        }
        // Probes at distances 1 and 2 weigh 1 and 0.25, so after the division by 1.25 they
        // contribute 0.8 and 0.2.
        float w = 1.0f / best[k].d2;
        sum += c[best[k].i] * w;
        weights += w;
    }
    out = sum / weights;
    return true;
}

void LightProbeGroup::onEnable() {
    scene().system<RenderSystem>().add(this);
}

void LightProbeGroup::onDisable() {
    scene().system<RenderSystem>().remove(this);
}

void BakedLight::describe(Schema<BakedLight>& schema) {
    schema.field("type", &BakedLight::lightType);
    schema.field("color", &BakedLight::color);
    schema.field("intensity", &BakedLight::intensity);
    schema.field("range", &BakedLight::range);
    schema.field("spotAngle", &BakedLight::spotAngle);
    schema.field("radius", &BakedLight::radius);
    schema.field("spread", &BakedLight::spread);
    schema.field("sets", &BakedLight::sets);
}

// A light whose list is empty belongs to no set, and a number that matches no entry simply gives
// false.
bool BakedLight::inSet(int set) const {
    return std::find(sets.begin(), sets.end(), static_cast<LightmapSet>(set)) != sets.end();
}

} // namespace qf
