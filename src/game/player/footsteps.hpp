#pragma once
// Footsteps: the surface under the feet picks the clips; foot contacts of the walk and run clips
// play them, no faster than a set interval. The surface lookup serves every walker, the
// characters' sound packs too.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class Scene;
class controlador;
class AudioSource;
class NetworkView;

/// The clips of one kind of ground, by the tags of its colliders.
struct StepSettings {
    static void describe(Record<StepSettings>& r);
    std::string name;
    std::vector<std::string> tags;
    std::vector<ClipRef> audios;
};

/// The first kind of ground that names `tag`; none when no kind does.
const StepSettings* surfaceByTag(const std::vector<StepSettings>& kinds, const std::string& tag);
/// The kind of ground that a line one unit straight down from `from` first meets on `ground`;
/// none in the air or on a ground whose tag no kind names.
const StepSettings* surfaceUnder(Scene& scene, Vec3 from, LayerMask ground,
                                 const std::vector<StepSettings>& kinds);

/// The footstep component on every avatar.
class step : public Component {
public:
    static void describe(Schema<step>& s);
    std::vector<StepSettings> StepSounds;
    Ref<AudioSource> source;
    float delayWalk = 0.35f, delayRun = 0.25f;
    float volumen = 0.45f;
    bool forzarPasos = false;
    Vec3 startPos{0};
    const std::vector<ClipRef>* sonido = nullptr;
    Ref<controlador> control;
    bool onGround = false;
    double duracion = 0;

    void PlayStep(int value);
    void ForceStep(float volume);
    const StepSettings* GetPackSound(const std::string& tag) const;
    void ReproducirSonido(float volumen, Vec3 pos, bool isWalk, bool forcePlay);
    /// Steps played so far (what a listener would have heard).
    int played = 0;

protected:
    void onCreate() override;
    void onFrame() override;

private:
    bool isCopy() const;
    bool crouched() const;
    void playOne(Vec3 pos, float volume);
};

} // namespace qf
