#pragma once

#include "engine/audio/audio_clip.hpp"
#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <map>
#include <string>
#include <vector>

namespace qf {

class AudioSource;

/// Impact sounds for the surfaces with these tags.
struct SoundImpact {
    static void describe(Record<SoundImpact>& r);
    std::string name;
    std::vector<std::string> tags;
    std::vector<ClipRef> soundPack;
    float volumen = 1;
};

/// Plays the game's positional one-shot sounds on objects of their own, configured from a named
/// template (the children of its first child) or from the caller's values; and holds the clip
/// libraries the rest of the game plays through it.
class SoundManager : public Component {
public:
    static void describe(Schema<SoundManager>& s);

    std::vector<ClipRef> hurtMale, hutrFemale, jumpMale, jumpFemale, breathMale, breathFemale, crouchSound,
        pickupSound, aimSound, pistol, shotgun, OpenDoorSoundWood, CloseDoorSoundWood, BlockDoorSoundWood,
        OpenDoorSoundMetal, CloseDoorSoundMetal, BlockDoorSoundMetal, OpenDrawerSound, CloseDrawerSound,
        openGabinete, closeGabinete, bottle, brick;
    ClipRef chain, failChain, startMotor, enterGenerator;
    std::vector<SoundImpact> SoundImpactPack;
    float volImpact = 0.5f;
    Ref<Object> camara; // where sounds given at the zero point play

    /// Plays one clip of `sonidos` (never the index drawn last, when there are several), or
    /// `sonido` when the list is empty, and removes the object when it ends.
    void PlayClipAtPoint(Vec3 pos, float volumen, float minDistance, float maxDistance,
                         const std::vector<ClipRef>& sonidos, const std::string& effectName,
                         const ClipRef& sonido, float sound3d);
    /// The same, handing back the sound's object. Without `playAudio` nothing plays: the source
    /// only gets `sonido` and the object stays for the caller. `forceVolume` keeps a volume of 0.
    Object* PlayClipAtPointOut(Vec3 pos, float volumen, float minDistance, float maxDistance,
                               const std::vector<ClipRef>& sonidos, const std::string& effectName,
                               const ClipRef& sonido, float sound3d, bool playAudio, bool forceVolume);
    const SoundImpact* GetImpactSound(const std::string& tag) const;
    /// The index of the clip drawn last from a list, shared by every call.
    int numeroAnterior = -1;

protected:
    void onCreate() override;

private:
    std::map<std::string, Ref<AudioSource>, std::less<>> sourcesDic;
};

enum class TypeSound { Local = 0, Global = 1 };
template <>
struct EnumNames<TypeSound> {
    static constexpr std::pair<std::string_view, TypeSound> values[] = {{"Local", TypeSound::Local},
                                                                        {"Global", TypeSound::Global}};
};

/// Plays one of its clips again and again at random intervals (ambient sounds).
class RandomSound : public Component {
public:
    static void describe(Schema<RandomSound>& s);
    TypeSound typesound = TypeSound::Local;
    float minDis = 6;
    float maxDis = 15;
    float sound3D = 1;
    float timeInterval = 0;
    bool noRandomTimeInterval = false;
    bool beginWithSound = false;
    float volume = 1;
    std::vector<ClipRef> sonido;
    bool ejecutar = true;
    bool ejecutando = false;
    Ref<Object> refPos;
    Ref<Object> parent;
    ActionList evento;

    void HandleEjecutar();
    void StopHandleEjecutar();
    void IntervaloTiempo(float tiempo) { timeInterval = tiempo; }
    void BeginSound(bool b) { beginWithSound = b; }
    void Volume(float vol) { volume = vol; }

protected:
    void onStart() override;

private:
    Routine Ejecutar();
    std::string type;
    float extraTime = 5;
    int lastNumber = 0;
};

} // namespace qf
