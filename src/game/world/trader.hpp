#pragma once
// A friendly character who trades: they want fuel cans from the players and give something back.

#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

#include <string>
#include <vector>

namespace qf {

class PosHelper;
class TradePartner;
class controlador;
struct Item;

/// A trading character: the first talk tells what they want; later talks hand over every can the
/// player carries; once enough have come from all the players, they give their gift, say their
/// last words and the sub-mission completes everywhere. One player talks to them at a time.
class Talking : public PickupObj {
public:
    static void describe(Schema<Talking>& s);

    Ref<Object> npcTalk; // the character; its states are reached through its `TradePartner`
    Ref<PosHelper> posHelper;
    int amountObjectNeeded = 1;
    std::string idDialog;
    std::vector<std::string> msm;      // busy, after the other player's name
    std::vector<std::string> FindItem; // short of cans
    std::vector<Ref<Object>> botones;
    std::vector<std::string> dialogStart, dialogEnd;
    ActionList GetObject;
    ActionList MisionComplete;
    Ref<Object> location;
    std::string MisionId, SubMisionId;
    bool recogiendo = false;
    Ref<controlador> control;
    int originalLayer = 0;
    int actualAmount = 0;
    bool firstTime = true;
    bool giveTheObject = false;
    Item* item = nullptr;
    /// The item-database id of what the character wants: the fuel can, unless the scene's
    /// database keeps it elsewhere.
    int idItem = 3;

    static constexpr float kTextSeconds = 3.2f;

    void Interactuar();
    void SendData(bool recogiendo, bool wasComplete, net::Target target);
    void InteractuarRpc(const std::string& owner, float lag) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;
    void Accion();
    void MisionWasComplete();
    void LeaveInteraction(const std::string& id);
    void LeaveRpc(bool wasComplete) override;
    void ActiveObj();
    void IntValue(int amount, const std::string& owner) override;
    void SendInt(int amount);
    void Posicionar(net::Target target);
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void Botones(bool mostrar);
    void PlayerLeft(const std::string& playerName) override;
    bool isMisionComplete() const { return actualAmount >= amountObjectNeeded; }

    /// The lines shown when somebody else is talking, and when cans are missing.
    std::string busyText(const std::string& talker) const;
    std::string shortfallText() const;

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    TradePartner* partner() const;
    bool enterState(const char* name, const std::string& player) const;
    int cansCarried() const;
    void showBusy(const std::string& talker) const;
    void showShortfall() const;
    void openDialog(const std::vector<std::string>& text) const;
    void faceCharacter() const;
    controlador* localController();
    /// Hides `botones`, keeping how they were.
    std::vector<bool> botonesBol_;
};

} // namespace qf
