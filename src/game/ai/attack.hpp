#pragma once
// The chase: every device runs after the hunted player's avatar; the owner's device catches,
// loses or redirects it. The two enemies' chases differ only in a row of values.

#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"

#include <string>

namespace qf {

class Eventos;
class Hideplace;

/// What one enemy's chase does its own way.
struct ChaseStyle {
    bool attackPose;          // the pose is "attack" (else "alert")
    bool hearsHiding;         // listens to players hiding from the start of the chase
    bool needsSightToPullOut; // a player seen hiding is searched for only if seen at the last test
    bool logsPullOut;
};

/// The "attack" state: [id, 0].
class ChaseState : public StateController {
public:
    static void describe(Schema<ChaseState>& s);

    float minDistanceToAttack = 1;
    float maxDistanceToPursuit = 1.5f;
    bool isInit = false;
    Ref<Object> playerToPursuit;
    float delayTimeToUpdatePos = 0.2f;
    float timeAfterInvisible = 2;
    float timeStore = 0;
    float timeAfterStore = 0;
    bool playerLost = false;
    float stopDistance = 0;
    bool canSeePlayerHide = false;
    bool tryKillPlayer = false;
    bool useIK = true;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    /// Locks the local player for the kill.
    void StopPlayer();
    /// A player hid: when it is the hunted one, the enemy goes and searches that place.
    void PlayerHide(Hideplace* placePlayerHide, const std::string& playerName);
    void SetAnimation(int idAnim);

protected:
    void onFrame() override;
    void onDisable() override;
    virtual const ChaseStyle& style() const = 0;
    virtual void started() {}

private:
    void poseOn(bool on);
    /// The caught player is taken, or given a reason to stop what they do; true when the kill
    /// was requested.
    bool tryCatch();
    void lookAtPlayer(float timeToApply, float timeToStop);
    void stopLooking(float timeToStop);
    void moveGoal();
};

/// The spirit's chase.
class AttackSpirit : public ChaseState {
public:
    static void describe(Schema<AttackSpirit>& s);
    ActionList StartEvnt;

protected:
    const ChaseStyle& style() const override;
    void started() override;
};

/// The second enemy's chase.
class attackGrelvina : public ChaseState {
public:
    static void describe(Schema<attackGrelvina>& s);
    /// Scene data may have it hear players hide for its whole life, chasing or not.
    bool bindPlayerHide = false;

protected:
    const ChaseStyle& style() const override;
    void onCreate() override;
    void onDestroy() override;
};

} // namespace qf
