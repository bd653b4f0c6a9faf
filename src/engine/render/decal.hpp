#pragma once
// A picture laid on a surface: stains, scorch marks, bullet holes.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <memory>

namespace qf {

template <typename T>
class Schema;
class Texture;

/// Drawn as a square on the surface in front of it: its forward points into the surface and the
/// square lies across it, pulled towards the eye so that it never fights the wall.
class Decal : public Component {
public:
    static void describe(Schema<Decal>& schema);

    Vec2 size{1, 1};
    Vec4 color{1};
    std::shared_ptr<Texture> texture; // none: a soft round stain

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    AssetPath textureFile_;
};

} // namespace qf
