#pragma once
// Baked light by ray casting: direct light with soft shadows and one diffuse bounce, per texel of
// each object's light-map coordinates, and ambient light at probe points.
//
// Light is in the units the lit shader multiplies albedo by: a white surface facing a light of
// intensity 1 at no distance is lit to 1. Point lights fade as the game's dynamic ones do,
// (1 - d^2 / range^2)^2, with no inverse square. The result is the same for the same input,
// whatever the thread count.

#include "engine/base/math.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qf::bake {

/// One object's triangles in world space. `uv2` is in its light map's unit square, v up (row 0
/// of the picture is v = 1).
struct LightMesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv2;
    std::vector<uint32_t> indices;
    std::vector<Vec3> albedo; // per triangle: the share of light it reflects
    int size = 0;             // texels along each side of its light map; 0: it only blocks and reflects
};

enum class TraceLightType { Point, Spot, Directional, Sky };

struct TraceLight {
    TraceLightType type = TraceLightType::Point;
    Vec3 position{0};
    Vec3 direction{0, 0, 1}; // where a spot or directional light shines
    Vec3 colour{1};          // times intensity
    float range = 10;
    float spotAngle = 45; // full cone, degrees
    float radius = 0.05f; // of the glowing body
    float spread = 1;     // degrees of sky a directional light comes from
};

struct LightSet {
    std::vector<TraceLight> lights;
};

struct TraceSettings {
    int directSamples = 16; // per light, stratified over its body
    int bounceSamples = 128;
    int probeSamples = 256;
    int threads = 0; // 0: one per core
    uint64_t seed = 1;
    /// Called now and then with the share done, 0..1, from one thread at a time.
    std::function<void(float)> progress;
};

/// Light per texel, rows top first; `covered` marks texels that some triangle reaches.
struct LightImage {
    int size = 0;
    std::vector<Vec3> texels;
    std::vector<uint8_t> covered;
    Vec3 at(int x, int y) const { return texels[static_cast<size_t>(y * size + x)]; }
};

struct SetLight {
    std::vector<LightImage> maps; // one per mesh, in order; empty for meshes of size 0
    std::vector<Vec3> probes;     // ambient light at each probe point
};

struct TraceResult {
    std::vector<SetLight> sets;
    /// Per probe point: it sees mostly the backs of faces, so it lies inside something.
    std::vector<uint8_t> probeInside;
};

/// Bakes every set. Throws std::runtime_error when the ray caster cannot start.
TraceResult traceLight(const std::vector<LightMesh>& meshes, const std::vector<LightSet>& sets,
                       const std::vector<Vec3>& probes, const TraceSettings& settings);

/// Light to the 8-bit value the lit shader reads back as it: sRGB-decoded, times 2^2.2, so that
/// 0.5 is plain white and light up to about 4.6 fits.
uint8_t encodeLight(float light);
float decodeLight(uint8_t value);

} // namespace qf::bake
