/*
 * Steps a sprite sheet by moving the material's texture offset once a frame while the renderer is
 * visible. Becoming visible fires the first action list and starts the Chorrera routine; becoming
 * invisible stops it and fires the second. The tile comes from game time alone, so no frame
 * counter is kept between runs.
 */
#include "game/core/animated_texture_uvs.hpp"

#include "engine/render/renderer.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <cmath>

namespace qf {

void AnimatedTextureUVs::describe(Schema<AnimatedTextureUVs>& s) {
    s.field("uvAnimationTilex", &AnimatedTextureUVs::uvAnimationTilex);
    s.field("uvAnimationTileY", &AnimatedTextureUVs::uvAnimationTileY);
    s.field("framesPerSecond", &AnimatedTextureUVs::framesPerSecond);
    s.field("eventos", &AnimatedTextureUVs::eventos);
}

int AnimatedTextureUVs::tileAt(double time) const {
    int tiles = uvAnimationTilex * uvAnimationTileY;
    if (tiles <= 0) return 0;
    // The small nudge keeps a time that is exactly on a tile's start from rounding down.
    auto index = static_cast<long long>(std::floor(time * framesPerSecond + 1e-6));
    // The second modulo brings a negative remainder back into range: with 4 tiles, index -1 gives
    // -1, then 3.
    return static_cast<int>(((index % tiles) + tiles) % tiles);
}

void AnimatedTextureUVs::onBecameVisible() {
    if (!eventos.empty()) eventos[0].invoke();
    startRoutine("Chorrera", Chorrera());
}

void AnimatedTextureUVs::onBecameInvisible() {
    stopRoutine("Chorrera");
    if (eventos.size() > 1) eventos[1].invoke();
}

Routine AnimatedTextureUVs::Chorrera() {
    while (true) {
        framesPerSecond = 60;
        Renderer* renderer = object().get<Renderer>();
        if (renderer && uvAnimationTilex > 0 && uvAnimationTileY > 0) {
            int index = tileAt(device().time().time);
            float x = static_cast<float>(uvAnimationTilex), y = static_cast<float>(uvAnimationTileY);
            Material& m = renderer->material();
            m.mainTextureScale = Vec2(1 / x, 1 / y);
            // Row 0 takes the highest vertical offset and later rows step down: on a 4 by 2 sheet
            // tile 5 is column 1, row 1, so the offset is (0.25, 0).
            m.mainTextureOffset = Vec2(static_cast<float>(index % uvAnimationTilex) / x,
                                       1 - 1 / y - static_cast<float>(index / uvAnimationTilex) / y);
        }
        co_await nextFrame();
    }
}

} // namespace qf
