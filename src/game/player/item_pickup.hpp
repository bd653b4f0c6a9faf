#pragma once
// An item lying in the level, which players pick up into their inventory and drop again.

#include "engine/audio/audio_clip.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/eventos.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

struct Item;

template <>
struct EnumNames<net::Target> {
    static constexpr std::pair<std::string_view, net::Target> values[] = {
        {"All", net::Target::All},
        {"Others", net::Target::Others},
        {"AllViaServer", net::Target::AllViaServer}};
};

/// A spawn point: a world item placed here may become its child.
class SetParent : public Component {
public:
    static void describe(Schema<SetParent>& s);
    bool useParent = false;
    Ref<Object> parentTarget;

protected:
    void onStart() override;
};

/// A world item: a claim that every device settles alike gives it to one player's inventory; a
/// dropped stack throws it back into the level.
class ItemPickup : public PickupObj {
public:
    static void describe(Schema<ItemPickup>& s);
    net::Target rpcTarget = net::Target::AllViaServer;
    TypeObject type = TypeObject::NotImportant;
    bool recogiendo = false;
    bool reactiveAfterPickup = false;
    float throwForce = 2, throwUpwardForce = 1;
    float volImpact = 1, minDistance = 0, maxDistance = 7;
    std::vector<ClipRef> soundImpact;
    std::vector<std::string> tags;
    std::vector<Ref<Object>> pos;
    bool useRotation = false;
    ActionList PickUpLocal;
    std::vector<std::string> MisionsId;

    int originalLayer = 0;
    int actualIndex = 0;
    double tiempo = 0;
    int amountFirstTime = 0;
    Item* item = nullptr;
    Ref<Object> originalPos;

    void Interactuar();
    void SendData(bool claiming, int idCell);
    void SendDataDrop(Vec3 at, int amountToGive);
    void IntValue(int amount, const std::string& owner) override;
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void LeaveRpc(bool wasComplete) override { wasUsed = wasComplete; }
    void PlayerLeft(const std::string& playerName) override;

    void Accion(int idCell);
    void AccionClone();
    void Drop(Vec3 at);
    void ThrowObj(Vec3 at, bool clone);
    void ActiveObj();
    void SetPos();

    void onCollisionEnter(const Collision& collision) override;

protected:
    void onStart() override;

private:
    void hide();
    int reservedCell_ = -1;
};

} // namespace qf
