#pragma once
// What the world's acts share: holding the local player while an act runs, the eased move of a
// door leaf or a drawer, the one sound an object keeps playing, and the local avatar's parts.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/ref.hpp"
#include "engine/scene/routine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace qf {

class Object;
class Eventos;
class controlador;

/// Runs a timed event list when one is set.
void runList(const Ref<Eventos>& list);
/// The local player's name ("unknow" outside a game scene).
std::string localPlayerName();
/// The controller of the local avatar, or none.
controlador* localController();
/// The busy lock: the controller busy, the joystick locked, the touch input and the inventory
/// blocked, the look-back cancelled. `busy` false leaves the controller's flag as it is.
void lockLocalPlayer(bool busy = true);
/// The look-back move of the local player is running.
bool lookBackRunning();

/// The eased value of a curve at a progress kept to 0..1; an empty curve eases linearly.
float easeAt(const Curve& curve, float progress);
/// Each frame `apply(from + (to - from) * curve(progress))` with the progress growing by frame
/// time over `duration`, then `apply(to)` exactly.
Routine easeValue(float from, float to, float duration, Curve curve, std::function<void(float)> apply);

/// Ends the sound still playing from `last`, plays the next one at `pos` through the scene's
/// sound manager (template `effect`, fully positional) and keeps it in `last`.
void replaceSound(Ref<Object>& last, Vec3 pos, float volume, float minDistance, float maxDistance,
                  const std::vector<ClipRef>& clips, const ClipRef& clip = {},
                  const std::string& effect = "local");

} // namespace qf
