/*
 * Builds a temporary object with a playing source on it and marks it for the service to destroy
 * once the sound is over.
 */
#include "engine/audio/one_shot.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/scene.hpp"

namespace qf {

AudioSource* playClipAtPoint(Scene& scene, const ClipRef& clip, Vec3 position, float volume) {
    if (!clip) {
        log::warning("a one-shot sound at ({}, {}, {}) has no clip", position.x, position.y, position.z);
        return nullptr;
    }
    Object& o = scene.create("One shot audio");
    o.transform().setPosition(position);
    auto& source = o.add<AudioSource>();
    // Must be set before play(), which returns without starting when there is no clip.
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = 1;
    source.play();
    source.destroyWhenDone_ = true;
    return &source;
}

} // namespace qf
