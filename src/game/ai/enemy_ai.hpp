#pragma once
// The hub of an enemy or friendly character: its states, the device that decides for it, the
// player it hunts, path following and root motion, and the enemy's network calls.

#include "engine/base/math.hpp"
#include "engine/base/value.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component.hpp"
#include "game/ai/patrol_waypoints.hpp"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

struct CallInfo;
struct Player;
class AnimatorComponent;
class NavMeshAgent;
class NetworkView;
class StateController;
class ObstacleController;
class AIObstacle;
class Vision;
class NavMeshController;
class AIMultiplayer;
class ObstacleCheck;
class CanListen;
class HealthEnemy;
class Hideplace;

/// What the hub and its states ask of an enemy's kill sequences; the component that runs them
/// implements it.
class EnemyKillSide {
public:
    virtual ~EnemyKillSide() = default;
    virtual bool killRunning() const = 0;
    virtual void CancelFatality() = 0;
};

/// What the hub and its states ask of an enemy's hiding-place scan and search.
class EnemySearchSide {
public:
    virtual ~EnemySearchSide() = default;
    /// A search of a bed or locker is being played.
    virtual bool searchRunning() const = 0;
    /// The hiding place the scan picks now, or none.
    virtual Hideplace* ShouldSearchHidePlace() = 0;
    /// The search position of `place` for a walk along `corners`.
    virtual int searchPositionFor(Hideplace& place, const std::vector<Vec3>& corners) = 0;
};

/// What an obstacle asks of the stand-point mover that places a character at it.
class NpcStandMover {
public:
    virtual ~NpcStandMover() = default;
    /// Moves and turns `npc` onto `point`.
    virtual void PosicionarNpc(Object& npc, Object& point) = 0;
    virtual void StopPosition() = 0;
};

/// The hub of a character: one enabled state at a time, owner and controlling device, paths.
class AIController : public Component {
public:
    static void describe(Schema<AIController>& s);

    Ref<Component> manageHidePlace;
    Ref<Object> target; // the goal point the moving states walk to
    std::string owner;  // nickname of the hunted player; "" when free
    std::vector<Ref<StateController>> states;
    std::vector<Ref<ObstacleController>> obstacles;
    bool useSystemRoot = false, useRoot = false, useRootRotation = false, masterClientSwitch = false,
         userRootRotationHideCheck = false, useRootInteraction = false, userRootHidecheck = false,
         rootKillPlayer = false, rootRotationKillPlayer = false;
    Ref<Vision> vision;
    Ref<NavMeshController> navMeshController;
    Ref<AIMultiplayer> aiMultiplayer;
    Ref<Waypoints> waypoints;
    Ref<Component> setPositionNpc;
    Ref<ObstacleCheck> obstacleCheck;
    Ref<Component> hidePlaceCheck; // implements EnemySearchSide
    Ref<HealthEnemy> healtEnemy;
    Ref<Component> lookAtTaget;
    Ref<CanListen> canListen;
    Ref<Component> killPlayer; // implements EnemyKillSide
    Ref<AnimatorComponent> anim;
    std::optional<Waypoint> SelectedWaypoint;
    Ref<StateController> SelectedState; // last applied, not the wait state standing in
    Ref<StateController> actualState;   // the enabled state
    Ref<NavMeshAgent> agent;
    Ref<Object> targetPlayer; // the hunted player's avatar
    std::deque<Vec3> QueueCorners;
    Vec3 pathCorner{0};
    NavPath path; // of the last MoveTo
    float fuerzaRootPosition = 1;

    // --- states -----------------------------------------------------------------------------
    /// The first state with this id or this name; callers pass -1 with a name or an id with "".
    StateController* GetState(int idState, std::string_view nameState);
    /// Id of the named state, or -1 (with the warning) when there is none.
    int StateId(std::string_view nameState);
    /// Requests a change; the controlling device decides and tells everyone.
    void SetState(const Values& parametros, bool local, bool forceEnter);
    /// Enters the requested state on this device.
    void ApplyState(const Values& parametros, float lag);
    void PlayerFound();
    void SetOwner(const std::string& namePlayer, float lag);
    bool IamControllingThis() const;
    bool IamOwner() const;
    bool WithOwner() const { return !owner.empty(); }
    void ResetEnemy();
    void PlayerLeft(const Player& player);
    void MasterClientSwitch(const Player& player);
    void Posicionar();
    void SetHidePlaceInteraction(bool local);
    void SetWaypoint(int idWaypoint);
    void SetObstacleInteraction(AIObstacle& obstacle);
    ObstacleController* GetObstacle(const AIObstacle& obstacle);

    /// The wait state (id 0), or none.
    StateController* waitState() { return GetState(0, ""); }
    bool isWaiting() const;

    // --- what the siblings are doing ----------------------------------------------------------
    bool killRunning() const;
    bool searchRunning() const;
    bool obstacleRunning() const;
    EnemyKillSide* killSide() const;
    EnemySearchSide* searchSide() const;

    // --- movement ---------------------------------------------------------------------------
    /// One frame of walking toward `location`; true while it moves. `arraive` on arrival.
    bool MoveTo(Vec3 location, bool& arraive, float moveSpeed, float turnSpeed, float StopDistance,
                std::string_view direction);
    void RotateTo(Vec3 point, float speed, float& angle);
    float DistancePath(const NavPath& p) const;
    void GetNextCorner();
    float AngleAgentDesired(Vec3 direction, bool radian) const;
    /// Places the goal point, making one when the scene gave none.
    void setTarget(Vec3 point);
    Vec3 targetPosition() const;

    // --- animator helpers used by every state -------------------------------------------------
    void setAccion(int value);
    void setBool(std::string_view name, bool value);
    void setTrigger(std::string_view name);
    /// "locomotion" eased toward `value` with the given damping over this frame.
    void easeLocomotion(float value, float damp = 0.2f);
    /// The state's name on animator layer 0.
    bool animPlays(std::string_view stateName) const;
    bool animInTransition() const;

    /// Game time of this device.
    float now() const;
    float frameTime() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onAnimatorMove() override;

private:
    void takeSiblings();
};

/// The enemy's network calls: state changes, claims, the start of a search and damage.
class AIMultiplayer : public Component {
public:
    static void describe(Schema<AIMultiplayer>& s);

    Ref<NetworkView> pv;
    Ref<AIController> controller;
    bool isMultiplayer = false;

    void SetState(bool IamControllingThis, bool local, const Values& parametros);
    void SetOwner(const std::string& owner);
    void SetHidePlaceInteraction(bool IamControllingThis, bool local);
    void SetDamage(float damage);

    void SetStateRpc(const Values& parametros, int unused, const CallInfo& info);
    void SetOwnerRpc(const std::string& owner, const CallInfo& info);
    void SetHidePlaceRpc(const CallInfo& info);
    void DamageRpc(float damage);

protected:
    void onCreate() override;
    void onStart() override;

private:
    float lagOf(const CallInfo& info) const;
    NetworkView* view();
    void startSearchHere(float lag);
};

} // namespace qf
