/*
 * Assembles a tinygltf model from a skeleton, an optional skinned mesh and clips, mirroring z
 * throughout. The joints become the first nodes, in skeleton order, so a joint's index is also its
 * node's index; the skin and the animation channels depend on that. The mesh node follows, then
 * the animations, and the finished model is returned as bytes.
 */
#include "bake/skinned_glb.hpp"

#include "bake/gltf_parts.hpp"
#include "bake/humanoid.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <filesystem>

namespace qf::bake {
namespace {

// Ours to glTF: mirror z; a rotation (w, x, y, z) becomes (-x, -y, z, w).
std::vector<double> gltfPosition(Vec3 p) {
    return {p.x, p.y, -p.z};
}
// The mirror reverses turns about x and y and leaves those about z alone, so a quarter turn about
// y comes out as a quarter turn the other way.
std::vector<double> gltfRotation(Quat q) {
    return {-q.x, -q.y, q.z, q.w};
}

// Diagonal, so it reads the same by rows or columns, and it is its own inverse.
constexpr float kMirror[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};

// Adds the mesh, its skin and the node that joins them. It must run once, after the joint nodes:
// mesh and skin are referred to as index 0, and the skin's joints as the first nodes. The parts
// share one set of vertex accessors and differ only in indices and material.
void addMesh(tinygltf::Model& model, tinygltf::Scene& scene, const Skeleton& skeleton,
             const SkinnedMesh& mesh, const std::vector<Material>& materials, const std::string& name,
             const std::string& folder, std::vector<std::string>& needs) {
    std::vector<float> normals, uvs, weights;
    std::vector<uint8_t> joints;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        // The loop runs over the positions, so the other vertex arrays must be at least as long.
        normals.insert(normals.end(), {mesh.normals[v].x, mesh.normals[v].y, -mesh.normals[v].z});
        uvs.insert(uvs.end(), {mesh.uvs[v].x, mesh.uvs[v].y});
        const glm::u8vec4 jv = mesh.joints[v];
        joints.insert(joints.end(), {jv.x, jv.y, jv.z, jv.w});
        const Vec4 w = mesh.weights[v];
        weights.insert(weights.end(), {w.x, w.y, w.z, w.w});
    }
    // Filled with the bounds of the mirrored points, which glTF requires on the position accessor.
    std::vector<double> lo, hi;
    const std::vector<float> positions = gltf::mirroredPoints(mesh.positions, lo, hi);
    const size_t count = mesh.positions.size();
    const int position =
        gltf::addAccessor(model, gltf::addView(model, positions, TINYGLTF_TARGET_ARRAY_BUFFER),
                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count, lo, hi);
    const int normal = gltf::addFloats(model, normals, TINYGLTF_TYPE_VEC3, 3, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int uv = gltf::addFloats(model, uvs, TINYGLTF_TYPE_VEC2, 2, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int joint = gltf::addAccessor(model, gltf::addView(model, joints, TINYGLTF_TARGET_ARRAY_BUFFER),
                                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_TYPE_VEC4, count);
    const int weight = gltf::addFloats(model, weights, TINYGLTF_TYPE_VEC4, 4, TINYGLTF_TARGET_ARRAY_BUFFER);

    // Added in the list's order whether used or not, so that a part's material number indexes this
    // table; a number out of range throws at the lookup below.
    std::vector<int> materialIndex;
    for (const Material& m : materials)
        materialIndex.push_back(gltf::addMaterial(model, m, folder, needs));
    tinygltf::Mesh gmesh;
    gmesh.name = name;
    for (const SkinnedPart& part : mesh.parts) {
        if (part.indices.empty()) continue;
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = materialIndex.at(static_cast<size_t>(part.material));
        prim.attributes = {{"POSITION", position},
                           {"NORMAL", normal},
                           {"TEXCOORD_0", uv},
                           {"JOINTS_0", joint},
                           {"WEIGHTS_0", weight}};
        // Mirroring one axis reverses the winding, so the triangles are turned over to keep facing
        // outwards.
        prim.indices = gltf::addIndices(model, gltf::turnedOver(part.indices), count);
        gmesh.primitives.push_back(prim);
    }
    model.meshes.push_back(gmesh);

    // Inverse bind matrices in glTF's space: the mirror on both sides of ours.
    const Mat4 mirror = glm::make_mat4(kMirror);
    std::vector<float> ibm;
    for (const Mat4& m : modelMatrices(skeleton, skeleton.restPose())) {
        // As the mirror is its own inverse, this equals the inverse of the mirrored joint matrix.
        // A joint at (0, 1, 2) has the inverse offset (0, -1, -2), which becomes (0, -1, 2) and
        // undoes the glTF position (0, 1, -2).
        const Mat4 g = mirror * glm::inverse(m) * mirror;
        // Written column by column, the order glTF stores matrices in.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                ibm.push_back(g[c][r]);
    }
    tinygltf::Skin skin;
    skin.name = name;
    // Listing the joints in order lets the vertices' joint numbers be written unchanged.
    for (int j = 0; j < skeleton.size(); ++j)
        skin.joints.push_back(j);
    skin.skeleton = 0;
    skin.inverseBindMatrices = gltf::addFloats(model, ibm, TINYGLTF_TYPE_MAT4, 16);
    model.skins.push_back(skin);

    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    node.skin = 0;
    model.nodes.push_back(node);
    scene.nodes.push_back(static_cast<int>(model.nodes.size() - 1));
}

// Turns one clip into an animation. Tracks for joints this skeleton lacks are passed over, and a
// clip left with no channels is not written.
void addClip(tinygltf::Model& model, const Skeleton& skeleton, const Clip& clip) {
    tinygltf::Animation anim;
    anim.name = clip.name;
    // Gives each track its own sampler. The first and last times serve as the accessor's bounds,
    // so the times must be ascending and not empty; the callers below check for empty tracks.
    auto channel = [&](const std::vector<float>& times, const std::vector<float>& values, int type,
                       int components, int node, const char* path) {
        tinygltf::AnimationSampler sampler;
        sampler.input =
            gltf::addAccessor(model, gltf::addView(model, times, 0), TINYGLTF_COMPONENT_TYPE_FLOAT,
                              TINYGLTF_TYPE_SCALAR, times.size(), {times.front()}, {times.back()});
        sampler.output = gltf::addFloats(model, values, type, components);
        sampler.interpolation = "LINEAR";
        anim.samplers.push_back(sampler);
        tinygltf::AnimationChannel ch;
        ch.sampler = static_cast<int>(anim.samplers.size() - 1);
        ch.target_node = node;
        ch.target_path = path;
        anim.channels.push_back(ch);
    };
    for (const JointTrack& track : clip.tracks) {
        const int node = skeleton.find(track.path);
        if (node < 0) continue;
        if (!track.rotation.empty()) {
            std::vector<float> values;
            for (const Quat& q : track.rotation.values)
                for (double v : gltfRotation(q))
                    values.push_back(static_cast<float>(v));
            channel(track.rotation.times, values, TINYGLTF_TYPE_VEC4, 4, node, "rotation");
        }
        if (!track.position.empty()) {
            std::vector<float> values;
            for (const Vec3& p : track.position.values)
                for (double v : gltfPosition(p))
                    values.push_back(static_cast<float>(v));
            channel(track.position.times, values, TINYGLTF_TYPE_VEC3, 3, node, "translation");
        }
    }
    if (!anim.channels.empty()) model.animations.push_back(anim);
}

} // namespace

std::string encodeSkinnedGlb(const Skeleton& skeleton, const SkinnedMesh* mesh,
                             const std::vector<Material>& materials, const std::vector<Clip>& clips,
                             const std::string& name, const std::string& path,
                             std::vector<std::string>& needs) {
    tinygltf::Model model = gltf::start();
    tinygltf::Scene scene;
    scene.name = name;
    // These nodes must go in before any others, or joint and node numbers would no longer agree.
    for (int j = 0; j < skeleton.size(); ++j) {
        const Skeleton::Joint& joint = skeleton.joint(j);
        tinygltf::Node node;
        node.name = joint.name;
        node.translation = gltfPosition(joint.rest.position);
        node.rotation = gltfRotation(joint.rest.rotation);
        model.nodes.push_back(node);
        if (joint.parent < 0) {
            scene.nodes.push_back(j);
        } else {
            // The parent's node must already exist, so the skeleton has to list parents before
            // their children.
            model.nodes[static_cast<size_t>(joint.parent)].children.push_back(j);
        }
    }
    if (mesh)
        addMesh(model, scene, skeleton, *mesh, materials, name,
                std::filesystem::path(path).parent_path().generic_string(), needs);
    for (const Clip& clip : clips)
        addClip(model, skeleton, clip);
    model.scenes.push_back(scene);
    model.defaultScene = 0;
    return gltf::finish(model);
}

} // namespace qf::bake
