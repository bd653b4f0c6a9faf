/*
 * Turns a mesh and its materials into the bytes of a binary glTF 2.0 file, with the helpers that
 * build such a model. Values are appended to the model's single buffer as views, accessors
 * describe the views, and primitives, textures and materials refer to each other by the index each
 * helper returns. Those indices are positions in the model's vectors, so entries must only be
 * appended, not reordered or removed. start() comes first, since it makes the buffer and the
 * sampler the other helpers take to be number 0, and finish() comes last.
 */
#include "bake/gltf_parts.hpp"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace qf::bake {
namespace gltf {

tinygltf::Model start() {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "quillfen-bake";
    model.buffers.emplace_back();
    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    model.samplers.push_back(sampler);
    return model;
}

// glTF demands bounds for positions, so encodeGlb passes them there; addFloats leaves both lists
// empty.
int addAccessor(tinygltf::Model& model, int view, int componentType, int type, size_t count,
                std::vector<double> min, std::vector<double> max) {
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

// `components` must agree with `type`, because the element count is derived from it: 12 floats at
// 3 components are 4 vectors.
int addFloats(tinygltf::Model& model, const std::vector<float>& values, int type, int components,
              int target) {
    return addAccessor(model, addView(model, values, target), TINYGLTF_COMPONENT_TYPE_FLOAT, type,
                       values.size() / static_cast<size_t>(components));
}

int addIndices(tinygltf::Model& model, const std::vector<uint32_t>& indices, size_t vertexCount) {
    // With 65535 vertices the highest index is 65534, which keeps clear of 65535, the value glTF
    // reserves in 16-bit indices. One vertex more and the indices are written as 32-bit.
    if (vertexCount <= 65535) {
        std::vector<uint16_t> small(indices.begin(), indices.end());
        return addAccessor(model, addView(model, small, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                           TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, indices.size());
    }
    return addAccessor(model, addView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
}

namespace {

// Adds an image entry and a texture entry for each call and returns the texture's index, which is
// what a material refers to. The image is a reference by `uri`; no pixels enter the buffer.
int addTexture(tinygltf::Model& model, const std::string& uri) {
    tinygltf::Image image;
    image.uri = uri;
    image.mimeType = "image/png";
    model.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = static_cast<int>(model.images.size() - 1);
    // The one sampler that start() made.
    texture.sampler = 0;
    model.textures.push_back(texture);
    return static_cast<int>(model.textures.size() - 1);
}

} // namespace

int addMaterial(tinygltf::Model& model, const Material& mat, const std::string& folder,
                std::vector<std::string>& needs) {
    namespace fs = std::filesystem;
    tinygltf::Material gm;
    gm.name = mat.name;
    // Recipes write colours as they look on screen; glTF's factor is linear light.
    const auto linear = [](float c) {
        // The sRGB curve: a straight piece near black, a power above it. A screen value of 0.5
        // becomes about 0.214.
        return c <= 0.04045f ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    gm.pbrMetallicRoughness.baseColorFactor = {linear(mat.colour.x), linear(mat.colour.y),
                                               linear(mat.colour.z), 1.0};
    gm.pbrMetallicRoughness.metallicFactor = mat.metallic;
    gm.pbrMetallicRoughness.roughnessFactor = mat.roughness;
    // `needs` gets the paths as the recipe gives them, while the model gets them relative to its
    // own folder. For a model in "models", the texture "textures/wood" is needed as
    // "textures/wood.png" and referred to as "../textures/wood.png".
    if (!mat.texture.empty()) {
        const std::string file = mat.texture + ".png";
        needs.push_back(file);
        gm.pbrMetallicRoughness.baseColorTexture.index =
            addTexture(model, fs::path(file).lexically_relative(folder).generic_string());
        // The normal map is looked at only when there is a texture, as its file name is built from
        // the texture's.
        if (mat.normalMap) {
            const std::string normal = mat.texture + "_normal.png";
            needs.push_back(normal);
            gm.normalTexture.index =
                addTexture(model, fs::path(normal).lexically_relative(folder).generic_string());
        }
    }
    model.materials.push_back(gm);
    return static_cast<int>(model.materials.size() - 1);
}

std::vector<float> mirroredPoints(const std::vector<Vec3>& points, std::vector<double>& lo,
                                  std::vector<double>& hi) {
    // Starting bounds far outside the range of model coordinates, so the first point replaces
    // both.
    lo = {1e30, 1e30, 1e30};
    hi = {-1e30, -1e30, -1e30};
    std::vector<float> out;
    out.reserve(points.size() * 3);
    for (const Vec3& v : points) {
        const Vec3 p{v.x, v.y, -v.z};
        out.insert(out.end(), {p.x, p.y, p.z});
        // The bounds are taken after the mirroring, so they describe the stored values: points at
        // z 1 and 3 give a range of -3 to -1.
        for (int c = 0; c < 3; ++c) {
            lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], static_cast<double>(p[c]));
            hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], static_cast<double>(p[c]));
        }
    }
    return out;
}

std::vector<uint32_t> turnedOver(std::vector<uint32_t> indices) {
    // Swapping the last two corners reverses the winding, so 0, 1, 2 becomes 0, 2, 1. An
    // incomplete triple at the end is left as it is.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        std::swap(indices[t + 1], indices[t + 2]);
    return indices;
}

std::string finish(tinygltf::Model& model) {
    // The binary chunk of a .glb must be a multiple of four bytes long, and 16-bit indices can end
    // it two bytes short.
    while (model.buffers[0].data.size() % 4)
        model.buffers[0].data.push_back(0);
    tinygltf::TinyGLTF writer;
    // Without an image writer the library leaves the images as the references addTexture made.
    writer.SetImageWriter(nullptr, nullptr);
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

} // namespace gltf

// Each mesh part becomes one primitive with its own views, all under a single mesh, node and
// scene. `path` is where the model will be written and serves only to make texture references
// relative.
std::string encodeGlb(const Mesh& mesh, const std::vector<Material>& materials, const std::string& nodeName,
                      const std::string& path, std::vector<std::string>& needs) {
    tinygltf::Model model = gltf::start();
    const std::string folder = std::filesystem::path(path).parent_path().generic_string();

    tinygltf::Mesh gmesh;
    gmesh.name = nodeName;
    for (const MeshPart& part : mesh.parts) {
        // Stays -1, glTF's "no material" in this library, when no material has the part's name.
        int materialIndex = -1;
        for (const Material& mat : materials)
            if (mat.name == part.material) materialIndex = gltf::addMaterial(model, mat, folder, needs);

        // Our space is left-handed; glTF's is right-handed: mirror z and turn every triangle over.
        std::vector<Vec3> points;
        std::vector<float> normals, uv0, uv1;
        for (const MeshVertex& v : part.vertices) {
            points.push_back(v.position);
            // The normal needs the same mirrored z as the positions, or the lighting would not
            // match the surface.
            const Vec3 n = glm::normalize(Vec3(v.normal.x, v.normal.y, -v.normal.z));
            normals.insert(normals.end(), {n.x, n.y, n.z});
            uv0.insert(uv0.end(), {v.uv.x, v.uv.y});
            uv1.insert(uv1.end(), {v.lightmapUv.x, v.lightmapUv.y});
        }
        std::vector<double> lo, hi;
        const std::vector<float> positions = gltf::mirroredPoints(points, lo, hi);

        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = materialIndex;
        const size_t count = part.vertices.size();
        prim.attributes["POSITION"] =
            gltf::addAccessor(model, gltf::addView(model, positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                              TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, lo, hi);
        prim.attributes["NORMAL"] =
            gltf::addFloats(model, normals, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["TEXCOORD_0"] =
            gltf::addFloats(model, uv0, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["TEXCOORD_1"] =
            gltf::addFloats(model, uv1, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
        // The indices are relative to this part's own vertices, so `count` alone decides their
        // width.
        prim.indices = gltf::addIndices(model, gltf::turnedOver(part.indices), count);
        gmesh.primitives.push_back(prim);
    }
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
    return gltf::finish(model);
}

} // namespace qf::bake
