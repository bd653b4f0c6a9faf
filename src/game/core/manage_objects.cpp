/*
 * Keeps the pools of pickups that a scene shares and answers lookups by pool or data id plus view
 * id. When the scene starts it turns on each zone's quota for the current mode, taking objects in
 * list order. While enabled it listens to the hub for departures and passes the nickname to the
 * objects of Important pools.
 */
#include "game/core/manage_objects.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/core/save_load.hpp"
#include "services/rooms/player.hpp"

#include <algorithm>

namespace qf {

void Zones::describe(Record<Zones>& r) {
    r.field("name", &Zones::name);
    r.field("idZone", &Zones::idZone);
    r.field("ObjOnline", &Zones::ObjOnline);
    r.field("ObjOffline", &Zones::ObjOffline);
}

void TypeObjectPool::describe(Record<TypeObjectPool>& r) {
    r.field("name", &TypeObjectPool::name);
    r.field("idPool", &TypeObjectPool::idPool);
    r.field("idDataObj", &TypeObjectPool::idDataObj);
    r.field("objetos", &TypeObjectPool::objetos);
    r.field("zonas", &TypeObjectPool::zonas);
    r.field("type", &TypeObjectPool::type);
}

void ManageObjects::describe(Schema<ManageObjects>& s) {
    s.field("objetos", &ManageObjects::objetos);
}

// View ids need to be unique only within a pool id. Several pools may share an idPool: the search
// moves on to the next one when the view is not in the first.
PickupObj* ManageObjects::GetObject(int idPool, int idView) const {
    for (const TypeObjectPool& pool : objetos) {
        if (pool.idPool != idPool) continue;
        for (const Ref<PickupObj>& r : pool.objetos)
            if (PickupObj* o = r.get(); o && o->idView == idView) return o;
    }
    return nullptr;
}

// Unlike GetObject, this looks only in the first pool with the given data id, so a view held by a
// second pool with that id is not found.
PickupObj* ManageObjects::GetObjectByDataBase(int idDataIv, int idView) const {
    auto pool = std::find_if(objetos.begin(), objetos.end(),
                             [&](const TypeObjectPool& p) { return p.idDataObj == idDataIv; });
    if (pool == objetos.end()) return nullptr;
    for (const Ref<PickupObj>& r : pool->objetos)
        if (PickupObj* o = r.get(); o && o->idView == idView) return o;
    return nullptr;
}

void ManageObjects::PlayerLeft(const Player& player) {
    for (const TypeObjectPool& pool : objetos) {
        if (pool.type != TypeObject::Important) continue;
        for (const Ref<PickupObj>& r : pool.objetos)
            if (PickupObj* o = r.get()) o->PlayerLeft(player.nickname);
    }
}

// The hub is looked up at this moment; if there is none, nothing is subscribed until the component
// is enabled again.
void ManageObjects::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.subscribe(this, &ManageObjects::PlayerLeft);
}

void ManageObjects::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->PlayerLeftRoom.unsubscribe(this, &ManageObjects::PlayerLeft);
}

// Only turns objects on, so those beyond the quota keep the state the scene gave them. Pools
// without a data id (-1) are left alone.
void ManageObjects::onStart() {
    bool online = SaveLoad::state().multijugador;
    for (const TypeObjectPool& pool : objetos) {
        if (pool.idDataObj == -1) continue;
        for (const Zones& zone : pool.zonas) {
            int wanted = online ? zone.ObjOnline : zone.ObjOffline;
            for (const Ref<PickupObj>& r : pool.objetos) {
                if (wanted <= 0) break;
                PickupObj* o = r.get();
                // Objects with forceToBeActive do not use up the quota. With a quota of 2 and a
                // zone holding one forced object and then A, B and C, A and B are turned on and C
                // is left as it is.
                if (!o || o->idZone != zone.idZone || o->forceToBeActive) continue;
                o->object().setActive(true);
                --wanted;
            }
        }
    }
}

} // namespace qf
