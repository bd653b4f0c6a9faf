/*
 * Turns a device's house into named text facts, so that several devices can be compared by key.
 * readHouse gathers mission steps and items from the managers, then sends walk through the scene
 * tree for doors, machines and enemies. differences takes the resulting maps and reports the keys
 * whose values disagree, with near allowing some slack for enemy positions. doubledItems stands
 * apart: it looks at a single device and sets the items lying in its scene against its inventory.
 */
#include "house_state.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/ai/kills.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/player/inventory.hpp"
#include "game/world/door.hpp"
#include "game/world/generator.hpp"
#include "game/world/item_use_spot.hpp"
#include "game/world/keypad.hpp"
#include "game/world/lever.hpp"
#include "game/world/missions.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <set>

namespace qf::playtest {
namespace {

// Adds the facts of this object and then of everything below it. Inactive objects are not skipped,
// so a door under a switched-off parent is still recorded.
void walk(Transform& t, HouseState& out) {
    Object& o = t.object();
    if (Door* door = o.get<Door>())
        out["door " + o.path()] =
            fmt::format("{} {}", door->isOpen ? "open" : "shut", door->IsLock ? "locked" : "free");
    if (Generator* g = o.get<Generator>()) out["generator fuel"] = std::to_string(g->actualAmount);
    if (palanca* lever = o.get<palanca>())
        out["lever " + o.path()] =
            fmt::format("{} {}", lever->On ? "on" : "off", lever->Energy ? "powered" : "dead");
    if (PanelNumber* pad = o.get<PanelNumber>())
        out["keypad " + o.path()] =
            fmt::format("{} {}", pad->Energy ? "powered" : "dead", pad->completeMision ? "opened" : "shut");
    // Only an active enemy gets a key. If it is active on one device and not on another, the
    // second shows "(none)" and the fact counts as a difference.
    if (AIController* ai = o.get<AIController>(); ai && o.get<KillPlayer>() && o.activeInHierarchy()) {
        const Vec3 p = ai->transform().position();
        out["enemy " + o.name() + " at"] = fmt::format("{:.1f} {:.1f} {:.1f}", p.x, p.y, p.z);
    }
    for (Transform* c : t.children())
        walk(*c, out);
}

/// Two places written "x y z" within three metres: copies follow the master's enemy a beat behind.
bool near(const std::string& a, const std::string& b) {
    // Text that doesn't hold three numbers, such as "(none)", is near nothing. "1.0 0.0 0.0" and
    // "3.0 0.0 2.0" are about 2.8 apart, so they pass.
    Vec3 p, q;
    if (std::sscanf(a.c_str(), "%f %f %f", &p.x, &p.y, &p.z) != 3 ||
        std::sscanf(b.c_str(), "%f %f %f", &q.x, &q.y, &q.z) != 3)
        return false;
    return glm::distance(p, q) <= 3;
}

} // namespace

HouseState readHouse(Device& device) {
    DeviceScope scope(device);
    HouseState out;
    ManageGame* mg = ManageGame::mg();
    // An empty map is compared like any other: beside a device that is in the house, it makes
    // every key of that house differ.
    if (!mg || device.scene().name() != "House") return out;
    if (Object* m = device.scene().find("/Missions"))
        if (ManageMision* missions = m->get<ManageMision>())
            for (const TypeMision& mission : missions->typeMision)
                for (const SubMision& s : mission.subMisiones)
                    out["step " + mission.MisionID + "/" + s.idSubMision] = s.IsComplete ? "done" : "open";
    if (ManageObjects* registry = mg->mobj.get())
        for (const TypeObjectPool& pool : registry->objetos) {
            // Items of other pool types are left out, so devices may disagree on them without a
            // report.
            if (pool.type != TypeObject::Important) continue;
            for (const Ref<PickupObj>& member : pool.objetos)
                if (PickupObj* item = member.get())
                    out[fmt::format("item {} ({}/{})", item->object().name(), pool.idPool, item->idView)] =
                        item->object().activeInHierarchy() ? "lying" : "not lying";
        }
    for (Object* root : device.scene().roots())
        walk(root->transform(), out);
    return out;
}

// Needs a name for each state, in the same order. With no states there are no keys, so states[0]
// is never touched.
std::vector<std::string> differences(const std::vector<std::string>& names,
                                     const std::vector<HouseState>& states) {
    std::vector<std::string> out;
    // The union of all keys, so a fact missing from the first device is still compared; the set
    // also keeps the report in sorted order.
    std::set<std::string> keys;
    for (const HouseState& s : states)
        for (const auto& [key, value] : s)
            keys.insert(key);
    for (const std::string& key : keys) {
        std::string line;
        bool differ = false;
        const std::string first = states[0].count(key) ? states[0].at(key) : "(none)";
        for (size_t i = 0; i < states.size(); ++i) {
            auto it = states[i].find(key);
            const std::string value = it == states[i].end() ? "(none)" : it->second;
            // Each device is measured against the first, not against the others. With enemies at x
            // = 0, 3 and -3 nothing is reported, though the last two are 6 apart.
            if (i > 0 && value != first && !(key.starts_with("enemy ") && near(value, first))) differ = true;
            line += fmt::format("{}{}: {}", i ? ", " : "", names[i], value);
        }
        if (differ) out.push_back(key + " -- " + line);
    }
    return out;
}

std::vector<std::string> doubledItems(Device& device) {
    DeviceScope scope(device);
    std::vector<std::string> out;
    ManageGame* mg = ManageGame::mg();
    if (!mg || !mg->mobj || !mg->iv) return out;
    for (const TypeObjectPool& pool : mg->mobj->objetos) {
        if (pool.type != TypeObject::Important) continue;
        for (const Ref<PickupObj>& member : pool.objetos) {
            PickupObj* item = member.get();
            if (!item) continue;
            // Lying in the scene counts as one place, and each matching view in the inventory adds
            // another: an item still lying while held once gives 2. A view matches only within the
            // same pool, as the pair of ids names the item.
            int places = item->object().activeInHierarchy() ? 1 : 0;
            for (const Ref<ItemControl>& held : mg->iv->itemsInventory)
                if (held && held->idPool == pool.idPool)
                    for (int view : held->ListaIdView)
                        if (view == item->idView) ++places;
            if (places > 1)
                out.push_back(fmt::format("{} ({}/{}) is in {} places", item->object().name(), pool.idPool,
                                          item->idView, places));
        }
    }
    return out;
}

} // namespace qf::playtest
