/*
 * Loads a glTF file through tinygltf and turns its nodes into a skeleton and its animations into
 * clips. The stages depend on each other: parent links are checked first, then joints are marked,
 * then a walk from the roots adds them and records which joint each node became. Channels come
 * last, because they name nodes while tracks need joint paths. Positions and rotations change
 * handedness as they are read, and scale is copied as it is. The first failure sets `error` and
 * returns at once, so the skeleton and clips may then be partly filled.
 */
#include "engine/animation/gltf_import.hpp"

#include "engine/base/log.hpp"

#include <glm/gtx/matrix_decompose.hpp>
#include <tiny_gltf.h>

#include <cstring>
#include <fstream>
#include <functional>

namespace qf {

// Mirrors along z, which swaps handedness: (1, 2, 3) becomes (1, 2, -3).
Vec3 fromGltfPosition(Vec3 p) {
    return {p.x, p.y, -p.z};
}

// Mirroring z reverses turns about x and y but leaves turns about z alone, hence the two negated
// parts. The result is unit length, and a quaternion too short to normalise becomes identity.
Quat fromGltfRotation(float x, float y, float z, float w) {
    Quat q(w, -x, -y, z);
    float len = glm::length(q);
    return len > kEpsilon ? q / len : kIdentity;
}

namespace {

// Decides by the first four bytes, not the file extension. A file that is shorter or cannot be
// read counts as text.
bool isBinary(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    return in.gcount() == 4 && std::memcmp(magic, "glTF", 4) == 0;
}

// Reads an accessor as floats, `components` per element; false on anything out of range.
bool readFloats(const tinygltf::Model& model, int accessorIndex, int components, std::vector<float>& out,
                std::string& why) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size())) {
        why = fmt::format("accessor {} does not exist", accessorIndex);
        return false;
    }
    const tinygltf::Accessor& acc = model.accessors[static_cast<size_t>(accessorIndex)];
    int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
    if (have != components) {
        why = fmt::format("accessor {} has {} components, {} expected", accessorIndex, have, components);
        return false;
    }
    int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    // Integer data is accepted only when marked normalised, since the conversions below map it to
    // 0..1 or -1..1.
    if (size <= 0 || (acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT && !acc.normalized)) {
        why = fmt::format("accessor {} is neither float nor normalised", accessorIndex);
        return false;
    }
    // An accessor without a buffer view is an error here, not a run of zeros.
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(model.bufferViews.size())) {
        why = fmt::format("accessor {} has no buffer view", accessorIndex);
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        why = fmt::format("buffer view {} has no buffer", acc.bufferView);
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<size_t>(view.buffer)].data;
    size_t element = static_cast<size_t>(size * components);
    // A stride of 0 means the elements are tightly packed.
    size_t stride = view.byteStride ? view.byteStride : element;
    size_t start = view.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride: three float triples at stride
    // 16 end after 16 * 2 + 12 = 44 bytes, not 48.
    size_t end = acc.count == 0 ? start : start + stride * (acc.count - 1) + element;
    // The range has to fit both the buffer itself and the part of it the view covers.
    if (end > data.size() || end > view.byteOffset + view.byteLength) {
        why = fmt::format("accessor {} runs past its buffer", accessorIndex);
        return false;
    }
    out.resize(acc.count * static_cast<size_t>(components));
    for (size_t i = 0; i < acc.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        for (int c = 0; c < components; ++c) {
            const unsigned char* q = p + c * size;
            float v = 0;
            switch (acc.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                // Copied bytewise because the offset and stride come from the file and may not be
                // aligned for a float.
                std::memcpy(&v, q, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed bytes reach -128, and -128 / 127 falls just below -1, so the result is
                // clamped. Signed shorts have the same case at -32768.
                v = std::max(static_cast<float>(*reinterpret_cast<const int8_t*>(q)) / 127.0f, -1.0f);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = static_cast<float>(*q) / 255.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                int16_t s;
                std::memcpy(&s, q, 2);
                v = std::max(static_cast<float>(s) / 32767.0f, -1.0f);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t s;
                std::memcpy(&s, q, 2);
                v = static_cast<float>(s) / 65535.0f;
                break;
            }
            default:
                why = fmt::format("accessor {} has an unsupported component type", accessorIndex);
                return false;
            }
            // A NaN key time would pass the later check for times going backwards, because
            // comparisons with NaN are false.
            if (!std::isfinite(v)) {
                why = fmt::format("accessor {} holds a value that is not finite", accessorIndex);
                return false;
            }
            out[i * static_cast<size_t>(components) + static_cast<size_t>(c)] = v;
        }
    }
    return true;
}

// The node's local transform in our space, from either a full matrix or separate parts. Parts that
// are absent stay at zero translation, identity rotation and unit scale.
JointTransform restOf(const tinygltf::Node& node) {
    Vec3 t(0), s(1);
    Quat r = kIdentity;
    if (node.matrix.size() == 16) {
        Mat4 m;
        // glTF lists matrices column by column and glm indexes column first, so value 12 lands in
        // m[3][0], the x of the translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
        Vec3 skew;
        Vec4 perspective;
        Quat q;
        if (glm::decompose(m, s, q, t, skew, perspective)) r = q;
    } else {
        if (node.translation.size() == 3)
            t = Vec3(node.translation[0], node.translation[1], node.translation[2]);
        // glTF stores x, y, z, w while the constructor takes w first.
        if (node.rotation.size() == 4)
            r = Quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        if (node.scale.size() == 3) s = Vec3(node.scale[0], node.scale[1], node.scale[2]);
    }
    return {fromGltfPosition(t), fromGltfRotation(r.x, r.y, r.z, r.w), s};
}

} // namespace

GltfAnimationData importGltf(const std::string& file) {
    GltfAnimationData result;
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // Images are of no use here; skip decoding them.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    std::string err, warn;
    // Tested up front so that a missing file gets its own message rather than a parser error.
    if (!std::ifstream(file).good()) {
        result.error = fmt::format("{}: cannot be opened", file);
        return result;
    }
    bool loaded = isBinary(file) ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                                 : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!warn.empty()) log::warning("{}: {}", file, warn);
    if (!loaded) {
        result.error = fmt::format("{}: {}", file, err.empty() ? "not a glTF file" : err);
        return result;
    }

    size_t nodeCount = model.nodes.size();
    std::vector<int> parentOf(nodeCount, -1);
    for (size_t n = 0; n < nodeCount; ++n)
        for (int child : model.nodes[n].children) {
            // A node may have one parent only. A second parent, a node listed as its own child and
            // an index out of range all end the import.
            if (child < 0 || static_cast<size_t>(child) >= nodeCount ||
                parentOf[static_cast<size_t>(child)] >= 0 || static_cast<size_t>(child) == n) {
                result.error = fmt::format("{}: node {} has a bad child {}", file, n, child);
                return result;
            }
            parentOf[static_cast<size_t>(child)] = static_cast<int>(n);
        }

    // With no skin every node counts as a joint; otherwise only those the first skin lists.
    std::vector<uint8_t> isJoint(nodeCount, model.skins.empty() ? 1 : 0);
    if (!model.skins.empty())
        for (int j : model.skins[0].joints) {
            if (j < 0 || static_cast<size_t>(j) >= nodeCount) {
                result.error = fmt::format("{}: skin names node {}, which does not exist", file, j);
                return result;
            }
            isJoint[static_cast<size_t>(j)] = 1;
        }

    // Joints parent-first: walk down from every node without a parent.
    std::vector<int> jointOfNode(nodeCount, -1);
    // Counts entries into each node. A second entry stops the walk, and a count still at 0
    // afterwards means no root leads to the node.
    std::vector<int> visiting(nodeCount, 0);
    std::function<bool(int, int)> walk = [&](int node, int parentJoint) {
        size_t n = static_cast<size_t>(node);
        if (visiting[n]++) return false;
        int here = parentJoint;
        // A node that is not a joint adds nothing and passes `parentJoint` on, so joints beneath
        // it attach to the nearest joint above.
        if (isJoint[n]) {
            std::string name = model.nodes[n].name.empty() ? fmt::format("node{}", n) : model.nodes[n].name;
            here = result.skeleton.addJoint(name, parentJoint, restOf(model.nodes[n]));
            jointOfNode[n] = here;
        }
        for (int child : model.nodes[n].children)
            if (!walk(child, here)) return false;
        return true;
    };
    for (size_t n = 0; n < nodeCount; ++n)
        if (parentOf[n] < 0 && !walk(static_cast<int>(n), -1)) {
            result.error = fmt::format("{}: the node hierarchy has a cycle", file);
            return result;
        }
    // Catches closed loops the walk never enters. If node 0 has child 1 and node 1 has child 0,
    // both have a parent, so neither is a starting point and both counts stay 0.
    for (size_t n = 0; n < nodeCount; ++n)
        if (!visiting[n]) {
            result.error = fmt::format("{}: the node hierarchy has a cycle", file);
            return result;
        }

    for (size_t a = 0; a < model.animations.size(); ++a) {
        const tinygltf::Animation& anim = model.animations[a];
        Clip clip;
        clip.name = anim.name.empty() ? fmt::format("animation{}", a) : anim.name;
        for (const tinygltf::AnimationChannel& ch : anim.channels) {
            // Channels with no usable target node, on nodes that are not joints, or driving morph
            // weights are skipped; they do not fail the import.
            if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= nodeCount) continue;
            int joint = jointOfNode[static_cast<size_t>(ch.target_node)];
            if (joint < 0 || ch.target_path == "weights") continue;
            if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size()) {
                result.error =
                    fmt::format("{}: animation {} has a channel without a sampler", file, clip.name);
                return result;
            }
            const tinygltf::AnimationSampler& sm = anim.samplers[static_cast<size_t>(ch.sampler)];
            bool isRotation = ch.target_path == "rotation";
            int components = isRotation ? 4 : 3;
            std::vector<float> times, values;
            std::string why;
            if (!readFloats(model, sm.input, 1, times, why) ||
                !readFloats(model, sm.output, components, values, why)) {
                result.error = fmt::format("{}: animation {}: {}", file, clip.name, why);
                return result;
            }
            bool cubic = sm.interpolation == "CUBICSPLINE";
            // Cubic samplers store three entries per key: in-tangent, value, out-tangent.
            size_t perKey = cubic ? 3 : 1;
            // The copy loop below indexes `values` without checks, so the counts must match
            // exactly.
            if (values.size() != times.size() * perKey * static_cast<size_t>(components)) {
                result.error = fmt::format("{}: animation {}: {} keys but {} values", file, clip.name,
                                           times.size(), values.size() / static_cast<size_t>(components));
                return result;
            }
            // `sample` searches the times by bisection and needs them in order. Equal neighbours
            // are allowed.
            for (size_t k = 1; k < times.size(); ++k)
                if (times[k] < times[k - 1]) {
                    result.error = fmt::format("{}: animation {}: key times go backwards", file, clip.name);
                    return result;
                }
            if (cubic) log::warning("{}: animation {}: cubic keys are played as linear", file, clip.name);
            Interpolation interp = sm.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;

            const std::string& path = result.skeleton.joint(joint).path;
            // glTF animates translation, rotation and scale of a node through separate channels;
            // looking the path up first gathers them in one track.
            int t = clip.findTrack(path);
            if (t < 0) {
                clip.tracks.push_back({path, {}, {}, {}});
                t = static_cast<int>(clip.tracks.size()) - 1;
            }
            // Taken only after the possible `push_back`, which can move the tracks in memory.
            JointTrack& track = clip.tracks[static_cast<size_t>(t)];
            for (size_t k = 0; k < times.size(); ++k) {
                // For cubic keys the extra 1 steps over the in-tangent. Key 2 of a cubic rotation
                // starts at float (2 * 3 + 1) * 4 = 28; a linear one starts at 2 * 4 = 8.
                const float* v =
                    values.data() + (k * perKey + (cubic ? 1 : 0)) * static_cast<size_t>(components);
                if (isRotation)
                    track.rotation.add(times[k], fromGltfRotation(v[0], v[1], v[2], v[3]));
                else if (ch.target_path == "translation")
                    track.position.add(times[k], fromGltfPosition({v[0], v[1], v[2]}));
                else if (ch.target_path == "scale")
                    track.scale.add(times[k], {v[0], v[1], v[2]});
            }
            // Set per channel, since each has its own sampler: a joint's scale may step while its
            // rotation blends.
            if (isRotation)
                track.rotation.interpolation = interp;
            else if (ch.target_path == "translation")
                track.position.interpolation = interp;
            else
                track.scale.interpolation = interp;
        }
        // The length is still 0 here, so it becomes the latest key time of any track.
        clip.fitLength();
        result.clips.push_back(std::move(clip));
    }
    return result;
}

} // namespace qf
