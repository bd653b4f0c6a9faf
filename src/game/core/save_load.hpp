#pragma once

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <optional>
#include <string>
#include <vector>

namespace qf {

/// A stored key and its type, as the key list names it.
struct PlayerPrefsData {
    static void describe(Record<PlayerPrefsData>& r);
    std::string name;
    int typeData = 0; // 0 float, 1 int, 2 text
};

/// Whether a chosen option is also published as a room property when a room is made.
enum class TypeData { Hashtable = 0, NotHashtable = 1 };

template <>
struct EnumNames<TypeData> {
    static constexpr std::pair<std::string_view, TypeData> values[] = {
        {"Hashtable", TypeData::Hashtable}, {"NotHashtable", TypeData::NotHashtable}};
};

/// One option chosen for this run: a cosmetic or the enemy kind.
struct CustomizeObjs {
    std::string idPack;
    std::string idObj;
    TypeData typeData = TypeData::NotHashtable;
    int extraId = 0;
    std::string HashtableName;
};

/// The run's state: kept per device, not stored, back to these values at every start.
struct RunState {
    int idioma = 0; // 0 English, 1 Spanish, 2 Russian, 3 Portuguese
    int calidad = 0;
    int fps = 0;
    float sensibilidad = 0.1f;
    float sensibilidadTurret = 0.1f;
    std::string nombre;
    std::string servidor;
    bool firstTimeCharacter = true;
    bool multijugador = false;
    bool random = false;
    bool join = false;
    bool create = false;
    bool developer = false; // developer tools: keys that change the game
};

/// The stored settings behind a typed key list, and the options chosen for this run. One lives for
/// the whole run; a second one removes its object at once.
class SaveLoad : public Component {
public:
    static void describe(Schema<SaveLoad>& s);

    /// The kept instance of the device whose frame is running; none before the first scene.
    static SaveLoad* Save();
    /// The run's state of the device whose frame is running.
    static RunState& state();

    std::vector<PlayerPrefsData> datos;
    int SceneToLoadIndex = 0;
    std::string PlayerId;
    std::vector<CustomizeObjs> customizeObj;

    /// Writes `value` under every entry named `key`, with that entry's type; nothing for an
    /// unlisted key.
    void SaveData(std::string_view key, const Value& value);
    /// The stored value under the first entry named `key`, boxed by its type; none when the key is
    /// not listed or nothing is stored.
    Value GetData(std::string_view key) const;

    void SetObject(std::string idPack, std::string idObj, TypeData typeData, int extraId,
                   std::string hashtableName);
    const CustomizeObjs* GetCustomize(std::string_view idPack) const;
    const CustomizeObjs* GetHashtable(std::string_view hashtableName) const;
    CustomizeObjs* GetHashtable(std::string_view hashtableName);

protected:
    void onCreate() override;
};

} // namespace qf
