#pragma once
// Sounds from small synthesis graphs. A recipe is a few layers mixed and brought to a peak:
//
//   kind: sound
//   group: steps             # steps, voices, music, ambience or effects: the loudness it is held to
//   length: 1.2              # seconds
//   rate: 44100
//   seed: 3
//   peak: 0.8                # the loudest sample after mixing
//   variants: 4              # NAME.wav, NAME_2.wav ...: new noise, retuned within ±detune
//   detune: 1                # semitones (default 1)
//   mix: 0.25                # how far each layer's gain may move between variants
//   loop: true               # the end runs on into the start without a seam
//   layers:
//     - noise: {colour: pink}                   # white, pink, brown
//       filters: [{type: bandpass, freq: 900, q: 2}]   # lowpass, highpass, bandpass; freq may
//       envelope: [[0, 0], [0.01, 1], [0.4, 0]]        # be a track [[time, hz], ...]
//       flutter: {rate: 8, depth: 0.5}          # slow random wavering of the level
//       gain: 0.5
//       start: 0.1                              # seconds before the layer begins
//     - modal: {modes: [[180, 0.3, 1], [420, 0.1, 0.4]], strike: 0.003}   # hz, decay s, level
//     - creak: {rate: [[0, 40], [1, 15]], jitter: 0.3, modes: [[650, 0.02, 1]]}   # slips a second
//     - voice: {pitch: 0, vowels: [[0, a], [0.5, o]]}   # pitch 0 whispers
//     - drone: {freq: 55, voices: 4, detune: 0.4, drift: 0.2}
//     - notes: {tones: [[0, A3, 1], [0.5, 1320, 0.6]], every: 2, modes: [[1, 1.2, 1], [2.76, 0.4, 0.3]]}
//                                 # struck tones (hz or note names); modes are partials as ratios
//
// Tracks (freq, rate, pitch, envelope) are a number or [[time, value], ...] in straight lines.

#include "bake/recipe.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qf::bake {

struct Sound {
    int rate = 44100;
    std::vector<float> samples;
};

/// The loudness groups a sound may belong to.
inline constexpr std::string_view kSoundGroups[] = {"steps", "voices", "music", "ambience", "effects"};

/// The samples of one variant (0 is the first) of a sound recipe (reads every field but `kind`
/// and `group`).
Sound makeSound(Fields& recipe, int variant = 0);
/// How many variants a recipe makes.
int soundVariants(Fields& recipe);
/// The file of a variant: STEM.wav for the first, STEM_2.wav for the second...
std::string variantPath(const std::string& stem, int variant);
/// The recipe's loudness group, one of `kSoundGroups`.
std::string soundGroup(Fields& recipe);

void bakeSound(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
