/*
 * Turns frame times into progress from 0 to 1 and feeds it to a callback, with tween mapping it
 * onto a value range.
 */
#include "game/core/tween.hpp"

#include "engine/base/math.hpp"
#include "engine/scene/device.hpp"

#include <cmath>

namespace qf {

float tweenProgress(float elapsed, float duration) {
    if (!(duration > 0) || !std::isfinite(elapsed)) return 1;
    return elapsed / duration;
}

Routine tweenSteps(float duration, std::function<void(float)> step) {
    float elapsed = 0;
    float t = tweenProgress(0, duration) >= 1 ? 1 : 0;
    // With a duration of 1 and frames of 0.25, step receives 0, 0.25, 0.5 and 0.75; a zero
    // duration never calls it.
    while (t < 1) {
        step(clamp01(t));
        elapsed += Device::current()->time().deltaTime;
        t = tweenProgress(elapsed, duration);
        co_await nextFrame();
    }
}

Routine tween(float from, float to, float duration, std::function<void(float)> apply) {
    co_await tweenSteps(duration,
                        [from, to, apply = std::move(apply)](float k) { apply(from + k * (to - from)); });
}

} // namespace qf
