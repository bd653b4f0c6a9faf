#pragma once
// Sliding a character (an enemy before a door, an obstacle or a hiding place, a friendly character
// sitting down) onto a stand point and turning it to the point's heading, as steps added to
// whatever else moves it, so the root motion playing at the same time still carries it.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/player/set_pos.hpp"

namespace qf {

class Transform;

/// One request to move a character onto a stand point.
struct ParametrosPosNpc {
    ParametrosPosNpc() = default;
    ParametrosPosNpc(typeMove typeMove_, Transform* objToPos, Vec3 startPos, Vec3 endPos, float speedRot,
                     float speedPos, bool useRot, bool useAxisY, Vec2 angle);

    typeMove typeMove_ = typeMove::transform; // carried along; the move always uses the transform
    Ref<Object> objToPos;                     // the character whose transform moves
    float speedPos = 1, speedRot = 1;
    bool useRot = false, useAxisY = false;
    Vec2 angle{0}; // x unused, y the heading to end on
    Vec3 startPos{0}, endPos{0};
};

/// The mover on a character: enabled exactly while a move runs, for 4 s at most.
class SetPositionNpc : public Component {
public:
    static void describe(Schema<SetPositionNpc>& s);

    ParametrosPosNpc parametros;
    bool hasRequest = false;
    bool listo = false;

    /// Replaces any running move with this one.
    void SetParameterAndStart(const ParametrosPosNpc& request);
    void ForceStop() { EndExecute(); }
    bool IsReachPoint() const { return listo; }
    void StartExecute();
    void EndExecute();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    Routine SetPositionAndRotation();
};

/// A stand point and how a character is brought onto it.
class PosHelperNpc : public Component, public NpcStandMover {
public:
    static void describe(Schema<PosHelperNpc>& s);

    typeMove typeMove_ = typeMove::transform;
    Ref<Object> point;
    float speedPos = 1, speedAngle = 1;
    bool useRotation = false, useAxisY = false;

    void PosicionarNpc(Transform* npc);
    void StopPosition(Transform* npc);

    /// For obstacles and hiding places: the point is theirs, the character the last one placed.
    void PosicionarNpc(Object& npc, Object& standPoint) override;
    void StopPosition() override;

private:
    Ref<Object> lastPlaced_;
};

} // namespace qf
