#pragma once
// One device's sound: its output, mixer groups, listener volume and pause, and the frame step
// that keeps every source's time and hands the mix to the output.

#include "engine/audio/audio_device.hpp"
#include "engine/audio/reverb.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qf {

class AudioSource;
class AudioListener;

/// A bus of the mixer: sources sent to it are scaled by its volume and its parents', and may send
/// to a room reverb.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    float volume = 1; // 0..1
    /// How much of its sources goes to its reverb (0 none, 1 all). Children without a reverb of
    /// their own use the nearest parent's.
    float reverbSend = 0;
    ReverbSettings reverb;
    /// The product of this group's volume and its parents'.
    float effectiveVolume() const;

private:
    friend class AudioService;
    std::string name_;
    AudioMixerGroup* parent_ = nullptr;
    uint32_t reverbId_ = 0;
};

/// The device's sound, made on first use and kept for the device's life (it lives with the scene
/// of kept objects). Reached by AudioService::of(device).
class AudioService : public SceneSystem {
public:
    explicit AudioService(Scene& keptScene);
    ~AudioService() override;

    static AudioService& of(Device& device);

    /// Where the sound goes; silent until one is set. Sources carry on where they were.
    void setOutput(std::unique_ptr<AudioDevice> output);
    AudioDevice& output() { return *output_; }

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float volume);
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }
    /// When set, sources also stand still while the time scale is 0.
    bool pauseWithTimeScale = false;

    AudioMixerGroup& master() { return *groups_.front(); }
    /// Adds a group under `parent` (master when empty); an existing name returns that group.
    AudioMixerGroup& addGroup(std::string name, std::string_view parent = {});
    AudioMixerGroup* group(std::string_view name);

    /// Sources enabled now, in the order they were enabled.
    const std::vector<AudioSource*>& sources() const { return sources_; }

    void frameEnd(float dt) override;

private:
    friend class AudioSource;
    friend class AudioListener;
    void add(AudioSource& source);
    void remove(AudioSource& source);
    void releaseVoice(AudioSource& source);
    void step(double dt);

    Device& device_;
    std::unique_ptr<AudioDevice> output_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    struct PushedReverb {
        ReverbSettings settings;
        float send = 0;
    };
    std::unordered_map<const AudioMixerGroup*, PushedReverb> pushedReverbs_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
};

} // namespace qf
