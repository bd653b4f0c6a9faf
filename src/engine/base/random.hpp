#pragma once
// A seeded random source. Each device owns one, so a run replays from its seed.

#include <cstdint>

namespace qf {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);

    uint64_t next();
    /// An int in [a, b); `a` when the range is empty.
    int range(int a, int b);
    /// A float in [a, b] (either order).
    float range(float a, float b);
    /// A float in [0, 1].
    float value();

private:
    uint64_t state_[4]{};
};

} // namespace qf
