#pragma once
// A ledge or gap the player climbs across without a tap, from whichever side they run at it.

#include "game/world/shared_interactable.hpp"

namespace qf {

class MeshCollider;

/// An edge crossed with a scripted climb: while the check runs, a player who runs at it (or
/// pushes the stick forward) facing it from the front or the back takes it and climbs across.
class Edges : public SharedInteractable {
public:
    static void describe(Schema<Edges>& s);

    float fuerzaAnim = 1;
    bool blockEdge = false;
    Ref<Object> center, front, back;
    std::vector<Ref<Collider>> col;
    std::vector<Ref<MeshCollider>> meshCol;
    Ref<Eventos> startFrontEvt, startBackEvt;

    /// The cosine a player must reach, both in where they stand and where they look.
    static constexpr float kFacing = 0.8f;
    /// From this late on, a mirror drops the climb and frees the edge at once.
    static constexpr float kLateClaim = 0.8f;
    static constexpr int kClimb = 30;

    void StartCheck(bool b);
    void HabilitarEdge();
    void Interactuar(bool fromFront);
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PlayerLeft(const std::string& playerName) override;
    void LagEdgeClone(std::string who);
    void ResetEdge();
    void PosicionarJugador(bool isFront, const std::string& who, bool clone);
    void ColiderOnOff(bool b);

    /// The side a player standing as `player` would cross from: +1 the front, -1 the back, 0
    /// neither (beside the edge, or not facing it).
    int sideFor(const Transform& player) const;

private:
    Routine CheckAngle();
    Routine Edge(bool fromFront);
    Routine EdgeClone(bool fromFront);
    /// Whether the local player may start a climb this frame, and from which side.
    int wantsToClimb();
};

} // namespace qf
