#pragma once
// Start and revive points, and the slot each player of the room holds.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

struct Player;

/// A point in the scene where players start or revive.
class RisingPoint : public Component {
public:
    static void describe(Schema<RisingPoint>& s);
    int idPoint = 0;
    Ref<Object> point; // whose position and rotation are used; this object when none
    ActionList Resucitar;
    void Evento() { Resucitar.invoke(); }
    Transform& place() const;
};

/// One slot: a point id, and the player holding it.
struct Points {
    static void describe(Record<Points>& r);
    int idPoint = 0;
    bool disponible = true;
    std::string owner;
};

/// The points of one kind: "start" or "rising".
struct PackPoints {
    static void describe(Record<PackPoints>& r);
    std::string idPack;
    std::vector<Ref<RisingPoint>> points;
};

/// Hands each player of the room a slot, the same on every device, and finds their points.
class ControlRising : public Component {
public:
    static void describe(Schema<ControlRising>& s);
    std::vector<Points> points;
    std::vector<PackPoints> packPoints;

    /// Reassigns every slot from the room's player list; records the local player's point id.
    void UpdateData();
    void ClearAllPoint();
    Points* GetPointById(int id);
    /// The point id of the first slot the nickname holds; 1 when it holds none.
    int GetIdFromPack(const std::string& owner) const;
    RisingPoint* GetPointByID(const std::string& idPack, int idPoint) const;
    RisingPoint* GetPointByOwner(const std::string& idPack, const std::string& nickname) const;
    /// Every join reassigns the slots; a leave only until the match starts.
    void PlayerJoined(const Player& player);
    void PlayerLeft(const Player& player);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
