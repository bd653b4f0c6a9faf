#pragma once
// Doors and low obstacles across an enemy's path: the markers on them and on the ground before
// them, the check that finds one on the path, and the handlers that kick a door open or jump over.

#include "engine/base/math.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class AIController;
class Door;

enum class TypeObstacle { obstaculo = 0, puerta = 1, narrow = 2, climb = 3, jumpDown = 4 };
template <>
struct EnumNames<TypeObstacle> {
    static constexpr std::pair<std::string_view, TypeObstacle> values[] = {
        {"obstaculo", TypeObstacle::obstaculo},
        {"puerta", TypeObstacle::puerta},
        {"narrow", TypeObstacle::narrow},
        {"climb", TypeObstacle::climb},
        {"jumpDown", TypeObstacle::jumpDown}};
};

enum class TypeInteraction { Obstacle = 0, HidePlace = 1 };
template <>
struct EnumNames<TypeInteraction> {
    static constexpr std::pair<std::string_view, TypeInteraction> values[] = {
        {"Obstacle", TypeInteraction::Obstacle}, {"HidePlace", TypeInteraction::HidePlace}};
};

/// The marker on a door or low obstacle that enemies deal with.
class AIObstacle : public Component {
public:
    static void describe(Schema<AIObstacle>& s);
    TypeObstacle typeObstacle = TypeObstacle::obstaculo;
    bool dinamico = false; // the stand point slides sideways to face the enemy
    Ref<Object> forwardPos, backwardPos;
    float fuerzaAnim = 1;
    float LimitSidePos = 0;
    bool ignoreObstacle = false; // open: no obstacle now
    std::string id;
    float duration = 1;
    Ref<Component> posHelperNpc; // the stand-point mover on the obstacle
    Ref<Door> door;
    Vec3 posForward{0}, posBackward{0};

    /// The stand point on the side of the obstacle where `target` is.
    Object* GetPos(const Transform& target);
    /// Moves the character onto its stand point.
    void Posicionar(Object& npc);
    /// Stops a stand-point move that is still going.
    void StopPosition();
    /// [open, door id] from a door that opened or shut.
    void IgnorarObstaculo(const Values& parametros);

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
};

/// The ground before an obstacle, naming the obstacles it leads to.
class GroundObstacle : public Component {
public:
    static void describe(Schema<GroundObstacle>& s);
    TypeInteraction typeInteraction = TypeInteraction::Obstacle;
    std::vector<std::string> ids;
};

/// Finds an obstacle on the enemy's path, and decides when its front has reached it.
class ObstacleCheck : public Component {
public:
    static void describe(Schema<ObstacleCheck>& s);
    std::vector<std::string> obstacleTags;
    LayerMask obstacleLayers;
    LayerMask obstacleGroundLayers;
    Ref<Object> startDetectGround, endDetectGround;
    Ref<GroundObstacle> groundObstacle;
    bool isInteracting = false;
    std::vector<Ref<AIObstacle>> listObstacles;
    Ref<::qf::AIController> AIController;

    void FindObstacleInPath(const NavPath& path);
    bool ShouldInteract(AIObstacle*& obstacleToInteract);
    bool IsGroundObstacle(GroundObstacle*& ground);
    void CancelAllInteraction();

protected:
    void onCreate() override;
};

/// The base of the handlers of one kind of obstacle; enabling one starts its interaction.
class ObstacleController : public Component {
public:
    static void describe(Schema<ObstacleController>& s);
    Ref<::qf::AIController> AIController;
    bool isInteracting = false;
    TypeObstacle typeObstacle = TypeObstacle::obstaculo;
    bool isInit = false;
    Ref<AIObstacle> aiObstacle;

    virtual void EnterInteraction() {}
    virtual void EndInteraction() {}
    virtual void CancelInteraction() {}

protected:
    void onCreate() override;
    void onEnable() override { EnterInteraction(); }
    void onDisable() override { isInit = false; }

    /// Starts an interaction: flags set, root motion held until the animation plays.
    void begin();
    /// Ends it: stand-point move stopped, flags cleared, the handler disabled.
    void finish();
    /// Plays `animName` with the action code, placed at the stand point, then holds for the
    /// obstacle's time; `atKick` runs `kickAfter` seconds after the animation started.
    Routine IPlay(int accion, std::string animName, float kickAfter, bool kicks);
};

/// Kicks a shut door open.
class DoorObstacle : public ObstacleController {
public:
    static void describe(Schema<DoorObstacle>& s);
    float timeToKickDoor = 0.7f;
    std::string animName = "door";
    bool kickDoor = false;

    void EnterInteraction() override;
    void EndInteraction() override;
    void CancelInteraction() override;
};

/// Jumps over a low obstacle.
class JumpObstacle : public ObstacleController {
public:
    static void describe(Schema<JumpObstacle>& s);
    std::string animName = "jump";

    void EnterInteraction() override;
    void EndInteraction() override;
    void CancelInteraction() override;
};

/// A kind of obstacle with no behaviour yet.
class Edge : public ObstacleController {
public:
    static void describe(Schema<Edge>&) {}
};

/// A marker of crawl spaces, with no behaviour.
class CrawlObstacle : public Component {
public:
    static void describe(Schema<CrawlObstacle>&) {}
};

} // namespace qf
