#pragma once
// Clips for the humanoid skeleton from a few key poses with easing, and gait cycles whose feet
// stay where they land while the hips carry the body forward by exactly the stride.
//
//   kind: clips
//   skeleton: {scale: 1}                 # the figure they are for, as its body's recipe has it
//   clips:
//     - name: idle
//       length: 3.2
//       loop: true                       # the last key eases back into the first
//       keys:
//         - {time: 0, hips: [0, -0.01, 0], pose: {spine: [3, 0, 0], upperArmL: [0, 0, -4]}}
//         - {time: 1.6, ease: inOut, pose: {spine: [1, 0, 0]}}
//     - name: walk
//       gait: {stride: 1.3, period: 1.1, stance: 0.62, lift: 0.09, bob: 0.02, drop: 0.02,
//              arms: 18, elbows: 12, twist: 5, lean: 3}
//       keys: [...]                      # laid over the cycle, looping with it
//
// Poses are Euler degrees a joint turns from its rest, in its own frame; `hips` moves the hips in
// metres; `feet: {footL: [x, y, z]}` moves a planted foot. Unless a key-pose clip says
// `plant: false`, the legs reach for the feet, which stay where they stand at rest.
// A gait's stride is the distance one whole cycle (a step of each foot) covers.

#include "bake/recipe.hpp"
#include "engine/animation/clip.hpp"

#include <string>
#include <vector>

namespace qf::bake {

/// The stride and period a gait clip was made with; zero for the others.
struct GaitInfo {
    float stride = 0;
    float period = 0;
};

/// The clips of a recipe for `skeleton`, with the hips' track as the root of their motion.
std::vector<Clip> readClips(Fields& recipe, const Skeleton& skeleton, std::vector<GaitInfo>* gaits = nullptr);

void bakeClips(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
