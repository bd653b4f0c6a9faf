/*
 * Lets the player step through characters and their objects, showing one entry of a list and
 * hiding the others. Both choosers work alike: onEnable restores the stored id, Seleccionar
 * refreshes locks, shows the entry and stores it if unlocked, and a matching `RewardWithID` lifts
 * the lock and selects again. SeleccionarObjeto also passes its choice to the character chooser,
 * which applies it to its characters' packs. Unlock marks and choices live in the settings store,
 * and both choosers read the shared `firstTimeCharacter` flag to decide whether to forget them.
 * The current entry is held as a pointer into its list, so the list must not be resized while one
 * is selected.
 */
#include "game/frontend/selection.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/text.hpp"
#include "game/core/localized.hpp"
#include "game/core/manage_event.hpp"
#include "game/frontend/reward_ad.hpp"

#include <algorithm>

namespace qf {

namespace {

void setAll(const std::vector<Ref<Object>>& objects, bool active) {
    for (const Ref<Object>& r : objects)
        if (Object* o = r.get()) o->setActive(active);
}

SettingsStore& store() {
    // Needs a current device, so nothing here that touches the store may run without one.
    return Device::current()->settings();
}

/// An entry's unlock: a mark stored under its key (the key itself as the value).
void checkLock(bool& isLock, const std::string& key) {
    // Lifts the lock when a mark exists; the next line then writes the mark for any entry that is
    // open, whether it began so or a reward just cleared its flag. That write is what makes a
    // rewarded unlock last. An entry with an empty key is neither looked up nor stored, so its
    // lock depends on the flag alone.
    if (isLock && !key.empty() && store().hasKey(key)) isLock = false;
    if (!isLock && !key.empty()) store().setString(key, key);
}

/// The entry `by` places from `current` round the list (from the first when none is shown).
template <typename Entry>
const Entry* neighbour(const std::vector<Entry>& entries, const Entry* current, int by) {
    if (entries.empty()) return nullptr;
    const auto n = static_cast<int>(entries.size());
    // The position comes from the pointer's distance to the start, so `current` must point into
    // this same list.
    const int at = current ? static_cast<int>(current - entries.data()) : 0;
    // The inner remainder can be negative in C++, hence the added n. With three entries, one back
    // from the first is -1 % 3 = -1, then 2, the last; one on from the last is 3 % 3 = 0, the
    // first.
    return &entries[static_cast<size_t>(((at + by) % n + n) % n)];
}

/// Writes the shown entry's name in the current language, or `id` when it has none.
template <typename Entry>
void showName(const Ref<Text>& text, const std::vector<Entry>& entries, const Entry* current,
              const std::vector<std::vector<std::string>>& names, const std::string& id) {
    Text* t = text.get();
    if (!t || !current) return;
    // `names` runs parallel to the entries: the name at a position belongs to the entry at that
    // position, so reordering one list means reordering the other.
    const auto at = static_cast<size_t>(current - entries.data());
    t->text = at < names.size() ? localized(names[at]) : id;
}

} // namespace

void ObjectPlayer::describe(Record<ObjectPlayer>& r) {
    r.field("idObject", &ObjectPlayer::idObject);
    r.field("objects", &ObjectPlayer::objects);
}

void ObjectPlayer::Status(bool active) {
    setAll(objects, active);
}

void PackObjectPlayer::describe(Record<PackObjectPlayer>& r) {
    r.field("idPack", &PackObjectPlayer::idPack);
    r.field("objects", &PackObjectPlayer::objects);
}

void PackObjectPlayer::ActiveObjects(const std::vector<std::string>& ids) {
    // Hiding everything first means that objects not in `ids` end up hidden; an empty list hides
    // the whole pack, and ids unknown to the pack are ignored.
    Reset();
    for (ObjectPlayer& o : objects)
        if (std::find(ids.begin(), ids.end(), o.idObject) != ids.end()) o.Status(true);
}

ObjectPlayer* PackObjectPlayer::GetObj(const std::string& id) {
    auto it =
        std::find_if(objects.begin(), objects.end(), [&](const ObjectPlayer& o) { return o.idObject == id; });
    // The pointer leads into `objects` and stops being valid if that list grows; null means no
    // object has the id.
    return it == objects.end() ? nullptr : &*it;
}

void PackObjectPlayer::Reset() {
    for (ObjectPlayer& o : objects)
        o.Status(false);
}

void Jugador::describe(Record<Jugador>& r) {
    r.field("idName", &Jugador::idName);
    r.field("jugador", &Jugador::jugador);
    r.field("isLock", &Jugador::isLock);
    r.field("guardar", &Jugador::guardar);
    r.field("key", &Jugador::key);
    r.field("objetos", &Jugador::objetos);
    r.field("Lock", &Jugador::Lock);
    r.field("Unlock", &Jugador::Unlock);
    r.field("Selected", &Jugador::Selected);
    r.field("UnSelected", &Jugador::UnSelected);
}

void Jugador::CheckLock() {
    checkLock(isLock, key);
}

// Refreshes the lock and runs the matching action list, without touching which character is
// visible; that is PlayerActive's part. Reset therefore calls it for entries that are not chosen
// too.
void Jugador::Seleccionado(bool& locked) {
    CheckLock();
    locked = isLock;
    (isLock ? Lock : Unlock).invoke();
}

void Jugador::PlayerActive(bool active) {
    setAll(jugador, active);
    (active ? Selected : UnSelected).invoke();
}

void Jugador::CleanData() {
    // Removes the stored mark only, and leaves `isLock` as it stands; an entry with `guardar` set
    // keeps its unlock.
    if (!guardar && !key.empty()) store().deleteKey(key);
}

void Jugador::UpdatePlayerObject(const std::string& idPack, const std::vector<std::string>& ids) {
    for (PackObjectPlayer& pack : objetos)
        if (pack.idPack == idPack) pack.ActiveObjects(ids);
}

void SeleccionarJugador::describe(Schema<SeleccionarJugador>& s) {
    s.field("mm", &SeleccionarJugador::mm);
    s.field("jugadores", &SeleccionarJugador::jugadores);
    s.field("botonAds", &SeleccionarJugador::botonAds);
    s.field("rewardAd", &SeleccionarJugador::rewardAd);
    s.field("guardarSeleccion", &SeleccionarJugador::guardarSeleccion);
    s.field("key", &SeleccionarJugador::key);
    s.field("nombre", &SeleccionarJugador::nombre);
    s.field("nombres", &SeleccionarJugador::nombres);
    s.action("ShowName", &SeleccionarJugador::ShowName);
    s.action("Seleccionar", &SeleccionarJugador::Seleccionar);
    s.action("PlayAdToUnlock", &SeleccionarJugador::PlayAdToUnlock);
    s.action("Siguiente", &SeleccionarJugador::Siguiente);
    s.action("Anterior", &SeleccionarJugador::Anterior);
}

void SeleccionarJugador::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->RewardWithID.subscribe(this, &SeleccionarJugador::CatchReward);
        hub->UpdateLanguage.subscribe(this, &SeleccionarJugador::ShowName);
    }
    std::string stored;
    // On the first enabling with `guardarSeleccion` off, the old choice is read just to see
    // whether it may stand, and the entries' unlock marks are deleted. In any other case the
    // stored choice is taken as it is.
    if (SaveLoad::state().firstTimeCharacter && !guardarSeleccion) {
        stored = store().getString(key);
        if (jugadores.empty()) {
            store().deleteKey(key);
            stored.clear();
        } else {
            bool known = false;
            bool drop = false;
            for (Jugador& j : jugadores) {
                if (j.idName == stored) {
                    known = true;
                    // CheckLock has not run in this call, so the flag may still say locked
                    // although a mark is stored. Such a choice is dropped, since its unlock is
                    // being forgotten or has yet to be read.
                    drop = j.isLock;
                }
                // Has to come before Seleccionar below, whose lock checks would find the old marks
                // and open the entries again.
                j.CleanData();
            }
            if (drop || !known) stored.clear();
        }
    } else {
        stored = store().getString(key);
    }
    // An empty choice falls back to the first entry; with no entries at all nothing is selected.
    if (stored.empty() && !jugadores.empty()) stored = jugadores.front().idName;
    if (!stored.empty()) Seleccionar(stored);
}

void SeleccionarJugador::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->RewardWithID.unsubscribe(this, &SeleccionarJugador::CatchReward);
        hub->UpdateLanguage.unsubscribe(this, &SeleccionarJugador::ShowName);
    }
    // Ends the first-time state for the object choosers as well: they read this flag in their own
    // onEnable and never clear it, so their cleaning happens only if they are enabled before this
    // point.
    SaveLoad::state().firstTimeCharacter = false;
}

void SeleccionarJugador::Reset(const std::string& idName) {
    for (Jugador& j : jugadores) {
        // The entry about to be chosen is skipped, so choosing the one already shown doesn't run
        // its `UnSelected` list or switch its objects off and on.
        if (j.idName == idName) continue;
        j.PlayerActive(false);
        bool locked = false;
        j.Seleccionado(locked);
    }
}

// The id is a copy, so it doesn't depend on the entry it was read from while the action lists
// below run.
void SeleccionarJugador::Seleccionar(std::string idPlayer) {
    Reset(idPlayer);
    auto it = std::find_if(jugadores.begin(), jugadores.end(),
                           [&](const Jugador& j) { return j.idName == idPlayer; });
    if (it == jugadores.end()) {
        log::error("no player with this name was found: {}", idPlayer);
        return;
    }
    actualSelect = &*it;
    bool locked = false;
    // Comes before the steps below because they need the refreshed lock: it decides the ad buttons
    // and whether the choice is stored.
    actualSelect->Seleccionado(locked);
    actualSelect->PlayerActive(true);
    SetStatusButtonAds(locked);
    // A locked character can be shown, but only an unlocked one becomes the stored choice that
    // onEnable reads back.
    if (!locked) SaveData(actualSelect->idName);
    if (SaveLoad* save = SaveLoad::Save()) save->PlayerId = actualSelect->idName;
    ShowName();
    if (Object* menu = mm.get())
        if (auto* gate = menu->get<PlayButtonGate>()) gate->CheckPlayButton(actualSelect);
}

void SeleccionarJugador::ShowName() {
    if (actualSelect)
        showName(nombre, jugadores, static_cast<const Jugador*>(actualSelect), nombres, actualSelect->idName);
}

void SeleccionarJugador::PlayAdToUnlock() {
    // The entry's own id serves as the reward id, which is how CatchReward recognises its payout.
    if (actualSelect && rewardAd) rewardAd->PlayVideo(actualSelect->idName);
}

void SeleccionarJugador::CatchReward(const std::string& idReward) {
    // The hub's event reaches every enabled chooser, so a reward is taken only when its id is that
    // of the entry shown.
    if (!actualSelect || idReward != actualSelect->idName) return;
    actualSelect->isLock = false;
    // Selecting again does the rest: CheckLock writes the unlock mark for the cleared flag, the ad
    // buttons are hidden and the choice is stored.
    Seleccionar(actualSelect->idName);
}

void SeleccionarJugador::UpdateObject(const std::string& idPack, const std::vector<std::string>& ids) {
    // Hidden characters are updated too, so the chosen object is already in place when the player
    // switches to another one.
    for (Jugador& j : jugadores)
        j.UpdatePlayerObject(idPack, ids);
}

void SeleccionarJugador::SetStatusButtonAds(bool shown) {
    setAll(botonAds, shown);
}

void SeleccionarJugador::SaveData(const std::string& id) {
    store().setString(key, id);
}

void SeleccionarJugador::step(int by) {
    // Null only for an empty list; with a single entry the step selects that same entry again.
    if (const Jugador* next = neighbour(jugadores, static_cast<const Jugador*>(actualSelect), by))
        Seleccionar(next->idName);
}

void SeleccionarJugador::Siguiente() {
    step(1);
}

void SeleccionarJugador::Anterior() {
    step(-1);
}

void PlayerResource::describe(Record<PlayerResource>& r) {
    r.field("idObj", &PlayerResource::idObj);
    r.field("idExtra", &PlayerResource::idExtra);
    r.field("isLock", &PlayerResource::isLock);
    r.field("saveKey", &PlayerResource::saveKey);
    r.field("objects", &PlayerResource::objects);
    r.field("Lock", &PlayerResource::Lock);
    r.field("Unlock", &PlayerResource::Unlock);
    r.field("Selected", &PlayerResource::Selected);
    r.field("UnSelected", &PlayerResource::UnSelected);
}

void PlayerResource::CheckLock() {
    checkLock(isLock, saveKey);
}

void PlayerResource::Seleccionado() {
    // The lock must be refreshed first, as it picks the list that runs.
    CheckLock();
    (isLock ? Lock : Unlock).invoke();
}

void PlayerResource::Status(bool active) {
    setAll(objects, active);
    (active ? Selected : UnSelected).invoke();
}

void PlayerResource::ClearSaveData() {
    // There is no keep flag on the entry here: the chooser's `saveData` decides for all its
    // objects at once.
    if (!saveKey.empty()) store().deleteKey(saveKey);
}

void SeleccionarObjeto::describe(Schema<SeleccionarObjeto>& s) {
    s.field("typeData", &SeleccionarObjeto::typeData);
    s.field("HashtableName", &SeleccionarObjeto::HashtableName);
    // This id does double duty, as the settings key of the choice and as the name of the pack
    // updated on each character, so two choosers sharing one would overwrite each other's choice.
    s.required("idPack", &SeleccionarObjeto::idPack);
    s.field("rewardAd", &SeleccionarObjeto::rewardAd);
    s.field("jugadores", &SeleccionarObjeto::jugadores);
    s.field("objetos", &SeleccionarObjeto::objetos);
    s.field("botonAds", &SeleccionarObjeto::botonAds);
    s.field("saveData", &SeleccionarObjeto::saveData);
    s.field("nombre", &SeleccionarObjeto::nombre);
    s.field("nombres", &SeleccionarObjeto::nombres);
    s.action("Seleccionar", &SeleccionarObjeto::Seleccionar);
    s.action("PlayVideo", &SeleccionarObjeto::PlayVideo);
    s.action("Siguiente", &SeleccionarObjeto::Siguiente);
    s.action("Anterior", &SeleccionarObjeto::Anterior);
    s.action("ShowName", &SeleccionarObjeto::ShowName);
}

void SeleccionarObjeto::onEnable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->RewardWithID.subscribe(this, &SeleccionarObjeto::CatchReward);
        hub->UpdateLanguage.subscribe(this, &SeleccionarObjeto::ShowName);
    }
    std::string stored = store().getString(idPack);
    if (SaveLoad::state().firstTimeCharacter && !saveData) {
        auto it = std::find_if(objetos.begin(), objetos.end(),
                               [&](const PlayerResource& o) { return o.idObj == stored; });
        // The choice is judged on the flag before any mark is read, so an object that starts
        // locked is dropped even if it was unlocked earlier.
        if (it == objetos.end() || it->isLock) stored.clear();
        // Done before Seleccionar, whose lock checks would otherwise pick the old marks up again.
        for (PlayerResource& o : objetos)
            o.ClearSaveData();
    }
    if (stored.empty() && !objetos.empty()) stored = objetos.front().idObj;
    if (!stored.empty()) Seleccionar(stored);
}

void SeleccionarObjeto::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) {
        hub->RewardWithID.unsubscribe(this, &SeleccionarObjeto::CatchReward);
        hub->UpdateLanguage.unsubscribe(this, &SeleccionarObjeto::ShowName);
    }
}

void SeleccionarObjeto::Reset() {
    for (PlayerResource& o : objetos) {
        // Unlike the character chooser's Reset, this covers the entry about to be shown as well,
        // so its `UnSelected` list runs before its `Selected` list on every selection.
        o.Status(false);
        o.Seleccionado();
    }
}

void SeleccionarObjeto::Seleccionar(std::string idObj) {
    Reset();
    auto it = std::find_if(objetos.begin(), objetos.end(),
                           [&](const PlayerResource& o) { return o.idObj == idObj; });
    // An unknown id leaves the earlier selection in place, and the steps below show that one
    // again; with no earlier one the method stops.
    if (it != objetos.end()) actualSelected = &*it;
    if (!actualSelected) return;
    actualSelected->Seleccionado();
    actualSelected->Status(true);
    // Runs before the lock is looked at, so a locked object can be seen on the characters. The
    // list holds a single id, so the pack's other objects are hidden.
    if (SeleccionarJugador* chooser = jugadores.get()) chooser->UpdateObject(idPack, {actualSelected->idObj});
    if (actualSelected->isLock) {
        StatusButtonAds(true);
    } else {
        StatusButtonAds(false);
        // Only an unlocked object reaches the settings and the save; trying on a locked one leaves
        // the last unlocked choice stored.
        SaveData(actualSelected->idObj);
        if (SaveLoad* save = SaveLoad::Save())
            save->SetObject(idPack, actualSelected->idObj, typeData, actualSelected->idExtra, HashtableName);
    }
    ShowName();
}

void SeleccionarObjeto::ShowName() {
    if (actualSelected)
        showName(nombre, objetos, static_cast<const PlayerResource*>(actualSelected), nombres,
                 actualSelected->idObj);
}

void SeleccionarObjeto::PlayVideo() {
    if (actualSelected && rewardAd) rewardAd->PlayVideo(actualSelected->idObj);
}

void SeleccionarObjeto::CatchReward(const std::string& id) {
    // Rewards for characters or for other objects arrive here too and are dropped by this
    // comparison of ids.
    if (!actualSelected || id != actualSelected->idObj) return;
    actualSelected->isLock = false;
    // Passes through CheckLock again, which stores the mark so that the unlock outlasts this run.
    Seleccionar(actualSelected->idObj);
}

void SeleccionarObjeto::StatusButtonAds(bool shown) {
    setAll(botonAds, shown);
}

void SeleccionarObjeto::SaveData(const std::string& id) {
    store().setString(idPack, id);
}

void SeleccionarObjeto::step(int by) {
    // The arithmetic wraps at both ends, so Siguiente on the last object leads to the first and
    // Anterior on the first to the last.
    if (const PlayerResource* next =
            neighbour(objetos, static_cast<const PlayerResource*>(actualSelected), by))
        Seleccionar(next->idObj);
}

void SeleccionarObjeto::Siguiente() {
    step(1);
}

void SeleccionarObjeto::Anterior() {
    step(-1);
}

} // namespace qf
