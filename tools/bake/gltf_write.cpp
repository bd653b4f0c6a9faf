#include "bake/model.hpp"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace qf::bake {
namespace {

// Appends raw values to the buffer as a view of their own, four-byte aligned; returns the view.
template <typename T>
int addView(tinygltf::Model& model, const std::vector<T>& values, int target) {
    std::vector<unsigned char>& data = model.buffers[0].data;
    while (data.size() % 4)
        data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    const size_t at = data.size();
    data.resize(at + view.byteLength);
    std::memcpy(data.data() + at, values.data(), view.byteLength);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size() - 1);
}

int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count,
                std::vector<double> min = {}, std::vector<double> max = {}) {
    tinygltf::Accessor a;
    a.bufferView = view;
    a.componentType = componentType;
    a.type = type;
    a.count = count;
    a.minValues = std::move(min);
    a.maxValues = std::move(max);
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size() - 1);
}

int addTexture(tinygltf::Model& model, const std::string& uri) {
    tinygltf::Image image;
    image.uri = uri;
    image.mimeType = "image/png";
    model.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = static_cast<int>(model.images.size() - 1);
    texture.sampler = 0;
    model.textures.push_back(texture);
    return static_cast<int>(model.textures.size() - 1);
}

} // namespace

std::string encodeGlb(const Mesh& mesh, const std::vector<Material>& materials, const std::string& nodeName,
                      const std::string& path, std::vector<std::string>& needs) {
    namespace fs = std::filesystem;
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "quillfen-bake";
    model.buffers.emplace_back();
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    model.samplers.push_back(sampler);
    const fs::path folder = fs::path(path).parent_path();

    tinygltf::Mesh gmesh;
    gmesh.name = nodeName;
    for (const MeshPart& part : mesh.parts) {
        int materialIndex = -1;
        for (size_t m = 0; m < materials.size(); ++m) {
            if (materials[m].name != part.material) continue;
            const Material& mat = materials[m];
            tinygltf::Material gm;
            gm.name = mat.name;
            gm.pbrMetallicRoughness.baseColorFactor = {mat.colour.x, mat.colour.y, mat.colour.z, 1.0};
            gm.pbrMetallicRoughness.metallicFactor = mat.metallic;
            gm.pbrMetallicRoughness.roughnessFactor = mat.roughness;
            if (!mat.texture.empty()) {
                const std::string file = mat.texture + ".png";
                needs.push_back(file);
                gm.pbrMetallicRoughness.baseColorTexture.index =
                    addTexture(model, fs::path(file).lexically_relative(folder).generic_string());
                if (mat.normalMap) {
                    const std::string normal = mat.texture + "_normal.png";
                    needs.push_back(normal);
                    gm.normalTexture.index =
                        addTexture(model, fs::path(normal).lexically_relative(folder).generic_string());
                }
            }
            model.materials.push_back(gm);
            materialIndex = static_cast<int>(model.materials.size() - 1);
        }

        // Our space is left-handed; glTF's is right-handed: mirror z and turn every triangle over.
        std::vector<float> positions, normals, uv0, uv1;
        std::vector<double> lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
        for (const MeshVertex& v : part.vertices) {
            const Vec3 p{v.position.x, v.position.y, -v.position.z};
            const Vec3 n = glm::normalize(Vec3(v.normal.x, v.normal.y, -v.normal.z));
            positions.insert(positions.end(), {p.x, p.y, p.z});
            normals.insert(normals.end(), {n.x, n.y, n.z});
            uv0.insert(uv0.end(), {v.uv.x, v.uv.y});
            uv1.insert(uv1.end(), {v.lightmapUv.x, v.lightmapUv.y});
            for (int c = 0; c < 3; ++c) {
                lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], static_cast<double>(p[c]));
                hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], static_cast<double>(p[c]));
            }
        }
        std::vector<uint32_t> indices = part.indices;
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);

        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = materialIndex;
        const size_t count = part.vertices.size();
        prim.attributes["POSITION"] =
            addAccessor(model, addView(model, positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                        TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, lo, hi);
        prim.attributes["NORMAL"] = addAccessor(model, addView(model, normals, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
        prim.attributes["TEXCOORD_0"] = addAccessor(model, addView(model, uv0, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count);
        prim.attributes["TEXCOORD_1"] = addAccessor(model, addView(model, uv1, TINYGLTF_TARGET_ARRAY_BUFFER),
                                                    TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count);
        if (count <= 65535) {
            std::vector<uint16_t> small(indices.begin(), indices.end());
            prim.indices =
                addAccessor(model, addView(model, small, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, indices.size());
        } else {
            prim.indices =
                addAccessor(model, addView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
        }
        gmesh.primitives.push_back(prim);
    }
    while (model.buffers[0].data.size() % 4)
        model.buffers[0].data.push_back(0);
    model.meshes.push_back(gmesh);
    tinygltf::Node node;
    node.name = nodeName;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.name = nodeName;
    scene.nodes.push_back(0);
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(nullptr, nullptr); // images stay where their own recipes put them
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

} // namespace qf::bake
