/*
 * Plays an enemy's sounds from packs chosen by id. The public calls pick a pack and a volume and
 * all end in play, which checks the pack's repeat delay, chooses a clip to suit the ground, finds
 * a sound manager and attaches the new sound to a parent if one is set. SetRandomSound remembers a
 * pack for a later SetVolumenAndPlay. ReachVol moves modifierVol over time, and each later play
 * through the component's own manager picks up its current value.
 */
#include "game/ai/sound_pack.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/metodos.hpp"
#include "game/core/tween.hpp"

namespace qf {

void RandomSoundNpc::describe(Record<RandomSoundNpc>& r) {
    r.required("idPackSound", &RandomSoundNpc::idPackSound);
    r.field("typeSound", &RandomSoundNpc::typeSound);
    r.required("sounds", &RandomSoundNpc::sounds);
    r.field("pitch", &RandomSoundNpc::pitch);
    r.field("minDistance", &RandomSoundNpc::minDistance);
    r.field("maxDistance", &RandomSoundNpc::maxDistance);
    r.field("volumen", &RandomSoundNpc::volumen);
    r.field("Sound3D", &RandomSoundNpc::Sound3D);
    r.field("pos", &RandomSoundNpc::pos);
    r.field("parent", &RandomSoundNpc::parent);
    r.field("DelayTime", &RandomSoundNpc::DelayTime);
    r.field("surfaces", &RandomSoundNpc::surfaces);
    r.field("ground", &RandomSoundNpc::ground);
}

// The pack's own sounds serve when no surfaces are listed, when none is recognised below the
// point, or when the one found has no clips. The result is a reference, not a copy.
const std::vector<ClipRef>& RandomSoundNpc::clipsHere(Scene& scene, Vec3 at) const {
    if (surfaces.empty()) return sounds;
    // From just above the feet, so that a foot sunk into the floor still finds it.
    const StepSettings* kind = surfaceUnder(scene, at + Vec3(0, 0.3f, 0), ground, surfaces);
    return kind && !kind->audios.empty() ? kind->audios : sounds;
}

void SoundNpc::describe(Schema<SoundNpc>& s) {
    s.field("randomSound", &SoundNpc::randomSound);
    s.field("StartEnable", &SoundNpc::StartEnable);
    s.field("sm", &SoundNpc::sm);
    s.field("modifierVol", &SoundNpc::modifierVol);
    s.action("PlaySoundNpc", &SoundNpc::PlaySoundNpc);
    s.action("SetVolumeSound", &SoundNpc::SetVolumeSound);
    s.action("PlaySoundNpcWithVol", &SoundNpc::PlaySoundNpcWithVol);
    s.action("SetRandomSound", &SoundNpc::SetRandomSound);
    s.action("SetVolumenAndPlay", &SoundNpc::SetVolumenAndPlay);
    s.action("TimeReachVol", &SoundNpc::TimeReachVol);
    s.action("ReachVol", &SoundNpc::ReachVol);
}

void SoundNpc::onCreate() {
    setEnabled(StartEnable);
}

// The first pack with the id wins, and null means unknown. The pointer leads into the vector and
// holds only until that is resized.
RandomSoundNpc* SoundNpc::pack(const std::string& idSound) {
    for (RandomSoundNpc& p : randomSound)
        if (p.idPackSound == idSound) return &p;
    return nullptr;
}

void SoundNpc::PlaySoundNpc(const std::string& idSound) {
    if (!enabled()) return;
    if (RandomSoundNpc* p = pack(idSound)) play(*p, sm.get(), modifierVol, std::nullopt);
}

void SoundNpc::PlaySoundNpcWithVol(const std::string& idSound) {
    if (!enabled()) return;
    log::debug("play sound {}", idSound);
    // tempVol replaces the pack's own volume for this one play; the pack keeps its value.
    if (RandomSoundNpc* p = pack(idSound)) play(*p, sm.get(), modifierVol, tempVol);
}

void SoundNpc::SetRandomSound(const std::string& idSound) {
    if (!isActiveAndEnabled()) return;
    // An unknown id leaves the earlier choice in place.
    for (size_t i = 0; i < randomSound.size(); ++i)
        if (randomSound[i].idPackSound == idSound) {
            actualRandomSound = static_cast<int>(i);
            return;
        }
}

void SoundNpc::SetVolumenAndPlay(float volumen) {
    if (!enabled() || randomSound.empty()) return;
    // The stored index may not fit the list, so it falls back to the first pack; the empty list
    // was ruled out above.
    if (actualRandomSound < 0 || actualRandomSound >= static_cast<int>(randomSound.size()))
        actualRandomSound = 0;
    RandomSoundNpc& p = randomSound[static_cast<size_t>(actualRandomSound)];
    // Written into the pack, so later plays by id use this volume too. The null manager below
    // sends the sound through the game's manager, where modifierVol does not apply.
    p.volumen = volumen;
    play(p, nullptr, 1, std::nullopt);
}

void SoundNpc::ReachVol(float volumen) {
    // On an inactive object the value is set at once instead of being faded.
    if (!object().activeInHierarchy()) {
        modifierVol = volumen;
        return;
    }
    // Stopped before the comparison, so that an older fade cannot carry the volume away from a
    // target it happens to equal now.
    stopRoutine("IReachVol");
    if (modifierVol == volumen) return;
    const float from = modifierVol;
    // The lambda captures nothing and takes its values as parameters, because those are copied
    // into the coroutine and outlive the lambda object. Captures would dangle after the first
    // suspension.
    startRoutine("IReachVol", [](SoundNpc* self, float from, float to, float duration) -> Routine {
        co_await tween(from, to, duration, [self](float v) { self->modifierVol = v; });
        self->modifierVol = to;
    }(this, from, volumen, timeToTeach));
}

void SoundNpc::play(RandomSoundNpc& p, SoundManager* manager, float multiplier, std::optional<float> volume) {
    const double now = device().time().time;
    // With DelayTime 0.5, a sound played at 12.0 blocks the pack until 12.5; requests in between
    // are dropped, not queued.
    if (p.DelayTime > 0 && now < p.catchTime) return;
    const Object* at = p.pos.get();
    const Vec3 where = at ? at->transform().position() : transform().position();
    const std::vector<ClipRef>& clips = p.clipsHere(scene(), where);
    if (clips.empty()) {
        log::warning("{}: sound pack \"{}\" has no clips", object().name(), p.idPackSound);
        return;
    }
    // The bound comes from the list chosen for this play, since surfaces may differ in their
    // number of clips.
    const int index = Metodos::randomNumber(p.ActualNumber, 0, static_cast<int>(clips.size()));
    float level = volume.value_or(p.volumen);
    SoundManager* player = manager;
    // The multiplier goes with the component's own manager: volume 0.8 and modifier 0.5 give 0.4
    // there, but 0.8 through the game's manager.
    if (player) {
        level *= multiplier;
    } else if (ManageGame* mg = ManageGame::mg()) {
        player = mg->sm.get();
    }
    if (!player) {
        log::warning("{}: no sound manager to play \"{}\"", object().name(), p.idPackSound);
        return;
    }
    Object* sound = player->PlayClipAtPointOut(
        where, level, p.minDistance, p.maxDistance, {}, p.typeSound == TypeSound::Global ? "global" : "local",
        clips[static_cast<size_t>(index)], static_cast<float>(p.Sound3D), true, true);
    // A play that yields no object clears the reference, so it does not keep pointing at an older
    // sound.
    lastPlayed_ = sound ? Ref<Object>(*sound) : Ref<Object>();
    if (sound)
        if (Object* follow = p.parent.get()) {
            if (p.pitch != 0)
                if (AudioSource* source = sound->get<AudioSource>()) source->pitch = p.pitch;
            sound->transform().setParent(&follow->transform(), false);
            // Puts the sound at the parent's origin, so from here on it follows the parent instead
            // of staying at where.
            sound->transform().setLocalPosition(Vec3(0));
        }
    // Set last, so a play that stopped for lack of clips or a manager does not start the delay.
    if (p.DelayTime > 0) p.catchTime = now + p.DelayTime;
}

} // namespace qf
