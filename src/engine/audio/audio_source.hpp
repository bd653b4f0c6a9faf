#pragma once
// A sound that plays from its object's place.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qf {

class AudioService;
class Scene;
template <typename T>
class Schema;
template <typename E>
struct EnumNames;

/// How a positional sound fades with distance from the listener.
enum class Rolloff {
    Logarithmic, // full up to minDistance, then minDistance / distance, held from maxDistance on
    Linear,      // full up to minDistance, falling in a straight line to silence at maxDistance
    Custom,      // customRolloff over distance / maxDistance (0..1), clamped to 0..1
};

template <>
struct EnumNames<Rolloff> {
    static constexpr std::pair<std::string_view, Rolloff> values[] = {
        {"Logarithmic", Rolloff::Logarithmic}, {"Linear", Rolloff::Linear}, {"Custom", Rolloff::Custom}};
};

/// Plays one clip at a time from its object's place: volume, pitch, looping, distance fall-off,
/// spatial blend and spread, through a mixer group. Its time runs on the device's clock whether or
/// not a sound output exists.
class AudioSource : public Component {
public:
    static void describe(Schema<AudioSource>& schema);

    ClipRef clip;
    float volume = 1; // 0..1
    float pitch = 1;  // 0..10; playback speed, and so how fast `time` runs
    bool loop = false;
    bool playOnAwake = true; // plays whenever the component is enabled
    bool mute = false;       // silent, but time runs on
    bool ignoreListenerPause = false;
    float spatialBlend = 0; // 0 plays flat (no distance, no direction), 1 fully positional
    float minDistance = 1;
    float maxDistance = 500;
    Rolloff rolloff = Rolloff::Logarithmic;
    Curve customRolloff;
    float spread = 0;       // degrees: 0 a point, 180 (or more) heard from all around
    std::string mixerGroup; // a group of the device's mixer; empty is the master group

    /// Starts the clip from the beginning, or resumes it when paused.
    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    /// Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    /// Seeks, clamped to the clip.
    void setTime(float seconds);

    /// The distance gain of this source's roll-off, before the spatial blend (1 at the source).
    float rolloffGain(float distance) const;
    /// Copies everything but the clip and the playing state (templates of one-shot sounds).
    void copySettings(const AudioSource& from);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioService;
    friend AudioSource* playClipAtPoint(Scene&, const ClipRef&, Vec3, float);
    AudioService* service_ = nullptr;
    bool playing_ = false;
    bool paused_ = false;
    bool restart_ = false; // the output must start again from time_
    double time_ = 0;
    uint32_t voice_ = 0;
    const AudioClip* voiceClip_ = nullptr;
    enum class VoiceState : uint8_t { Stopped, Playing, Paused } voiceState_ = VoiceState::Stopped;
    bool destroyWhenDone_ = false;
    bool warnedGroup_ = false;
};

} // namespace qf
