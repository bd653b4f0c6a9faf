#pragma once
// Footsteps: the surface under the feet picks the clips; foot contacts of the walk and run clips
// play them, no faster than a set interval.

#include "engine/audio/audio_clip.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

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
