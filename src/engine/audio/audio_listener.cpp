/*
 * Keeps the service's list of enabled listeners and forwards the listener volume and pause to it.
 * The calls that take a device go straight to that device's service, while the others look up the
 * current device first. Enabling appends to the list and disabling erases from it, so when the
 * front listener goes the next one is heard from.
 */
#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio_service.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"

#include <algorithm>

namespace qf {
namespace {
// Null, after logging an error, when no device runs; the getters then answer full volume and not
// paused, and the setters do nothing.
AudioService* currentService() {
    Device* d = Device::current();
    if (!d) log::error("the listener volume and pause belong to a device, and none is running");
    return d ? &AudioService::of(*d) : nullptr;
}
} // namespace

float AudioListener::volume(Device& device) {
    return AudioService::of(device).listenerVolume();
}
void AudioListener::setVolume(Device& device, float volume) {
    AudioService::of(device).setListenerVolume(volume);
}
bool AudioListener::paused(Device& device) {
    return AudioService::of(device).listenerPaused();
}
void AudioListener::setPaused(Device& device, bool paused) {
    AudioService::of(device).setListenerPaused(paused);
}

float AudioListener::volume() {
    auto* s = currentService();
    return s ? s->listenerVolume() : 1.0f;
}
void AudioListener::setVolume(float volume) {
    if (auto* s = currentService()) s->setListenerVolume(volume);
}
bool AudioListener::paused() {
    auto* s = currentService();
    return s && s->listenerPaused();
}
void AudioListener::setPaused(bool paused) {
    if (auto* s = currentService()) s->setListenerPaused(paused);
}

void AudioListener::onCreate() {
    service_ = &AudioService::of(device());
}

void AudioListener::onEnable() {
    service_->listeners_.push_back(this);
}

void AudioListener::onDisable() {
    std::erase(service_->listeners_, this);
}

} // namespace qf
