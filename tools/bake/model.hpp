#pragma once
// What props and rooms share: materials, and writing a mesh as a glTF binary file.
//
//   materials:
//     wood: {texture: textures/planks, normal: true, tile: 0.8}   # tile: metres a repeat
//     brass: {colour: "#b08d57", metallic: 1, roughness: 0.35}

#include "bake/mesh.hpp"
#include "bake/recipe.hpp"

#include <string>
#include <vector>

namespace qf::bake {

struct Material {
    std::string name;
    std::string texture; // below the assets folder, without ".png"; none for a plain colour
    bool normalMap = false;
    Vec3 colour{1};
    float metallic = 0;
    float roughness = 0.8f;
    float tile = 1;
};

std::vector<Material> readMaterials(Fields& recipe);
/// The material a part names; an error at `name` when there is none.
const Material& findMaterial(const std::vector<Material>& materials, const DocNode& name);

/// The mesh as one named node in a .glb, converted to glTF's right-handed space (z negated,
/// winding reversed). Textures are referred to relative to `path`, and added to `needs`.
std::string encodeGlb(const Mesh& mesh, const std::vector<Material>& materials, const std::string& nodeName,
                      const std::string& path, std::vector<std::string>& needs);

} // namespace qf::bake
