#pragma once
// An enemy's kill sequences: the pick of one by the free space around the caught player, the
// sequence played on the victim's own device and mirrored on every other, and the kill state.

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"

#include <string>
#include <vector>

namespace qf {

class Eventos;
class Fatality;
class PosHelper;

enum class TypeFatality { forward = 0, back = 1, left = 2, right = 3, middle = 4 };
template <>
struct EnumNames<TypeFatality> {
    static constexpr std::pair<std::string_view, TypeFatality> values[] = {{"forward", TypeFatality::forward},
                                                                           {"back", TypeFatality::back},
                                                                           {"left", TypeFatality::left},
                                                                           {"right", TypeFatality::right},
                                                                           {"middle", TypeFatality::middle}};
};

/// The base of an enemy's kill sequences.
class FatalityController : public Component {
public:
    static void describe(Schema<FatalityController>& s);

    TypeFatality typeFatality = TypeFatality::forward;
    int idFatality = 0;
    bool isExecuting = false;
    Ref<::qf::AIController> AIController;
    Ref<Object> pointPlayer; // where the victim is placed
    std::string playerNameToKill;
    float fuerzaAnim = 1;
    Ref<PosHelper> posHelperPlayer;

    virtual void EnterFatality(const std::string& namePlayer, Fatality* killState, float lag);
    virtual void ExitFatality() {}
    virtual void CancelFatality() {}

protected:
    ::qf::AIController* hub();
};

/// What one kill sequence plays, where the four differ.
struct KillValues {
    int enemyAccion;
    int playerAccion; // also the victim's death code
    float killWait;   // the victim's death lasts this long
    float cinematicAngle, cinematicSpeed;
    float cameraZ;
    float firstWait, secondWait;
    float lagLimit; // a mirror later than this only puts the victim's copy back
};

/// The one procedure of the four kill sequences.
class KillSequence : public FatalityController {
public:
    static void describe(Schema<KillSequence>& s);

    bool canCancel = true; // the animation has not begun yet
    Ref<Fatality> killState;
    Ref<Eventos> ownStart, mirror; // fired on the victim's device and on the others
    Ref<Eventos> MaleVoice, FemaleVoice;
    float volume = 0;
    std::vector<ClipRef> clips; // what the enemy's animation events play, by index

    void EnterFatality(const std::string& namePlayer, Fatality* killState, float lag) override;
    void ExitFatality() override;
    void CancelFatality() override { ExitFatality(); }
    void ResetPlayer();
    void LagFatalityClone();
    void Posicionar(const Ref<Object>& point, const std::string& name);

    void SetVolume(float vol) { volume = vol; }
    void PlaySoundGlobal(const ClipRef& clip);
    void PlaySoundLocal(const ClipRef& clip);
    void PlayClipGlobal(int index);
    void PlayClipLocal(int index);

    virtual const KillValues& values() const = 0;

private:
    Routine IFatality();
    Routine IFatalityClone();
    /// The kill begins on the enemy: root motion and its clip.
    void beginOnEnemy();
    Routine closing();
    bool onVictimDevice();
    void playAt(const ClipRef& clip, float minDistance, float maxDistance, const char* effect);
};

class Fatality1 : public KillSequence {
public:
    static void describe(Schema<Fatality1>& s);
    const KillValues& values() const override;
};
class Fatality2 : public KillSequence {
public:
    static void describe(Schema<Fatality2>& s);
    const KillValues& values() const override;
};
class Fatality3 : public KillSequence {
public:
    static void describe(Schema<Fatality3>& s);
    const KillValues& values() const override;
};
class Fatality4 : public KillSequence {
public:
    static void describe(Schema<Fatality4>& s);
    const KillValues& values() const override;
};

/// Chooses and starts an enemy's kill sequences.
class KillPlayer : public Component, public EnemyKillSide {
public:
    static void describe(Schema<KillPlayer>& s);

    std::vector<Ref<FatalityController>> fatalities;
    bool isKillingPlayer = false;
    Ref<::qf::AIController> AIController;
    std::vector<Ref<Object>> botones; // HUD hidden while the local player is killed
    std::vector<bool> botonesBol;
    Ref<Object> startPath, endPath; // the free-space test line
    LayerMask layer;

    /// The id of the sequence for a catch of `player` by `npc`; -1 with none.
    int SelectFatality(const Transform& npc, const Transform& player);
    FatalityController* GetFatalityController(TypeFatality type);
    FatalityController* GetFatalityByID(int id) const;
    bool IsPathAvailable(Vec3 start, Vec3 end);
    /// Starts a sequence on this device; false when the enemy has none with that id.
    bool SetFatality(int idFatality, Fatality* killState, float lag);
    void CancelFatality() override;
    void Ocultar();
    /// Gives the HUD hidden for a kill back, as it was.
    void Mostrar();
    /// Lets the local player go after a catch whose kill never played.
    void releaseVictim();

    bool killRunning() const override { return isKillingPlayer; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void Revived(bool blind);
    bool hidden_ = false;
};

/// The "fatality" state: [id, kill-sequence id]; idle once the sequence has ended.
class Fatality : public StateController {
public:
    static void describe(Schema<Fatality>& s);

    bool endFatality = false;
    bool isInit = false;
    ActionList Evento;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;

protected:
    void onFrame() override;
};

} // namespace qf
