#pragma once
// Interface icons: flat glyphs made of strokes, rings, discs, boxes and polygons, inked in one
// colour with a worn, chalky grit and a dark rim that keeps them readable over any part of the
// scene. A recipe:
//
//   kind: icon
//   size: 128                  # pixels a side
//   colour: "#e6dac4"          # the ink
//   grit: 0.3                  # how much of the ink is worn away in speckles, 0..1
//   rim: 3                     # width of the dark rim in grid units, 0 for none
//   seed: 5
//   plate: "#201a16"           # a round backing plate, ringed in the ink; the glyph sits inside
//   plateAlpha: 0.6
//   shapes:                    # on a 100 x 100 grid, y up; later shapes add, or carve with cut
//     - {disc: [50, 50], radius: 30}
//     - {ring: [50, 50], radius: 30, width: 6}
//     - {line: [[20, 20], [50, 80], [80, 20]], width: 8}      # round joints and caps
//     - {box: [20, 20, 80, 40], round: 4}                     # left, bottom, right, top
//     - {polygon: [[20, 20], [80, 20], [50, 70]]}
//     - {disc: [50, 50], radius: 10, cut: true}
//
// It makes NAME.png with straight alpha.

#include "bake/recipe.hpp"

#include <string>
#include <vector>

namespace qf::bake {

/// One shape of an icon, on the 100-unit grid.
struct IconShape {
    enum class Type { Disc, Ring, Line, Box, Polygon } type = Type::Disc;
    std::vector<Vec2> points; // centre; a line's points; a box's two corners; a polygon's corners
    float radius = 0, width = 0, round = 0;
    bool cut = false;
};

/// Signed distance in grid units from `p` to the union of `shapes` (below 0 inside).
float iconDistance(const std::vector<IconShape>& shapes, Vec2 p);

/// Reads the shapes of an icon recipe. Throws RecipeError.
std::vector<IconShape> readIconShapes(const DocNode& list);

void bakeIcon(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
