/*
 * Bakes the static light of every scene in the build list into light-map images and a probe file.
 * bakeLight loads each scene on a device of its own and hands it to bakeSceneLight, which gathers
 * meshes, lights and probe positions, hashes them and compares the hash with the stamp left by the
 * last bake. Only when the stamp differs, a file is absent or a bake is forced does it trace and
 * write, with the stamp written last. Problems are collected as messages in `errors`, and an empty
 * file list tells the caller that there is nothing to record for the scene.
 */
#include "bake/light_stage.hpp"

#include "bake/baker.hpp"
#include "bake/light_trace.hpp"
#include "bake/png.hpp"
#include "bake/recipe.hpp"
#include "engine/base/clock.hpp"
#include "engine/engine_types.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/baked_light.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace qf::bake {
namespace fs = std::filesystem;

namespace {

// Raise whenever the same scene would bake to other bytes.
constexpr int kLightVersion = 2;
constexpr const char* kStampFile = ".light-stamp";
// Longest side of one light map, in texels.
constexpr int kMaxMapSize = 512;
constexpr size_t kMaxProbes = 4096;

float srgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The mean is taken in linear light, since averaging screen values would come out too dark: half
// black and half white gives 0.5 linear. A texture without pixels counts as white and so leaves
// the material's colour unchanged.
Vec3 averageColour(const Texture& t) {
    if (t.pixels.empty() || t.width <= 0 || t.height <= 0) return Vec3(1);
    Vec3 sum(0);
    const size_t count = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
    for (size_t i = 0; i < count && i * 4 + 2 < t.pixels.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const float v = static_cast<float>(t.pixels[i * 4 + static_cast<size_t>(c)]) / 255;
            sum[c] += t.srgb ? srgbToLinear(v) : v;
        }
    return sum / static_cast<float>(count);
}

/// Feeds the bytes of plain values into a running hash.
class Hasher {
public:
    template <typename T>
    void add(const std::vector<T>& values) {
        // The length goes in first, so that the same values split differently between two lists,
        // such as {1}, {2, 3} and {1, 2}, {3}, feed different bytes.
        add(values.size());
        if (!values.empty())
            hash_ =
                hashBytes({reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)}, hash_);
    }
    template <typename T>
        requires std::is_trivially_copyable_v<T>
    void add(const T& value) {
        hash_ = hashBytes({reinterpret_cast<const char*>(&value), sizeof(T)}, hash_);
    }
    void add(const std::string& text) {
        add(text.size());
        hash_ = hashBytes(text, hash_);
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ull;
};

// A file that can't be opened reads as empty text, which matches no stamp.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeText(const fs::path& path, const std::string& bytes, std::vector<std::string>& errors) {
    std::string error;
    if (writeFile(path.string(), bytes, error)) return true;
    errors.push_back(error);
    return false;
}

/// One MeshRenderer's triangles in world space, with the albedo of each from its material.
LightMesh gatherMesh(const MeshRenderer& r, float texelsPerMetre, std::map<const Texture*, Vec3>& averages) {
    const Mesh& mesh = *r.mesh;
    LightMesh out;
    out.name = r.object().name();
    const Mat4 world = r.transform().localToWorld();
    // The inverse transpose keeps normals at right angles to the surface when an object is scaled
    // unevenly.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(world)));
    out.positions.reserve(mesh.positions.size());
    for (Vec3 p : mesh.positions)
        out.positions.push_back(Vec3(world * Vec4(p, 1)));
    for (Vec3 n : mesh.normals)
        out.normals.push_back(glm::normalize(normals * n));
    // Moves the mesh's own light-map coordinates to the place this renderer has in its map: x and
    // y scale, z and w shift.
    const Vec4 st = r.lightmapScaleOffset;
    for (Vec2 uv : mesh.uv2)
        out.uv2.push_back(uv * Vec2(st.x, st.y) + Vec2(st.z, st.w));
    out.indices = mesh.indices;
    // Grey for triangles that no submesh claims; the loop below overwrites the rest.
    out.albedo.assign(out.indices.size() / 3, Vec3(0.5f));
    for (int part = 0; part < mesh.subMeshCount(); ++part) {
        // A renderer with fewer materials than submeshes uses its last one for the remainder. With
        // none at all, the albedo stays white until the clamp.
        const Material* m =
            r.sharedMaterials.empty()
                ? nullptr
                : r.sharedMaterials[std::min<size_t>(static_cast<size_t>(part), r.sharedMaterials.size() - 1)]
                      .get();
        Vec3 albedo(1);
        if (m) {
            albedo = Vec3(m->color);
            if (m->mainTexture) {
                // Textures are averaged once per scene however many renderers share them, since
                // going over all the pixels is slow.
                auto [it, fresh] = averages.try_emplace(m->mainTexture.get());
                if (fresh) it->second = averageColour(*m->mainTexture);
                albedo *= it->second;
            }
            // Unlit surfaces don't respond to light, so they reflect none onto others either.
            if (m->shader == "unlit") albedo = Vec3(0);
        }
        const SubMesh sub = mesh.subMesh(part);
        for (int i = sub.first / 3;
             i < (sub.first + sub.count) / 3 && i < static_cast<int>(out.albedo.size()); ++i)
            out.albedo[static_cast<size_t>(i)] = glm::clamp(albedo, Vec3(0), Vec3(0.95f));
    }
    if (r.lightmapIndex >= 0 && !out.uv2.empty()) {
        // Texels per metre: light-map area is to world area as the map is to its surface.
        double worldArea = 0, mapArea = 0;
        for (size_t t = 0; t + 2 < out.indices.size(); t += 3) {
            const uint32_t a = out.indices[t], b = out.indices[t + 1], c = out.indices[t + 2];
            // Both sums are twice the true area, as the cross products are not halved, and the
            // factor cancels in the ratio.
            worldArea += glm::length(
                glm::cross(out.positions[b] - out.positions[a], out.positions[c] - out.positions[a]));
            const Vec2 e1 = out.uv2[b] - out.uv2[a], e2 = out.uv2[c] - out.uv2[a];
            mapArea += std::abs(e1.x * e2.y - e1.y * e2.x);
        }
        // The length in metres that the full side of the map spans. A 5 m square filling its map
        // gives 5; at 10 texels per metre that is 50, rounded up to 52 as a multiple of 4. A map
        // without area counts as 1 m.
        const double metres = mapArea > 0 ? std::sqrt(worldArea / mapArea) : 1;
        const int size = static_cast<int>(std::ceil(metres * texelsPerMetre / 4)) * 4;
        out.size = std::clamp(size, 8, kMaxMapSize);
    }
    return out;
}

void allObjects(Object& o, std::vector<Object*>& out) {
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!o.activeInHierarchy()) return;
    out.push_back(&o);
    for (Transform* c : o.transform().children())
        allObjects(c->object(), out);
}

} // namespace

// Returns the scene's light files relative to the output folder, whether they were just made or
// already current; `traced` tells which. An empty result means that there was nothing to bake or
// that an error stopped the work.
std::vector<std::string> bakeSceneLight(Scene& scene, const LightStageOptions& options, bool& traced,
                                        std::vector<std::string>& errors) {
    traced = false;
    RenderSystem* rs = scene.findSystem<RenderSystem>();
    LightmapSettings* settings = nullptr;
    if (rs)
        for (LightmapSettings* l : rs->lightmaps)
            if (!l->baked.path.empty()) settings = l;
    // Also covers a scene without a render system, so `rs` can be used freely from here on.
    if (!settings) return {};
    const std::string where = fmt::format("scene {}", scene.name());
    const fs::path folder = fs::path(options.outDir) / settings->baked.path;

    // `meshes` and `mapOf` run in parallel: entry m of one belongs to entry m of the other, and
    // the trace result uses the same order.
    std::vector<LightMesh> meshes;
    std::vector<int> mapOf; // light-map index of each mesh, or -1
    std::map<const Texture*, Vec3> averages;
    Bounds receivers;
    bool anyReceiver = false;
    for (Renderer* r : rs->renderers) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        // Light is baked for things that stay put, so skinned meshes and whatever a dynamic body
        // carries are left out.
        if (!mr || !mr->mesh || mr->mesh->skinned() || carriedByDynamicBody(mr->object())) continue;
        // The loop goes on after the message, so each such mesh is named in one run.
        if (mr->lightmapIndex >= 0 && mr->mesh->uv2.empty()) {
            errors.push_back(
                fmt::format("{}: {} has a light-map index but its mesh has no light-map coordinates", where,
                            mr->object().name()));
            continue;
        }
        // Meshes without a light-map index are passed to the tracer too, but no map is written for
        // them and they don't widen the probe area.
        meshes.push_back(gatherMesh(*mr, settings->texelsPerMetre, averages));
        mapOf.push_back(mr->lightmapIndex);
        if (mr->lightmapIndex >= 0) {
            Bounds b = mr->worldBounds();
            // The first box replaces the default bounds, which would otherwise count as part of
            // the area.
            if (!anyReceiver) receivers = b;
            receivers.encapsulate(b);
            anyReceiver = true;
        }
    }
    // Map N of the folder belongs to index N, so the indices must run 0, 1, 2... without twins.
    std::vector<int> used;
    for (int i : mapOf)
        if (i >= 0) used.push_back(i);
    std::sort(used.begin(), used.end());
    // After sorting, entry i has to be i. Indices 0, 1, 1 fail at the third entry, equal to the
    // one before, so 1 is used twice; 0, 2 fail at the second, so 1 is missing.
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i] != static_cast<int>(i)) {
            errors.push_back(fmt::format("{}: light-map indices must run 0 to {} once each; {} is {}", where,
                                         used.size() - 1,
                                         i > 0 && used[i] == used[i - 1] ? used[i] : static_cast<int>(i),
                                         i > 0 && used[i] == used[i - 1] ? "used twice" : "missing"));
            return {};
        }

    std::vector<LightSet> sets(kLightmapSets);
    std::vector<Object*> objects;
    for (Object* root : scene.roots())
        allObjects(*root, objects);
    for (Object* o : objects)
        for (BakedLight* l : o->getAll<BakedLight>()) {
            if (!l->enabled()) continue;
            TraceLight t;
            // A plain cast, so the component's light types must keep the same numbering as
            // TraceLightType.
            t.type = static_cast<TraceLightType>(l->lightType);
            t.position = o->transform().position();
            t.direction = o->transform().forward();
            t.colour = l->color * l->intensity;
            t.range = l->range;
            t.spotAngle = l->spotAngle;
            t.radius = std::max(l->radius, 0.0f);
            t.spread = l->spread;
            // Only point and spot lights are held to a positive range; the other types pass with
            // any value.
            if (t.range <= 0 && (t.type == TraceLightType::Point || t.type == TraceLightType::Spot)) {
                errors.push_back(fmt::format("{}: BakedLight on {} needs a range above 0", where, o->name()));
                return {};
            }
            // One light can belong to several sets and is copied into each of them.
            for (int s = 0; s < kLightmapSets; ++s)
                if (l->inSet(s)) sets[static_cast<size_t>(s)].lights.push_back(t);
        }

    // Probes on a grid over what receives light maps.
    LightProbeGroup* group = nullptr;
    for (LightProbeGroup* g : rs->probes)
        if (!g->baked.path.empty()) group = g;
    std::vector<Vec3> probes;
    // Without a receiver there is no area to fill, and the probe file is then written with no
    // probes in it.
    if (group && anyReceiver) {
        // Written as a negation so that a spacing that is not a number is refused as well.
        if (!(group->spacing > 0.05f)) {
            errors.push_back(fmt::format("{}: LightProbeGroup spacing must be above 0.05", where));
            return {};
        }
        const Vec3 extent = receivers.max - receivers.min;
        // Whole cells along each axis, at least one, then stretched to fill the area exactly. An
        // extent of 10 by 3 by 7 at spacing 2 gives 5, 1 and 3 cells with steps of 2, 3 and 2.33.
        // Probes sit at the cell centres, so none lies on the border.
        glm::ivec3 count = glm::max(glm::ivec3(glm::floor(extent / group->spacing)), glm::ivec3(1));
        const Vec3 step = extent / Vec3(count);
        for (int y = 0; y < count.y; ++y)
            for (int z = 0; z < count.z; ++z)
                for (int x = 0; x < count.x; ++x)
                    probes.push_back(receivers.min + step * (Vec3(x, y, z) + 0.5f));
        if (probes.size() > kMaxProbes) {
            errors.push_back(
                fmt::format("{}: {} light probes; widen the LightProbeGroup spacing", where, probes.size()));
            return {};
        }
    }

    TraceSettings trace;
    trace.threads = options.threads;
    // The hash must take in everything that shapes the result; an input left out could change
    // without causing a new bake. The thread count is not part of it, so changing that alone keeps
    // the old files.
    Hasher hash;
    hash.add(kLightVersion);
    for (const LightMesh& m : meshes) {
        hash.add(m.positions);
        hash.add(m.normals);
        hash.add(m.uv2);
        hash.add(m.indices);
        hash.add(m.albedo);
        hash.add(m.size);
    }
    hash.add(mapOf);
    for (const LightSet& s : sets)
        hash.add(s.lights);
    hash.add(probes);
    hash.add(trace.directSamples);
    hash.add(trace.bounceSamples);
    hash.add(trace.probeSamples);
    hash.add(trace.seed);

    // Every file a finished bake leaves besides the stamp: the maps set by set, then the probes.
    // The same list serves the check for a current bake and the return value.
    std::vector<std::string> files;
    for (int s = 0; s < kLightmapSets; ++s)
        for (size_t i = 0; i < used.size(); ++i)
            files.push_back(lightmapFileName(s, static_cast<int>(i)));
    if (group) files.push_back(kProbeFileName);
    const std::string stamp = fmt::format("{:016x}\n", hash.value());
    std::error_code ec;
    bool current = !options.force && readText(folder / kStampFile) == stamp;
    // A matching stamp is not enough if somebody deleted a map, so each file must be there too.
    // Only its presence is checked, not its content.
    for (const std::string& f : files)
        current = current && fs::exists(folder / f, ec);
    std::vector<std::string> written;
    for (const std::string& f : files)
        written.push_back((fs::path(settings->baked.path) / f).generic_string());
    if (current) return written;

    const bool tty = isatty(fileno(stdout)) != 0;
    int shown = -1;
    if (options.progress)
        trace.progress = [&](float share) {
            const int percent = static_cast<int>(share * 100);
            // A terminal rewrites one line at each new percent. Other output, such as a log, gets
            // a line of its own at multiples of 25 only.
            if (percent == shown || (!tty && percent % 25 != 0)) return;
            shown = percent;
            std::printf(tty ? "\r\033[Klight of %s: %d%%" : "light of %s: %d%%\n", scene.name().c_str(),
                        percent);
            std::fflush(stdout);
        };
    TraceResult result;
    // Nothing has been written yet, so a failed trace leaves the files and stamp of the last bake
    // as they were.
    try {
        result = traceLight(meshes, sets, probes, trace);
    } catch (const std::exception& e) {
        errors.push_back(fmt::format("{}: {}", where, e.what()));
        return {};
    }
    if (options.progress && tty) std::printf("\n");

    fs::create_directories(folder, ec);
    for (int s = 0; s < kLightmapSets; ++s)
        for (size_t m = 0; m < meshes.size(); ++m) {
            // The result is looked up by mesh position m, but the file is named after the mesh's
            // light-map index.
            if (mapOf[m] < 0) continue;
            const LightImage& image = result.sets[static_cast<size_t>(s)].maps[m];
            std::vector<uint8_t> pixels(static_cast<size_t>(image.size * image.size) * 3);
            for (size_t i = 0; i < image.texels.size(); ++i)
                for (int c = 0; c < 3; ++c)
                    pixels[i * 3 + static_cast<size_t>(c)] = encodeLight(image.texels[i][c]);
            if (!writeText(folder / lightmapFileName(s, mapOf[m]),
                           encodePng(image.size, image.size, 3, pixels), errors))
                return {};
        }
    if (group) {
        std::vector<Vec3> kept;
        std::vector<std::vector<Vec3>> colours(kLightmapSets);
        for (size_t p = 0; p < probes.size(); ++p) {
            // Probes that ended up inside geometry are dropped. `kept` and each list in `colours`
            // grow together, so one position in them means the same probe throughout.
            if (result.probeInside[p]) continue;
            kept.push_back(probes[p]);
            for (int s = 0; s < kLightmapSets; ++s)
                colours[static_cast<size_t>(s)].push_back(result.sets[static_cast<size_t>(s)].probes[p]);
        }
        if (!writeText(folder / kProbeFileName, formatProbes(kept, colours), errors)) return {};
    }
    // Maps of indices that are gone would be loaded as if they were still there.
    for (int s = 0; s < kLightmapSets; ++s)
        for (int i = static_cast<int>(used.size());; ++i) {
            if (!fs::exists(folder / lightmapFileName(s, i), ec)) break;
            fs::remove(folder / lightmapFileName(s, i), ec);
        }
    // Written only after all the other files. If a write fails before this, the old stamp remains,
    // and a changed scene is baked again next time.
    if (!writeText(folder / kStampFile, stamp, errors)) return {};
    traced = true;
    return written;
}

LightStageResult bakeLight(const LightStageOptions& options) {
    LightStageResult result;
    TypeRegistry types;
    // A program with its own component types registers them here in place of the engine's default
    // call, so its callback has to include whatever engine types its scenes use.
    if (options.registerTypes) {
        options.registerTypes(types);
    } else {
        registerEngineTypes(types);
    }
    ContentLibrary library(types, options.contentDir, {options.outDir});
    std::string error;
    if (!library.open(error)) {
        result.errors.push_back(error);
        return result;
    }
    // Catalog and clock are declared before the device that is given pointers to them, so they are
    // destroyed after it.
    SceneFileCatalog catalog(library);
    ManualClock clock;
    Device device(DeviceConfig{&clock, 1, &catalog, nullptr, "bake"});
    if (options.prepareDevice) options.prepareDevice(device, library);
    {
        DeviceScope scope(device);
        for (const std::string& name : library.buildList()) {
            Scene& scene = device.resetScene(name);
            SceneBuilder builder(library, scene);
            // Loads the scene into the device's freshly reset one; finish() has to succeed before
            // the objects are used for baking.
            builder.buildScene("scenes/" + name + ".yaml");
            // A scene with mistakes is reported by the scene check that follows.
            if (!builder.finish()) continue;
            bool traced = false;
            std::vector<std::string> files = bakeSceneLight(scene, options, traced, result.errors);
            // Nothing to bake, or an error already in the list: either way the scene is reported
            // neither as baked nor as up to date.
            if (files.empty()) continue;
            (traced ? result.baked : result.upToDate).push_back(name);
        }
        // Replaces the last scene while the device scope is still in force.
        device.resetScene();
    }
    return result;
}

} // namespace qf::bake
