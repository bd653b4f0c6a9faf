#pragma once
// A thrown object that breaks on what it first touches and makes a noise enemies hear.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

#include <string>

namespace qf {

/// A thrown bottle or brick: breaks on its first contact.
class HitThrow : public Component {
public:
    static void describe(Schema<HitThrow>& s);
    std::string name;       // "botella" breaks as glass, anything else as a brick
    Vec3 direccion{0};      // the throw direction, set at release
    std::string particulas; // template of the break particles
    int amount = 0;         // contacts handled

    void onCollisionEnter(const Collision& collision) override;
};

} // namespace qf
