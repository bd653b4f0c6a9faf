/*
 * Keeps one instance per device across scenes, which serves both stored settings and the options
 * chosen for the run. SaveData and GetData go through the typed key list to the device's settings
 * store, while SetObject and the lookups touch only the list in memory. onCreate must have
 * registered the instance before Save() can return it.
 */
#include "game/core/save_load.hpp"

#include "engine/base/log.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <algorithm>

namespace qf {

void PlayerPrefsData::describe(Record<PlayerPrefsData>& r) {
    r.required("name", &PlayerPrefsData::name);
    r.field("typeData", &PlayerPrefsData::typeData);
}

void SaveLoad::describe(Schema<SaveLoad>& s) {
    s.createOrder(-3); // kept managers are made before anything else of a scene
    s.field("datos", &SaveLoad::datos);
    s.field("SceneToLoadIndex", &SaveLoad::SceneToLoadIndex);
    s.field("PlayerId", &SaveLoad::PlayerId);
}

SaveLoad* SaveLoad::Save() {
    Device* d = Device::current();
    return d ? d->instance<SaveLoad>().get() : nullptr;
}

RunState& SaveLoad::state() {
    // Needs a current device, as it is dereferenced directly, whereas Save() answers null without
    // one.
    return Device::current()->local<RunState>();
}

void SaveLoad::onCreate() {
    Ref<SaveLoad>& kept = device().instance<SaveLoad>();
    // A later copy finds the slot taken and destroys its own object, so it must return at once and
    // touch no member afterwards.
    if (kept && kept.get() != this) {
        scene().destroyNow(object());
        return;
    }
    kept = Ref<SaveLoad>(this);
    // The topmost ancestor is what gets kept, so a manager nested in a hierarchy brings its whole
    // tree along.
    Object* root = &object();
    while (root->parent())
        root = root->parent();
    device().keep(*root);
}

void SaveLoad::SaveData(std::string_view key, const Value& value) {
    SettingsStore& store = device().settings();
    for (const PlayerPrefsData& entry : datos) {
        if (entry.name != key) continue;
        switch (entry.typeData) {
        case 0:
            // An int fits a float entry, but not the reverse: 2.5 for an entry of type 1 writes
            // nothing and logs the warning.
            if (value.is(Value::Kind::Float) || value.is(Value::Kind::Int)) {
                store.setFloat(entry.name, value.asFloat());
                // This continues the loop over the entries, skipping the warning below; a break
                // from the switch leads to it.
                continue;
            }
            break;
        case 1:
            if (value.is(Value::Kind::Int)) {
                store.setInt(entry.name, value.asInt());
                continue;
            }
            break;
        case 2:
            if (value.is(Value::Kind::String)) {
                store.setString(entry.name, value.asString());
                continue;
            }
            break;
        default:
            break;
        }
        log::warning("setting \"{}\" not written: {} does not fit its type {}", entry.name, value.toString(),
                     entry.typeData);
    }
}

Value SaveLoad::GetData(std::string_view key) const {
    auto it =
        std::find_if(datos.begin(), datos.end(), [&](const PlayerPrefsData& e) { return e.name == key; });
    if (it == datos.end()) return {};
    const SettingsStore& store = device().settings();
    // An empty value tells a setting that was not stored apart from a stored 0 or empty text.
    if (!store.hasKey(it->name)) return {};
    switch (it->typeData) {
    case 0:
        return store.getFloat(it->name);
    case 1:
        return store.getInt(it->name);
    case 2:
        return store.getString(it->name);
    default:
        return {};
    }
}

void SaveLoad::SetObject(std::string idPack, std::string idObj, TypeData typeData, int extraId,
                         std::string hashtableName) {
    // Erasing first keeps at most one option per pack, and makes an empty idObj a way to clear the
    // choice. A pack set again moves to the end of the list.
    std::erase_if(customizeObj, [&](const CustomizeObjs& c) { return c.idPack == idPack; });
    if (idObj.empty()) return;
    customizeObj.push_back(
        {std::move(idPack), std::move(idObj), typeData, extraId, std::move(hashtableName)});
}

const CustomizeObjs* SaveLoad::GetCustomize(std::string_view idPack) const {
    for (const CustomizeObjs& c : customizeObj)
        if (c.idPack == idPack) return &c;
    return nullptr;
}

const CustomizeObjs* SaveLoad::GetHashtable(std::string_view name) const {
    // Several packs may share a name; the one set earliest wins.
    for (const CustomizeObjs& c : customizeObj)
        if (c.HashtableName == name) return &c;
    return nullptr;
}

CustomizeObjs* SaveLoad::GetHashtable(std::string_view name) {
    // Casting const away is valid here because this overload runs only on a non-const object.
    return const_cast<CustomizeObjs*>(std::as_const(*this).GetHashtable(name));
}

} // namespace qf
