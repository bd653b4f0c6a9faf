#include "engine/render/model_instance.hpp"

#include "engine/base/log.hpp"
#include "engine/render/model.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"

#include <vector>

namespace qf {

void ModelInstance::describe(Schema<ModelInstance>& schema) {
    schema.required("model", &ModelInstance::model);
}

void ModelInstance::onCreate() {
    std::string error;
    auto file = scene().system<RenderSystem>().model(model.resolved, error);
    if (!file) {
        log::error("{}", error);
        return;
    }
    // The file's own root would put its name into every joint's path; its nodes come up a level
    // and it stays behind, empty, since the scene is still being built.
    Object& made = file->instantiate(scene(), &transform());
    const std::vector<Transform*> nodes = made.transform().children();
    for (Transform* node : nodes)
        node->setParent(&transform(), false);
}

} // namespace qf
