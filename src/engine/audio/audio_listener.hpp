#pragma once
// The ears of the scene, usually on the camera; and the device-wide listener volume and pause.

#include "engine/scene/component.hpp"

namespace qf {

class AudioService;
template <typename T>
class Schema;

/// Sounds are heard from this object's place and facing. With several, the first enabled one
/// is used; with none, sounds are heard from the origin facing forward.
class AudioListener : public Component {
public:
    static void describe(Schema<AudioListener>&) {}

    /// The overall volume of a device's sound (0..1); these read and set the current device's.
    static float volume();
    static void setVolume(float volume);
    static float volume(Device& device);
    static void setVolume(Device& device, float volume);
    /// Pausing stops every source (except those ignoring the listener pause) where it is.
    static bool paused();
    static void setPaused(bool paused);
    static bool paused(Device& device);
    static void setPaused(Device& device, bool paused);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    AudioService* service_ = nullptr; // the device's, which outlives every scene object
};

} // namespace qf
