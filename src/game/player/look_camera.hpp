#pragma once
// The first-person look camera, as far as the game core sets it.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

/// The first-person look camera on the main camera: pitch and heading in `angle` (degrees).
class cam : public Component {
public:
    static void describe(Schema<cam>& s) { s.field("angle", &cam::angle); }
    Vec3 angle{0};
};

} // namespace qf
