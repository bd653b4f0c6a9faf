/*
 * Builds a whole WAV file in memory: a 44-byte header written field by field, low byte first, then
 * the samples clipped and rounded to 16 bits.
 */
#include "bake/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qf::bake {
namespace {

void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

} // namespace

std::string encodeWav(const std::vector<float>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 4 bytes and the tag before it, so 44 - 8 = 36: 1000 samples
    // give 2036.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // channels
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);  // bytes a frame
    put16(out, 16); // bits a sample
    out += "data";
    put32(out, dataBytes);
    for (float s : samples) {
        const float clipped = std::clamp(s, -1.0f, 1.0f);
        // With the clamp, 1 gives 32767 and -1 gives -32767, so -32768 is not produced.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))));
    }
    return out;
}

} // namespace qf::bake
