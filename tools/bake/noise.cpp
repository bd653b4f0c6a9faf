/*
 * Tiling noise built on one hash of a lattice cell and a seed, so the same input gives the same
 * picture. The basic noises wrap cell indices at the period before hashing, which makes opposite
 * borders match. fractal and ridges layer gradient noise over a uv square, doubling the period
 * with each octave.
 */
#include "bake/noise.hpp"

namespace qf::bake {
namespace {

int wrapIndex(int i, int period) {
    // The remainder takes the sign of i: for i = -1 and a period of 4 it is -1, which becomes 3.
    int m = i % period;
    return m < 0 ? m + period : m;
}

// Wrapping needs a whole number of cells, and at least one to divide by.
int periodOf(float p) {
    return std::max(1, static_cast<int>(std::lround(p)));
}

// Flat at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

} // namespace

uint32_t hashCell(int x, int y, uint32_t seed) {
    uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float cellRandom(int x, int y, uint32_t seed) {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(hashCell(x, y, seed) >> 8) / 16777216.0f;
}

float smoothstep(float edge0, float edge1, float x) {
    // Equal edges make a hard step instead of a division by zero.
    if (edge1 == edge0) return x < edge0 ? 0.0f : 1.0f;
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

float valueNoise(Vec2 p, Vec2 period, uint32_t seed) {
    const int px = periodOf(period.x), py = periodOf(period.y);
    // floor, not a plain cast, so that -0.25 falls in cell -1 at 0.75 rather than in cell 0.
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    const float fx = fade(p.x - static_cast<float>(x0)), fy = fade(p.y - static_cast<float>(y0));
    auto v = [&](int x, int y) { return cellRandom(wrapIndex(x, px), wrapIndex(y, py), seed); };
    float a = lerpUnclamped(v(x0, y0), v(x0 + 1, y0), fx);
    float b = lerpUnclamped(v(x0, y0 + 1), v(x0 + 1, y0 + 1), fx);
    return lerpUnclamped(a, b, fy);
}

float gradientNoise(Vec2 p, Vec2 period, uint32_t seed) {
    const int px = periodOf(period.x), py = periodOf(period.y);
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    const float dx = p.x - static_cast<float>(x0), dy = p.y - static_cast<float>(y0);
    // The corner's random unit direction, dotted with the offset from that corner to the point.
    auto g = [&](int x, int y, float ox, float oy) {
        float angle = cellRandom(wrapIndex(x, px), wrapIndex(y, py), seed) * 2 * kPi;
        return std::cos(angle) * ox + std::sin(angle) * oy;
    };
    float u = fade(dx), w = fade(dy);
    float a = lerpUnclamped(g(x0, y0, dx, dy), g(x0 + 1, y0, dx - 1, dy), u);
    float b = lerpUnclamped(g(x0, y0 + 1, dx, dy - 1), g(x0 + 1, y0 + 1, dx - 1, dy - 1), u);
    // Unit gradients reach about 0.707 at most, in the middle of a cell; the factor stretches that
    // to 1.
    return lerpUnclamped(a, b, w) * 1.41421356f;
}

float cellDistance(Vec2 p, Vec2 period, uint32_t seed) {
    const int px = periodOf(period.x), py = periodOf(period.y);
    const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y));
    float best = 4;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            int cx = x0 + i, cy = y0 + j;
            int wx = wrapIndex(cx, px), wy = wrapIndex(cy, py);
            // The unwrapped cell places the point and the wrapped one picks its randomness, so
            // distances stay right across the border.
            Vec2 point{static_cast<float>(cx) + cellRandom(wx, wy, seed),
                       static_cast<float>(cy) + cellRandom(wx, wy, seed ^ 0x5bd1e995u)};
            best = std::min(best, glm::length(point - p));
        }
    }
    // Cells beyond the 3 by 3 block are at least 1 away, so with this cap none of them could
    // change the result.
    return std::min(best, 1.0f);
}

// `octaves` must be at least 1, as the sum is divided by the weight. With 4 cells the octaves have
// periods of 4, 8 and 16, all whole, so uv 0 and 1 match.
float fractal(Vec2 uv, Vec2 cells, int octaves, float gain, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    Vec2 period{static_cast<float>(periodOf(cells.x)), static_cast<float>(periodOf(cells.y))};
    for (int o = 0; o < octaves; ++o) {
        sum += gradientNoise(uv * period, period, seed + static_cast<uint32_t>(o) * 101u) * amplitude;
        weight += amplitude;
        amplitude *= gain;
        period *= 2.0f;
    }
    return clamp01(0.5f + 0.5f * sum / weight);
}

float ridges(Vec2 uv, Vec2 cells, int octaves, uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    Vec2 period{static_cast<float>(periodOf(cells.x)), static_cast<float>(periodOf(cells.y))};
    for (int o = 0; o < octaves; ++o) {
        // Highest where the noise crosses zero, which draws thin lines; squaring narrows them,
        // taking 0.5 down to 0.25.
        float n = 1 - std::abs(gradientNoise(uv * period, period, seed + static_cast<uint32_t>(o) * 131u));
        sum += n * n * amplitude;
        weight += amplitude;
        amplitude *= 0.5f;
        period *= 2.0f;
    }
    return clamp01(sum / weight);
}

} // namespace qf::bake
