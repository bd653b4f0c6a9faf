#pragma once
// Furniture and small objects from bevelled boxes, lathed profiles and extrusions:
//
//   kind: prop
//   materials: {wood: {texture: textures/planks, tile: 0.8}}
//   parts:
//     - box: {size: [1.2, 0.04, 0.7], bevel: 0.01, segments: 2}
//       at: [0, 0.74, 0]
//       material: wood
//     - box: {size: [0.05, 0.72, 0.05], bevel: 0.005}
//       at: [0.55, 0.36, 0.3]
//       mirror: [x, z]          # also the copies mirrored across x = 0 and z = 0
//       material: wood
//     - lathe: {profile: [[0, 0], [0.04, 0], [0.04, 0.2], [0, 0.2]], segments: 24}
//     - extrude: {outline: [[0, 0], [0.4, 0], [0.4, 0.1]], depth: 0.02}
//       rotation: [0, 90, 0]    # Euler degrees, z then x then y; scale: [x, y, z]
//
// It makes NAME.glb: one node named after the file.

#include "bake/recipe.hpp"

namespace qf::bake {

class MeshBuilder;
struct Material;

/// Adds the shapes of a `parts` list to `mesh`, under `base`.
void addParts(MeshBuilder& mesh, const DocNode& parts, const std::vector<Material>& materials,
              const Mat4& base);

void bakeProp(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
