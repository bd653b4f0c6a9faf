#pragma once
// Interface icons: flat shapes in worn ink on a clear ground, in the game's look. A recipe:
//
//   kind: icon
//   size: 128                 # pixels a side
//   colour: "#d8ccb6"         # the ink, for shapes that give none
//   wear: 0.3                 # 0..1: how much of the ink the grain eats
//   seed: 2
//   shapes:                   # drawn in order; coordinates 0..1 from the bottom left
//     - {shape: capsule, from: [0.5, 0.4], to: [0.5, 0.7], width: 0.24}
//     - {shape: arc, centre: [0.5, 0.5], radius: 0.22, width: 0.05, from: 200, to: 340}
//     - {shape: circle, centre: [0.5, 0.5], radius: 0.3, width: 0.04}   # a ring; no width fills it
//     - {shape: polygon, points: [[0.2, 0.4], [0.4, 0.4], [0.6, 0.2], [0.6, 0.8]]}
//     - {shape: line, from: [0.2, 0.2], to: [0.8, 0.8], width: 0.1, cut: true}  # erases
//     - {shape: line, from: [0.2, 0.2], to: [0.8, 0.8], width: 0.06, colour: "#8c2a1e"}
//
// Angles are degrees counter-clockwise from the right. It makes NAME.png with alpha.

#include "bake/recipe.hpp"

#include <string>
#include <vector>

namespace qf::bake {

/// An icon being made: straight colour and coverage per pixel, rows top first.
struct IconImage {
    int size = 0;
    std::vector<Vec4> pixels;
    Vec4 at(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
};

/// Makes the image an icon recipe describes (reads every field but `kind`).
IconImage makeIcon(Fields& recipe);

void bakeIcon(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
