/*
 * Writes one small rig both as JSON with an embedded buffer and as a binary GLB, imports the two
 * and expects the same skeleton and clip from them. `rigBuffer` supplies the key data, `rigJson`
 * describes it, and the fixture's writers pack both into files in a directory that lasts for one
 * test. Further tests check the change of handedness on its own and the errors for files that are
 * absent or malformed.
 */
#include "engine/animation/gltf_import.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qf {
namespace {

namespace fs = std::filesystem;

// Packs three bytes into 24 bits and writes them as four characters of 6 bits. A short last group
// is filled with zero bits and marked with `=`: the single byte 1 gives "AQ==". Empty input gives
// an empty string.
std::string base64(const std::vector<unsigned char>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < data.size()) n |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < data.size()) n |= data[i + 2];
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < data.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < data.size() ? table[n & 63] : '=';
    }
    return out;
}

// A rig in glTF's own right-handed values: Armature (not a joint) > Hips > Spine, plus a Prop.
std::vector<unsigned char> rigBuffer() {
    // 24 floats make 96 bytes. The offsets noted here are repeated as buffer views in `rigJson`,
    // so a change to this layout has to be made in both places. The second Spine key holds the
    // sine and cosine of 22.5 degrees, which is a turn of 45 degrees about x.
    std::vector<float> f = {
        0, 1,                                         // times 0 (offset 0)
        0, 1,    0, 0, 1,          -3,                // Hips translation (offset 8)
        0, 0.5f,                                      // times 1 (offset 32)
        0, 0,    0, 1, 0.3826834f, 0,  0, 0.9238795f, // Spine rotation (offset 40)
        1, 1,    1, 2, 2,          2,                 // Prop scale (offset 72)
    };
    std::vector<unsigned char> bytes(f.size() * 4);
    // The floats are copied in the host's byte order, and glTF buffers are little-endian, so these
    // tests need a little-endian host.
    std::memcpy(bytes.data(), f.data(), bytes.size());
    return bytes;
}

// An empty `bufferUri` leaves the `uri` out, which in a GLB makes the buffer refer to the binary
// chunk. The skin lists Spine before its parent Hips, so the importer has to reorder the joints.
// `translationCount` is the key count claimed for the Hips translation; 2 fits its 24-byte view,
// and a larger count runs past it.
std::string rigJson(const std::string& bufferUri, size_t bufferLength, int translationCount = 2) {
    std::string buffer = bufferUri.empty()
                             ? fmt::format(R"({{"byteLength": {}}})", bufferLength)
                             : fmt::format(R"({{"byteLength": {}, "uri": "{}"}})", bufferLength, bufferUri);
    return fmt::format(R"({{
  "asset": {{"version": "2.0"}},
  "scene": 0,
  "scenes": [{{"name": "s", "nodes": [0, 3]}}],
  "nodes": [
    {{"name": "Armature", "children": [1]}},
    {{"name": "Hips", "translation": [0, 1, 2], "rotation": [0, 0.70710678, 0, 0.70710678], "children": [2]}},
    {{"name": "Spine", "translation": [0, 0.5, 0.25]}},
    {{"name": "Prop", "translation": [1, 0, 0]}}
  ],
  "skins": [{{"name": "body", "joints": [2, 1]}}],
  "buffers": [{}],
  "bufferViews": [
    {{"buffer": 0, "byteOffset": 0, "byteLength": 8}},
    {{"buffer": 0, "byteOffset": 8, "byteLength": 24}},
    {{"buffer": 0, "byteOffset": 32, "byteLength": 8}},
    {{"buffer": 0, "byteOffset": 40, "byteLength": 32}},
    {{"buffer": 0, "byteOffset": 72, "byteLength": 24}}
  ],
  "accessors": [
    {{"bufferView": 0, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [1]}},
    {{"bufferView": 1, "componentType": 5126, "count": {}, "type": "VEC3"}},
    {{"bufferView": 2, "componentType": 5126, "count": 2, "type": "SCALAR", "min": [0], "max": [0.5]}},
    {{"bufferView": 3, "componentType": 5126, "count": 2, "type": "VEC4"}},
    {{"bufferView": 4, "componentType": 5126, "count": 2, "type": "VEC3"}}
  ],
  "animations": [{{
    "name": "Walk",
    "samplers": [
      {{"input": 0, "output": 1, "interpolation": "LINEAR"}},
      {{"input": 2, "output": 3, "interpolation": "STEP"}},
      {{"input": 0, "output": 4}}
    ],
    "channels": [
      {{"sampler": 0, "target": {{"node": 1, "path": "translation"}}}},
      {{"sampler": 1, "target": {{"node": 2, "path": "rotation"}}}},
      {{"sampler": 2, "target": {{"node": 3, "path": "scale"}}}}
    ]
  }}]
}})",
                       buffer, translationCount);
}

class GltfImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dir_ = fs::temp_directory_path() /
               fmt::format("qf_gltf_{}_{}", getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::string writeGlb(const std::string& name) {
        std::vector<unsigned char> bin = rigBuffer();
        std::string json = rigJson("", bin.size());
        // GLB chunks have to end on a 4-byte boundary. JSON is padded with spaces, which a parser
        // skips, and binary data with zeros.
        while (json.size() % 4)
            json += ' ';
        while (bin.size() % 4)
            bin.push_back(0);
        std::string out;
        auto u32 = [&out](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        out += "glTF";
        u32(2);
        // The total counts everything in the file: the 12-byte header, then 8 bytes of length and
        // type in front of the contents of both chunks. It has to be computed after the padding.
        u32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<uint32_t>(json.size()));
        u32(0x4E4F534A);
        out += json;
        u32(static_cast<uint32_t>(bin.size()));
        u32(0x004E4942);
        out.append(reinterpret_cast<const char*>(bin.data()), bin.size());
        return write(name, out);
    }

    std::string writeGltf(const std::string& name, int translationCount = 2) {
        std::vector<unsigned char> bin = rigBuffer();
        return write(name, rigJson("data:application/octet-stream;base64," + base64(bin), bin.size(),
                                   translationCount));
    }

    fs::path dir_;
};

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(distance(a, b), 0, 1e-5f) << a.x << " " << a.y << " " << a.z;
}

TEST_F(GltfImportTest, JsonAndBinaryFilesGiveTheSameConvertedRig) {
    // Both files are written before the loop starts, and the trace names the one that failed.
    for (const std::string& file : {writeGltf("rig.gltf"), writeGlb("rig.glb")}) {
        SCOPED_TRACE(file);
        GltfAnimationData d = importGltf(file);
        ASSERT_TRUE(d.ok()) << d.error;
        ASSERT_EQ(d.skeleton.size(), 2) << "only the skin's joints, parents first";
        // Armature is not a joint of the skin, so it does not appear in the joint paths.
        EXPECT_EQ(d.skeleton.joint(0).path, "Hips");
        EXPECT_EQ(d.skeleton.joint(1).path, "Hips/Spine");
        EXPECT_EQ(d.skeleton.joint(1).parent, 0);
        // The conversion flips z: (0, 1, 2) in the file becomes (0, 1, -2).
        expectNear(d.skeleton.joint(0).rest.position, {0, 1, -2});
        expectNear(d.skeleton.joint(1).rest.position, {0, 0.5f, -0.25f});
        Quat hips = d.skeleton.joint(0).rest.rotation;
        // A quarter turn about up, right-handed, is a quarter turn the other way here.
        EXPECT_NEAR(angleBetween(hips, angleAxis(-90, axis::up)), 0, 0.01f);

        ASSERT_EQ(d.clips.size(), 1u);
        const Clip& walk = d.clips[0];
        EXPECT_EQ(walk.name, "Walk");
        // The last Spine key is at 0.5, so the length comes from the latest key over all channels,
        // not from one of them.
        EXPECT_FLOAT_EQ(walk.length, 1);
        ASSERT_EQ(walk.tracks.size(), 2u) << "the prop is not part of the skeleton";
        int h = walk.findTrack("Hips"), s = walk.findTrack("Hips/Spine");
        // `findTrack` results are cast to an unsigned index below, so a negative one has to stop
        // the test here.
        ASSERT_GE(h, 0);
        ASSERT_GE(s, 0);
        // Halfway between z = 0 and z = -3 is -1.5, which the flip turns into 1.5.
        expectNear(sample(walk.tracks[static_cast<size_t>(h)].position, 0.5f), {0, 1, 1.5f});
        const Keys<Quat>& spin = walk.tracks[static_cast<size_t>(s)].rotation;
        EXPECT_EQ(spin.interpolation, Interpolation::Step);
        // The second key is at 0.5. With stepped keys 0.75 already shows the full turn and 0.25
        // still none; interpolating would give about half the turn at 0.25.
        EXPECT_NEAR(angleBetween(sample(spin, 0.75f), angleAxis(-45, axis::right)), 0, 0.01f);
        EXPECT_NEAR(angleBetween(sample(spin, 0.25f), kIdentity), 0, 0.01f);
    }
}

// Rotating and then converting has to match converting and then rotating. A wrong sign in either
// conversion breaks this for at least some of the vectors.
TEST(GltfConversion, IsAMirrorThatKeepsRotationsConsistent) {
    Quat q = glm::normalize(Quat(0.8f, 0.3f, -0.4f, 0.2f)); // (w, x, y, z), glTF values
    for (Vec3 v : {Vec3(1, 0, 0), Vec3(0, 2, 0), Vec3(0.3f, -1, 4)}) {
        Vec3 rotatedThenConverted = fromGltfPosition(q * v);
        Vec3 convertedThenRotated = fromGltfRotation(q.x, q.y, q.z, q.w) * fromGltfPosition(v);
        EXPECT_NEAR(distance(rotatedThenConverted, convertedThenRotated), 0, 1e-5f);
    }
}

TEST_F(GltfImportTest, ErrorsNameTheFileAndNeverCrash) {
    std::string missing = (dir_ / "missing.gltf").string();
    GltfAnimationData a = importGltf(missing);
    EXPECT_FALSE(a.ok());
    EXPECT_NE(a.error.find("missing.gltf"), std::string::npos) << a.error;

    std::string garbage = write("garbage.gltf", "{ this is not json");
    GltfAnimationData b = importGltf(garbage);
    EXPECT_FALSE(b.ok());
    EXPECT_NE(b.error.find("garbage.gltf"), std::string::npos) << b.error;

    // 50 keys of three floats need 600 bytes.
    std::string tooLong = writeGltf("long.gltf", 50); // 50 keys in a 24-byte view
    GltfAnimationData c = importGltf(tooLong);
    EXPECT_FALSE(c.ok());
    EXPECT_NE(c.error.find("long.gltf"), std::string::npos) << c.error;

    // The length is passed because the text contains zero bytes, where a plain C string would end.
    // Eight bytes stop short of the 12-byte GLB header.
    std::string truncated = write("cut.glb", std::string("glTF\x02\0\0\0", 8));
    GltfAnimationData e = importGltf(truncated);
    EXPECT_FALSE(e.ok());
    EXPECT_NE(e.error.find("cut.glb"), std::string::npos) << e.error;
}

} // namespace
} // namespace qf
