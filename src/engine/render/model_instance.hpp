#pragma once
// A model file's nodes placed below an object from a scene file.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

namespace qf {

template <typename T>
class Schema;

/// Builds the nodes of `model` as children of its object when it is created: plain meshes and
/// skinned meshes whose bones are the made joints. An Animator listed after it on the same object
/// binds those joints, since it is created later. Registered as "ModelInstance".
class ModelInstance : public Component {
public:
    static void describe(Schema<ModelInstance>& schema);
    AssetPath model;

protected:
    void onCreate() override;
};

} // namespace qf
