/*
 * Synthesises sounds from a recipe and encodes each variant as a WAV. A layer's source is a
 * closure that yields one sample per call; its output passes through the layer's filters,
 * envelope, gain and flutter and is added to a common buffer. The finished buffer loses its
 * offset, gets a loop seam or end fades, and is scaled to the wanted peak. Sources and filters
 * carry state from sample to sample, so they must be called once per sample and in order.
 * Randomness comes from seeds in the recipe.
 */
#include "bake/sound.hpp"

#include "bake/noise.hpp"
#include "bake/wav.hpp"
#include "engine/base/random.hpp"

#include <fmt/core.h>

#include <array>
#include <cctype>
#include <functional>

namespace qf::bake {
namespace {

constexpr float kTwoPi = 2 * kPi;

// Noise that changes about `rate` times a second. The callers use it as a value from 0 to 1, and
// different seeds give movements unrelated to each other.
float slowNoise(float t, float rate, uint32_t seed) {
    return valueNoise({t * rate, 0.5f}, {1 << 20, 1}, seed);
}

// A biquad whose corner may move; coefficients are refreshed every few samples.
class Filter {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    // The scale multiplies the corner at each refresh, which lets a variant shift a filter along
    // with its pitch.
    Filter(Type type, Track freq, float q, float scale = 1)
        : type_(type)
        , freq_(std::move(freq))
        , q_(q)
        , scale_(scale) {}

    // Refreshing every 32 samples, about 0.7 ms at 44100 Hz, avoids a sine and a cosine per
    // sample. The counter starts at 0, so the coefficients are set before the first sample is
    // filtered.
    float process(float x, float t, int rate) {
        if (count_++ % 32 == 0) update(t, rate);
        float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    void update(float t, int rate) {
        // Kept below half the sample rate, where the sine stays positive and the filter stable. At
        // 44100 Hz the ceiling is 19845 Hz, though recipes may ask for up to 40000.
        const float f = std::clamp(freq_.at(t) * scale_, 10.0f, 0.45f * static_cast<float>(rate));
        const float w = kTwoPi * f / static_cast<float>(rate);
        const float alpha = std::sin(w) / (2 * q_), c = std::cos(w), a0 = 1 + alpha;
        switch (type_) {
        case Type::Lowpass:
            b0_ = (1 - c) / 2 / a0, b1_ = (1 - c) / a0, b2_ = b0_;
            break;
        case Type::Highpass:
            b0_ = (1 + c) / 2 / a0, b1_ = -(1 + c) / a0, b2_ = b0_;
            break;
        case Type::Bandpass:
            // Scaled so that the gain at the centre is 1 whatever the q.
            b0_ = alpha / a0, b1_ = 0, b2_ = -alpha / a0;
            break;
        }
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    Type type_;
    Track freq_;
    float q_;
    float scale_;
    int count_ = 0;
    float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Resonances that ring when struck: one decaying sine per mode for a unit impulse.
class ModeBank {
public:
    struct Mode {
        float freq, decay, level;
    };
    ModeBank(const std::vector<Mode>& modes, int rate) {
        for (const Mode& m : modes) {
            const float w = kTwoPi * m.freq / static_cast<float>(rate);
            // The factor per sample that brings a mode down to a thousandth, or -60 dB, after
            // `decay` seconds. The decay must be above 0.
            const float r = std::pow(0.001f, 1.0f / (m.decay * static_cast<float>(rate)));
            // With the sine in the input gain, a unit impulse rings at the mode's level whatever
            // its frequency; without it, low modes would come out far louder than high ones.
            res_.push_back({m.level * std::sin(w), 2 * r * std::cos(w), -r * r, 0, 0});
        }
    }
    float process(float x) {
        float sum = 0;
        for (Res& r : res_) {
            float y = r.b * x + r.a1 * r.y1 + r.a2 * r.y2;
            r.y2 = r.y1;
            r.y1 = y;
            sum += y;
        }
        return sum;
    }

private:
    struct Res {
        float b, a1, a2, y1, y2;
    };
    std::vector<Res> res_;
};

// Modes as [hz, decay seconds, level]; for struck notes the first is a ratio to the note's pitch.
std::vector<ModeBank::Mode> readModes(Fields& f, std::vector<ModeBank::Mode> fallback, float tune,
                                      bool ratios = false) {
    const DocNode* node = f.find("modes");
    if (!node) {
        // The built-in modes are retuned too, so variants differ even when the recipe lists no
        // modes.
        for (ModeBank::Mode& m : fallback)
            m.freq *= tune;
        return fallback;
    }
    if (!node->isSequence() || node->items.empty())
        fail(*node, "modes are [[hz, decay seconds, level], ...]");
    std::vector<ModeBank::Mode> modes;
    for (const DocNode& m : node->items) {
        if (!m.isSequence() || m.items.size() != 3) fail(m, "a mode is [hz, decay seconds, level]");
        // The range is checked before tuning, so a variant may land slightly outside it. Ratios
        // run from 0.1 to 64 times the note's pitch.
        modes.push_back({readNumber(m.items[0], ratios ? 0.1f : 10, ratios ? 64 : 20000) * tune,
                         readNumber(m.items[1], 0.0005f, 60), readNumber(m.items[2], 0, 100)});
    }
    return modes;
}

// A source makes one sample at a time; `t` is seconds since the layer began.
using Source = std::function<float(float t)>;

// The closures keep a reference to `random`, which must outlive the source.
Source noiseSource(Fields& f, Random& random) {
    const std::string colour = f.choice("colour", {"white", "pink", "brown"});
    auto white = [&random] { return random.range(-1.0f, 1.0f); };
    if (colour == "white") return [white](float) { return white(); };
    if (colour == "brown") {
        return [white, level = 0.0f](float) mutable {
            // The leak makes the sum forget over about 200 samples, so the random steps cannot
            // carry it ever further from zero.
            level = level * 0.995f + white() * 0.1f;
            return level;
        };
    }
    // Pink by a sum of leaky integrators at spread rates.
    return [white, b = std::array<float, 3>{}](float) mutable {
        float w = white();
        b[0] = 0.99765f * b[0] + w * 0.0990460f;
        b[1] = 0.96300f * b[1] + w * 0.2965164f;
        b[2] = 0.57000f * b[2] + w * 1.0526913f;
        return (b[0] + b[1] + b[2] + w * 0.1848f) * 0.25f;
    };
}

// The push that sets resonances ringing: a unit impulse, or a burst of noise `strike` seconds long.
float strikeAt(float t, float strike, float dt, Random& random, bool& first) {
    // With no strike time, the caller's flag makes sure that the impulse is given once only.
    if (strike <= 0) {
        const float x = first ? 1.0f : 0.0f;
        first = false;
        return x;
    }
    if (t >= strike) return 0;
    // The raised cosine starts and ends the burst at zero, so it adds no click of its own. The
    // last factor shrinks each sample as the rate rises: about 0.045 at 44100 Hz and half that at
    // 88200.
    return random.range(-1.0f, 1.0f) * 0.5f * (1 - std::cos(kTwoPi * t / strike)) * dt * 2000;
}

Source modalSource(Fields& f, Random& random, int rate, float tune) {
    // Held by shared pointer, so copies of the closure feed one and the same bank.
    auto bank = std::make_shared<ModeBank>(readModes(f, {{220, 0.3f, 1}}, tune), rate);
    const float strike = f.number("strike", 0, 0, 1);
    const float dt = 1.0f / static_cast<float>(rate);
    return [bank, strike, dt, &random, first = true](float t) mutable {
        return bank->process(strikeAt(t, strike, dt, random, first));
    };
}

// A pitch as hertz or as a note name: A4 is 440, C4 middle C, with # or b after the letter.
float readPitch(const DocNode& node) {
    const std::string& s = node.scalar;
    // Whatever does not begin with a letter is read as hertz.
    if (!node.isScalar() || s.empty() || !std::isalpha(static_cast<unsigned char>(s[0])))
        return readNumber(node, 10, 20000);
    constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    size_t at = 1;
    // A letter outside A to G gives -100, which stays below the -50 tested further down even after
    // a sharp or flat.
    int semitone = s[0] >= 'A' && s[0] <= 'G' ? kSteps[s[0] - 'A'] : -100;
    if (at < s.size() && (s[at] == '#' || s[at] == 'b')) semitone += s[at++] == '#' ? 1 : -1;
    // Exactly one digit from 0 to 8 must be left after the letter and its sharp or flat.
    if (semitone < -50 || at + 1 != s.size() || s[at] < '0' || s[at] > '8')
        fail(node, "a note is a letter, # or b, and an octave: A4, C#3");
    // A4 gives 12 * 5 + 9 = 69 and so 440 Hz; C#3 gives 12 * 4 + 1 = 49, about 138.6 Hz.
    const int midi = 12 * (s[at] - '0' + 1) + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// Struck tones in time, each ringing on its own partials: bells, ticks, plucked and hammered
// notes, a heartbeat. The pattern repeats `every` seconds when asked.
Source notesSource(Fields& f, Random& random, int rate, float tune, float length) {
    struct Tone {
        float time, hz, level;
    };
    std::vector<Tone> pattern;
    const DocNode& tones = f.require("tones");
    if (!tones.isSequence() || tones.items.empty()) fail(tones, "tones are [[time, pitch, level], ...]");
    for (const DocNode& t : tones.items) {
        if (!t.isSequence() || t.items.size() != 3) fail(t, "a tone is [time, pitch, level]");
        pattern.push_back(
            {readNumber(t.items[0], 0, 600), readPitch(t.items[1]), readNumber(t.items[2], 0, 100)});
    }
    // Read with a tune of 1 because the notes' own pitches are tuned below; tuning both would
    // shift the sound twice.
    const std::vector<ModeBank::Mode> partials = readModes(f, {{1, 1.0f, 1}}, 1, true);
    // May be null, but is only dereferenced where `every` is above 0, and that value can only have
    // come from this node.
    const DocNode* everyNode = f.find("every");
    const float every = f.number("every", 0, 0, 600);
    if (every > 0 && every < 0.02f) fail(*everyNode, "a pattern repeats every 0.02 s at the fastest");
    const float strike = f.number("strike", 0.002f, 0, 1);
    std::vector<Tone> all;
    // Lays out the notes ahead of time, dropping those that start past the end. A pattern at 0 and
    // 0.5 repeated every 1 s in 2.2 s gives notes at 0, 0.5, 1, 1.5 and 2. Without a repeat the
    // loop has to break, as the base would never advance.
    for (float base = 0; base < length; base += every) {
        for (const Tone& t : pattern)
            if (base + t.time < length) all.push_back({base + t.time, t.hz * tune, t.level});
        if (every <= 0) break;
        if (all.size() > 20000) fail(*everyNode, "more than 20000 notes: repeat the pattern less often");
    }
    // Playback only moves forwards through the list, while the recipe may give tones in any order
    // and a long pattern may overlap its own repeat.
    std::sort(all.begin(), all.end(), [](const Tone& a, const Tone& b) { return a.time < b.time; });
    // The longest decay among the partials: past it a note has faded by 60 dB and can be dropped.
    float ring = 0;
    for (const ModeBank::Mode& p : partials)
        ring = std::max(ring, p.decay);
    // Each note owns its bank and its strike flag, so notes of the same pitch can overlap without
    // disturbing each other.
    struct Sounding {
        ModeBank bank;
        float start;
        bool first = true;
    };
    const float dt = 1.0f / static_cast<float>(rate);
    return [=, &random, next = size_t{0}, sounding = std::vector<Sounding>{}](float t) mutable {
        while (next < all.size() && all[next].time <= t) {
            // Partials too near half the sample rate are left out, as they would fold back as
            // false tones. At 44100 Hz, a ratio of 8 on a 3000 Hz note is 24000 Hz and is dropped.
            std::vector<ModeBank::Mode> modes;
            for (const ModeBank::Mode& p : partials)
                if (all[next].hz * p.freq < 0.45f * static_cast<float>(rate))
                    modes.push_back({all[next].hz * p.freq, p.decay, p.level * all[next].level});
            sounding.push_back({ModeBank(modes, rate), all[next].time});
            ++next;
        }
        std::erase_if(sounding, [&](const Sounding& s) { return t - s.start > ring; });
        float out = 0;
        for (Sounding& s : sounding)
            out += s.bank.process(strikeAt(t - s.start, strike, dt, random, s.first));
        return out;
    };
}

// Strikes one bank again and again at uneven intervals; between slips the bank is fed zeros and
// keeps ringing.
Source creakSource(Fields& f, Random& random, int rate, float tune) {
    auto bank = std::make_shared<ModeBank>(
        readModes(f, {{700, 0.015f, 1}, {1400, 0.01f, 0.5f}, {2300, 0.008f, 0.3f}}, tune), rate);
    const Track slips = f.track("rate", 30, 0, 2000);
    const float jitter = f.number("jitter", 0.3f, 0, 1);
    return [bank, slips, jitter, &random, next = 0.0f](float t) mutable {
        float x = 0;
        // The surface sticks, the strain builds, it slips: each slip strikes the resonances.
        if (t >= next) {
            const float r = slips.at(t);
            if (r > 0) {
                x = 0.5f + 0.5f * random.value();
                // The mean gap is 1 / r, stretched or shortened by up to `jitter`: at 30 slips a
                // second and 0.3, gaps run from about 23 to 43 ms.
                next = t + (1 + jitter * random.range(-1.0f, 1.0f)) / r;
            } else {
                // A rate of 0 means silence for now. Looking again after 10 ms avoids dividing by
                // zero and catches the rate when it rises.
                next = t + 0.01f;
            }
        }
        return bank->process(x);
    };
}

struct Vowel {
    std::string_view name;
    std::array<float, 3> formants;
};
// Centre frequencies in hertz of three resonances per vowel. The first entry is also used when a
// recipe names no vowel.
constexpr Vowel kVowels[] = {{"a", {730, 1090, 2440}},
                             {"e", {530, 1840, 2480}},
                             {"i", {270, 2290, 3010}},
                             {"o", {570, 840, 2410}},
                             {"u", {300, 870, 2240}}};

Source voiceSource(Fields& f, Random& random, int rate, float tune) {
    const Track pitch = f.track("pitch", 0, 0, 1000);
    const float breath = f.number("breath", 0.3f, 0, 1);
    std::array<std::vector<std::array<float, 2>>, 3> keys; // per formant: (time, hz)
    const DocNode* vowels = f.find("vowels");
    // Puts one key at the same time on each of the three formant tracks, so that they glide
    // together from vowel to vowel.
    auto add = [&](float time, const DocNode& at) {
        for (const Vowel& v : kVowels) {
            if (at.isScalar() && v.name == at.scalar) {
                for (int i = 0; i < 3; ++i)
                    keys[static_cast<size_t>(i)].push_back({time, v.formants[static_cast<size_t>(i)]});
                return;
            }
        }
        fail(at, "a vowel is one of a, e, i, o, u");
    };
    if (!vowels) {
        for (int i = 0; i < 3; ++i)
            keys[static_cast<size_t>(i)].push_back({0, kVowels[0].formants[static_cast<size_t>(i)]});
    } else if (vowels->isScalar()) {
        add(0, *vowels);
    } else {
        if (!vowels->isSequence() || vowels->items.empty()) fail(*vowels, "vowels are [[time, vowel], ...]");
        for (const DocNode& k : vowels->items) {
            if (!k.isSequence() || k.items.size() != 2) fail(k, "a vowel key is [time, vowel]");
            add(readNumber(k.items[0], 0, 1e4f), k.items[1]);
        }
    }
    std::vector<std::shared_ptr<Filter>> formants;
    constexpr float kWidths[] = {90, 110, 160};
    for (size_t i = 0; i < 3; ++i) {
        std::vector<Vec2> track;
        for (auto [time, hz] : keys[i])
            track.push_back({time, hz});
        // The q comes from the first key only, 730 / 90 or about 8.1 for "a", and stays fixed, so
        // the band widens as a formant rises.
        const float centre = keys[i].front()[1];
        // Another throat of the same kind: the formants move half as far as the pitch.
        formants.push_back(std::make_shared<Filter>(Filter::Type::Bandpass, Track(std::move(track)),
                                                    centre / kWidths[i], std::sqrt(tune)));
    }
    const float dt = 1.0f / static_cast<float>(rate);
    return [=, &random, phase = 0.0f](float t) mutable {
        const float p = pitch.at(t) * tune;
        // A pitch of 0 is a whisper: noise at full strength with no buzz. Otherwise `breath` sets
        // the balance between the two.
        float source = random.range(-1.0f, 1.0f) * (p > 0 ? breath : 1.0f);
        if (p > 0) {
            // Accumulated step by step rather than computed from t, so a gliding pitch causes no
            // jump in the wave.
            phase = wrap01(phase + p * dt);
            source += (1 - 2 * phase) * (1 - breath); // a buzzing glottis
        }
        float out = 0;
        float level = 1;
        // The filters work side by side on the same source, each one mixed in at half the level of
        // the one before.
        for (auto& formant : formants) {
            out += formant->process(source, t, rate) * level;
            level *= 0.5f;
        }
        return out;
    };
}

Source droneSource(Fields& f, uint32_t seed, int rate, float tune) {
    const Track freq = f.track("freq", 55, 1, 5000);
    const int voices = f.integer("voices", 3, 1, 16);
    const float detune = f.number("detune", 0.3f, 0, 12); // semitones across the voices
    const float drift = f.number("drift", 0.2f, 0, 1);
    const int harmonics = f.integer("harmonics", 6, 1, 32);
    const float dt = 1.0f / static_cast<float>(rate);
    return [=, phases = std::vector<float>(static_cast<size_t>(voices))](float t) mutable {
        float out = 0;
        for (int v = 0; v < voices; ++v) {
            // Spreads the voices evenly about the pitch: three voices and a detune of 0.3 sit at
            // -0.15, 0 and +0.15 semitones. A single voice stays in the middle.
            const float spread =
                voices > 1 ? static_cast<float>(v) / static_cast<float>(voices - 1) - 0.5f : 0.0f;
            // A seed for each voice, with its neighbour used for loudness below, so that voices
            // and their levels drift independently.
            const uint32_t vs = seed + static_cast<uint32_t>(v) * 977u;
            const float wobble = (slowNoise(t, 0.3f, vs) - 0.5f) * drift * 0.3f;
            const float hz = freq.at(t) * tune * std::pow(2.0f, (spread * detune + wobble) / 12.0f);
            float& phase = phases[static_cast<size_t>(v)];
            phase = wrap01(phase + hz * dt);
            // Harmonics fall off as 1 / h, and those too near half the sample rate are skipped so
            // that they do not alias.
            float voice = 0;
            for (int h = 1; h <= harmonics; ++h)
                if (hz * static_cast<float>(h) < 0.45f * static_cast<float>(rate))
                    voice += std::sin(kTwoPi * phase * static_cast<float>(h)) / static_cast<float>(h);
            out += voice * (1 - drift * slowNoise(t, 0.2f, vs + 1));
        }
        return out / static_cast<float>(voices);
    };
}

} // namespace

// Makes one variant from start to finish. Variant 0 uses the recipe's own seed, pitch and gains;
// the others shift all three, repeatably for the same recipe.
Sound makeSound(Fields& recipe, int variant) {
    Sound sound;
    const float length = recipe.number("length", 1, 0.01f, 600);
    sound.rate = recipe.integer("rate", 44100, 8000, 96000);
    const uint32_t seed =
        static_cast<uint32_t>(recipe.integer("seed", 1, 0, 1 << 30)) + static_cast<uint32_t>(variant) * 101u;
    const float peak = recipe.number("peak", 0.8f, 0, 1);
    const bool loop = recipe.flag("loop", false);
    soundVariants(recipe);
    // Each variant after the first is the same thing struck again: new noise, a little higher or
    // lower, its layers mixed a little differently.
    const float detune = recipe.number("detune", 1, 0, 12);
    const float mix = recipe.number("mix", 0.25f, 0, 1);
    // One generator serves the tuning and then the layers' gains in order, so adding or moving a
    // layer changes the mix of those after it.
    Random vary(seed * 31u + 7u);
    const float tune = variant > 0 ? std::pow(2.0f, vary.range(-detune, detune) / 12.0f) : 1.0f;
    const DocNode& layers = recipe.require("layers");
    if (!layers.isSequence() || layers.items.empty()) fail(layers, "layers are a list of sources");
    const size_t count = static_cast<size_t>(std::lround(length * static_cast<float>(sound.rate)));
    // A loop is made longer by its seam, whose tail is then laid over the start.
    const size_t seam = loop ? std::min(count / 4, static_cast<size_t>(sound.rate)) : 0;
    const size_t made = count + seam;
    std::vector<float> samples(made, 0.0f);
    const float dt = 1.0f / static_cast<float>(sound.rate);
    const float madeLength = static_cast<float>(made) * dt;

    uint32_t index = 0;
    for (const DocNode& layerNode : layers.items) {
        Fields layer(layerNode);
        // The seed depends on the layer's place in the list, so reordering layers changes their
        // noise.
        const uint32_t layerSeed = seed * 7919u + ++index;
        Random random(layerSeed);
        Source source;
        int sources = 0;
        // Builds the source if its key is present and counts it. A second one would replace the
        // first, so the count is checked once all the kinds have been tried.
        auto with = [&](std::string_view key, const std::function<Source(Fields&)>& make) {
            if (const DocNode* node = layer.find(key)) {
                Fields params(*node);
                source = make(params);
                params.done();
                ++sources;
            }
        };
        const float start = layer.number("start", 0, 0, length);
        with("noise", [&](Fields& p) { return noiseSource(p, random); });
        with("modal", [&](Fields& p) { return modalSource(p, random, sound.rate, tune); });
        with("creak", [&](Fields& p) { return creakSource(p, random, sound.rate, tune); });
        with("voice", [&](Fields& p) { return voiceSource(p, random, sound.rate, tune); });
        with("drone", [&](Fields& p) { return droneSource(p, layerSeed, sound.rate, tune); });
        // Notes are laid out up to the end of the seam's tail, less the layer's late start, so
        // that a loop's tail has its notes too.
        with("notes",
             [&](Fields& p) { return notesSource(p, random, sound.rate, tune, madeLength - start); });
        if (sources != 1)
            fail(layerNode, "a layer has one source: noise, modal, creak, voice, drone or notes");

        // Applied in the order listed, each to the output of the one before.
        std::vector<Filter> filters;
        if (const DocNode* list = layer.find("filters")) {
            if (!list->isSequence()) fail(*list, "filters are a list");
            for (const DocNode& item : list->items) {
                Fields ff(item);
                const std::string type = ff.choice("type", {"lowpass", "highpass", "bandpass"});
                const Filter::Type t = type == "lowpass"    ? Filter::Type::Lowpass
                                       : type == "highpass" ? Filter::Type::Highpass
                                                            : Filter::Type::Bandpass;
                filters.emplace_back(t, ff.track("freq", 1000, 10, 40000), ff.number("q", 0.707f, 0.1f, 100),
                                     tune);
                ff.done();
            }
        }
        const Track envelope = layer.track("envelope", 1, 0, 10);
        // With a mix of 0.25, a variant's layer is scaled by 0.75 to 1.25.
        const float gain =
            layer.number("gain", 1, 0, 100) * (variant > 0 ? 1 + mix * vary.range(-1.0f, 1.0f) : 1.0f);
        float flutterRate = 0, flutterDepth = 0;
        if (const DocNode* node = layer.find("flutter")) {
            Fields fl(*node);
            flutterRate = fl.number("rate", 6, 0.01f, 1000);
            flutterDepth = fl.number("depth", 0.5f, 0, 1);
            fl.done();
        }
        layer.done();

        const size_t first = static_cast<size_t>(std::lround(start * static_cast<float>(sound.rate)));
        for (size_t i = first; i < made; ++i) {
            // Time runs from the layer's own start, so its envelope and tracks shift along with
            // `start`.
            const float t = static_cast<float>(i - first) * dt;
            float s = source(t);
            for (Filter& filter : filters)
                s = filter.process(s, t, sound.rate);
            float level = envelope.at(t) * gain;
            // Flutter only lowers the level, at the deepest to 1 - depth.
            if (flutterDepth > 0) level *= 1 - flutterDepth * slowNoise(t, flutterRate, layerSeed + 17);
            samples[i] += s * level;
        }
    }

    // A 20 Hz high-pass takes out the offset that brown noise and low modes leave, which would
    // waste headroom and thump where the sound starts or is cut.
    const float pole = 1 - kTwoPi * 20 / static_cast<float>(sound.rate);
    // This runs over the seam's tail as well and before it is folded in, so both sides of the
    // crossfade are treated alike.
    float lastIn = 0, lastOut = 0;
    for (float& s : samples) {
        lastOut = s - lastIn + pole * lastOut;
        lastIn = s;
        s = lastOut;
    }
    // A loop always has a seam here: the shortest sound is 80 samples, a quarter of which is 20.
    if (seam > 0) {
        // Equal power across the seam: the two sides are unrelated noise far more often than not.
        for (size_t i = 0; i < seam; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(seam);
            // The first sample becomes the one that follows the kept end, so playback runs on
            // smoothly when it wraps; from there the tail gives way to the real start.
            samples[i] = samples[i] * std::sqrt(w) + samples[count + i] * std::sqrt(1 - w);
        }
        samples.resize(count);
    } else {
        // A few milliseconds of fade at both ends keep a cut from clicking.
        const size_t fade = std::min(count / 2, static_cast<size_t>(sound.rate / 500));
        // The weight starts at 0, so the first and last samples become exactly zero. At 44100 Hz
        // the fade takes 88 samples, or 2 ms.
        for (size_t i = 0; i < fade; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(fade);
            samples[i] *= w;
            samples[count - 1 - i] *= w;
        }
    }
    // Measured last, since the filter, seam and fades all change the loudest sample. Silence is
    // left as it is, because it would divide by zero.
    float loudest = 0;
    for (float s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : samples)
            s *= peak / loudest;
    sound.samples = std::move(samples);
    return sound;
}

int soundVariants(Fields& recipe) {
    return recipe.integer("variants", 1, 1, 12);
}

// The numbering counts from 1 and leaves the first bare: NAME.wav, then NAME_2.wav for variant 1.
std::string variantPath(const std::string& stem, int variant) {
    return variant == 0 ? stem + ".wav" : fmt::format("{}_{}.wav", stem, variant + 1);
}

// Returns the recipe's group if it is one of the known names; otherwise fails with a message that
// lists them.
std::string soundGroup(Fields& recipe) {
    const DocNode& node = recipe.require("group");
    for (std::string_view g : kSoundGroups)
        if (node.isScalar() && node.scalar == g) return node.scalar;
    std::string names;
    for (std::string_view g : kSoundGroups)
        names += fmt::format("{}{}", names.empty() ? "" : ", ", g);
    fail(node, fmt::format("a sound's group is one of {}", names));
}

// Reads the recipe afresh for each variant, and leaves done() until the group has been read too.
void bakeSound(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const int variants = soundVariants(recipe);
    for (int v = 0; v < variants; ++v) {
        const Sound sound = makeSound(recipe, v);
        out.push_back({variantPath(stem, v), encodeWav(sound.samples, sound.rate), {}});
    }
    // Called for its check alone: the name is not stored in the files made here.
    soundGroup(recipe);
    recipe.done();
}

} // namespace qf::bake
