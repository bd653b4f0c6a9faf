/*
 * Loads scenes written as YAML text and checks that audio components and their clips come out of
 * them as described. The fixture lays out a small content and asset tree in a temporary directory,
 * and load() writes the scene, opens a content library on that tree, builds the scene and returns
 * the report. An empty report means success; otherwise it holds the message that the tests search
 * for the file, line and cause.
 */
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_types.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qf {
namespace {

class AudioSceneFiles : public ::testing::Test {
protected:
    AudioSceneFiles() {
        registerAudioTypes(types);
        // Clears whatever an earlier process with the same id may have left behind.
        std::filesystem::remove_all(root);
        write("content/scenes/build.yaml", "scenes: [House]\n");
        write("content/data/texts.yaml", "none: [a, b, c, d]\n");
        // A 16-bit mono WAV of four samples at 8 kHz.
        const unsigned char wav[] = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f',
                                     'm', 't', ' ', 16,  0,  0, 0, 1, 0,   1,   0,   64,  31,
                                     0,   0,   128, 62,  0,  0, 2, 0, 16,  0,   'd', 'a', 't',
                                     'a', 8,   0,   0,   0,  1, 0, 2, 0,   3,   0,   4,   0};
        // The length is passed explicitly because the bytes contain zeros, which would end a C
        // string early. The rate is stored as 64 + 31 * 256 = 8000, and the 8 data bytes are four
        // samples.
        write("assets/sounds/creak.wav", std::string(reinterpret_cast<const char*>(wav), sizeof wav));
        // The RIFF and WAVE marks are in place, but the four bytes after them are too few for a
        // chunk header, so the parser finds no format chunk.
        write("assets/sounds/broken.wav", "RIFF....WAVEjunk");
    }
    ~AudioSceneFiles() override { std::filesystem::remove_all(root); }

    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    // Can be called again within one test: the scene file is overwritten, and the library and the
    // scene are set up anew. Errors from opening the library and from building the scene come back
    // through the same string.
    std::string load(const std::string& text) {
        write("content/scenes/House.yaml", text);
        library = std::make_unique<ContentLibrary>(types, (root / "content").string(),
                                                   std::vector<std::string>{(root / "assets").string()});
        std::string error;
        if (!library->open(error)) return error;
        // Makes the test device the current one until load() returns, so code that asks for a
        // device without naming one gets this one.
        DeviceScope scope(td.device());
        SceneBuilder b(*library, td->resetScene("House", 0));
        b.buildScene("scenes/House.yaml");
        b.finish();
        return b.report();
    }

    // Declared before the library that is built on it, so the library is destroyed first.
    TypeRegistry types;
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qf_audio_scene_" + std::to_string(::getpid()));
    test::TestDevice td;
    std::unique_ptr<ContentLibrary> library;
};

TEST_F(AudioSceneFiles, SourcesAndListenersComeFromSceneFiles) {
    std::string report = load(R"(
- name: Camera
  AudioListener: {}
- name: Door
  at: [2, 0, 0]
  AudioSource:
    clip: sounds/creak.wav
    volume: 0.7
    pitch: 1.2
    loop: true
    spatialBlend: 1
    minDistance: 2
    maxDistance: 12
    rolloff: Custom
    customRolloff: [[0, 1], [1, 0]]
    spread: 90
    mixerGroup: Effects
    ignoreListenerPause: true
)");
    // Has to stop the test on failure, since the lookups below dereference what they find.
    ASSERT_EQ(report, "");
    auto* s = td.scene().find("/Door")->get<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip);
    // Eight data bytes at two bytes per mono frame.
    EXPECT_EQ(s->clip->frames(), 4);
    EXPECT_EQ(s->clip->sampleRate(), 8000);
    EXPECT_FLOAT_EQ(s->volume, 0.7f);
    EXPECT_FLOAT_EQ(s->pitch, 1.2f);
    EXPECT_TRUE(s->loop && s->ignoreListenerPause);
    EXPECT_EQ(s->rolloff, Rolloff::Custom);
    // The custom curve runs over distance divided by maxDistance: 6 of 12 is 0.5, and halfway
    // between [0, 1] and [1, 0] the gain is 0.5.
    EXPECT_NEAR(s->rolloffGain(6), 0.5f, 0.05f);
    EXPECT_EQ(s->mixerGroup, "Effects");
    EXPECT_TRUE(s->isPlaying()); // play on awake, once created
    EXPECT_NE(td.scene().find("/Camera")->get<AudioListener>(), nullptr);
}

TEST_F(AudioSceneFiles, BadClipsStopTheLoadWithFileAndLine) {
    // Each scene text puts the component on its second line, which is where the 2 in the expected
    // messages comes from.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"- name: A\n  AudioSource: {clip: sounds/none.wav}\n", "House.yaml:2: no asset \"sounds/none.wav\""},
        {"- name: A\n  AudioSource: {clip: sounds/broken.wav}\n",
         "House.yaml:2: sounds/broken.wav: no format chunk"},
        {"- name: A\n  AudioSource: {rolloff: Steep}\n", "unknown value \"Steep\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string report = load(c.text);
        // Searches for a fragment, because the report may carry more around it, such as the
        // directory in front of the file name.
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
    }
}

} // namespace
} // namespace qf
