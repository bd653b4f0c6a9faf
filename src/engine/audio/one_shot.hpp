#pragma once
// Fire-and-forget sounds at a place.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/math.hpp"

namespace qf {

class AudioSource;
class Scene;

/// Plays `clip` once from a new object ("One shot audio") at `position`, fully positional, and
/// destroys the object when the sound ends or is stopped. The source is returned already playing:
/// settings changed in the same frame apply from its first sample. Without a clip nothing is made
/// and the result is none.
AudioSource* playClipAtPoint(Scene& scene, const ClipRef& clip, Vec3 position, float volume = 1);

} // namespace qf
