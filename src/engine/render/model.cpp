/*
 * Reads a glTF file through tinygltf, turns it into engine materials, meshes, nodes and skins, and
 * builds scene objects from the result. Model::load works in an order that matters: materials
 * before the mesh parts that pick them by index, nodes before parents and skins, and bind poses
 * before the closing Mesh::validate(). Reader converts the binary data to floats and shares
 * load()'s error string, so a failed step leaves its reason there and load() returns null.
 * Positions, rotations and matrices are mirrored in z on the way in, so instantiate() copies node
 * poses unchanged and hands the same meshes and materials to the renderers it adds.
 */
#include "engine/render/model.hpp"

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>

namespace qf {

namespace {

// glTF is right-handed with z towards the viewer; this space is left-handed with z forward.
// Mirroring z once at load: points (x, y, -z), rotations (-x, -y, z, w), matrices S·M·S, and
// each triangle's last two corners swapped: glTF's fronts run counter-clockwise, ours clockwise
// (as physics, navigation and the baker expect).
const Mat4 kMirror = glm::scale(Mat4(1), Vec3(1, 1, -1));

// Holds references to the parsed file and to load()'s error string, so it must not outlive that
// call. `path` only serves as the prefix of messages.
struct Reader {
    const tinygltf::Model& gltf;
    std::string& error;
    std::string path;

    // Reads accessor `index` as `components` floats per element (normalised integers scaled).
    bool floats(int index, int components, std::vector<float>& out) {
        // Negative indices, which tinygltf uses for "absent", are refused as well, so callers test
        // optional accessors before coming here.
        if (index < 0 || index >= static_cast<int>(gltf.accessors.size()))
            return fail(fmt::format("accessor {} does not exist", index));
        const tinygltf::Accessor& a = gltf.accessors[static_cast<size_t>(index)];
        int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
        // The shape must match exactly: a COLOR_0 stored as three components is refused where four
        // are asked for, not padded.
        if (have != components)
            return fail(fmt::format("accessor {} has {} components, expected {}", index, have, components));
        if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gltf.bufferViews.size()))
            return fail(fmt::format("accessor {} has no buffer view", index));
        const tinygltf::BufferView& v = gltf.bufferViews[static_cast<size_t>(a.bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(gltf.buffers.size()))
            return fail(fmt::format("buffer view {} has no buffer", a.bufferView));
        const auto& data = gltf.buffers[static_cast<size_t>(v.buffer)].data;
        int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
        if (size <= 0) return fail(fmt::format("accessor {} has an unknown component type", index));
        // A stride of 0 means tightly packed: three floats step 12 bytes. Interleaved data gives
        // its own stride, say 32, which skips the other attributes in between.
        size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(size * components);
        size_t start = v.byteOffset + a.byteOffset;
        // One past the last byte read. The last element counts with its own size, not a full
        // stride: 10 elements of 12 bytes at stride 32 end at 9 * 32 + 12 = 300, and a buffer may
        // well stop there.
        size_t last =
            a.count ? start + stride * (a.count - 1) + static_cast<size_t>(size * components) : start;
        if (last > data.size() || last > v.byteOffset + v.byteLength)
            return fail(fmt::format("accessor {} runs past its buffer", index));
        out.resize(a.count * static_cast<size_t>(components));
        for (size_t i = 0; i < a.count; ++i)
            for (int c = 0; c < components; ++c) {
                const uint8_t* p = data.data() + start + i * stride + static_cast<size_t>(c * size);
                float f = 0;
                switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // Copied by memcpy because the bytes may not be aligned for the type.
                    std::memcpy(&f, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Normalised 255 becomes 1.0, as for colours and weights; without the flag the
                    // number stays whole, which bone indices rely on.
                    f = *p / (a.normalized ? 255.0f : 1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_BYTE:
                    f = static_cast<float>(static_cast<int8_t>(*p)) / (a.normalized ? 127.0f : 1.0f);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = u / (a.normalized ? 65535.0f : 1.0f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    int16_t s;
                    std::memcpy(&s, p, 2);
                    f = s / (a.normalized ? 32767.0f : 1.0f);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    uint32_t u;
                    std::memcpy(&u, p, 4);
                    f = static_cast<float>(u);
                    break;
                }
                // Types that have a size but no case above, such as double, pass the earlier size
                // test and end here.
                default:
                    return fail(fmt::format("accessor {} has an unknown component type", index));
                }
                out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = f;
            }
        return true;
    }

    // Returns false so that a reader can write `return fail(...)`; load() uses it with a comma and
    // nullptr.
    bool fail(std::string what) {
        error = path + ": " + what;
        return false;
    }

    // Reads one vertex attribute into `out`. An attribute the part lacks counts as success and
    // leaves `out` empty, which is how load() knows to skip or fill it. Values are appended, so
    // `out` must start empty.
    template <typename V, int N>
    bool stream(const tinygltf::Primitive& prim, const char* name, std::vector<V>& out, size_t expect) {
        auto it = prim.attributes.find(name);
        if (it == prim.attributes.end()) return true;
        std::vector<float> f;
        if (!floats(it->second, N, f)) return false;
        // All streams of a part are indexed together, so each must have as many elements as there
        // are positions: 36 floats at N = 3 are 12 normals.
        if (f.size() / N != expect)
            return fail(fmt::format("{} has {} entries for {} positions", name, f.size() / N, expect));
        for (size_t i = 0; i < expect; ++i) {
            V v;
            for (int c = 0; c < N; ++c)
                v[c] = f[i * N + static_cast<size_t>(c)];
            out.push_back(v);
        }
        return true;
    }
};

// Null alone is not a failure: it also comes back when the material names no picture. Only a text
// in `error` marks a failed read, so the caller clears `error` first and tests it afterwards.
std::shared_ptr<Texture> readTexture(const tinygltf::Model& gltf, int index, const std::string& dir,
                                     const std::string& path, bool srgb, const Model::PictureFiles& files,
                                     std::string& error) {
    if (index < 0 || index >= static_cast<int>(gltf.textures.size())) return nullptr;
    int source = gltf.textures[static_cast<size_t>(index)].source;
    if (source < 0 || source >= static_cast<int>(gltf.images.size())) return nullptr;
    const tinygltf::Image& image = gltf.images[static_cast<size_t>(source)];
    std::shared_ptr<Texture> t;
    if (!image.uri.empty() && image.uri.rfind("data:", 0) != 0) {
        // Image names are relative to the model's folder. Normalising turns "models/hero/../a.png"
        // into "models/a.png", so different spellings of a path reach `files` as one name.
        const std::string file = std::filesystem::path(dir + image.uri).lexically_normal().string();
        // With a callback the picture is entirely its business, so `srgb` is passed along instead
        // of being set below.
        if (files) return files(file, srgb, error);
        t = Texture::load(file, error);
    } else if (image.bufferView >= 0 && image.bufferView < static_cast<int>(gltf.bufferViews.size())) {
        // Pictures packed into the file, as in a .glb, are decoded straight from their slice of
        // the buffer; the made-up name tells them apart in messages.
        const auto& v = gltf.bufferViews[static_cast<size_t>(image.bufferView)];
        const auto& data = gltf.buffers[static_cast<size_t>(v.buffer)].data;
        if (v.byteOffset + v.byteLength <= data.size())
            t = Texture::decode(data.data() + v.byteOffset, v.byteLength,
                                path + " image " + std::to_string(source), error);
    }
    if (t) t->srgb = srgb;
    return t;
}

// Takes the place of tinygltf's own decoder. It must return true, since false would make the whole
// file fail to load.
bool noImageLoading(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                    int, void*) {
    return true; // pictures are read by Texture, from the file or buffer the image names
}

} // namespace

// Returns null with the reason in `error`, or a complete model with `error` empty; a half-read
// model is never handed out.
std::shared_ptr<Model> Model::load(const std::string& path, std::string& error, const PictureFiles& files) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(noImageLoading, nullptr);
    tinygltf::Model gltf;
    std::string err, warn;
    // Only the exact ending ".glb" picks the binary reader; every other name is read as JSON glTF.
    bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&gltf, &err, &warn, path)
                     : loader.LoadASCIIFromFile(&gltf, &err, &warn, path);
    if (!ok) {
        // Trims the line end from the loader's message so that it fits inside the brackets.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = path + ": not a readable glTF file" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    // Keeps the trailing slash, so "a/b/c.gltf" gives "a/b/" and a bare file name gives an empty
    // folder; either can be put straight before an image name.
    std::string dir;
    if (auto slash = path.find_last_of('/'); slash != std::string::npos) dir = path.substr(0, slash + 1);
    auto model = std::make_shared<Model>();
    model->path = path;
    Reader r{gltf, error, path};

    std::vector<std::shared_ptr<Material>> materials;
    for (const tinygltf::Material& gm : gltf.materials) {
        auto m = std::make_shared<Material>();
        m->name = gm.name;
        const auto& pbr = gm.pbrMetallicRoughness;
        for (int i = 0; i < 4 && i < static_cast<int>(pbr.baseColorFactor.size()); ++i)
            m->color[i] = static_cast<float>(pbr.baseColorFactor[static_cast<size_t>(i)]);
        for (int i = 0; i < 3 && i < static_cast<int>(gm.emissiveFactor.size()); ++i)
            m->emission[i] = static_cast<float>(gm.emissiveFactor[static_cast<size_t>(i)]);
        // glTF stores roughness, the opposite scale: 0.8 becomes a smoothness of 0.2.
        m->smoothness = 1.0f - static_cast<float>(pbr.roughnessFactor);
        if (gm.alphaMode == "BLEND") m->blend = BlendMode::Transparent;
        if (gm.alphaMode == "MASK") m->blend = BlendMode::Cutout;
        m->alphaCutoff = static_cast<float>(gm.alphaCutoff);
        m->doubleSided = gm.doubleSided;
        // Text left by the caller would otherwise look like a failed picture in the tests below.
        error.clear();
        m->mainTexture = readTexture(gltf, pbr.baseColorTexture.index, dir, path, true, files, error);
        if (!error.empty()) return nullptr;
        // A normal map holds directions, not colours, so it is read without the sRGB curve; the
        // two colour pictures are read with it.
        m->normalMap = readTexture(gltf, gm.normalTexture.index, dir, path, false, files, error);
        if (!error.empty()) return nullptr;
        m->emissionMap = readTexture(gltf, gm.emissiveTexture.index, dir, path, true, files, error);
        if (!error.empty()) return nullptr;
        materials.push_back(std::move(m));
    }
    // One plain material shared by all parts that name none or an index out of range.
    auto fallback = std::make_shared<Material>();

    // All primitives of a glTF mesh go into one Mesh, one after another. Each becomes a SubMesh,
    // and parts[i] is the material of subMeshes[i].
    for (const tinygltf::Mesh& gmesh : gltf.meshes) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = gmesh.name;
        std::vector<std::shared_ptr<Material>> parts;
        for (const tinygltf::Primitive& prim : gmesh.primitives) {
            if (prim.mode != TINYGLTF_MODE_TRIANGLES)
                return r.fail(fmt::format("mesh \"{}\" has a part that is not triangles", gmesh.name)),
                       nullptr;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end())
                return r.fail(fmt::format("mesh \"{}\" has a part without positions", gmesh.name)), nullptr;
            // The number of vertices from earlier parts, added to this part's indices. After a
            // first part of 24 vertices, index 0 of the second becomes 24.
            auto base = static_cast<uint32_t>(mesh->positions.size());
            std::vector<Vec3> p;
            std::vector<Vec3> n;
            std::vector<Vec4> t, col, joints, weights;
            std::vector<Vec2> uv, uv2;
            if (!r.stream<Vec3, 3>(prim, "POSITION", p,
                                   gltf.accessors[static_cast<size_t>(pos->second)].count))
                return nullptr;
            size_t count = p.size();
            if (!r.stream<Vec3, 3>(prim, "NORMAL", n, count) ||
                !r.stream<Vec4, 4>(prim, "TANGENT", t, count) ||
                !r.stream<Vec2, 2>(prim, "TEXCOORD_0", uv, count) ||
                !r.stream<Vec2, 2>(prim, "TEXCOORD_1", uv2, count) ||
                !r.stream<Vec4, 4>(prim, "COLOR_0", col, count) ||
                !r.stream<Vec4, 4>(prim, "JOINTS_0", joints, count) ||
                !r.stream<Vec4, 4>(prim, "WEIGHTS_0", weights, count))
                return nullptr;
            for (Vec3& v : p)
                v.z = -v.z;
            for (Vec3& v : n)
                v.z = -v.z;
            for (Vec4& v : t) {
                v.z = -v.z;
                v.w = -v.w; // the mirror turns the bitangent's handedness
            }
            // glTF puts v=0 at the top of a picture; pictures here start at the bottom row.
            for (Vec2& v : uv)
                v.y = 1 - v.y;
            for (Vec2& v : uv2)
                v.y = 1 - v.y;
            // Keeps each stream as long as the positions although parts may carry different
            // attributes. If neither side has data the stream stays empty; otherwise earlier parts
            // are padded up to `base`, and a part without data gets `count` fill values. With 24
            // uncoloured vertices followed by 8 coloured ones, colors holds 24 whites and then the
            // 8.
            auto append = [base, count](auto& into, auto& from, auto fill) {
                if (from.empty() && into.empty()) return;
                into.resize(base, fill);
                if (from.empty()) from.assign(count, fill);
                into.insert(into.end(), from.begin(), from.end());
            };
            mesh->positions.insert(mesh->positions.end(), p.begin(), p.end());
            append(mesh->normals, n, Vec3(0, 1, 0));
            append(mesh->tangents, t, Vec4(1, 0, 0, 1));
            append(mesh->uv, uv, Vec2(0));
            append(mesh->uv2, uv2, Vec2(0));
            append(mesh->colors, col, Vec4(1));
            append(mesh->joints, joints, Vec4(0));
            append(mesh->weights, weights, Vec4(0));
            SubMesh part{static_cast<int>(mesh->indices.size()), 0};
            std::vector<float> idx;
            if (prim.indices >= 0) {
                if (!r.floats(prim.indices, 1, idx)) return nullptr;
            } else {
                // A part without indices uses its vertices in order, three to a triangle.
                for (size_t i = 0; i < count; ++i)
                    idx.push_back(static_cast<float>(i));
            }
            if (idx.size() % 3 != 0)
                return r.fail(fmt::format("mesh \"{}\" has a part of {} indices", gmesh.name, idx.size())),
                       nullptr;
            for (size_t i = 0; i + 2 < idx.size(); i += 3)
                // Mirroring z turns glTF's counter-clockwise front faces clockwise, as ours are.
                for (size_t k : {size_t{0}, size_t{2}, size_t{1}}) {
                    auto v = static_cast<uint32_t>(idx[i + k]);
                    // Tested against this part's own count before `base` is added, so an index
                    // cannot land in another part's vertices. recalculateNormals() below depends
                    // on it, as it looks positions up unchecked.
                    if (v >= count)
                        return r.fail(fmt::format("mesh \"{}\" has index {} past {} vertices", gmesh.name, v,
                                                  count)),
                               nullptr;
                    mesh->indices.push_back(base + v);
                }
            part.count = static_cast<int>(mesh->indices.size()) - part.first;
            mesh->subMeshes.push_back(part);
            parts.push_back(prim.material >= 0 && prim.material < static_cast<int>(materials.size())
                                ? materials[static_cast<size_t>(prim.material)]
                                : fallback);
        }
        // Runs only if no part brought normals; when some did, the others got the upward fill
        // value. It works on mirrored positions and swapped corners, so the results face outwards
        // as they are.
        if (mesh->normals.empty()) mesh->recalculateNormals();
        mesh->recalculateBounds();
        model->meshes.push_back(std::move(mesh));
        model->materials.push_back(std::move(parts));
    }

    // Nodes keep their glTF index, because children and skin joints refer to them by number.
    for (size_t i = 0; i < gltf.nodes.size(); ++i) {
        const tinygltf::Node& gn = gltf.nodes[i];
        Node node;
        node.name = gn.name.empty() ? fmt::format("node{}", i) : gn.name;
        node.mesh = gn.mesh;
        node.skin = gn.skin;
        // Column by column as in glm, so the translation sits in elements 12 to 14. A matrix takes
        // precedence over separate translation, rotation and scale.
        if (gn.matrix.size() == 16) {
            Mat4 m;
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 4; ++k)
                    m[c][k] = static_cast<float>(gn.matrix[static_cast<size_t>(c * 4 + k)]);
            // The right-hand mirror takes a point back to glTF space and the left-hand one brings
            // the result over here. A translation of (1, 2, 3) becomes (1, 2, -3).
            m = kMirror * m * kMirror;
            node.position = Vec3(m[3]);
            // The lengths of the columns are the scale; dividing them out leaves the pure rotation
            // that quat_cast needs.
            node.scale = {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
            node.rotation = glm::quat_cast(
                Mat3(Vec3(m[0]) / node.scale.x, Vec3(m[1]) / node.scale.y, Vec3(m[2]) / node.scale.z));
        } else {
            if (gn.translation.size() == 3)
                node.position = {gn.translation[0], gn.translation[1], -gn.translation[2]};
            // glTF lists x, y, z, w while this constructor takes w first. Negating x and y is the
            // z mirror applied to a rotation.
            if (gn.rotation.size() == 4)
                node.rotation = Quat(static_cast<float>(gn.rotation[3]), static_cast<float>(-gn.rotation[0]),
                                     static_cast<float>(-gn.rotation[1]), static_cast<float>(gn.rotation[2]));
            // Scale needs no change: mirroring a diagonal matrix on both sides gives the same
            // matrix.
            if (gn.scale.size() == 3) node.scale = {gn.scale[0], gn.scale[1], gn.scale[2]};
        }
        model->nodes.push_back(node);
    }
    // A separate pass, since a child may have a higher index than its parent and must already be
    // in the list.
    for (size_t i = 0; i < gltf.nodes.size(); ++i)
        for (int child : gltf.nodes[i].children) {
            if (child < 0 || child >= static_cast<int>(model->nodes.size()))
                return r.fail(fmt::format("node {} has a child {} that does not exist", i, child)), nullptr;
            model->nodes[static_cast<size_t>(child)].parent = static_cast<int>(i);
        }
    // The order of the joints is kept, because the numbers in JOINTS_0 are positions in this list
    // and not node indices.
    for (const tinygltf::Skin& gs : gltf.skins) {
        Skin skin;
        skin.joints = gs.joints;
        for (int j : skin.joints)
            if (j < 0 || j >= static_cast<int>(model->nodes.size()))
                return r.fail(fmt::format("skin \"{}\" names node {} that does not exist", gs.name, j)),
                       nullptr;
        model->skins.push_back(std::move(skin));
    }
    // Bind poses live on the mesh; a skinned mesh takes those of the first skin it is used with.
    for (const Node& node : model->nodes) {
        if (node.mesh < 0 || node.skin < 0) continue;
        if (node.mesh >= static_cast<int>(model->meshes.size()) ||
            node.skin >= static_cast<int>(gltf.skins.size()))
            return r.fail(fmt::format("node \"{}\" names a mesh or skin that does not exist", node.name)),
                   nullptr;
        Mesh& mesh = *model->meshes[static_cast<size_t>(node.mesh)];
        if (!mesh.bindPoses.empty()) continue;
        const tinygltf::Skin& gs = gltf.skins[static_cast<size_t>(node.skin)];
        std::vector<float> ibm;
        // Inverse bind matrices are optional in glTF; joints without one get the identity.
        if (gs.inverseBindMatrices >= 0) {
            if (!r.floats(gs.inverseBindMatrices, 16, ibm)) return nullptr;
        }
        for (size_t j = 0; j < gs.joints.size(); ++j) {
            Mat4 m(1);
            if (ibm.size() >= (j + 1) * 16)
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < 4; ++k)
                        m[c][k] = ibm[j * 16 + static_cast<size_t>(c * 4 + k)];
            // Mirrored like the nodes, so that in node * bind pose the two inner mirrors cancel
            // and the product is the mirrored glTF one.
            mesh.bindPoses.push_back(kMirror * m * kMirror);
        }
    }
    // Comes last because the check of bone indices compares them with bindPoses, which were only
    // filled just above.
    for (size_t i = 0; i < model->meshes.size(); ++i)
        if (auto problem = model->meshes[i]->validate(); !problem.empty())
            return r.fail(fmt::format("mesh \"{}\": {}", model->meshes[i]->name, problem)), nullptr;
    error.clear();
    return model;
}

// An empty name matches the first mesh, and of several with the same name the first wins. The
// result is -1 when nothing matches.
int Model::findMesh(const std::string& name) const {
    for (size_t i = 0; i < meshes.size(); ++i)
        if (name.empty() || meshes[i]->name == name) return static_cast<int>(i);
    return -1;
}

// Builds a root named after the file, with the nodes beneath it: "models/hero.glb" gives "hero",
// the name being cut at its first dot. Without a slash, npos + 1 wraps to 0 and the whole path is
// used.
Object& Model::instantiate(Scene& scene, Transform* parent) const {
    std::string rootName = path.substr(path.find_last_of('/') + 1);
    Object& root = scene.create(rootName.substr(0, rootName.find('.')), parent);
    // Runs parallel to `nodes`; null means not placed yet.
    std::vector<Object*> made(nodes.size(), nullptr);
    // Parents come before children only by chance in glTF: place them in passes.
    for (size_t done = 0, pass = 0; done < nodes.size() && pass <= nodes.size(); ++pass)
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (made[i]) continue;
            const Node& n = nodes[i];
            Transform* under = &root.transform();
            if (n.parent >= 0) {
                // The parent has no object yet, so the node waits for a later pass. A chain of
                // three stored child first takes three passes. Nodes whose parents form a loop are
                // never placed, and the limit on `pass` ends the search.
                if (!made[static_cast<size_t>(n.parent)]) continue;
                under = &made[static_cast<size_t>(n.parent)]->transform();
            }
            Object& o = scene.create(n.name, under);
            o.transform().setLocalPosition(n.position);
            o.transform().setLocalRotation(n.rotation);
            o.transform().setLocalScale(n.scale);
            made[i] = &o;
            ++done;
        }
    // Renderers wait until the objects are placed, since a skin may name joints anywhere in the
    // tree.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (!made[i] || n.mesh < 0 || n.mesh >= static_cast<int>(meshes.size())) continue;
        auto mesh = meshes[static_cast<size_t>(n.mesh)];
        const auto& mats = materials[static_cast<size_t>(n.mesh)];
        if (n.skin >= 0 && n.skin < static_cast<int>(skins.size())) {
            auto& r = made[i]->add<SkinnedMeshRenderer>();
            r.mesh = mesh;
            r.sharedMaterials = mats;
            // Bones follow the order of the skin's joints, which is also that of the mesh's
            // bindPoses, so one bone index fits both.
            for (int j : skins[static_cast<size_t>(n.skin)].joints)
                r.bones.emplace_back(made[static_cast<size_t>(j)]);
        } else {
            auto& r = made[i]->add<MeshRenderer>();
            r.mesh = mesh;
            r.sharedMaterials = mats;
        }
    }
    return root;
}

} // namespace qf
