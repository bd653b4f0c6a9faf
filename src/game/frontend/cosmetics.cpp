/*
 * Shows the cosmetic objects of a character model that match the options saved in the menu.
 * ApplyCustomize runs on the owner's side, collects the chosen numbers whose key this model lists,
 * and passes them to Custom, which sends them to the other players and applies them locally. Both
 * routes end in RpcCust, which decides per set whether it is shown or hidden.
 */
#include "game/frontend/cosmetics.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "services/rooms/network_view.hpp"

#include <algorithm>

namespace qf {

namespace {

bool online() {
    // Without a game manager the saved state tells whether the session is multiplayer.
    ManageGame* mg = ManageGame::mg();
    return mg ? mg->IsMultiplayer : SaveLoad::state().multijugador;
}

} // namespace

void CustomObjs::describe(Record<CustomObjs>& r) {
    r.field("name", &CustomObjs::name);
    r.field("objsCustom", &CustomObjs::objsCustom);
    r.field("idObj", &CustomObjs::idObj);
    r.field("enableOwner", &CustomObjs::enableOwner);
}

void CustomObjs::ApplyObj(bool active) {
    for (const Ref<Object>& r : objsCustom)
        if (Object* o = r.get()) o->setActive(active);
}

void Customize::describe(Schema<Customize>& s) {
    s.field("customObjs", &Customize::customObjs);
    s.field("pv", &Customize::pv);
    s.field("HashtableKeys", &Customize::HashtableKeys);
    s.action("ApplyCustomize", &Customize::ApplyCustomize);
}

void Customize::onCreate() {
    if (NetworkView* view = pv.get()) view->remote("RpcCust", this, &Customize::RpcCust);
}

void Customize::ApplyCustomize(bool forceApply) {
    NetworkView* view = pv.get();
    // Copies of other players' avatars stop here; their choices arrive through RpcCust.
    if (online() && view && !view->isMine()) return;
    objToApply.clear();
    if (SaveLoad* save = SaveLoad::Save())
        for (const CustomizeObjs& chosen : save->customizeObj)
            if (ShouldUse(chosen.HashtableName)) objToApply.push_back(chosen.extraId);
    Custom(forceApply);
}

void Customize::Custom(bool forceApply) {
    if (objToApply.empty()) return;
    Values numbers(objToApply.begin(), objToApply.end());
    NetworkView* view = pv.get();
    if (online() && view && view->isMine())
        view->rpc("RpcCust", net::Target::OthersBuffered, forceApply, numbers);
    // The call above goes to the others only, so the owner applies the same numbers directly.
    RpcCust(forceApply, numbers);
}

// On another player's avatar a listed set is shown. On the own avatar it needs enableOwner or
// forceApply: with both false it is hidden. Sets whose number is not in the list keep their state.
void Customize::RpcCust(bool forceApply, Values parametros) {
    NetworkView* view = pv.get();
    const bool own = !online() || !view || view->isMine();
    for (const Value& number : parametros) {
        CustomObjs* set = GetCustomObj(number.asInt(-1));
        if (!set) continue;
        set->ApplyObj(!own || set->enableOwner || forceApply);
    }
}

// The first set with the number wins. The pointer leads into customObjs, so it holds only while
// that vector is unchanged.
CustomObjs* Customize::GetCustomObj(int idObj) {
    auto it = std::find_if(customObjs.begin(), customObjs.end(),
                           [&](const CustomObjs& c) { return c.idObj == idObj; });
    return it == customObjs.end() ? nullptr : &*it;
}

bool Customize::ShouldUse(const std::string& key) const {
    return std::find(HashtableKeys.begin(), HashtableKeys.end(), key) != HashtableKeys.end();
}

} // namespace qf
