#pragma once
// Scenes of boxes for the tests of what stands on physics.

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "support/test_device.hpp"

namespace qf::test {

/// A static box collider of `size` centred at `at`.
inline Object& addBox(TestDevice& d, const char* name, Vec3 at, Vec3 size) {
    Object& o = d.scene().create(name);
    o.transform().setPosition(at);
    o.add<BoxCollider>().size = size;
    o.get<BoxCollider>()->rebuild();
    return o;
}

} // namespace qf::test
