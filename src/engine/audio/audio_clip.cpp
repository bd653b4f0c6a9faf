/*
 * Turns raw samples, floats or WAV bytes into immutable clips, reporting problems through an error
 * string and a null result. loadWav() reads the file and hands it to parseWav(), which walks the
 * chunks and converts the data to 16-bit; that path and fromFloats() both end in fromSamples(),
 * where the shape is checked and the clip is built. The FieldIO reader at the end connects this to
 * scene loading, so a bad clip becomes an error on its document node.
 */
#include "engine/audio/audio_clip.hpp"

#include "engine/base/files.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qf {
namespace {

constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

uint32_t le32(const uint8_t* p) {
    // Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not
    // fit a signed int. Assembling by hand gives the same value on any host byte order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    // The low byte comes first: 0x44 0xAC gives 0xAC44, which is 44100.
    return uint16_t(p[0] | p[1] << 8);
}

bool checkShape(const std::string& name, int sampleRate, int channels, size_t samples, std::string& error) {
    if (channels != 1 && channels != 2) {
        error = fmt::format("{}: {} channels (only mono and stereo are played)", name, channels);
        return false;
    }
    if (sampleRate < kMinRate || sampleRate > kMaxRate) {
        error = fmt::format("{}: sample rate {} is outside {}..{}", name, sampleRate, kMinRate, kMaxRate);
        return false;
    }
    // The channel check above guarantees a divisor of 1 or 2 here. Seven samples pass as mono but
    // fail as stereo.
    if (samples % static_cast<size_t>(channels) != 0) {
        error = fmt::format("{}: {} samples do not make whole stereo frames", name, samples);
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, int channels,
                                                        std::vector<int16_t> samples, std::string& error) {
    if (!checkShape(name, sampleRate, channels, samples.size(), error)) return nullptr;
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->sampleRate_ = sampleRate;
    clip->channels_ = channels;
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::fromFloats(std::string name, int sampleRate, int channels,
                                                       std::span<const float> samples, std::string& error) {
    std::vector<int16_t> s(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence, because clamping does not remove a NaN and rounding
        // one to an integer has no defined result.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // The scale is the same on both sides of zero: 1 gives 32767, -1 gives -32767, and 0.5
        // gives 16383.5, rounded to 16384.
        s[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return fromSamples(std::move(name), sampleRate, channels, std::move(s), error);
}

std::shared_ptr<const AudioClip> AudioClip::loadWav(const std::string& path, std::string& error,
                                                    const std::string& shownAs) {
    const std::string& name = shownAs.empty() ? path : shownAs;
    std::vector<uint8_t> bytes;
    switch (readWholeFile(path, bytes)) {
    case ReadResult::CannotOpen:
        error = fmt::format("{}: cannot be opened", name);
        return nullptr;
    case ReadResult::CannotRead:
        error = fmt::format("{}: cannot be read", name);
        return nullptr;
    case ReadResult::Read:
        break;
    }
    return parseWav(name, bytes, error);
}

std::shared_ptr<const AudioClip> AudioClip::parseWav(std::string name, std::span<const uint8_t> bytes,
                                                     std::string& error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = fmt::format("{}: not a WAV file", name);
        return nullptr;
    }
    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    // The first chunk follows the 12-byte header. The header's own size field is not consulted;
    // the bounds come from the bytes at hand.
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        // Held in 64 bits so that adding it to `body` cannot wrap, even for a chunk claiming
        // nearly 4 GB.
        uint64_t size = le32(chunk + 4);
        size_t body = pos + 8;
        if (body + size > bytes.size()) {
            error = fmt::format("{}: the file is cut short (chunk '{:.4}' wants {} bytes, {} left)", name,
                                reinterpret_cast<const char*>(chunk), size, bytes.size() - body);
            return nullptr;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) {
                error = fmt::format("{}: the format chunk is too short", name);
                return nullptr;
            }
            const uint8_t* f = bytes.data() + body;
            uint16_t tag = le16(f);
            channels = le16(f + 2);
            rate = le32(f + 4);
            blockAlign = le16(f + 12);
            bits = le16(f + 14);
            // The extensible header carries the real format in the first two bytes of its GUID.
            if (tag == 0xFFFE && size >= 40) tag = le16(f + 24);
            if (tag != 1) {
                error = fmt::format("{}: format {} is not PCM (only 8- and 16-bit PCM are read)", name, tag);
                return nullptr;
            }
            if (bits != 8 && bits != 16) {
                error = fmt::format("{}: {}-bit samples (only 8- and 16-bit PCM are read)", name, bits);
                return nullptr;
            }
            if (channels != 1 && channels != 2) {
                error = fmt::format("{}: {} channels (only mono and stereo are played)", name, channels);
                return nullptr;
            }
            // Only 1, 2 or 4 can pass, for instance 2 channels of 16 bits giving 4, so the
            // division by blockAlign in the data branch never meets a zero.
            if (blockAlign != channels * bits / 8) {
                error = fmt::format("{}: block size {} does not match {} channels of {} bits", name,
                                    blockAlign, channels, bits);
                return nullptr;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = fmt::format("{}: the data comes before the format", name);
                return nullptr;
            }
            // Checked while still unsigned, so the later cast to int cannot overflow.
            if (rate < kMinRate || rate > kMaxRate) {
                error = fmt::format("{}: sample rate {} is outside {}..{}", name, rate, kMinRate, kMaxRate);
                return nullptr;
            }
            // A trailing partial frame is dropped: some writers pad the data.
            size_t frames = size / blockAlign;
            std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
            const uint8_t* d = bytes.data() + body;
            // 8-bit WAV samples are unsigned with silence at 128: 128 becomes 0, 0 becomes -32768
            // and 255 becomes 32512. 16-bit samples are already signed, so their bits are kept and
            // 0xFFFF reads as -1.
            if (bits == 8)
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>((int(d[i]) - 128) * 256);
            else
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>(le16(d + 2 * i));
            // The first data chunk ends the walk; whatever follows it is not looked at.
            return fromSamples(std::move(name), static_cast<int>(rate), channels, std::move(samples), error);
        }
        // Chunks other than format and data are stepped over too: a size of 5 moves on by 6.
        pos = body + size + (size & 1); // chunks are padded to even sizes
    }
    error = fmt::format("{}: {}", name, haveFormat ? "no data chunk" : "no format chunk");
    return nullptr;
}

void FieldIO<ClipRef>::read(const DocNode& n, LoadContext& ctx, ClipRef& out) {
    AssetPath path;
    FieldIO<AssetPath>::read(n, ctx, path);
    if (!path) {
        // An empty path clears the clip, while a written path that tests false leaves `out` as it
        // was.
        if (path.path.empty()) out.reset();
        return;
    }
    std::string error;
    // The resolved path opens the file, and the path as written appears in the error. A failed
    // load leaves `out` null.
    out = AudioClip::loadWav(path.resolved, error, path.path);
    if (!out) ctx.error(n, error);
}

} // namespace qf
