#include "engine/engine_types.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/audio/audio_types.hpp"
#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/render_types.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/ui_types.hpp"

namespace qf {

// Each folder that adds component types declares its own register function and is listed here.

void registerEngineTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registerNavigationTypes(registry);
    registerAnimationTypes(registry);
    registerAudioTypes(registry);
    registerRenderTypes(registry);
    registerUiTypes(registry);
}

} // namespace qf
