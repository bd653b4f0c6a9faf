/*
 * Expands a 64-bit seed into four state words and draws numbers from them. The float calls use one
 * draw each, while an empty int range uses none, so adding or removing a call shifts what later
 * calls return.
 */
#include "engine/base/random.hpp"

namespace qf {
namespace {

uint64_t splitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

} // namespace

void Random::reseed(uint64_t seed) {
    // splitMix advances the local seed on each pass, so the four words differ even for seed 0.
    for (auto& s : state_)
        s = splitMix(seed);
}

uint64_t Random::next() {
    // xoshiro256**
    uint64_t result = rotl(state_[1] * 5, 7) * 9;
    uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    // Widened to 64 bits because b - a can exceed an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(next() % span));
}

float Random::value() {
    // The top 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

} // namespace qf
