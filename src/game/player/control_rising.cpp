/*
 * Gives the players of the room numbered slots and turns a slot's owner into a point in the scene.
 * UpdateData rebuilds the slots from the client's player list when players join or leave, and the
 * lookups then go from nickname to point id to RisingPoint. The slots and the packs are linked
 * just by idPoint, so the ids in both lists have to agree.
 */
#include "game/player/control_rising.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {

void RisingPoint::describe(Schema<RisingPoint>& s) {
    s.field("idPoint", &RisingPoint::idPoint);
    s.field("point", &RisingPoint::point);
    s.field("Resucitar", &RisingPoint::Resucitar);
    s.action("Evento", &RisingPoint::Evento);
}

Transform& RisingPoint::place() const {
    Object* p = point.get();
    return p ? p->transform() : transform();
}

void Points::describe(Record<Points>& r) {
    r.field("idPoint", &Points::idPoint);
}

void PackPoints::describe(Record<PackPoints>& r) {
    r.field("idPack", &PackPoints::idPack);
    r.field("points", &PackPoints::points);
}

void ControlRising::describe(Schema<ControlRising>& s) {
    s.field("points", &ControlRising::points);
    s.field("packPoints", &ControlRising::packPoints);
}

void ControlRising::ClearAllPoint() {
    for (Points& p : points) {
        p.disponible = true;
        p.owner.clear();
    }
}

// Slot i goes to player i of the room list, so the third player gets points[2]. Clearing first
// frees the slots of players who have left; without a client they all stay free.
void ControlRising::UpdateData() {
    ClearAllPoint();
    RoomClient* client = RoomClient::of(device());
    if (!client) return;
    const std::vector<Player>& players = client->players();
    for (size_t i = 0; i < players.size(); ++i) {
        log::debug("slot {}: {}", i, players[i].nickname);
        // A player beyond the last slot holds none, so GetIdFromPack falls back to 1 for that
        // player.
        if (i >= points.size()) {
            log::warning("no start slot for player {} (only {} slots)", players[i].nickname, points.size());
            continue;
        }
        points[i].disponible = false;
        points[i].owner = players[i].nickname;
        if (players[i].nickname == client->nickname())
            if (ManageGame* mg = ManageGame::mg()) mg->ourPointId = points[i].idPoint;
    }
}

// The pointer leads into the points vector, so do not keep it across a change of that vector's
// size.
Points* ControlRising::GetPointById(int id) {
    for (Points& p : points)
        if (p.idPoint == id) return &p;
    return nullptr;
}

int ControlRising::GetIdFromPack(const std::string& owner) const {
    for (const Points& p : points)
        if (p.owner == owner) return p.idPoint;
    return 1;
}

RisingPoint* ControlRising::GetPointByID(const std::string& idPack, int idPoint) const {
    for (const PackPoints& pack : packPoints) {
        if (pack.idPack != idPack) continue;
        // Empty references are skipped, and the search goes on through later packs with the same
        // idPack before giving up with null.
        for (const Ref<RisingPoint>& r : pack.points)
            if (RisingPoint* p = r.get(); p && p->idPoint == idPoint) return p;
    }
    return nullptr;
}

RisingPoint* ControlRising::GetPointByOwner(const std::string& idPack, const std::string& nickname) const {
    return GetPointByID(idPack, GetIdFromPack(nickname));
}

void ControlRising::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerEnterRoom.subscribe(this, &ControlRising::PlayerJoined);
        hub->PlayerLeftRoom.subscribe(this, &ControlRising::PlayerLeft);
    }
}

void ControlRising::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->PlayerEnterRoom.unsubscribe(this, &ControlRising::PlayerJoined);
        hub->PlayerLeftRoom.unsubscribe(this, &ControlRising::PlayerLeft);
    }
}

void ControlRising::PlayerJoined(const Player&) {
    UpdateData();
}

void ControlRising::PlayerLeft(const Player&) {
    ManageGame* mg = ManageGame::mg();
    RoomClient* client = RoomClient::of(device());
    // Slots follow list positions, so a leave can shift the later players down by one. Once
    // startGame is 1 or the room is closed, the slots are left as they are, and players keep their
    // points.
    bool open = client && client->inRoom() && client->room().open;
    if (open && (!mg || mg->startGame != 1)) UpdateData();
}

} // namespace qf
