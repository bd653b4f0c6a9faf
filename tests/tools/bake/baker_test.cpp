/*
 * Bakes content folders into temporary folders and checks the files, the lists of what was baked
 * and the messages for mistakes. One test bakes the whole content folder and compares it with the
 * assets the build made. The others start from a small folder of three recipes and a scene, change
 * or remove a file, and bake again into the same output, so what a later run does depends on what
 * earlier ones left there. Most call the baker in this process; the last starts the tool itself
 * and reads its exit status and output.
 */
#include "bake/baker.hpp"
#include "bake/scene_types.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace qf::bake {
namespace {

namespace fs = std::filesystem;

// Keys are paths relative to `root` with forward slashes, so trees in different places compare
// name by name. Reading in binary keeps each byte as it is on disk.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files[fs::relative(entry.path(), root).generic_string()] = ss.str();
    }
    return files;
}

// Four jobs let recipes bake side by side, so the tests also cover results that must not depend on
// which job ends first. Mistakes in the content come back in the result's `errors`.
BakeResult run(const std::string& content, const std::string& out) {
    BakeOptions options;
    options.contentDir = content;
    options.outDir = out;
    options.jobs = 4;
    options.progress = false;
    options.registerTypes = qf::bake::registerSceneTypes; // as the baker itself: scenes hold game components
    options.prepareDevice = qf::bake::prepareSceneDevice;
    return bake(options);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// The `normal` key is what gives this texture its second file, floor_normal.png; the tests drop
// the key to see that file go.
const char* kTexture = "kind: texture\npattern: tile\nsize: 32\nseed: 2\nnormal: {strength: 1}\n";
const char* kSound = "kind: sound\ngroup: effects\nlength: 0.1\nlayers:\n  - noise: {colour: pink}\n";
// The crate names textures/floor, so it depends on what another recipe makes.
const char* kProp = "kind: prop\nmaterials: {tiles: {texture: textures/floor}}\n"
                    "parts:\n  - box: {size: [1, 1, 1], bevel: 0.1}\n    material: tiles\n";

// A small content folder of three recipes and one scene.
struct SmallContent {
    // Content and output lie side by side in this one folder and go with it, so a fixture must
    // outlive the runs that use its paths.
    qf::test::TempDir dir;
    SmallContent() {
        dir.write("content/recipes/textures/floor.yaml", kTexture);
        dir.write("content/recipes/sounds/hiss.yaml", kSound);
        dir.write("content/recipes/models/crate.yaml", kProp);
        dir.write("content/scenes/build.yaml", "scenes: [Room]\n");
        dir.write("content/scenes/Room.yaml", "- name: Room\n  children:\n    - name: Floor\n");
    }
    std::string content() const { return (dir.path() / "content").string(); }
    std::string out() const { return (dir.path() / "assets").string(); }
};

// The build bakes the content incrementally, recipe by recipe as they change; a clean bake of the
// whole content here must give the very same files, byte for byte.
TEST(Baker, ACleanBakeOfTheWholeContentGivesTheBuildsOwnBytes) {
    // The content folder comes from the environment; without the variable the test fails rather
    // than skips.
    const char* content = std::getenv("QUILLFEN_CONTENT");
    ASSERT_TRUE(content);
    qf::test::TempDir clean;
    BakeResult result = run(content, clean.string());
    ASSERT_TRUE(result.ok()) << joined(result.errors);
    // A floor on the count, so that a nearly empty content folder cannot pass by having little to
    // compare.
    EXPECT_GE(result.baked.size(), 15u);
    auto built = readTree(QUILLFEN_BUILD_ASSETS);
    built.erase(".bake-stamp"); // the build's own mark of a finished bake
    const auto fresh = readTree(clean.path());
    // The trees are compared in both directions: this loop finds missing and differing files, the
    // next one finds extra ones. The ASSERT comes first because `at` throws on a name that is not
    // there, and comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    for (const auto& [name, bytes] : fresh) {
        ASSERT_TRUE(built.count(name)) << name << " is missing from the build's assets";
        EXPECT_TRUE(bytes == built.at(name)) << name << " differs between a clean and the build's bake";
    }
    for (const auto& entry : built)
        EXPECT_TRUE(fresh.count(entry.first)) << entry.first << " is left over in the build's assets";
    std::printf("whole bake: %zu recipes in %.2f s\n", result.baked.size(), result.seconds);
}

TEST(Baker, BakesOnlyWhatChanged) {
    SmallContent c;
    BakeResult first = run(c.content(), c.out());
    ASSERT_TRUE(first.ok()) << joined(first.errors);
    // Expected in path order, models before sounds before textures, whatever order the jobs finish
    // in.
    EXPECT_EQ(first.baked,
              (std::vector<std::string>{"models/crate.yaml", "sounds/hiss.yaml", "textures/floor.yaml"}));
    EXPECT_TRUE(fs::exists(c.dir.path() / "assets/textures/floor_normal.png"));

    // Nothing was touched since the first run, so all three recipes must be counted as up to date.
    BakeResult again = run(c.content(), c.out());
    EXPECT_TRUE(again.baked.empty()) << joined(again.baked);
    EXPECT_EQ(again.upToDate.size(), 3u);

    // One added key changes the recipe's text. No other recipe uses the sound, so it alone may
    // bake.
    c.dir.write("content/recipes/sounds/hiss.yaml", std::string(kSound) + "seed: 9\n");
    BakeResult edited = run(c.content(), c.out());
    EXPECT_EQ(edited.baked, (std::vector<std::string>{"sounds/hiss.yaml"}));

    // A lost output counts as a change too, although its recipe is the same as before. The crate
    // uses this texture and still must not bake again.
    fs::remove(c.dir.path() / "assets/textures/floor_normal.png");
    BakeResult lost = run(c.content(), c.out());
    EXPECT_EQ(lost.baked, (std::vector<std::string>{"textures/floor.yaml"}));
    EXPECT_TRUE(fs::exists(c.dir.path() / "assets/textures/floor_normal.png"));

    // Without the normal map, and then without the recipe, their files go.
    c.dir.write("content/recipes/textures/floor.yaml", "kind: texture\npattern: tile\nsize: 32\n");
    ASSERT_TRUE(run(c.content(), c.out()).ok());
    EXPECT_FALSE(fs::exists(c.dir.path() / "assets/textures/floor_normal.png"));
    // Removing a recipe must also remove what it made in earlier runs, or stale assets would stay
    // in the output.
    fs::remove(c.dir.path() / "content/recipes/sounds/hiss.yaml");
    ASSERT_TRUE(run(c.content(), c.out()).ok());
    EXPECT_FALSE(fs::exists(c.dir.path() / "assets/sounds/hiss.wav"));
}

TEST(Baker, MistakesNameTheFileAndLine) {
    struct Case {
        const char* file;
        std::string text;
        const char* expected;
    };
    // Each row replaces one file of the small content and gives a part of the message to look for.
    // The unclosed brace names only the file, as its error may be reported at a later line, and
    // the missing texture is reported without a line.
    const Case cases[] = {
        {"content/recipes/textures/floor.yaml", "kind: texture\npattern: tile\nsize: 32\ngrot: 0.1\n",
         "content/recipes/textures/floor.yaml:4: unknown key \"grot\" (did you mean \"grout\"?)"},
        {"content/recipes/textures/floor.yaml", "kind: texture\npattern: tile\nsize: 9000\n",
         "content/recipes/textures/floor.yaml:3: 9000 is outside 16..4096"},
        {"content/recipes/textures/floor.yaml", "kind: texure\n",
         "content/recipes/textures/floor.yaml:1: unknown kind \"texure\" (did you mean \"texture\"?)"},
        {"content/recipes/sounds/hiss.yaml", "kind: sound\nlayers:\n  - noise: {colour: white\n",
         "content/recipes/sounds/hiss.yaml:"},
        {"content/recipes/sounds/hiss.yaml", "kind: sound\nlayers:\n  - gain: 2\n",
         "content/recipes/sounds/hiss.yaml:3: a layer has one source"},
        {"content/recipes/models/crate.yaml",
         "kind: prop\nmaterials: {tiles: {texture: textures/flor}}\n"
         "parts:\n  - box: {size: [1, 1, 1]}\n    material: tiles\n",
         "content/recipes/models/crate.yaml: needs \"textures/flor.png\", which no recipe makes"},
        {"content/recipes/models/crate.yaml",
         "kind: prop\nmaterials: {tiles: {texture: textures/floor}}\n"
         "parts:\n  - box: {size: [1, 1, 1]}\n    material: tile\n",
         "content/recipes/models/crate.yaml:5: no material \"tile\" (did you mean \"tiles\"?)"},
        {"content/scenes/Room.yaml", "- name: Room\n  Lampp: {}\n",
         "content/scenes/Room.yaml:2: unknown component"},
    };
    for (const Case& k : cases) {
        // New content for each case, so no mistake or output carries over from the one before.
        SmallContent c;
        c.dir.write(k.file, k.text);
        // With one of three recipes broken, two must still bake. When floor.yaml is the broken
        // one, those two are the crate and the sound, so the crate bakes even though its texture
        // failed.
        BakeResult result = run(c.content(), c.out());
        EXPECT_FALSE(result.ok()) << k.expected;
        EXPECT_NE(joined(result.errors).find(k.expected), std::string::npos)
            << "wanted " << k.expected << "\ngot " << joined(result.errors);
        // The others still bake; the broken one bakes again once it is mended.
        EXPECT_GE(result.baked.size(), 2u) << k.expected;
    }
}

TEST(Baker, TheToolExitsWithAnErrorNamingTheFile) {
    SmallContent c;
    c.dir.write("content/recipes/sounds/hiss.yaml", "kind: sound\nlength: -1\nlayers: []\n");
    // The pipe carries only standard output, so 2>&1 joins the error stream to it.
    const std::string command =
        std::string(QUILLFEN_BAKE_EXE) + " --quiet --content " + c.content() + " --out " + c.out() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string output;
    char buffer[512];
    // Reads until the tool closes its end, before pclose waits for it; a tool still writing to a
    // closed pipe could be stopped by a signal and hide its real exit status. The buffer has no
    // terminating zero, so the count `n` goes along.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_NE(status, 0);
    EXPECT_NE(output.find("content/recipes/sounds/hiss.yaml:2:"), std::string::npos) << output;

    // With the recipe mended, the same folders must pass with --check-only, where an exit status
    // of 0 means success.
    c.dir.write("content/recipes/sounds/hiss.yaml", kSound);
    EXPECT_EQ(std::system((std::string(QUILLFEN_BAKE_EXE) + " --quiet --content " + c.content() + " --out " +
                           c.out() + " --check-only")
                              .c_str()),
              0);
}

} // namespace
} // namespace qf::bake
