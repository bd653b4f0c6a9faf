#include "bake/sound.hpp"

#include "bake/noise.hpp"
#include "bake/wav.hpp"
#include "engine/base/random.hpp"

#include <fmt/core.h>

#include <array>
#include <functional>

namespace qf::bake {
namespace {

constexpr float kTwoPi = 2 * kPi;

float slowNoise(float t, float rate, uint32_t seed) {
    return valueNoise({t * rate, 0.5f}, {1 << 20, 1}, seed);
}

// A biquad whose corner may move; coefficients are refreshed every few samples.
class Filter {
public:
    enum class Type { Lowpass, Highpass, Bandpass };
    Filter(Type type, Track freq, float q)
        : type_(type)
        , freq_(std::move(freq))
        , q_(q) {}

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
        const float f = std::clamp(freq_.at(t), 10.0f, 0.45f * static_cast<float>(rate));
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
            b0_ = alpha / a0, b1_ = 0, b2_ = -alpha / a0;
            break;
        }
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    Type type_;
    Track freq_;
    float q_;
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
            const float r = std::pow(0.001f, 1.0f / (m.decay * static_cast<float>(rate)));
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

std::vector<ModeBank::Mode> readModes(Fields& f, std::vector<ModeBank::Mode> fallback) {
    const DocNode* node = f.find("modes");
    if (!node) return fallback;
    if (!node->isSequence() || node->items.empty())
        fail(*node, "modes are [[hz, decay seconds, level], ...]");
    std::vector<ModeBank::Mode> modes;
    for (const DocNode& m : node->items) {
        if (!m.isSequence() || m.items.size() != 3) fail(m, "a mode is [hz, decay seconds, level]");
        modes.push_back({readNumber(m.items[0], 10, 20000), readNumber(m.items[1], 0.0005f, 60),
                         readNumber(m.items[2], 0, 100)});
    }
    return modes;
}

// A source makes one sample at a time; `t` is seconds since the layer began.
using Source = std::function<float(float t)>;

Source noiseSource(Fields& f, Random& random) {
    const std::string colour = f.choice("colour", {"white", "pink", "brown"});
    auto white = [&random] { return random.range(-1.0f, 1.0f); };
    if (colour == "white") return [white](float) { return white(); };
    if (colour == "brown") {
        return [white, level = 0.0f](float) mutable {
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

Source modalSource(Fields& f, Random& random, int rate) {
    auto bank = std::make_shared<ModeBank>(readModes(f, {{220, 0.3f, 1}}), rate);
    const float strike = f.number("strike", 0, 0, 1);
    const float dt = 1.0f / static_cast<float>(rate);
    return [bank, strike, dt, &random, first = true](float t) mutable {
        float x = 0;
        if (strike <= 0) {
            x = first ? 1.0f : 0.0f;
            first = false;
        } else if (t < strike) {
            x = random.range(-1.0f, 1.0f) * 0.5f * (1 - std::cos(kTwoPi * t / strike)) * dt * 2000;
        }
        return bank->process(x);
    };
}

Source creakSource(Fields& f, Random& random, int rate) {
    auto bank = std::make_shared<ModeBank>(
        readModes(f, {{700, 0.015f, 1}, {1400, 0.01f, 0.5f}, {2300, 0.008f, 0.3f}}), rate);
    const Track slips = f.track("rate", 30, 0, 2000);
    const float jitter = f.number("jitter", 0.3f, 0, 1);
    return [bank, slips, jitter, &random, next = 0.0f](float t) mutable {
        float x = 0;
        // The surface sticks, the strain builds, it slips: each slip strikes the resonances.
        if (t >= next) {
            const float r = slips.at(t);
            if (r > 0) {
                x = 0.5f + 0.5f * random.value();
                next = t + (1 + jitter * random.range(-1.0f, 1.0f)) / r;
            } else {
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
constexpr Vowel kVowels[] = {{"a", {730, 1090, 2440}},
                             {"e", {530, 1840, 2480}},
                             {"i", {270, 2290, 3010}},
                             {"o", {570, 840, 2410}},
                             {"u", {300, 870, 2240}}};

Source voiceSource(Fields& f, Random& random, int rate) {
    const Track pitch = f.track("pitch", 0, 0, 1000);
    const float breath = f.number("breath", 0.3f, 0, 1);
    std::array<std::vector<std::array<float, 2>>, 3> keys; // per formant: (time, hz)
    const DocNode* vowels = f.find("vowels");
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
        const float centre = keys[i].front()[1];
        formants.push_back(
            std::make_shared<Filter>(Filter::Type::Bandpass, Track(std::move(track)), centre / kWidths[i]));
    }
    const float dt = 1.0f / static_cast<float>(rate);
    return [=, &random, phase = 0.0f](float t) mutable {
        const float p = pitch.at(t);
        float source = random.range(-1.0f, 1.0f) * (p > 0 ? breath : 1.0f);
        if (p > 0) {
            phase = wrap01(phase + p * dt);
            source += (1 - 2 * phase) * (1 - breath); // a buzzing glottis
        }
        float out = 0;
        float level = 1;
        for (auto& formant : formants) {
            out += formant->process(source, t, rate) * level;
            level *= 0.5f;
        }
        return out;
    };
}

Source droneSource(Fields& f, uint32_t seed, int rate) {
    const Track freq = f.track("freq", 55, 1, 5000);
    const int voices = f.integer("voices", 3, 1, 16);
    const float detune = f.number("detune", 0.3f, 0, 12); // semitones across the voices
    const float drift = f.number("drift", 0.2f, 0, 1);
    const int harmonics = f.integer("harmonics", 6, 1, 32);
    const float dt = 1.0f / static_cast<float>(rate);
    return [=, phases = std::vector<float>(static_cast<size_t>(voices))](float t) mutable {
        float out = 0;
        for (int v = 0; v < voices; ++v) {
            const float spread =
                voices > 1 ? static_cast<float>(v) / static_cast<float>(voices - 1) - 0.5f : 0.0f;
            const uint32_t vs = seed + static_cast<uint32_t>(v) * 977u;
            const float wobble = (slowNoise(t, 0.3f, vs) - 0.5f) * drift * 0.3f;
            const float hz = freq.at(t) * std::pow(2.0f, (spread * detune + wobble) / 12.0f);
            float& phase = phases[static_cast<size_t>(v)];
            phase = wrap01(phase + hz * dt);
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

Sound makeSound(Fields& recipe) {
    Sound sound;
    const float length = recipe.number("length", 1, 0.01f, 600);
    sound.rate = recipe.integer("rate", 44100, 8000, 96000);
    const uint32_t seed = static_cast<uint32_t>(recipe.integer("seed", 1, 0, 1 << 30));
    const float peak = recipe.number("peak", 0.8f, 0, 1);
    const DocNode& layers = recipe.require("layers");
    if (!layers.isSequence() || layers.items.empty()) fail(layers, "layers are a list of sources");
    const size_t count = static_cast<size_t>(std::lround(length * static_cast<float>(sound.rate)));
    sound.samples.assign(count, 0.0f);
    const float dt = 1.0f / static_cast<float>(sound.rate);

    uint32_t index = 0;
    for (const DocNode& layerNode : layers.items) {
        Fields layer(layerNode);
        const uint32_t layerSeed = seed * 7919u + ++index;
        Random random(layerSeed);
        Source source;
        int sources = 0;
        auto with = [&](std::string_view key, const std::function<Source(Fields&)>& make) {
            if (const DocNode* node = layer.find(key)) {
                Fields params(*node);
                source = make(params);
                params.done();
                ++sources;
            }
        };
        with("noise", [&](Fields& p) { return noiseSource(p, random); });
        with("modal", [&](Fields& p) { return modalSource(p, random, sound.rate); });
        with("creak", [&](Fields& p) { return creakSource(p, random, sound.rate); });
        with("voice", [&](Fields& p) { return voiceSource(p, random, sound.rate); });
        with("drone", [&](Fields& p) { return droneSource(p, layerSeed, sound.rate); });
        if (sources != 1) fail(layerNode, "a layer has one source: noise, modal, creak, voice or drone");

        std::vector<Filter> filters;
        if (const DocNode* list = layer.find("filters")) {
            if (!list->isSequence()) fail(*list, "filters are a list");
            for (const DocNode& item : list->items) {
                Fields ff(item);
                const std::string type = ff.choice("type", {"lowpass", "highpass", "bandpass"});
                const Filter::Type t = type == "lowpass"    ? Filter::Type::Lowpass
                                       : type == "highpass" ? Filter::Type::Highpass
                                                            : Filter::Type::Bandpass;
                filters.emplace_back(t, ff.track("freq", 1000, 10, 40000), ff.number("q", 0.707f, 0.1f, 100));
                ff.done();
            }
        }
        const Track envelope = layer.track("envelope", 1, 0, 10);
        const float gain = layer.number("gain", 1, 0, 100);
        const float start = layer.number("start", 0, 0, length);
        float flutterRate = 0, flutterDepth = 0;
        if (const DocNode* node = layer.find("flutter")) {
            Fields fl(*node);
            flutterRate = fl.number("rate", 6, 0.01f, 1000);
            flutterDepth = fl.number("depth", 0.5f, 0, 1);
            fl.done();
        }
        layer.done();

        const size_t first = static_cast<size_t>(std::lround(start * static_cast<float>(sound.rate)));
        for (size_t i = first; i < count; ++i) {
            const float t = static_cast<float>(i - first) * dt;
            float s = source(t);
            for (Filter& filter : filters)
                s = filter.process(s, t, sound.rate);
            float level = envelope.at(t) * gain;
            if (flutterDepth > 0) level *= 1 - flutterDepth * slowNoise(t, flutterRate, layerSeed + 17);
            sound.samples[i] += s * level;
        }
    }

    // A few milliseconds of fade at both ends keep a cut from clicking.
    const size_t fade = std::min(count / 2, static_cast<size_t>(sound.rate / 500));
    for (size_t i = 0; i < fade; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(fade);
        sound.samples[i] *= w;
        sound.samples[count - 1 - i] *= w;
    }
    float loudest = 0;
    for (float s : sound.samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : sound.samples)
            s *= peak / loudest;
    return sound;
}

void bakeSound(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const Sound sound = makeSound(recipe);
    recipe.done();
    out.push_back({stem + ".wav", encodeWav(sound.samples, sound.rate), {}});
}

} // namespace qf::bake
