#pragma once
// WAV files: 16-bit PCM, one channel.

#include <string>
#include <vector>

namespace qf::bake {

/// Samples in [-1, 1] (clipped beyond) as a RIFF WAVE file.
std::string encodeWav(const std::vector<float>& samples, int sampleRate);

} // namespace qf::bake
