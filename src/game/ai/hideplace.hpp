#pragma once
// The enemy-side record of a hiding place: who hides in it, whether it can be searched now, and
// the positions an enemy searches it from.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <vector>

namespace qf {

class taquilla;
class bed;

enum class TypeHidePlace { Locker = 0, Bed = 1 };
template <>
struct EnumNames<TypeHidePlace> {
    static constexpr std::pair<std::string_view, TypeHidePlace> values[] = {{"Locker", TypeHidePlace::Locker},
                                                                            {"Bed", TypeHidePlace::Bed}};
};

/// The side of a hiding place a search position faces.
enum class TypePos { forward = 0, backward = 1, left = 2, right = 3 };
template <>
struct EnumNames<TypePos> {
    static constexpr std::pair<std::string_view, TypePos> values[] = {{"forward", TypePos::forward},
                                                                      {"backward", TypePos::backward},
                                                                      {"left", TypePos::left},
                                                                      {"right", TypePos::right}};
};

/// One search position of a hiding place.
struct PosCheckPlace {
    static void describe(Record<PosCheckPlace>& r);
    std::string name;
    int idPos = 0;
    Ref<Object> pointToMove, posCheck, posFind, posFinR, posPlayerFind, posPlayerFindR, posEndPlayerFind;
    TypePos typePos = TypePos::forward;
};

/// The record an enemy's search works through; the bed or locker it belongs to writes `owner`
/// and `canInteract`.
class Hideplace : public Component {
public:
    static void describe(Schema<Hideplace>& s);

    int defaultPointIDToMove = 1;
    bool toUseDefault = false;
    TypeHidePlace typeHidePlace = TypeHidePlace::Locker;
    int id = 0;
    std::string owner;
    bool canInteract = true;
    float stopDistance = 1.5f, speed = 1.3f;
    std::vector<PosCheckPlace> points;
    PosCheckPlace actualPos;

protected:
    void onStart() override { canInteract = true; }
};

/// The record of a locker.
class LockerPlace : public Hideplace {
public:
    static void describe(Schema<LockerPlace>& s);
    Ref<taquilla> locker;
    float fuerzaAnim = 1;
};

/// The record of a bed.
class BedPlace : public Hideplace {
public:
    static void describe(Schema<BedPlace>& s);
    Ref<bed> bed_;
    float fuerzaAnim = 1;
};

} // namespace qf
