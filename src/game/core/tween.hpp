#pragma once
// The one per-frame step of every timed value change: fades, scales, volumes, shakes, distortion.

#include "engine/scene/routine.hpp"

#include <functional>

namespace qf {

/// Elapsed time over duration; a duration of zero or less is already complete (never NaN).
float tweenProgress(float elapsed, float duration);

/// Calls `step(clamp01(t))` once a frame, t growing by the frame's game time over `duration`,
/// and ends once t reaches 1. The last call sees the progress of the frame before that, so callers
/// set their exact end value after awaiting it.
Routine tweenSteps(float duration, std::function<void(float)> step);

/// The same for one value: `apply(from + clamp01(t) * (to - from))` each frame.
Routine tween(float from, float to, float duration, std::function<void(float)> apply);

} // namespace qf
