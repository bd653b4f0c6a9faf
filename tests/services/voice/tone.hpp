#pragma once
// Test tones and how to measure them: a sine source and the power at one frequency.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace qf::voice::test {

/// A continuous sine at 48 kHz, handed out in pieces.
class Tone {
public:
    explicit Tone(double hz, double amplitude = 8000)
        : hz_(hz)
        , amplitude_(amplitude) {}
    std::vector<int16_t> next(size_t n) {
        std::vector<int16_t> out(n);
        for (int16_t& s : out) {
            s = int16_t(
                std::lround(amplitude_ * std::sin(2 * std::numbers::pi * hz_ * double(t_) / 48000.0)));
            ++t_;
        }
        return out;
    }
    double rms() const { return amplitude_ / std::sqrt(2.0); }

private:
    double hz_;
    double amplitude_;
    int64_t t_ = 0;
};

/// Mean power of `samples` at `hz` (a single bin of a discrete Fourier transform).
inline double powerAt(std::span<const int16_t> samples, double hz) {
    double re = 0, im = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        double w = 2 * std::numbers::pi * hz * double(i) / 48000.0;
        re += samples[i] * std::cos(w);
        im -= samples[i] * std::sin(w);
    }
    double n = double(samples.size());
    return (re * re + im * im) / (n * n);
}

inline double rms(std::span<const int16_t> samples) {
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

} // namespace qf::voice::test
