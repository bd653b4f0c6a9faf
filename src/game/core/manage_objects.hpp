#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class PickupObj;
struct Player;

/// How a pool's (or an item's) objects are treated, above all when a player leaves.
enum class TypeObject { Important = 0, NotImportant = 1, Mixed = 2, Gun = 3 };
template <>
struct EnumNames<TypeObject> {
    static constexpr std::pair<std::string_view, TypeObject> values[] = {
        {"Important", TypeObject::Important},
        {"NotImportant", TypeObject::NotImportant},
        {"Mixed", TypeObject::Mixed},
        {"Gun", TypeObject::Gun}};
};

/// A zone of a pool, and how many of its objects are shown at the start.
struct Zones {
    static void describe(Record<Zones>& r);
    std::string name;
    int idZone = 0;
    int ObjOnline = 0;
    int ObjOffline = 0;
};

/// Objects that network messages find under one pool id.
struct TypeObjectPool {
    static void describe(Record<TypeObjectPool>& r);
    std::string name;
    int idPool = 0;
    int idDataObj = -1;
    std::vector<Ref<PickupObj>> objetos;
    std::vector<Zones> zonas{Zones{}};
    TypeObject type = TypeObject::NotImportant;
};

/// The registry of a scene's shared objects: finds one by pool and view id, shows each zone's
/// share at the start, and tells important objects when a player leaves.
class ManageObjects : public Component {
public:
    static void describe(Schema<ManageObjects>& s);
    std::vector<TypeObjectPool> objetos;

    PickupObj* GetObject(int idPool, int idView) const;
    PickupObj* GetObjectByDataBase(int idDataIv, int idView) const;
    void PlayerLeft(const Player& player);

protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
};

} // namespace qf
