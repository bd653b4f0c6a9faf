/*
 * Creates a separate object for each positional sound, sets up its source, picks a clip and
 * schedules the object's removal. At creation SoundManager indexes its template sources by object
 * name; later calls look a template up by effect name and fall back on the caller's numbers when
 * there is none. RandomSound runs a routine that waits, draws a clip and plays it through the
 * SoundManager found on ManageGame, using "local" or "global" as the template name. SoundManager
 * shares one last-drawn index among its lists, while each RandomSound keeps its own.
 */
#include "game/core/sound_manager.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"

#include <algorithm>

namespace qf {

void SoundImpact::describe(Record<SoundImpact>& r) {
    r.field("name", &SoundImpact::name);
    r.field("tags", &SoundImpact::tags);
    r.field("soundPack", &SoundImpact::soundPack);
    r.field("volumen", &SoundImpact::volumen);
}

void SoundManager::describe(Schema<SoundManager>& s) {
    s.field("hurtMale", &SoundManager::hurtMale);
    s.field("hutrFemale", &SoundManager::hutrFemale);
    s.field("jumpMale", &SoundManager::jumpMale);
    s.field("jumpFemale", &SoundManager::jumpFemale);
    s.field("breathMale", &SoundManager::breathMale);
    s.field("breathFemale", &SoundManager::breathFemale);
    s.field("crouchSound", &SoundManager::crouchSound);
    s.field("pickupSound", &SoundManager::pickupSound);
    s.field("aimSound", &SoundManager::aimSound);
    s.field("pistol", &SoundManager::pistol);
    s.field("shotgun", &SoundManager::shotgun);
    s.field("OpenDoorSoundWood", &SoundManager::OpenDoorSoundWood);
    s.field("CloseDoorSoundWood", &SoundManager::CloseDoorSoundWood);
    s.field("BlockDoorSoundWood", &SoundManager::BlockDoorSoundWood);
    s.field("OpenDoorSoundMetal", &SoundManager::OpenDoorSoundMetal);
    s.field("CloseDoorSoundMetal", &SoundManager::CloseDoorSoundMetal);
    s.field("BlockDoorSoundMetal", &SoundManager::BlockDoorSoundMetal);
    s.field("OpenDrawerSound", &SoundManager::OpenDrawerSound);
    s.field("CloseDrawerSound", &SoundManager::CloseDrawerSound);
    s.field("openGabinete", &SoundManager::openGabinete);
    s.field("closeGabinete", &SoundManager::closeGabinete);
    s.field("bottle", &SoundManager::bottle);
    s.field("brick", &SoundManager::brick);
    s.field("chain", &SoundManager::chain);
    s.field("failChain", &SoundManager::failChain);
    s.field("startMotor", &SoundManager::startMotor);
    s.field("enterGenerator", &SoundManager::enterGenerator);
    s.field("SoundImpactPack", &SoundManager::SoundImpactPack);
    s.field("volImpact", &SoundManager::volImpact);
    s.field("camara", &SoundManager::camara);
}

// Only the children of the first child count as templates, and those without an AudioSource are
// skipped. When two share a name, the later one replaces the earlier. Without any child the table
// stays empty and every named effect logs an error.
void SoundManager::onCreate() {
    if (transform().childCount() == 0) return;
    for (Transform* t : transform().child(0).children())
        if (AudioSource* source = t->object().get<AudioSource>())
            sourcesDic[t->object().name()] = Ref<AudioSource>(source);
}

void SoundManager::PlayClipAtPoint(Vec3 pos, float volumen, float minDistance, float maxDistance,
                                   const std::vector<ClipRef>& sonidos, const std::string& effectName,
                                   const ClipRef& sonido, float sound3d) {
    // Volume is not forced here, so a volumen of 0 means the template's own volume when a template
    // is found.
    PlayClipAtPointOut(pos, volumen, minDistance, maxDistance, sonidos, effectName, sonido, sound3d, true,
                       false);
}

Object* SoundManager::PlayClipAtPointOut(Vec3 pos, float volumen, float minDistance, float maxDistance,
                                         const std::vector<ClipRef>& sonidos, const std::string& effectName,
                                         const ClipRef& sonido, float sound3d, bool playAudio,
                                         bool forceVolume) {
    Object& o = scene().create(effectName, nullptr, false);
    // The zero point stands for "at the camera", so a sound meant for the exact world origin plays
    // there only when camara is not set.
    o.transform().setPosition(pos == Vec3(0) && camara ? camara->transform().position() : pos);
    AudioSource& source = o.add<AudioSource>();
    source.playOnAwake = false;

    const AudioSource* preset = nullptr;
    if (!effectName.empty()) {
        auto it = sourcesDic.find(effectName);
        preset = it != sourcesDic.end() ? it->second.get() : nullptr;
        // A missing template is logged but not fatal: the sound goes on with the caller's volume,
        // distances and blend.
        if (!preset) log::error("no sound template \"{}\"", effectName);
    }
    if (preset) {
        source.mixerGroup = preset->mixerGroup;
        source.rolloff = preset->rolloff;
        source.spread = preset->spread;
        source.spatialBlend = preset->spatialBlend;
        source.customRolloff = preset->customRolloff;
        // With a template, 0 means "take the template's value". For a template volume of 0.8,
        // volumen 0 gives 0.8, or stays 0 with forceVolume; volumen 0.3 gives 0.3. The distances
        // have no such override, and sound3d is ignored in this branch.
        source.volume = volumen == 0 && !forceVolume ? preset->volume : volumen;
        source.minDistance = minDistance == 0 ? preset->minDistance : minDistance;
        source.maxDistance = maxDistance == 0 ? preset->maxDistance : maxDistance;
    } else {
        source.volume = volumen;
        source.maxDistance = maxDistance;
        source.minDistance = minDistance;
        source.spatialBlend = sound3d;
        source.spread = 180;
    }

    ClipRef clip = sonido;
    if (sonidos.size() > 1) {
        // numeroAnterior belongs to the manager and not to the list, so a draw from one list
        // influences the next draw from another.
        clip = sonidos[static_cast<size_t>(
            Metodos::randomNumber(numeroAnterior, 0, static_cast<int>(sonidos.size())))];
    } else if (sonidos.size() == 1) {
        // A single clip needs no draw, but it still counts as index 0 for the next list with
        // several clips.
        numeroAnterior = 0;
        clip = sonidos.front();
    }
    // The object is activated only once its source is configured, with playOnAwake off, so that
    // play() below is what starts the sound.
    o.setActive(true);
    // This path schedules no removal: the caller has to start the source and destroy the object.
    if (!playAudio) {
        if (clip) source.clip = clip;
        return &o;
    }
    source.clip = clip;
    source.play();
    // The removal is timed by the clip's length, and a null clip gives a delay of 0. The returned
    // pointer must not be kept beyond that time.
    scene().destroy(o, clip ? static_cast<float>(clip->length()) : 0.0f);
    return &o;
}

// The first pack holding the tag wins, and null means no pack has it. The pointer goes into
// SoundImpactPack, so changing that vector can invalidate it.
const SoundImpact* SoundManager::GetImpactSound(const std::string& tag) const {
    for (const SoundImpact& pack : SoundImpactPack)
        if (std::find(pack.tags.begin(), pack.tags.end(), tag) != pack.tags.end()) return &pack;
    return nullptr;
}

void RandomSound::describe(Schema<RandomSound>& s) {
    s.field("typesound", &RandomSound::typesound);
    s.field("minDis", &RandomSound::minDis);
    s.field("maxDis", &RandomSound::maxDis);
    s.field("sound3D", &RandomSound::sound3D);
    s.field("timeInterval", &RandomSound::timeInterval);
    s.field("noRandomTimeInterval", &RandomSound::noRandomTimeInterval);
    s.field("beginWithSound", &RandomSound::beginWithSound);
    s.field("volume", &RandomSound::volume);
    s.field("sonido", &RandomSound::sonido);
    s.field("ejecutar", &RandomSound::ejecutar);
    s.field("refPos", &RandomSound::refPos);
    s.field("parent", &RandomSound::parent);
    s.field("evento", &RandomSound::evento);
    s.action("HandleEjecutar", &RandomSound::HandleEjecutar);
    s.action("StopHandleEjecutar", &RandomSound::StopHandleEjecutar);
    s.action("IntervaloTiempo", &RandomSound::IntervaloTiempo);
    s.action("BeginSound", &RandomSound::BeginSound);
    s.action("Volume", &RandomSound::Volume);
}

void RandomSound::onStart() {
    // Starts from a random index so that the first draw does not always exclude the same clip.
    lastNumber = device().random().range(0, static_cast<int>(sonido.size()));
    type = typesound == TypeSound::Local ? "local" : "global";
}

void RandomSound::HandleEjecutar() {
    // While the loop runs, another start is ignored, so its current wait is not cut short.
    if (ejecutando) return;
    stopRoutine("Ejecutar");
    startRoutine("Ejecutar", Ejecutar());
}

void RandomSound::StopHandleEjecutar() {
    stopRoutine("Ejecutar");
    // Stopping the routine in mid-wait skips its last line, so the flag is cleared here; otherwise
    // HandleEjecutar would refuse every later start.
    ejecutando = false;
}

Routine RandomSound::Ejecutar() {
    ejecutando = true;
    extraTime = noRandomTimeInterval ? 0 : 5;
    // The flag is read only between rounds: clearing ejecutar during a wait still lets that
    // round's sound play.
    while (ejecutar) {
        // The wait is timeInterval plus or minus extraTime, cut off at 0. An interval of 3 draws
        // from -2 to 8 and so waits 0 to 8 seconds; with noRandomTimeInterval it is exactly 3.
        if (!beginWithSound)
            co_await seconds(
                std::max(0.0f, device().random().range(timeInterval - extraTime, timeInterval + extraTime)));
        // Skipping the wait is good for one round; BeginSound(true) grants it again.
        beginWithSound = false;
        int index = Metodos::randomNumber(lastNumber, 0, static_cast<int>(sonido.size()));
        ClipRef clip = sonido.empty() ? nullptr : sonido[static_cast<size_t>(index)];
        ManageGame* mg = ManageGame::mg();
        SoundManager* sm = mg ? mg->sm.get() : nullptr;
        if (sm) {
            Vec3 at = refPos ? refPos->transform().position() : transform().position();
            // Forcing the volume lets a volume of 0 stay silent, while a minDis or maxDis of 0
            // still takes the template's distance.
            Object* played =
                sm->PlayClipAtPointOut(at, volume, minDis, maxDis, {}, type, clip, sound3D, true, true);
            if (played && parent) played->transform().setParent(&parent->transform());
        } else {
            log::warning("{}: no sound manager in this scene", object().name());
        }
        // The actions run each round, even when no sound manager was found.
        evento.invoke();
        // Guarantees a frame between rounds; with waits of 0 the loop might otherwise never give
        // control back.
        co_await nextFrame();
    }
    ejecutando = false;
}

} // namespace qf
