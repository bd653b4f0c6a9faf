#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

/// Plays a sprite sheet on its renderer's material while the renderer is visible.
class AnimatedTextureUVs : public Component {
public:
    static void describe(Schema<AnimatedTextureUVs>& s);
    int uvAnimationTilex = 24;
    int uvAnimationTileY = 1;
    int framesPerSecond = 10;
    std::vector<ActionList> eventos; // fired on becoming visible, then invisible

    /// The tile shown at `time` seconds of game time.
    int tileAt(double time) const;

    void onBecameVisible() override;
    void onBecameInvisible() override;

private:
    Routine Chorrera();
};

} // namespace qf
