#pragma once
// Sounds from small synthesis graphs. A recipe is a few layers mixed and brought to a peak:
//
//   kind: sound
//   length: 1.2              # seconds
//   rate: 44100
//   seed: 3
//   peak: 0.8                # the loudest sample after mixing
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
//
// Tracks (freq, rate, pitch, envelope) are a number or [[time, value], ...] in straight lines.

#include "bake/recipe.hpp"

#include <string>
#include <vector>

namespace qf::bake {

struct Sound {
    int rate = 44100;
    std::vector<float> samples;
};

/// The samples a sound recipe describes (reads every field but `kind`).
Sound makeSound(Fields& recipe);

void bakeSound(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out);

} // namespace qf::bake
