#pragma once
// The light stage of the baker: the baked light of every scene that asks for it.
//
// A scene asks with a LightmapSettings whose `baked` names a folder below the assets. Its
// MeshRenderers with a light-map index receive a map each (indices 0, 1, 2... in that folder as
// `powered_N.png` and `unpowered_N.png`); every MeshRenderer blocks and reflects light; its
// BakedLights light the sets they name; a LightProbeGroup with `baked` gets `probes.txt`. A
// folder is traced again only when something it depends on changed.

#include <functional>
#include <string>
#include <vector>

namespace qf {
class ContentLibrary;
class Device;
class Scene;
class TypeRegistry;
} // namespace qf

namespace qf::bake {

struct LightStageOptions {
    std::string contentDir;
    std::string outDir;
    int threads = 0;      // 0: one per core
    bool progress = true; // the share done, on standard output
    bool force = false;   // trace even what is up to date
    std::function<void(TypeRegistry&)> registerTypes;
    std::function<void(Device&, ContentLibrary&)> prepareDevice;
};

struct LightStageResult {
    std::vector<std::string> baked;    // scene names traced this run
    std::vector<std::string> upToDate; // scene names whose light was current
    std::vector<std::string> errors;
};

LightStageResult bakeLight(const LightStageOptions& options);

/// Traces one scene already built (its objects created); empty when it asks for no baked light,
/// else the files written. Errors go to `errors`.
std::vector<std::string> bakeSceneLight(Scene& scene, const LightStageOptions& options, bool& traced,
                                        std::vector<std::string>& errors);

} // namespace qf::bake
