/*
 * Traces light over triangle meshes with Embree and gives, per light set, an image for each mesh
 * and a value for each probe. `traceLight` checks its input, builds the ray-casting scene and
 * finds once where each texel lies, which the sets then share. For each set it traces direct light
 * into maps, then shoots bounce rays that read those maps where they land, so the direct pass must
 * finish first. Light is followed over one bounce, and sky light arrives through rays that leave
 * the scene. Random numbers are seeded by place of use, so the thread count does not alter the
 * result.
 */
#include "bake/light_trace.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <embree3/rtcore.h>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qf::bake {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kLift = 2e-3f; // metres a ray starts off its surface, so it does not hit it
// What the lit shader multiplies a decoded light-map texel by.
constexpr float kLightmapScale = 4.5948f;

// The SplitMix64 step. The addition, the xor-shifts and the odd multipliers can each be undone, so
// two different inputs never give the same output.
uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

/// Random numbers that depend only on where they are used: the same texel gets the same
/// sequence on any thread.
class Sequence {
public:
    // The nesting makes the order of `a`, `b` and `c` count: swapping a mesh number and a texel
    // number starts a different sequence.
    Sequence(uint64_t seed, uint64_t a, uint64_t b, uint64_t c)
        : state_(mix(mix(mix(seed ^ a) ^ b) ^ c)) {}
    float next() {
        state_ = mix(state_);
        // Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24. The
        // largest result is 16777215/16777216, so rounding cannot yield 1 here.
        return static_cast<float>(state_ >> 40) * (1.0f / 16777216.0f);
    }

private:
    uint64_t state_;
};

// Expects `n` to have unit length. The helper axis is switched once `n` leans close to x, because
// a cross product of nearly parallel vectors is close to zero and cannot be normalised reliably.
void basis(Vec3 n, Vec3& t, Vec3& b) {
    t = std::abs(n.x) > 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    t = glm::normalize(glm::cross(t, n));
    b = glm::cross(n, t);
}

/// A stratum of an N-sample square: cell `i` of a grid close to square, jittered.
Vec2 stratum(int i, int n, Sequence& rng) {
    // With n = 32 this gives 5 columns and (32 + 4) / 5 = 7 rows; sample 31 falls in column 1 of
    // row 6 and the last 3 cells stay empty. With n = 2 it is 1 column by 2 rows.
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<float>(n))));
    const int rows = (n + columns - 1) / columns;
    // Braces evaluate left to right, so the two draws always go to the same axes. Adding the
    // jitter to a cell number can round a coordinate up to exactly 1, which the callers absorb by
    // clamping at zero before they take a square root.
    return {(static_cast<float>(i % columns) + rng.next()) / static_cast<float>(columns),
            (static_cast<float>(i / columns) + rng.next()) / static_cast<float>(rows)};
}

float smoothstep(float a, float b, float x) {
    // The floor on the width avoids a division by zero when both edges coincide, as they do for a
    // spot angle of 0. For a = 0.5, b = 0.6 and x = 0.55, t is 0.5 and so is the result.
    float t = std::clamp((x - a) / std::max(b - a, 1e-6f), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// A texel's place on its mesh.
struct Sample {
    Vec3 position{0};
    Vec3 normal{0};
};

// Owns the Embree device and scene. Once the constructor has committed the scene, the const
// methods only read it, so the worker threads share one instance without a lock. It keeps no
// reference to the meshes, so callers pass the mesh in again to interpolate on it.
class Tracer {
public:
    explicit Tracer(const std::vector<LightMesh>& meshes) {
        device_ = rtcNewDevice(nullptr);
        if (!device_) throw std::runtime_error("the ray caster could not start");
        scene_ = rtcNewScene(device_);
        // Robust mode trades some speed for accuracy at triangle edges, so that rays do not slip
        // between neighbouring triangles and leak light.
        rtcSetSceneFlags(scene_, RTC_SCENE_FLAG_ROBUST);
        rtcSetSceneBuildQuality(scene_, RTC_BUILD_QUALITY_HIGH);
        for (size_t m = 0; m < meshes.size(); ++m) {
            const LightMesh& mesh = meshes[m];
            const size_t triangles = mesh.indices.size() / 3;
            if (triangles == 0 || mesh.positions.empty()) continue;
            RTCGeometry g = rtcNewGeometry(device_, RTC_GEOMETRY_TYPE_TRIANGLE);
            auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(
                g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), mesh.positions.size()));
            for (size_t i = 0; i < mesh.positions.size(); ++i) {
                v[3 * i] = mesh.positions[i].x;
                v[3 * i + 1] = mesh.positions[i].y;
                v[3 * i + 2] = mesh.positions[i].z;
            }
            auto* idx = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
                g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles));
            std::copy(mesh.indices.begin(), mesh.indices.begin() + static_cast<long>(triangles * 3), idx);
            rtcCommitGeometry(g);
            // The geometry takes the mesh's index as its ID. Meshes without triangles are skipped
            // above, so automatic numbering would drift: with mesh 0 empty, mesh 1 must still
            // report 1, since a hit's ID is used directly as an index into `meshes`.
            rtcAttachGeometryByID(scene_, g, static_cast<unsigned>(m));
            // The scene holds its own reference after attaching, so this drops just the local one.
            rtcReleaseGeometry(g);
        }
        rtcCommitScene(scene_);
    }
    ~Tracer() {
        rtcReleaseScene(scene_);
        rtcReleaseDevice(device_);
    }
    // A copy would hold the same two handles and release them a second time.
    Tracer(const Tracer&) = delete;
    Tracer& operator=(const Tracer&) = delete;

    // Asks whether anything lies along the ray before `far`, without looking for the closest hit,
    // which is cheaper than `intersect`. `dir` has unit length at the call here, so `far` is a
    // distance in scene units.
    bool occluded(Vec3 from, Vec3 dir, float far) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray{};
        ray.org_x = from.x;
        ray.org_y = from.y;
        ray.org_z = from.z;
        ray.dir_x = dir.x;
        ray.dir_y = dir.y;
        ray.dir_z = dir.z;
        ray.tnear = 0;
        ray.tfar = far;
        ray.mask = ~0u;
        rtcOccluded1(scene_, &context, &ray);
        // Embree reports a blocked ray by setting `tfar` to minus infinity; otherwise it leaves
        // the value as given.
        return ray.tfar < 0;
    }

    struct Hit {
        int mesh = -1;
        int triangle = 0;
        float u = 0, v = 0; // weights of the second and third corner
    };
    Hit intersect(Vec3 from, Vec3 dir) const {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRayHit rh{};
        rh.ray.org_x = from.x;
        rh.ray.org_y = from.y;
        rh.ray.org_z = from.z;
        rh.ray.dir_x = dir.x;
        rh.ray.dir_y = dir.y;
        rh.ray.dir_z = dir.z;
        rh.ray.tnear = 0;
        rh.ray.tfar = std::numeric_limits<float>::infinity();
        rh.ray.mask = ~0u;
        // Embree writes the ID only on a hit, so it has to start out invalid for the miss test
        // below to work.
        rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(scene_, &context, &rh);
        Hit hit;
        if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID) return hit;
        hit.mesh = static_cast<int>(rh.hit.geomID);
        hit.triangle = static_cast<int>(rh.hit.primID);
        hit.u = rh.hit.u;
        hit.v = rh.hit.v;
        return hit;
    }

    template <typename T>
    T interpolate(const std::vector<T>& values, const LightMesh& mesh, int triangle, float u, float v) const {
        const uint32_t* t = &mesh.indices[static_cast<size_t>(triangle) * 3];
        // Uses the same weight order as Embree's `u` and `v`: the first corner gets what remains.
        // With u = 0.2 and v = 0.3 the corners count 0.5, 0.2 and 0.3.
        return values[t[0]] * (1 - u - v) + values[t[1]] * u + values[t[2]] * v;
    }

    // Gives a unit vector, which `basis` and the cosine terms rely on. Vertex normals are used if
    // there is one per position; if they are missing or cancel out, the triangle's winding
    // decides, and a triangle without area falls back to straight up.
    Vec3 normalAt(const LightMesh& mesh, int triangle, float u, float v) const {
        const uint32_t* t = &mesh.indices[static_cast<size_t>(triangle) * 3];
        Vec3 n(0);
        if (mesh.normals.size() == mesh.positions.size()) n = interpolate(mesh.normals, mesh, triangle, u, v);
        if (glm::dot(n, n) < 1e-12f)
            n = glm::cross(mesh.positions[t[1]] - mesh.positions[t[0]],
                           mesh.positions[t[2]] - mesh.positions[t[0]]);
        float len = glm::length(n);
        return len > 0 ? n / len : Vec3(0, 1, 0);
    }

    /// Light arriving straight from the set's lights at `p` on a surface facing `n`; with `facing`
    /// off, the average over all facings (for probes).
    Vec3 direct(const LightSet& set, Vec3 p, Vec3 n, int samples, Sequence& rng, bool facing = true) const {
        Vec3 total(0);
        // The lift keeps the ray from hitting the surface it leaves. Probes pass a zero normal, so
        // they start exactly at their own position.
        const Vec3 from = p + n * kLift;
        for (const TraceLight& light : set.lights) {
            // Sky light is not sampled here; it comes in through `bounce` when a ray misses all
            // geometry.
            if (light.type == TraceLightType::Sky) continue;
            Vec3 sum(0);
            for (int s = 0; s < samples; ++s) {
                Vec2 r = stratum(s, samples, rng);
                Vec3 toLight;
                float far, fade = 1;
                if (light.type == TraceLightType::Directional) {
                    // A direction within the light's disc of sky.
                    const float half = glm::radians(std::max(light.spread, 0.0f)) * 0.5f;
                    // Picks the cosine evenly between that of the half angle and 1, which spreads
                    // directions evenly over the cap. `spread` is the full angle in degrees; at 0
                    // the cosine is always 1 and each ray runs straight against the light's
                    // direction, giving hard shadows.
                    const float cosTheta = 1 - r.x * (1 - std::cos(half));
                    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
                    const float phi = 2 * kPi * r.y;
                    Vec3 w = -glm::normalize(light.direction), t, b;
                    basis(w, t, b);
                    toLight = w * cosTheta + (t * std::cos(phi) + b * std::sin(phi)) * sinTheta;
                    far = std::numeric_limits<float>::infinity();
                } else {
                    // A point on the disc of the light's body that faces this texel.
                    Vec3 centre = light.position - from;
                    const float d2 = glm::dot(centre, centre);
                    // The distance is the same for each sample, so this can only trigger on the
                    // first one, with `sum` still zero. It ends the sampling for this light, and
                    // the loop over lights goes on.
                    if (d2 >= light.range * light.range) break;
                    const float f = 1 - d2 / (light.range * light.range);
                    // Falls smoothly to zero at the range. At distance 5 with a range of 10, f is
                    // 0.75 and the fade 0.5625.
                    fade = f * f;
                    Vec3 axis = d2 > 1e-12f ? centre / std::sqrt(d2) : Vec3(0, 1, 0), t, b;
                    basis(axis, t, b);
                    // The square root spreads points evenly over the disc's area; without it they
                    // would crowd at the centre. A radius of 0 makes each target the centre
                    // itself, as for a point light.
                    const float rr = light.radius * std::sqrt(r.x), phi = 2 * kPi * r.y;
                    Vec3 target = centre + (t * std::cos(phi) + b * std::sin(phi)) * rr;
                    // The ray ends at the sampled point, so geometry beyond the light casts no
                    // shadow from it.
                    far = glm::length(target);
                    if (far < 1e-6f) continue;
                    toLight = target / far;
                    if (light.type == TraceLightType::Spot) {
                        const float edge = std::cos(glm::radians(light.spotAngle) * 0.5f);
                        // `spotAngle` is the full cone in degrees. For 60 the light starts at cos
                        // 30° = 0.866 and is full from 0.866 + 0.134 * 0.2 = 0.893, about 27° off
                        // the axis, which softens the rim.
                        fade *= smoothstep(edge, edge + (1 - edge) * 0.2f,
                                           glm::dot(-toLight, glm::normalize(light.direction)));
                    }
                }
                float cosine = facing ? glm::dot(n, toLight) : 0.25f;
                if (cosine <= 0 || fade <= 0) continue;
                if (occluded(from, toLight, far)) continue;
                sum += light.colour * (cosine * fade);
            }
            // Blocked and unlit samples stay in the divisor, so a texel that sees the light with 3
            // of 4 rays gets three quarters of it. That is what forms the penumbra.
            total += sum / static_cast<float>(samples);
        }
        return total;
    }

private:
    RTCDevice device_ = nullptr;
    RTCScene scene_ = nullptr;
};

/// Where each texel of a mesh's map lies on it: the triangle holding its centre, or else the
/// nearest point of a triangle that touches the texel.
struct Raster {
    std::vector<int> triangle; // -1: nothing there
    std::vector<Vec2> weights; // of the second and third corner
};

// Works in texel units with row 0 at the top, hence the flipped v: on a map of size 4, uv (0.25,
// 0.75) lands on (1, 1). Pass 0 settles texels whose centre is inside a triangle; pass 1 then
// looks one texel further for the rest. All triangles must finish pass 0 first, or an edge guess
// could take a texel whose centre another triangle holds.
Raster rasterise(const LightMesh& mesh) {
    const int size = mesh.size;
    Raster r;
    r.triangle.assign(static_cast<size_t>(size * size), -1);
    r.weights.assign(r.triangle.size(), Vec2(0));
    std::vector<float> nearest(r.triangle.size(), std::numeric_limits<float>::infinity());
    const size_t triangles = mesh.indices.size() / 3;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t t = 0; t < triangles; ++t) {
            Vec2 c[3];
            for (int k = 0; k < 3; ++k) {
                Vec2 uv = mesh.uv2[mesh.indices[t * 3 + static_cast<size_t>(k)]];
                c[k] = {uv.x * static_cast<float>(size), (1 - uv.y) * static_cast<float>(size)};
            }
            const Vec2 e1 = c[1] - c[0], e2 = c[2] - c[0];
            const float det = e1.x * e2.y - e1.y * e2.x;
            // `det` is twice the signed area on the map. A triangle flat in uv covers no texels
            // and would divide by zero. A negative value is fine, as the sign cancels in `u` and
            // `v`, so mirrored charts work too.
            if (std::abs(det) < 1e-12f) continue;
            const Vec2 lo = glm::min(c[0], glm::min(c[1], c[2])), hi = glm::max(c[0], glm::max(c[1], c[2]));
            const int x0 = std::max(0, static_cast<int>(std::floor(lo.x)) - pass),
                      x1 = std::min(size - 1, static_cast<int>(std::floor(hi.x)) + pass);
            const int y0 = std::max(0, static_cast<int>(std::floor(lo.y)) - pass),
                      y1 = std::min(size - 1, static_cast<int>(std::floor(hi.y)) + pass);
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const size_t i = static_cast<size_t>(y * size + x);
                    const Vec2 p = Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - c[0];
                    float u = (p.x * e2.y - p.y * e2.x) / det, v = (e1.x * p.y - e1.y * p.x) / det;
                    if (pass == 0) {
                        // The first triangle in index order keeps the texel, so a centre on a
                        // shared edge always resolves the same way.
                        if (r.triangle[i] >= 0 || u < 0 || v < 0 || u + v > 1) continue;
                        r.triangle[i] = static_cast<int>(t);
                        r.weights[i] = {u, v};
                        nearest[i] = 0;
                        continue;
                    }
                    // Edge texels: a texel half outside its chart still blends into the picture.
                    if (nearest[i] == 0) continue;
                    // Pulls the weights back onto the triangle: negative ones become 0, and a sum
                    // above 1 is scaled down, so (0.9, 0.6) becomes (0.6, 0.4).
                    u = std::max(u, 0.0f);
                    v = std::max(v, 0.0f);
                    if (u + v > 1) {
                        const float s = u + v;
                        u /= s;
                        v /= s;
                    }
                    const Vec2 q = e1 * u + e2 * v;
                    const float d = glm::length(q - p);
                    // Distances are in texels. Candidates more than one texel away are left for
                    // `dilate`, and among the others the closest wins.
                    if (d > 1.0f || d >= nearest[i]) continue;
                    nearest[i] = d;
                    r.triangle[i] = static_cast<int>(t);
                    r.weights[i] = {u, v};
                }
        }
    return r;
}

/// Fills texels nothing reaches from their reached neighbours, so filtering at a chart's edge
/// does not pull in black.
void dilate(LightImage& image, int passes) {
    // Each pass grows the filled area by one texel in all eight directions. New values go into
    // copies, so a pass never builds on its own results and scan order does not matter. `covered`
    // is left alone and keeps marking just the texels that have a real place on the mesh.
    const int size = image.size;
    std::vector<uint8_t> filled = image.covered;
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<uint8_t> next = filled;
        std::vector<Vec3> texels = image.texels;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y * size + x);
                if (filled[i]) continue;
                Vec3 sum(0);
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                        const size_t j = static_cast<size_t>(ny * size + nx);
                        if (!filled[j]) continue;
                        sum += image.texels[j];
                        ++count;
                    }
                if (count == 0) continue;
                texels[i] = sum / static_cast<float>(count);
                next[i] = 1;
            }
        image.texels = std::move(texels);
        filled = std::move(next);
    }
}

/// Smooths the bounce's noise over neighbours that face the same way and lie close.
void smoothBounce(std::vector<Vec3>& bounce, const std::vector<Sample>& samples, const LightImage& image) {
    const int size = image.size;
    std::vector<Vec3> out = bounce;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y * size + x);
            if (!image.covered[i]) continue;
            Vec3 sum(0);
            float weights = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= size || ny >= size) continue;
                    const size_t j = static_cast<size_t>(ny * size + nx);
                    if (!image.covered[j] || glm::dot(samples[i].normal, samples[j].normal) < 0.9f) continue;
                    const Vec3 gap = samples[i].position - samples[j].position;
                    if (glm::dot(gap, gap) > 0.04f) continue;
                    const float w = 1.0f / (1.0f + static_cast<float>(dx * dx + dy * dy));
                    sum += bounce[j] * w;
                    weights += w;
                }
            // `weights` is at least 1, since a covered texel always accepts itself with weight 1.
            out[i] = sum / weights;
        }
    bounce = std::move(out);
}

/// Runs `work(item)` for items 0..count-1 on `threads` threads; each item writes only its own
/// results, so the order they run in does not matter.
void parallel(int threads, size_t count, const std::function<void(size_t)>& work,
              const std::function<void()>& tick) {
    std::atomic<size_t> cursor{0};
    std::mutex tickMutex;
    auto run = [&] {
        // The atomic increment hands each index to exactly one thread. Threads take the next item
        // when they are free, so costly rows do not hold up a fixed share of the work.
        for (size_t i = cursor++; i < count; i = cursor++) {
            work(i);
            if (tick) {
                // The callback changes a plain counter, so calls to it must not overlap.
                std::lock_guard lock(tickMutex);
                tick();
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well; with `threads` at 1 no extra thread is
    // started.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    // Waiting here lets the caller read the results right away, and keeps the captured references
    // alive for as long as any thread uses them.
    for (std::thread& t : pool)
        t.join();
}

Vec3 bilinear(const LightImage& image, Vec2 uv) {
    // Texel centres sit at half positions, as in `rasterise`. With size 4 and uv.x = 0.5, fx is
    // 1.5, so columns 1 and 2 are mixed half and half. Clamping repeats the border texels.
    const float fx = uv.x * static_cast<float>(image.size) - 0.5f;
    const float fy = (1 - uv.y) * static_cast<float>(image.size) - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
    auto texel = [&](int x, int y) {
        x = std::clamp(x, 0, image.size - 1);
        y = std::clamp(y, 0, image.size - 1);
        return image.at(x, y);
    };
    return glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), ax),
                    glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), ax), ay);
}

} // namespace

TraceResult traceLight(const std::vector<LightMesh>& meshes, const std::vector<LightSet>& sets,
                       const std::vector<Vec3>& probes, const TraceSettings& settings) {
    // These checks come before any tracing because the later code indexes without testing:
    // positions and uv2 through `indices`, and albedo by triangle number. A mesh whose size is 0
    // needs no uv2; it still blocks and reflects light but gets no map.
    for (const LightMesh& mesh : meshes) {
        if (mesh.indices.size() % 3 != 0 || mesh.albedo.size() != mesh.indices.size() / 3)
            throw std::runtime_error(mesh.name + ": triangles and albedo do not match");
        for (uint32_t i : mesh.indices)
            if (i >= mesh.positions.size()) throw std::runtime_error(mesh.name + ": index out of range");
        if (mesh.size > 0 && mesh.uv2.size() != mesh.positions.size())
            throw std::runtime_error(mesh.name + ": no light-map coordinates");
    }
    const int threads = settings.threads > 0
                            ? settings.threads
                            : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Tracer tracer(meshes);

    // Where every texel lies, shared by the sets.
    std::vector<std::vector<Sample>> samples(meshes.size());
    std::vector<LightImage> blank(meshes.size());
    for (size_t m = 0; m < meshes.size(); ++m) {
        const LightMesh& mesh = meshes[m];
        if (mesh.size <= 0) continue;
        Raster raster = rasterise(mesh);
        LightImage& image = blank[m];
        image.size = mesh.size;
        image.texels.assign(raster.triangle.size(), Vec3(0));
        image.covered.assign(raster.triangle.size(), 0);
        samples[m].resize(raster.triangle.size());
        for (size_t i = 0; i < raster.triangle.size(); ++i) {
            const int t = raster.triangle[i];
            if (t < 0) continue;
            const Vec2 w = raster.weights[i];
            samples[m][i] = {tracer.interpolate(mesh.positions, mesh, t, w.x, w.y),
                             tracer.normalAt(mesh, t, w.x, w.y)};
            image.covered[i] = 1;
        }
    }
    struct Row {
        size_t mesh;
        int y;
    };
    std::vector<Row> rows;
    for (size_t m = 0; m < meshes.size(); ++m)
        for (int y = 0; y < blank[m].size; ++y)
            rows.push_back({m, y});

    // Rows count twice, for the direct and the bounce pass, and probes once. Two sets with one map
    // of 64 rows and 10 probes make 2 * (128 + 10) = 276 steps, reported at 64, 128, 192, 256 and
    // 276.
    const size_t steps = sets.size() * (rows.size() * 2 + probes.size());
    size_t done = 0;
    auto tick = [&] {
        ++done;
        if (settings.progress && (done % 64 == 0 || done == steps))
            settings.progress(static_cast<float>(done) / static_cast<float>(std::max<size_t>(steps, 1)));
    };

    TraceResult result;
    result.probeInside.assign(probes.size(), 0);
    for (size_t s = 0; s < sets.size(); ++s) {
        const LightSet& set = sets[s];
        Vec3 sky(0);
        for (const TraceLight& l : set.lights)
            if (l.type == TraceLightType::Sky) sky += l.colour;

        std::vector<LightImage> directMaps = blank;
        parallel(
            threads, rows.size(),
            [&](size_t r) {
                const Row row = rows[r];
                LightImage& image = directMaps[row.mesh];
                for (int x = 0; x < image.size; ++x) {
                    const size_t i = static_cast<size_t>(row.y * image.size + x);
                    if (!image.covered[i]) continue;
                    // Direct passes seed with even numbers and bounce passes with odd ones, so set
                    // 3 uses 6 and 7 and a texel does not draw the same numbers in both.
                    Sequence rng(settings.seed, s * 2, row.mesh, i);
                    image.texels[i] = tracer.direct(set, samples[row.mesh][i].position,
                                                    samples[row.mesh][i].normal, settings.directSamples, rng);
                }
            },
            tick);
        // Bounce rays read these maps with `bilinear`, which blends in texels just outside a
        // chart; left black, they would darken light reflected near chart edges.
        for (LightImage& image : directMaps)
            dilate(image, 2);

        // Light a bounce ray brings back, as irradiance: the hit's direct light times its albedo,
        // or the sky when it leaves the scene. Back faces give nothing.
        auto bounce = [&](Vec3 from, Vec3 dir, Sequence& rng, bool& back) {
            // Returns light for one ray, and sets `back` for the probes, which use it to tell
            // whether they are enclosed.
            Tracer::Hit hit = tracer.intersect(from, dir);
            back = false;
            if (hit.mesh < 0) return sky;
            const LightMesh& mesh = meshes[static_cast<size_t>(hit.mesh)];
            const Vec3 n = tracer.normalAt(mesh, hit.triangle, hit.u, hit.v);
            // A ray running along with the normal has come from behind the surface.
            if (glm::dot(n, dir) > 0) {
                back = true;
                return Vec3(0);
            }
            Vec3 light;
            // A mesh with its own map supplies stored direct light. One without has it traced on
            // the spot with 2 samples, since many rays end there and their average evens out the
            // noise.
            if (mesh.size > 0) {
                light = bilinear(directMaps[static_cast<size_t>(hit.mesh)],
                                 tracer.interpolate(mesh.uv2, mesh, hit.triangle, hit.u, hit.v));
            } else {
                const Vec3 p = tracer.interpolate(mesh.positions, mesh, hit.triangle, hit.u, hit.v);
                light = tracer.direct(set, p, n, 2, rng);
            }
            return light * mesh.albedo[static_cast<size_t>(hit.triangle)];
        };

        SetLight out;
        out.maps = blank;
        std::vector<std::vector<Vec3>> bounced(meshes.size());
        for (size_t m = 0; m < meshes.size(); ++m)
            bounced[m].assign(blank[m].texels.size(), Vec3(0));
        parallel(
            threads, rows.size(),
            [&](size_t r) {
                const Row row = rows[r];
                const LightImage& image = blank[row.mesh];
                for (int x = 0; x < image.size; ++x) {
                    const size_t i = static_cast<size_t>(row.y * image.size + x);
                    if (!image.covered[i]) continue;
                    Sequence rng(settings.seed, s * 2 + 1, row.mesh, i);
                    const Sample& at = samples[row.mesh][i];
                    Vec3 t, b, sum(0);
                    basis(at.normal, t, b);
                    const Vec3 from = at.position + at.normal * kLift;
                    for (int k = 0; k < settings.bounceSamples; ++k) {
                        // Cosine-weighted, so each ray counts the same.
                        const Vec2 q = stratum(k, settings.bounceSamples, rng);
                        // Picks a point on the unit disc and lifts it onto the hemisphere. For q.x
                        // = 0.25 the radius is 0.5 and the height sqrt(0.75) = 0.866, again a unit
                        // vector.
                        const float radius = std::sqrt(q.x), phi = 2 * kPi * q.y;
                        const Vec3 dir = t * (radius * std::cos(phi)) + b * (radius * std::sin(phi)) +
                                         at.normal * std::sqrt(std::max(0.0f, 1 - q.x));
                        bool back;
                        sum += bounce(from, dir, rng, back);
                    }
                    bounced[row.mesh][i] = sum / static_cast<float>(std::max(settings.bounceSamples, 1));
                }
            },
            tick);
        for (size_t m = 0; m < meshes.size(); ++m) {
            if (blank[m].size <= 0) continue;
            // Smoothing has to come before the sum, and dilation after it, so the filled border
            // carries the finished light.
            smoothBounce(bounced[m], samples[m], blank[m]);
            LightImage& image = out.maps[m];
            for (size_t i = 0; i < image.texels.size(); ++i)
                if (image.covered[i]) image.texels[i] = directMaps[m].texels[i] + bounced[m][i];
            dilate(image, 3);
        }

        out.probes.assign(probes.size(), Vec3(0));
        parallel(
            threads, probes.size(),
            [&](size_t p) {
                Sequence rng(settings.seed, 1000 + s, 0, p);
                Vec3 sum(0);
                int backs = 0;
                for (int k = 0; k < settings.probeSamples; ++k) {
                    const Vec2 q = stratum(k, settings.probeSamples, rng);
                    // Equal steps in height cut equal areas from a sphere, so this spreads rays
                    // evenly over all directions, with y as the axis. For q.x = 0.25, z is 0.5 and
                    // r is 0.866.
                    const float z = 1 - 2 * q.x, r = std::sqrt(std::max(0.0f, 1 - z * z)),
                                phi = 2 * kPi * q.y;
                    bool back;
                    sum += bounce(probes[p], Vec3(r * std::cos(phi), z, r * std::sin(phi)), rng, back);
                    backs += back ? 1 : 0;
                }
                // The average over facings: direct light reaches a quarter of a sphere's surface.
                out.probes[p] = sum / static_cast<float>(std::max(settings.probeSamples, 1)) +
                                tracer.direct(set, probes[p], Vec3(0), settings.directSamples, rng, false);
                // Marks a probe when more than 30% of its rays meet back faces: of 64 rays, 20 are
                // enough (200 > 192) and 19 are not. The flag is shared by the sets and never
                // cleared, so one set reaching the limit marks the probe.
                if (backs * 10 > settings.probeSamples * 3) result.probeInside[p] = 1;
            },
            tick);
        // Appended in loop order, so `result.sets[s]` belongs to `sets[s]`.
        result.sets.push_back(std::move(out));
    }
    return result;
}

// Scales light to 0..1, clips what lies outside and applies the sRGB curve, which spends more of
// the 256 steps on dark values. Light of 4.5948 or more becomes 255, and 1.0 becomes 128.
uint8_t encodeLight(float light) {
    const float linear = std::clamp(light / kLightmapScale, 0.0f, 1.0f);
    const float encoded =
        linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
    return static_cast<uint8_t>(std::lround(encoded * 255));
}

// Inverse of `encodeLight` up to rounding and clipping: 128 gives about 0.992, and 255 gives
// 4.5948, the brightest value a byte can hold.
float decodeLight(uint8_t value) {
    const float e = static_cast<float>(value) / 255;
    const float linear = e <= 0.04045f ? e / 12.92f : std::pow((e + 0.055f) / 1.055f, 2.4f);
    return linear * kLightmapScale;
}

} // namespace qf::bake
