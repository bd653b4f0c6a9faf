#pragma once
// Spots of the level where a player uses an inventory item in a short scripted act: the key
// lock, the book shelf, the boarded passage, the chained gate, the fuse box and the generator's
// fuel tank. The last two take several acts, each adding to a count, and are freed in between.

#include "game/world/shared_interactable.hpp"

#include <optional>

namespace qf {

struct Item;
class Pistas;
class Image;
class Text;

/// What sets one kind of spot apart from the others.
struct UseSpotRow {
    int itemId = 0;          // fixed item id (the key lock takes its own from scene data)
    bool usesItem = true;    // one unit is taken at the act
    int accion = 0;          // the player's action code
    int handProp = -1;       // the prop shown in hand; -1 none
    int mirrorHandProp = -2; // the prop the copy shows; -2 the same as `handProp`
    float pitch = 15, speed = 3, cameraZ = -0.15f, exitAngle = 17;
    float ownFirst = 0.5f;        // after the act starts
    bool frameBeforeRest = false; // one frame before the action code goes back to 0
    bool hideWithRest = false;    // the prop goes away with the action code (else with the camera)
    float ownSecond = 1.0f;       // after the action code went back to 0
    float ownLast = 0.3f;         // after the camera came back
    float mirrorFirst = 0.5f;
    std::optional<float> mirrorSecond; // then the prop goes away (at once with the rest: 0)
    std::optional<float> mirrorLast;   // a last wait before the copy is let go
    float lagThreshold = 0.9f;
    bool breakable = true; // an enemy's catch may break into the act
    const char* ownRoutine = "";
    const char* mirrorRoutine = "";
};

/// One item-use spot: a claim, the act, and a closing message that completes it everywhere.
class ItemUseSpot : public SharedInteractable {
public:
    static void describe(Schema<ItemUseSpot>& s);

    Ref<Object> icon;
    std::vector<std::string> refusal; // shown when the right item is not selected
    Ref<Eventos> startEvt, startEvtClone, CompleteEvt;
    Ref<Object> location;
    std::string MisionID, SubMisionID;
    bool executeMisionComplete = false;
    Item* item = nullptr;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void PosicionarJugadorRpc(const std::string& owner) override;
    void PosicionarJugadorRpcClone(const std::string& owner) override;
    void PlayerLeft(const std::string& playerName) override;

    virtual const UseSpotRow& row() const = 0;
    virtual int neededItem() const { return row().itemId; }

protected:
    /// How an act came to its end on this device.
    enum class Closing { Own, Mirror, Late, UserLeft };

    void onStart() override;
    /// The late-message shortcut: the copy is reset and the spot completed once.
    void lagClone(std::string who);
    /// The user left: the spot counts as used.
    void resetSpot();
    /// Fired by the shortcut before it completes (the boarded passage's own list).
    virtual void beforeLagComplete() {}

    // What the counting spots add to the shared act.
    virtual bool acceptsTap() const { return true; }
    virtual void refuse() { showText(refusal, 3); }
    virtual void claimed() {} // a claim took the spot, on any device
    virtual int accionCode() const { return row().accion; }
    virtual void actStarted() {}    // the own act reached its action
    virtual void mirrorStarted() {} // a mirror act began
    virtual void atRest() {}        // the action code went back to 0, own or mirror
    virtual void beforeClosing() {} // the own act is about to send its closing message
    virtual void mirrorEnded() {}   // the mirror act let the copy go
    /// Ends the act on this device; by default the spot is used for good.
    virtual void close(Closing how);

    /// The refusal that tells how many more are needed and of what.
    void showMissing(const std::vector<std::string>& texts, int missing, float seconds) const;
    void setIcon(bool shown);
    /// Fuses or cans in hand: the next hint points at this spot, else at one still to be found.
    void hintFollowsItem(const Ref<Pistas>& pistas) const;

private:
    Routine IUse();
    Routine IUseClone();
    void complete();
};

/// The key lock.
class llave : public ItemUseSpot {
public:
    static void describe(Schema<llave>& s);
    int itemNeedID = 11;
    const UseSpotRow& row() const override;
    int neededItem() const override { return itemNeedID; }
    void LagUseKeyClone(const std::string& who) { lagClone(who); }
    void ResetKey() { resetSpot(); }
};

/// The shelf a book goes back on.
class PutBook : public ItemUseSpot {
public:
    static void describe(Schema<PutBook>& s);
    const UseSpotRow& row() const override;
    void LagPutBookClone(const std::string& who) { lagClone(who); }
    void ResetPutBook() { resetSpot(); }
};

/// Boards broken open with the axe, which stays in the inventory.
class BreakWood : public ItemUseSpot {
public:
    static void describe(Schema<BreakWood>& s);
    Ref<Eventos> LagEvt;
    const UseSpotRow& row() const override;
    void LagUseKeyClone(const std::string& who) { lagClone(who); }
    void ResetBreakWood() { resetSpot(); }

protected:
    void beforeLagComplete() override;
};

/// A chain cut with the cutter, which stays in the inventory.
class cutChain : public ItemUseSpot {
public:
    static void describe(Schema<cutChain>& s);
    const UseSpotRow& row() const override;
    void LagCutChainClone(const std::string& who) { lagClone(who); }
    void ResetChain() { resetSpot(); }
};

} // namespace qf
