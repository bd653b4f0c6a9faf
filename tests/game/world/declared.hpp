#pragma once
// Components added in code as a scene file adds them, with their declared type, so that action
// lists and messages reach them.

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

namespace qf::test {

template <typename T>
T& addDeclared(Object& object, const TypeRegistry& types) {
    const ComponentType* type = types.find<T>();
    std::unique_ptr<Component> made = type->create();
    T& component = static_cast<T&>(*made);
    object.attach(std::move(made), type);
    return component;
}

} // namespace qf::test
