// glTF files written by the test: the change of space at load, and damaged files.

#include "engine/engine_types.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace qf::test {
namespace {

std::string base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        uint32_t v =
            in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[v >> 18 & 63];
        out += k[v >> 12 & 63];
        out += i + 1 < in.size() ? k[v >> 6 & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

template <typename T>
void append(std::vector<uint8_t>& bytes, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.insert(bytes.end(), b, b + sizeof(T));
    }
}

// One triangle (positions, then three 16-bit indices) on a node moved and turned; `lastIndex`
// lets a test point past the vertices.
std::string triangleFile(uint16_t lastIndex = 2) {
    std::vector<uint8_t> bytes;
    append<float>(bytes, {0, 0, 1, 1, 0, 1, 0, 1, 1});
    append<uint16_t>(bytes, {0, 1, lastIndex, 0});
    return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
           base64(bytes) + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,1], "max": [1,1,1]},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "materials": [{"name": "paint", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}, "emissiveFactor": [0, 0.5, 0]}],
  "meshes": [{"name": "tri", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
  "nodes": [{"name": "Holder", "children": [1]},
            {"name": "Tri", "mesh": 0, "translation": [0, 0, 2], "rotation": [0, 0.70710678, 0, 0.70710678]}],
  "scenes": [{"nodes": [0]}], "scene": 0})";
}

struct Files : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qf_model_" + std::to_string(getpid()));
    Files() { std::filesystem::create_directories(dir); }
    ~Files() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(Files, GltfSpaceBecomesOursOnceAtLoad) {
    std::string error;
    auto model = Model::load(write("tri.gltf", triangleFile()), error);
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& m = *model->meshes[0];
    // z negated: the face that pointed along glTF's +z now points along our -z; its corners are
    // swapped so that it runs clockwise, as fronts do here...
    EXPECT_EQ(m.positions[1], Vec3(1, 0, -1));
    EXPECT_EQ(m.indices, (std::vector<uint32_t>{0, 2, 1}));
    // ...and its normal, worked out from the triangle, agrees with the mirror.
    EXPECT_NEAR(m.normals[0].z, -1, 1e-5);
    const Model::Node& tri = model->nodes[1];
    EXPECT_EQ(tri.parent, 0);
    EXPECT_EQ(tri.position, Vec3(0, 0, -2));
    // A quarter turn to the left about y in glTF is a quarter turn to the left here: +x goes to
    // glTF's -z, which is our +z.
    Vec3 turned = tri.rotation * axis::right;
    EXPECT_NEAR(turned.z, 1, 1e-5);
    EXPECT_EQ(model->materials[0][0]->color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(model->materials[0][0]->emission, Vec3(0, 0.5f, 0));

    TestDevice device;
    DeviceScope scope(device.device());
    Object& root = model->instantiate(device.scene());
    Transform* made = root.transform().find("Holder/Tri");
    ASSERT_TRUE(made);
    auto* r = made->object().get<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mesh, model->meshes[0]);
    EXPECT_EQ(made->position(), Vec3(0, 0, -2));
}

TEST_F(Files, BadFilesAreErrorsNamingTheFile) {
    const std::pair<const char*, std::string> cases[] = {
        {"garbage.gltf", "this is { not json"},
        {"index.gltf", triangleFile(9)},
        {"empty.glb", ""},
    };
    for (auto& [name, text] : cases) {
        std::string path = write(name, text), error;
        EXPECT_FALSE(Model::load(path, error)) << name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::string error;
    std::string missing = (dir / "missing.gltf").string();
    EXPECT_FALSE(Model::load(missing, error));
    EXPECT_NE(error.find(missing), std::string::npos) << error;
}

// A floor four metres square, two triangles at the height of its node.
std::string floorFile() {
    std::vector<uint8_t> bytes;
    append<float>(bytes, {-2, 0, -2, 2, 0, -2, 2, 0, 2, -2, 0, 2});
    append<uint16_t>(bytes, {0, 2, 1, 0, 3, 2});
    return R"({"asset": {"version": "2.0"},
  "buffers": [{"byteLength": 60, "uri": "data:application/octet-stream;base64,)" +
           base64(bytes) + R"("}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-2,0,-2], "max": [2,0,2]},
                {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}],
  "meshes": [{"name": "floor", "primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "nodes": [{"name": "Floor", "mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
}

// A mesh collider takes its triangles from the model file that draws them, so that a room's
// walls and floors need no hand-made boxes; a wrong mesh name is reported and collides nowhere.
TEST_F(Files, AMeshColliderTakesTheTrianglesOfAModelFile) {
    write("floor.gltf", floorFile());
    std::filesystem::create_directories(dir / "scenes");
    write("scenes/build.yaml", "scenes: [S]\n");
    write("scenes/S.yaml", R"(
- name: Floor
  at: [10, 1, 0]
  MeshCollider: {mesh: floor.gltf}
- name: Misnamed
  at: [20, 1, 0]
  MeshCollider: {mesh: floor.gltf, meshName: ceiling}
)");
    TypeRegistry types;
    registerEngineTypes(types);
    ContentLibrary library(types, dir.string());
    std::string error;
    ASSERT_TRUE(library.open(error)) << error;
    TestDevice device;
    DeviceScope scope(device.device());
    SceneBuilder builder(library, device->resetScene("S"));
    builder.buildScene("scenes/S.yaml");
    builder.finish();
    ASSERT_EQ(builder.report(), "");
    device.frames(1);

    PhysicsSystem& physics = device.scene().system<PhysicsSystem>();
    auto hit = physics.raycast(Vec3(11.5f, 5, 1.5f), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1, 1e-4);
    EXPECT_EQ(&hit->object(), device.scene().find("/Floor"));
    EXPECT_FALSE(physics.raycast(Vec3(12.5f, 5, 0), Vec3(0, -1, 0), 10)) << "past the floor's edge";
    EXPECT_FALSE(physics.raycast(Vec3(21, 5, 1), Vec3(0, -1, 0), 10)) << "a mesh the file lacks";
}

} // namespace
} // namespace qf::test
