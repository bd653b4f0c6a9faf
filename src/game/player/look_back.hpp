#pragma once
// The look-back gesture: while held, the head pivot turns over the shoulder along a curve.

#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

namespace qf {

class cam;

/// The look-behind gesture of the local player.
class LookBack : public Component {
public:
    static void describe(Schema<LookBack>& s);
    Ref<Object> ObjToRotate;
    Curve suavizado;
    Vec3 anglesToReach{0, 150, 0}, posToReach{0};
    float duracion = 0.3f;
    Ref<cam> camara;
    bool lookBack = false, resetCamera = false, isExecute = false;

    void LookingBack(bool b, bool resetCamera);
    void FixAnglesLockBack(float duracion);

private:
    Routine MirarAtras();
    Routine FixingAngle(float duracion);
};

} // namespace qf
