#pragma once

#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <vector>

namespace qf {

class Collider;
class MeshCollider;
class Eventos;
class PosHelper;

/// A low obstacle the player vaults over. The controller's vault uses it: the strength of the
/// jump, the marker the player is walked to first, its colliders off during the jump, and the
/// message that moves the player's copies on the other devices the same way.
class obstaculo : public PickupObj {
public:
    static void describe(Schema<obstaculo>& s);

    net::Target rpcTarget = net::Target::Others;
    Ref<Object> startPos, endPos; // markers on the front and on the back side
    std::vector<Ref<Collider>> col;
    std::vector<Ref<MeshCollider>> meshCol;
    float fuerza = 1;
    float widthLimitPos = 0; // half-width of the band a marker slides along; 0 keeps them put
    Ref<Eventos> jumpEvt;

    Vec3 posStart{0}, posEnd{0};
    Ref<PosHelper> posHelper;

    /// The marker for a player at `target`, slid sideways to face them.
    Object* GetPos(const Transform& target);
    void OffColider();
    void OnColider();
    void Posicionar();
    void StopPos(const std::string& namePlayer);
    /// The vault starts: its strength to the controller, the walk to the marker, the jump's list.
    void BeginVault();
    /// The vault ended: the walk stops here and on the other devices.
    void EndVault();

    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;

protected:
    void onStart() override;
};

} // namespace qf
