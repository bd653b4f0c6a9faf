#pragma once
// Bodies: smooth unions of signed-distance shapes on the humanoid skeleton, meshed on a grid,
// simplified, skinned by distance to the shapes and written as a .glb with a skin.
//
//   kind: body
//   skeleton: {scale: 1}           # proportions, see humanoid.hpp
//   materials:                     # as props have them; the first is the default
//     cloth: {texture: textures/cloth, tile: 0.4}
//     skin: {texture: textures/skin, tile: 0.3}
//   cell: 0.012                    # grid step in metres
//   triangles: 12000               # kept after simplifying
//   blend: 0.03                    # default smooth-union radius
//   shapes:
//     - {capsule: [upperLegL, lowerLegL], radius: [0.08, 0.06], mirror: true}
//     - {capsule: [footL, [footL, 0, -0.04, 0.14]], radius: 0.045, mirror: true}
//     - {ellipsoid: head, at: [0, 0.1, 0.01], size: [0.09, 0.12, 0.11], material: skin}
//     - {box: chest, at: [0, 0.1, 0], size: [0.3, 0.22, 0.18], round: 0.06, rotation: [0, 0, 0], blend: 0.05}
//     - {ellipsoid: head, at: [0.035, 0.1, 0.09], size: 0.02, cut: true, mirror: true}
//     - {capsule: [[hips, 0, -0.05, 0], [hips, 0, -0.9, 0]], radius: [0.13, 0.2], rigid: true}
//
// A capsule's ends are joints, or [joint, x, y, z] offsets in the joint's rest frame; its radius
// may taper, and its first joint carries it. `mirror` adds the same shape on the other side; `cut`
// carves the shape out of what came before it. A `rigid` shape (a skirt, a coat's tails) moves with
// its joint alone: the legs inside it do not pull its surface along.

#include "bake/model.hpp"
#include "bake/recipe.hpp"
#include "bake/skinned_glb.hpp"

#include <string>
#include <vector>

namespace qf::bake {

struct BodyShape {
    enum class Type { Capsule, Ellipsoid, Box } type = Type::Capsule;
    int joint = -1; // the joint whose weight the shape carries
    int material = 0;
    bool cut = false;
    bool rigid = false;
    Vec3 a{0}, b{0};          // capsule ends; the centre of the others in a
    Vec2 radius{0.05f};       // capsule radius at a and b
    Vec3 size{0.1f};          // ellipsoid radii, box half sizes
    Quat toLocal = kIdentity; // model space to the shape's own axes
    float round = 0;
    float blend = 0.03f;
};

struct BodyRecipe {
    std::vector<BodyShape> shapes;
    std::vector<Material> materials;
    float cell = 0.012f;
    int triangles = 12000;
};

/// The shapes and settings of a body recipe, placed on `skeleton` at rest. Throws RecipeError.
BodyRecipe readBody(Fields& recipe, const Skeleton& skeleton);

/// Signed distance to the body (below 0 inside); `nearest`, when given, gets the index of the
/// added shape closest to `p`.
float bodyDistance(const std::vector<BodyShape>& shapes, Vec3 p, int* nearest = nullptr);

/// The surface, simplified, with normals, texture coordinates, materials and skin weights.
SkinnedMesh meshBody(const BodyRecipe& body, const Skeleton& skeleton);

void bakeBody(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
