#pragma once
// Rooms from a floor plan: walls with door and window openings and their reveals, floor,
// ceiling, skirting, cornice and frames round the openings.
//
//   kind: room
//   height: 2.7
//   outline: [[0, 0], [4, 0], [4, 3], [0, 3]]   # corners (x, z) in order, inner wall faces
//   wall: {material: paper, thickness: 0.15}
//   floor: {material: boards}
//   ceiling: {material: plaster}
//   openings:                                   # wall i runs from corner i to corner i + 1
//     - {wall: 0, at: 1.2, width: 0.9, height: 2.1}              # a door: from the floor
//     - {wall: 1, at: 1.5, width: 1.2, height: 1.1, sill: 0.9}   # a window
//   skirting: {material: paint, height: 0.12, depth: 0.015}
//   cornice: {material: plaster, height: 0.08, depth: 0.08}
//   frames: {material: paint, width: 0.07, depth: 0.02}
//   parts: [...]                                # fixed fittings, as in a prop
//   materials: {...}
//
// `at` is the distance along the wall from its first corner to the opening's middle.
// It makes NAME.glb with one primitive per material.

#include "bake/recipe.hpp"

namespace qf::bake {

void bakeRoom(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
