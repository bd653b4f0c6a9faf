/*
 * Enters the render component types in a registry under the names that scene files use for them.
 */
#include "engine/render/render_types.hpp"

#include "engine/render/baked_light.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/decal.hpp"
#include "engine/render/environment.hpp"
#include "engine/render/light.hpp"
#include "engine/render/model_instance.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

// The strings are separate from the class names: a class can be renamed freely, but changing a
// string breaks each scene file that still uses the old one. A new render component needs its own
// entry here before a scene file can name it.
void registerRenderTypes(TypeRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    registry.add<ModelInstance>("ModelInstance");
    registry.add<Light>("Light");
    registry.add<LensFlare>("LensFlare");
    registry.add<LightmapSettings>("LightmapSettings");
    registry.add<LightProbeGroup>("LightProbeGroup");
    registry.add<BakedLight>("BakedLight");
    registry.add<RenderSettings>("RenderSettings");
    registry.add<Sky>("Sky");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<Decal>("Decal");
    registry.add<PostProcessing>("PostProcessing");
}

} // namespace qf
