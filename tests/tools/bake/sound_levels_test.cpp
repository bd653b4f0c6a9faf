// The game's baked sounds, as the build made them: each stays under full scale, and each group
// (steps, voices, music, ambience, effects) sits in its own band of loudness, so that one volume
// setting per use can balance the lot.
#include "bake/recipe.hpp"
#include "bake/sound.hpp"
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>

namespace qf::bake {
namespace {
namespace fs = std::filesystem;

struct Levels {
    double peak = 0;     // of full scale
    double loudness = 0; // dB of full scale: the loudest 0.4 s of the sound, by its RMS
    double offset = 0;   // the mean, of full scale
};

Levels measure(const std::vector<float>& samples, int rate) {
    Levels l;
    double sum = 0;
    for (float s : samples) {
        l.peak = std::max(l.peak, static_cast<double>(std::abs(s)));
        sum += s;
    }
    l.offset = samples.empty() ? 0 : sum / static_cast<double>(samples.size());
    const size_t window = std::min(samples.size(), static_cast<size_t>(rate * 2 / 5));
    const size_t hop = std::max<size_t>(1, static_cast<size_t>(rate / 20));
    double loudest = 0;
    for (size_t from = 0; window > 0 && from + window <= samples.size(); from += hop) {
        double power = 0;
        for (size_t i = from; i < from + window; ++i)
            power += static_cast<double>(samples[i]) * samples[i];
        loudest = std::max(loudest, power / static_cast<double>(window));
    }
    l.loudness = 10 * std::log10(std::max(loudest, 1e-12));
    return l;
}

// The band each group is held to, in dB of full scale. Steps sit low, being many and close, and
// span the light tread of the spirit to the old woman's stamp; voices and effects reach highest,
// for the screams, shots and the generator; a room's bed and its drips and creaks share a band.
struct Band {
    double low, high;
};
const std::map<std::string, Band, std::less<>> kBands = {
    {"steps", {-28, -13}},    {"voices", {-22, -8}},   {"music", {-16, -8}},
    {"ambience", {-30, -10}}, {"effects", {-28, -10}},
};
constexpr double kMostPeak = 0.891; // -1 dB of full scale: room for the resampler's overshoot

struct Baked {
    std::string recipe, wav, group;
};

// Every WAV the sound recipes promise, with the group its recipe names.
std::vector<Baked> bakedSounds(const fs::path& content) {
    std::vector<Baked> all;
    const fs::path dir = content / "recipes";
    for (const auto& entry : fs::recursive_directory_iterator(dir / "sounds")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".yaml") continue;
        const std::string name = fs::relative(entry.path(), dir).generic_string();
        DocNode doc;
        std::string error;
        EXPECT_TRUE(loadDocument(entry.path().string(), name, doc, error)) << error;
        Fields fields(doc);
        const std::string group = soundGroup(fields);
        const int variants = soundVariants(fields);
        const std::string stem = name.substr(0, name.size() - 5);
        for (int v = 0; v < variants; ++v)
            all.push_back({name, variantPath(stem, v), group});
    }
    std::sort(all.begin(), all.end(), [](const Baked& a, const Baked& b) { return a.wav < b.wav; });
    return all;
}

TEST(SoundLevels, EveryBakedSoundStaysUnderFullScaleWithinItsGroupsLoudness) {
    const char* content = std::getenv("QUILLFEN_CONTENT");
    ASSERT_TRUE(content);
    const std::vector<Baked> sounds = bakedSounds(content);
    ASSERT_GT(sounds.size(), 100u);
    std::map<std::string, std::pair<double, double>> spread; // per group: the quietest and loudest
    for (const Baked& s : sounds) {
        SCOPED_TRACE(s.wav);
        const auto band = kBands.find(s.group);
        ASSERT_NE(band, kBands.end()) << s.recipe << ": no loudness band for the group " << s.group;
        std::string error;
        const ClipRef clip = AudioClip::loadWav((fs::path(QUILLFEN_BUILD_ASSETS) / s.wav).string(), error);
        ASSERT_TRUE(clip) << error;
        ASSERT_EQ(clip->channels(), 1);
        std::vector<float> samples;
        for (int16_t v : clip->samples())
            samples.push_back(static_cast<float>(v) / 32768.0f);
        const Levels l = measure(samples, clip->sampleRate());
        EXPECT_LT(l.peak, kMostPeak) << "peaks at " << l.peak << " of full scale";
        EXPECT_GE(l.loudness, band->second.low) << s.group << " at " << l.loudness << " dB";
        EXPECT_LE(l.loudness, band->second.high) << s.group << " at " << l.loudness << " dB";
        // An offset wastes headroom and thumps when the sound starts or is cut.
        EXPECT_LT(std::abs(l.offset), 0.01) << "offset " << l.offset;
        auto& [low, high] = spread.try_emplace(s.group, 0.0, -200.0).first->second;
        low = std::min(low, l.loudness);
        high = std::max(high, l.loudness);
    }
    for (const auto& [group, range] : spread)
        std::printf("%-9s %6.1f .. %6.1f dB\n", group.c_str(), range.first, range.second);
}

TEST(SoundLevels, TheMeasureReadsLoudnessAndPeakAsTheyAre) {
    // A full-scale sine is 3 dB under a full-scale square; a tenth of the level is 20 dB lower.
    const int rate = 8000;
    std::vector<float> sine(rate), quiet(rate);
    for (int i = 0; i < rate; ++i) {
        sine[static_cast<size_t>(i)] = std::sin(2 * 3.14159265f * 100 * static_cast<float>(i) / rate);
        quiet[static_cast<size_t>(i)] = 0.1f * sine[static_cast<size_t>(i)];
    }
    EXPECT_NEAR(measure(sine, rate).loudness, -3.01, 0.05);
    EXPECT_NEAR(measure(quiet, rate).loudness, -23.01, 0.05);
    EXPECT_NEAR(measure(quiet, rate).peak, 0.1, 0.001);
    // A short loud burst in a long silence is judged by the burst, not averaged away.
    std::vector<float> burst(rate * 4, 0.0f);
    std::copy(sine.begin(), sine.begin() + rate / 2, burst.begin() + rate);
    EXPECT_NEAR(measure(burst, rate).loudness, -3.01, 0.1);
}

} // namespace
} // namespace qf::bake
