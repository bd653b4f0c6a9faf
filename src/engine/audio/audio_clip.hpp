#pragma once
// Sound data in memory, and reading it from WAV files.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qf {

struct DocNode;
class LoadContext;
template <typename T, typename Enable>
struct FieldIO;

/// A clip of 16-bit samples, mono or stereo (interleaved), at one sample rate. Never changes once made.
class AudioClip {
public:
    /// Samples are interleaved when `channels` is 2. Null (with `error` set) for a bad shape.
    static std::shared_ptr<const AudioClip> fromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<int16_t> samples, std::string& error);
    /// Floats in [-1, 1] (clamped), interleaved when stereo.
    static std::shared_ptr<const AudioClip> fromFloats(std::string name, int sampleRate, int channels,
                                                       std::span<const float> samples, std::string& error);
    /// A PCM WAV file of 8 or 16 bits, mono or stereo. Errors start with the file's name, or with
    /// `shownAs` when given (an asset path as written).
    static std::shared_ptr<const AudioClip> loadWav(const std::string& path, std::string& error,
                                                    const std::string& shownAs = {});
    /// The same from bytes already read; `name` stands for the file in errors.
    static std::shared_ptr<const AudioClip> parseWav(std::string name, std::span<const uint8_t> bytes,
                                                     std::string& error);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Sample frames (one sample per channel each).
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    /// Seconds at pitch 1.
    double length() const { return static_cast<double>(frames()) / sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    AudioClip() = default;
    std::string name_;
    int sampleRate_ = 0;
    int channels_ = 1;
    std::vector<int16_t> samples_;
};

using ClipRef = std::shared_ptr<const AudioClip>;

/// A clip in a scene file is the path of a WAV file among the assets, read when the scene loads.
template <>
struct FieldIO<ClipRef, void> {
    static void read(const DocNode& n, LoadContext& ctx, ClipRef& out);
};

} // namespace qf
