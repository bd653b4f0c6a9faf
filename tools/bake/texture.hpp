#pragma once
// Tileable textures from layered noise: planks, wallpaper, plaster, tile, brick, rust and cloth, with
// stains and wear. A recipe:
//
//   kind: texture
//   pattern: planks          # planks, wallpaper, plaster, tile, brick, rust, cloth
//   size: 512                # pixels a side, a power of two
//   seed: 4
//   colour: "#8a6440"        # and the pattern's own colours and counts
//   stains: {amount: 0.3, colour: "#3b2f22", scale: 3, streaks: 0.5}
//   wear: {amount: 0.2, colour: "#c8b89a"}
//   normal: {strength: 2}    # also writes NAME_normal.png
//
// It makes NAME.png (sRGB albedo) and, with `normal`, NAME_normal.png (tangent space, +y up).

#include "bake/recipe.hpp"

#include <string>
#include <vector>

namespace qf::bake {

/// A texture being made: colour and height per pixel, rows top first.
struct TextureImage {
    int size = 0;
    std::vector<Vec3> colour;
    std::vector<float> height; // 0 deep .. 1 proud, for the normal map
    std::vector<float> edge;   // 1 at the edge of a plank, brick or tile, 0 inside, for wear
};

/// Makes the image a texture recipe describes (reads every field but `kind`).
TextureImage makeTexture(Fields& recipe);

void bakeTexture(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
