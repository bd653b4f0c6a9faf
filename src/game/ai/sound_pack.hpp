#pragma once
// The voice and body sounds of a character: named packs of clips, each with its own place, range
// and volume, played by id from animation events and scene actions.

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/sound_manager.hpp"
#include "game/player/footsteps.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qf {

/// One pack: its clips, where and how loud they play, and how soon it may play again.
struct RandomSoundNpc {
    static void describe(Record<RandomSoundNpc>& r);
    std::string idPackSound;
    TypeSound typeSound = TypeSound::Local;
    std::vector<ClipRef> sounds;
    float pitch = 0; // 0 keeps the template's
    float minDistance = 6, maxDistance = 15;
    float volumen = 1;
    int Sound3D = 1;
    int ActualNumber = -1;
    Ref<Object> pos, parent;
    float DelayTime = 0;
    double catchTime = 0;
    /// Steps: the clips of each kind of ground, by its tag. When the ground on `ground` under `pos`
    /// is of one of these kinds its clips play; on any other, `sounds`.
    std::vector<StepSettings> surfaces;
    LayerMask ground{1};

    /// The clips this pack plays now.
    const std::vector<ClipRef>& clipsHere(Scene& scene, Vec3 at) const;
};

/// A character's sound packs and the volume multiplier that can fade them.
class SoundNpc : public Component {
public:
    static void describe(Schema<SoundNpc>& s);

    std::vector<RandomSoundNpc> randomSound;
    bool StartEnable = true;
    Ref<SoundManager> sm;
    float modifierVol = 1;

    void PlaySoundNpc(const std::string& idSound);
    void SetVolumeSound(float volumen) { tempVol = volumen; }
    void PlaySoundNpcWithVol(const std::string& idSound);
    void SetRandomSound(const std::string& idSound);
    void SetVolumenAndPlay(float volumen);
    void TimeReachVol(float time) { timeToTeach = time; }
    void ReachVol(float volumen);

    RandomSoundNpc* pack(const std::string& idSound);
    /// The sound object of the pack's last play, for callers that follow it.
    Object* lastPlayed() const { return lastPlayed_.get(); }

protected:
    void onCreate() override;

private:
    void play(RandomSoundNpc& pack, SoundManager* manager, float multiplier, std::optional<float> volume);
    int actualRandomSound = -1;
    float timeToTeach = 1;
    float tempVol = 1;
    Ref<Object> lastPlayed_;
};

} // namespace qf
