#pragma once
// Seeded noise that tiles: every function wraps at whole periods, so a texture made from it
// has no seam. Coordinates are in cells of the lattice; `period` cells make one tile.

#include "engine/base/math.hpp"

#include <cstdint>

namespace qf::bake {

/// A well-mixed 32-bit hash of a lattice point.
uint32_t hashCell(int x, int y, uint32_t seed);
/// A number in [0, 1) from a lattice point.
float cellRandom(int x, int y, uint32_t seed);

/// Smooth value noise in [0, 1], wrapping every `period` cells.
float valueNoise(Vec2 p, Vec2 period, uint32_t seed);
/// Gradient noise in about [-1, 1], wrapping every `period` cells.
float gradientNoise(Vec2 p, Vec2 period, uint32_t seed);
/// Distance to the nearest of one scattered point per cell, wrapping; about [0, 1].
float cellDistance(Vec2 p, Vec2 period, uint32_t seed);

/// Layers of gradient noise over the unit square, `octaves` of them from `cells` cells across,
/// each twice as fine and `gain` as strong. Result in about [0, 1].
float fractal(Vec2 uv, Vec2 cells, int octaves, float gain, uint32_t seed);
/// Like fractal but folded, for veins and cracks: 1 on a ridge, falling off to 0.
float ridges(Vec2 uv, Vec2 cells, int octaves, uint32_t seed);

float smoothstep(float edge0, float edge1, float x);
/// `x` modulo 1, in [0, 1).
inline float wrap01(float x) {
    return x - std::floor(x);
}

} // namespace qf::bake
