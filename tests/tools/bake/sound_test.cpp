/*
 * Makes sounds from short recipes written in the tests and judges the result by measurement, not
 * against stored audio. makeSound gives raw samples, which are examined by spectrum or by peak
 * level over a stretch of time. bakeSound gives finished files, whose WAV bytes, names and number
 * are checked. The last test feeds it faulty recipes and looks for the message of the RecipeError
 * it throws.
 */
#include "bake/sound.hpp"
#include "bake/wav.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace qf::bake {
namespace {

// Power by frequency of a Hann-windowed stretch of `n` samples from `start`, bin k at k * rate / n.
std::vector<double> spectrum(const std::vector<float>& samples, size_t start, size_t n) {
    // A direct transform, costing n / 2 * n steps: about two million for n = 2048. The caller must
    // see that start + n stays within the samples. Powers are not scaled by n, so compare them
    // within one spectrum only.
    std::vector<double> power(n / 2);
    for (size_t k = 0; k < n / 2; ++k) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            // Fades both ends to zero, so a tone that does not fit a whole number of periods
            // spreads less into distant bins.
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n));
            const double a = 2 * M_PI * static_cast<double>(k * i) / static_cast<double>(n);
            re += samples[start + i] * w * std::cos(a);
            im -= samples[start + i] * w * std::sin(a);
        }
        power[k] = re * re + im * im;
    }
    return power;
}

// Copies the bytes in the machine's own order, which matches WAV's little-endian fields on a
// little-endian host. The caller checks that the four bytes exist.
uint32_t read32(const std::string& s, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}
uint16_t read16(const std::string& s, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

TEST(Sound, SourcesSoundWhereTheyShould) {
    struct Case {
        const char* name;
        const char* layer;
        double low, high; // the band, in hertz
        double share;     // of the power that must fall in it
    };
    // With 2048 samples at 22050 Hz a bin is about 10.8 Hz wide, so the 420..460 band holds three
    // bins, at roughly 431, 441 and 452 Hz.
    const Case cases[] = {
        {"struck resonance", "modal: {modes: [[440, 0.5, 1]]}", 420, 460, 0.9},
        {"creak", "creak: {rate: 40, modes: [[900, 0.02, 1]]}", 800, 1000, 0.6},
        {"band of noise", "noise: {colour: white}\n    filters: [{type: bandpass, freq: 2000, q: 4}]", 1600,
         2500, 0.7},
        {"rumble", "noise: {colour: brown}\n    filters: [{type: lowpass, freq: 150}]", 0, 300, 0.9},
        {"drone", "drone: {freq: 110, voices: 1, harmonics: 1, drift: 0}", 90, 130, 0.95},
        {"whisper", "voice: {pitch: 0, vowels: a}", 500, 3500, 0.7},
        {"note by name", "notes: {tones: [[0, A4, 1]], modes: [[1, 0.5, 1]]}", 420, 460, 0.9},
        {"note with partials", "notes: {tones: [[0, 220, 1]], modes: [[1, 0.5, 1], [3, 0.5, 0.01]]}", 200,
         240, 0.9},
    };
    for (const Case& c : cases) {
        // The layer text becomes one list item; cases with filters carry their own line break and
        // four-space indent to line up under it.
        DocNode doc =
            test::parse(fmt::format("length: 0.5\nrate: 22050\nseed: 5\nlayers:\n  - {}\n", c.layer));
        Fields fields(doc);
        const Sound sound = makeSound(fields);
        fields.done();
        ASSERT_EQ(sound.samples.size(), 11025u) << c.name;
        const size_t n = 2048;
        // Starts 45 ms in, past the onset, and ends at sample 3048, well inside the 11025.
        const std::vector<double> power = spectrum(sound.samples, 1000, n);
        double total = 0, inside = 0;
        // Bin 0 is the constant offset, not sound, and is left out even for the band that starts
        // at 0 Hz.
        for (size_t k = 1; k < power.size(); ++k) {
            const double hz = static_cast<double>(k) * sound.rate / static_cast<double>(n);
            total += power[k];
            if (hz >= c.low && hz <= c.high) inside += power[k];
        }
        // Guards the division below against a silent sound.
        ASSERT_GT(total, 0) << c.name;
        EXPECT_GE(inside / total, c.share) << c.name << ": " << inside / total << " of the power in the band";
    }
}

TEST(Sound, TheFileHoldsTheLengthAndRateAsked) {
    DocNode doc =
        test::parse("group: effects\nlength: 0.75\nrate: 32000\npeak: 0.5\nlayers:\n  - noise: {}\n");
    Fields fields(doc);
    std::vector<BakedFile> out;
    bakeSound(fields, "sounds/hiss", out);
    ASSERT_EQ(out.size(), 1u);
    const std::string& wav = out[0].bytes;
    EXPECT_EQ(out[0].path, "sounds/hiss.wav");
    // The fixed offsets read below all lie in these first 44 bytes, so a shorter file must stop
    // the test here.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(read16(wav, 20), 1); // PCM
    EXPECT_EQ(read16(wav, 22), 1); // one channel
    EXPECT_EQ(read32(wav, 24), 32000u);
    EXPECT_EQ(read16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    // 0.75 s at 32000 Hz is 24000 samples of two bytes.
    EXPECT_EQ(read32(wav, 40), 24000u * 2);
    EXPECT_EQ(wav.size(), 44u + 48000u);
    // The RIFF size leaves out its own field and the tag before it: 48044 bytes give 48036.
    EXPECT_EQ(read32(wav, 4), wav.size() - 8);
    int loudest = 0;
    // Reads go through int16_t to recover the sign, then int, so that even -32768 has an absolute
    // value.
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        loudest = std::max(loudest, std::abs(int(int16_t(read16(wav, i)))));
    EXPECT_NEAR(loudest, 0.5 * 32767, 2);
}

TEST(Sound, EnvelopesShapeTheLevel) {
    DocNode doc = test::parse("length: 1\nrate: 8000\nlayers:\n  - noise: {}\n"
                              "    envelope: [[0, 0], [0.1, 1], [0.5, 1], [0.6, 0]]\n    start: 0.2\n");
    Fields fields(doc);
    const Sound sound = makeSound(fields);
    // Loudest absolute sample between two times in seconds; the 8000 is the recipe's rate and must
    // change with it.
    auto level = [&](float from, float to) {
        float most = 0;
        for (size_t i = static_cast<size_t>(from * 8000); i < static_cast<size_t>(to * 8000); ++i)
            most = std::max(most, std::abs(sound.samples[i]));
        return most;
    };
    EXPECT_EQ(level(0, 0.2f), 0); // before the layer starts
    // Envelope times count from the layer's start at 0.2, so the level is full from 0.3 to 0.7 s
    // and closed at 0.8; both windows keep clear of the slopes.
    EXPECT_GT(level(0.35f, 0.65f), 0.4f);
    EXPECT_LT(level(0.81f, 1), 0.005f); // after its envelope closed: only the offset filter's ring
}

// The strongest frequency between 100 Hz and 2 kHz of a stretch of the sound.
double loudestHz(const Sound& sound, size_t start) {
    // Twice the length used for the band shares, giving bins of 5.4 Hz at 22050 Hz. The answer is
    // a bin's centre, so 440 Hz reads as about 441.4.
    const size_t n = 4096;
    const std::vector<double> power = spectrum(sound.samples, start, n);
    // Bin 1 lies below the searched range. If nothing in range is stronger, its few hertz come
    // back and fail the caller's limits.
    size_t best = 1;
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * sound.rate / static_cast<double>(n);
        if (hz > 100 && hz < 2000 && power[k] > power[best]) best = k;
    }
    return static_cast<double>(best) * sound.rate / static_cast<double>(n);
}

TEST(Sound, VariantsAreNewTakesRetunedWithinTheirDetune) {
    DocNode doc = test::parse("group: steps\nvariants: 4\ndetune: 2\nlength: 0.5\nrate: 22050\nlayers:\n"
                              "  - modal: {modes: [[440, 0.5, 1]]}\n");
    Fields fields(doc);
    std::vector<BakedFile> out;
    bakeSound(fields, "sounds/step", out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].path, "sounds/step.wav");
    EXPECT_EQ(out[1].path, "sounds/step_2.wav");
    EXPECT_EQ(out[3].path, "sounds/step_4.wav");
    int retuned = 0;
    for (int v = 0; v < 4; ++v) {
        EXPECT_TRUE(v == 0 || out[static_cast<size_t>(v)].bytes != out[0].bytes) << v;
        const double hz = loudestHz(makeSound(fields, v), 0);
        // Two semitones of detune plus 0.1 for rounding to a bin: roughly 390 to 497 Hz.
        EXPECT_GT(hz, 440 * std::pow(2, -2.1 / 12)) << v;
        EXPECT_LT(hz, 440 * std::pow(2, 2.1 / 12)) << v;
        if (v == 0) EXPECT_NEAR(hz, 440, 6); // the first take is the recipe as written
        if (std::abs(hz - 440) > 6) ++retuned;
    }
    // Asks for two of the three later takes, as one may happen to land close to 440.
    EXPECT_GE(retuned, 2);
}

TEST(Sound, ALoopRunsOnAcrossItsSeamAndRepeatedNotesKeepTime) {
    DocNode doc = test::parse("length: 2\nrate: 8000\nloop: true\nlayers:\n  - noise: {colour: white}\n"
                              "    filters: [{type: lowpass, freq: 150}]\n");
    Fields fields(doc);
    const Sound loop = makeSound(fields);
    ASSERT_EQ(loop.samples.size(), 16000u);
    // Steps between neighbouring samples, to judge the one across the seam by.
    std::vector<float> steps;
    for (size_t i = 1; i < loop.samples.size(); ++i)
        steps.push_back(std::abs(loop.samples[i] - loop.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    const float seam = std::abs(loop.samples.front() - loop.samples.back());
    // Of 15999 sorted steps this picks number 15839, so the seam may be no larger than the 99th
    // percentile. Judging by the sound's own steps needs no fixed limit, and the low-pass keeps
    // them small enough for a click to stand out.
    EXPECT_LE(seam, steps[steps.size() * 99 / 100]) << "a click where the loop comes round";
    EXPECT_GT(std::abs(loop.samples.front()), 0.01f) << "a loop does not fade in";

    DocNode ticks =
        test::parse("length: 1\nrate: 8000\nlayers:\n"
                    "  - notes: {tones: [[0, 1000, 1]], every: 0.25, modes: [[1, 0.05, 1]], strike: 0}\n");
    Fields tickFields(ticks);
    const Sound tick = makeSound(tickFields);
    // Strikes fall at 0, 0.25, 0.5 and 0.75 s. The quiet window closes 10 ms before the next one,
    // and for the last it ends at 0.99 s, still inside the sound.
    for (int quarter = 0; quarter < 4; ++quarter) {
        auto most = [&](float from, float to) {
            float m = 0;
            for (size_t i = static_cast<size_t>(from * 8000); i < static_cast<size_t>(to * 8000); ++i)
                m = std::max(m, std::abs(tick.samples[i]));
            return m;
        };
        const float at = 0.25f * static_cast<float>(quarter);
        EXPECT_GT(most(at, at + 0.02f), 0.5f) << "tick " << quarter;
        EXPECT_LT(most(at + 0.1f, at + 0.24f), 0.01f) << "between ticks " << quarter;
    }
}

TEST(Sound, MistakesNameTheLine) {
    // Each expected text is a fragment to be found in the message, and lines count from 1 at the
    // top of the recipe. The last case would mean 600000 strikes in 600 s.
    const std::pair<const char*, const char*> cases[] = {
        {"group: loud\nlayers:\n  - noise: {}\n",
         "recipe.yaml:1: a sound's group is one of steps, voices, music, ambience, effects"},
        {"group: music\nlayers:\n  - notes: {tones: [[0, H4, 1]]}\n", "recipe.yaml:3: a note is a letter"},
        {"group: music\nlayers:\n  - notes: {tones: [[0, 440]]}\n",
         "recipe.yaml:3: a tone is [time, pitch, level]"},
        {"layers:\n  - noise: {}\n", "needs \"group\""},
        {"group: music\nlength: 600\nlayers:\n  - notes: {tones: [[0, 440, 1]], every: 0.001}\n",
         "recipe.yaml:4: a pattern repeats every 0.02 s at the fastest"},
    };
    for (const auto& [text, expected] : cases) {
        DocNode doc = test::parse(text);
        Fields fields(doc);
        std::vector<BakedFile> out;
        try {
            bakeSound(fields, "sounds/x", out);
            // Reached only when nothing was thrown, so a recipe that is wrongly accepted fails
            // too.
            ADD_FAILURE() << "no error for " << text;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace qf::bake
