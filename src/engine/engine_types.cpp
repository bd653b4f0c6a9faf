#include "engine/engine_types.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_types.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/render_types.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/ui_types.hpp"

#include <fmt/format.h>

namespace qf {

namespace {

/// A mesh collider's triangles from the same model files, and the same cache, that draw them.
std::shared_ptr<const TriangleMesh> modelTriangles(Scene& scene, const std::string& file,
                                                   const std::string& meshName, std::string& error) {
    std::shared_ptr<Model> model = scene.system<RenderSystem>().model(file, error);
    if (!model) return nullptr;
    const int i = model->findMesh(meshName);
    if (i < 0) {
        error = fmt::format("{}: no mesh \"{}\"", file, meshName);
        return nullptr;
    }
    const Mesh& mesh = *model->meshes[static_cast<size_t>(i)];
    auto triangles = std::make_shared<TriangleMesh>();
    triangles->vertices = mesh.positions;
    triangles->indices = mesh.indices;
    if (triangles->indices.empty())
        for (uint32_t v = 0; v < mesh.positions.size(); ++v)
            triangles->indices.push_back(v);
    return triangles;
}

} // namespace

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerAnimationTypes(registry);
    registerAudioTypes(registry);
    registerRenderTypes(registry);
    registerUiTypes(registry);
    MeshCollider::setMeshSource(&modelTriangles);
    RenderSystem::setMovesTest(&carriedByDynamicBody);
}

} // namespace qf
