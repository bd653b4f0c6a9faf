#pragma once
// A glTF model read into this engine's space, and its copy into a scene.

#include "engine/base/math.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qf {

class Mesh;
class Material;
class Object;
class Scene;
class Texture;
class Transform;

/// Nodes, meshes, materials and skins of one glTF (.gltf or .glb) file. Read once: the file's
/// right-handed space becomes this engine's left-handed one (z negated, rotations mirrored), and each mesh's
/// primitives become its parts.
class Model {
public:
    struct Node {
        std::string name;
        int parent = -1;
        Vec3 position{0};
        Quat rotation{kIdentity};
        Vec3 scale{1};
        int mesh = -1;
        int skin = -1;
    };
    struct Skin {
        std::vector<int> joints; // node indices
    };

    std::string path;
    std::vector<Node> nodes;
    std::vector<std::shared_ptr<Mesh>> meshes;
    /// One list per mesh, one material per part.
    std::vector<std::vector<std::shared_ptr<Material>>> materials;
    std::vector<Skin> skins;

    /// Reads a picture file a model names, as colour (`srgb`) or as plain data; none with `error`.
    using PictureFiles =
        std::function<std::shared_ptr<Texture>(const std::string& path, bool srgb, std::string& error)>;

    /// None with `error` naming the file and what is wrong. Pictures in files of their own come
    /// from `files` when given (so that models sharing a picture share one copy), else are read
    /// for this model alone.
    static std::shared_ptr<Model> load(const std::string& path, std::string& error,
                                       const PictureFiles& files = {});
    /// The first mesh of that name, or the first mesh for an empty name; -1 when none.
    int findMesh(const std::string& name) const;
    /// Makes one object per node under `parent` (or at the root), with mesh renderers and skinned
    /// mesh renderers whose bones are the made objects. Returns the root made for the file.
    Object& instantiate(Scene& scene, Transform* parent = nullptr) const;
};

} // namespace qf
