/*
 * Builds WAV files byte by byte in memory and checks what AudioClip makes of them. Small helpers
 * write little-endian numbers, a format chunk and the RIFF wrapper, and the tests combine them
 * into valid files and into files with one thing wrong each. Valid files must give the expected
 * rate, channels and 16-bit samples; bad ones must give no clip and an error that starts with the
 * file name. The remaining tests go through a real file on disk and through clips made from
 * floats.
 */
#include "engine/audio/audio_clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qf {
namespace {

// The body holds the payload alone; riff() adds the size field and the padding.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
};

// Low byte first, as WAV requires; bits above the lowest 16 are dropped, so 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Produces the basic 16-byte format body. With align left at -1 the block size is derived: stereo
// at 16 bits gives 2 * 16 / 8 = 4 bytes, and at 48000 Hz a byte rate of 192000. Passing align
// writes a block size that contradicts the other fields.
std::vector<uint8_t> format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int align = -1) {
    std::vector<uint8_t> f;
    put16(f, tag);
    put16(f, channels);
    put32(f, rate);
    uint16_t block = align >= 0 ? uint16_t(align) : uint16_t(channels * bits / 8);
    put32(f, rate * block);
    put16(f, block);
    put16(f, bits);
    return f;
}

// The total size after RIFF stays 0 in every file built here, so the parser has to find its way by
// the chunk sizes. sizeBias alters the size each chunk declares and leaves its bytes alone, which
// makes a chunk claim more than the file holds.
std::vector<uint8_t> riff(const std::vector<Chunk>& chunks, int sizeBias = 0) {
    std::vector<uint8_t> out{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        out.insert(out.end(), c.id.begin(), c.id.end());
        put32(out, uint32_t(int(c.body.size()) + sizeBias));
        out.insert(out.end(), c.body.begin(), c.body.end());
        // Chunks start at even offsets. The padding byte is not counted in the declared size, so a
        // reader that forgets it would look for the next id one byte too early.
        if (c.body.size() & 1) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> samples16(std::initializer_list<int16_t> s) {
    std::vector<uint8_t> b;
    // The cast keeps the two's complement bits: -32768 is written as 00 80.
    for (int16_t v : s)
        put16(b, uint16_t(v));
    return b;
}

TEST(WavTest, ReadsPcmShapes) {
    std::vector<uint8_t> extensible = format(0xFFFE, 1, 22050, 16);
    // The extensible header: extension size, valid bits, channel mask, then the PCM sub-format.
    put16(extensible, 22);
    put16(extensible, 16);
    put32(extensible, 0x4);
    put16(extensible, 1); // PCM
    // 26 bytes are written so far. Growing the body to 40 fills the rest of the 16-byte sub-format
    // with zeros and matches the layout: 16 basic bytes, 2 for the extension size and the 22 it
    // announces.
    extensible.resize(40, 0);

    // Eight-bit samples are widened by (value - 128) * 256, so 255 becomes 32512 and 0 becomes
    // -32768.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int rate, channels;
        std::vector<int16_t> samples;
    } cases[] = {
        {"16-bit mono",
         riff({{"fmt ", format(1, 1, 44100, 16)}, {"data", samples16({0, 1000, -32768, 32767})}}),
         44100,
         1,
         {0, 1000, -32768, 32767}},
        {"16-bit stereo",
         riff({{"fmt ", format(1, 2, 48000, 16)}, {"data", samples16({1, -1, 2, -2})}}),
         48000,
         2,
         {1, -1, 2, -2}},
        // 8-bit samples are unsigned around 128; an odd-sized chunk before the data is padded.
        {"8-bit mono after a padded chunk",
         riff({{"fmt ", format(1, 1, 8000, 8)}, {"LIST", {'a', 'b', 'c'}}, {"data", {128, 255, 0}}}),
         8000,
         1,
         {0, 127 * 256, -128 * 256}},
        {"extensible PCM", riff({{"fmt ", extensible}, {"data", samples16({5, 6})}}), 22050, 1, {5, 6}},
        // A partial last frame is dropped.
        {"stereo with a trailing half frame",
         riff({{"fmt ", format(1, 2, 8000, 16)}, {"data", samples16({7, 8, 9})}}),
         8000,
         2,
         {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto clip = AudioClip::parseWav("clip.wav", c.bytes, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate(), c.rate);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), c.samples);
        // The integer division counts whole frames first: four stereo samples are 2 frames, so 2 /
        // 48000 seconds.
        EXPECT_DOUBLE_EQ(clip->length(), double(c.samples.size() / size_t(c.channels)) / c.rate);
    }
}

TEST(WavTest, RefusesWhatItCannotPlayNamingTheFile) {
    auto fmt16 = format(1, 1, 44100, 16);
    auto data = samples16({1, 2});
    auto truncated = riff({{"fmt ", fmt16}, {"data", data}});
    // Takes the last byte off the data chunk, which still declares 4 bytes but now has 3.
    truncated.resize(truncated.size() - 1);
    // The text in says is a fragment of the expected message, so the rest of the wording may
    // change freely.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"empty", {}, "not a WAV file"},
        {"float samples", riff({{"fmt ", format(3, 1, 44100, 32)}, {"data", data}}), "not PCM"},
        {"24-bit", riff({{"fmt ", format(1, 1, 44100, 24)}, {"data", data}}), "24-bit"},
        {"three channels", riff({{"fmt ", format(1, 3, 44100, 16)}, {"data", data}}), "3 channels"},
        {"block size", riff({{"fmt ", format(1, 2, 44100, 16, 2)}, {"data", data}}), "block size"},
        {"silly rate", riff({{"fmt ", format(1, 1, 7, 16)}, {"data", data}}), "sample rate 7"},
        {"short format", riff({{"fmt ", {1, 0, 1, 0}}, {"data", data}}), "format chunk is too short"},
        {"data first", riff({{"data", data}, {"fmt ", fmt16}}), "data comes before the format"},
        {"no data", riff({{"fmt ", fmt16}}), "no data chunk"},
        {"no format", riff({{"LIST", {1, 2}}}), "no format chunk"},
        {"cut short", truncated, "cut short"},
        {"chunk larger than the file", riff({{"fmt ", fmt16}, {"data", data}}, 1000), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(AudioClip::parseWav("sounds/door.wav", c.bytes, error));
        // rfind with position 0 can match at the very start only, which makes this a test for the
        // prefix.
        EXPECT_EQ(error.rfind("sounds/door.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(WavTest, LoadsFilesAndNamesMissingOnes) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("qf_wav_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "beep.wav").string();
    auto bytes = riff({{"fmt ", format(1, 1, 16000, 16)}, {"data", samples16({3, 4, 5})}});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the clip is loaded.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    std::string error;
    auto clip = AudioClip::loadWav(path, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name(), path);
    EXPECT_EQ(clip->frames(), 3);

    std::string missing = (dir / "nothing.wav").string();
    EXPECT_FALSE(AudioClip::loadWav(missing, error));
    EXPECT_EQ(error, missing + ": cannot be opened");
    std::filesystem::remove_all(dir);
}

TEST(ClipTest, FloatsAreClampedAndShapesChecked) {
    std::string error;
    std::vector<float> f{0.5f, -2.0f, 2.0f, std::nanf("")};
    auto clip = AudioClip::fromFloats("gen", 8000, 1, f, error);
    ASSERT_TRUE(clip) << error;
    // Full scale is 32767 in both directions: 0.5 * 32767 = 16383.5 rounds to 16384, -2 is clamped
    // to -1 and gives -32767, and NaN turns into silence.
    EXPECT_EQ(clip->samples(), (std::vector<int16_t>{16384, -32767, 32767, 0}));
    EXPECT_FALSE(AudioClip::fromFloats("gen", 8000, 2, std::vector<float>{0.1f, 0.2f, 0.3f}, error));
    EXPECT_NE(error.find("whole stereo frames"), std::string::npos) << error;
    // The same four floats made a valid clip above, so here it is the channel count of 0, and
    // below the rate of 100, that gets refused.
    EXPECT_FALSE(AudioClip::fromFloats("gen", 8000, 0, f, error));
    EXPECT_FALSE(AudioClip::fromFloats("gen", 100, 1, f, error));
}

} // namespace
} // namespace qf
