#pragma once

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

enum class TypeCollider { box = 0, sphere = 1, capsule = 2 };
template <>
struct EnumNames<TypeCollider> {
    static constexpr std::pair<std::string_view, TypeCollider> values[] = {
        {"box", TypeCollider::box}, {"sphere", TypeCollider::sphere}, {"capsule", TypeCollider::capsule}};
};

/// A level-building aid: copies and restores the pose of every transform below it, and scales
/// its collider.
class PosBone : public Component {
public:
    static void describe(Schema<PosBone>& s);
    TypeCollider typeCol = TypeCollider::box;
    float multiplier = 2;

    void Copy();
    void Paste();
    void Multiplicar();

protected:
    void onCreate() override;

private:
    struct Pose {
        Vec3 position{0};
        Quat rotation{kIdentity};
    };
    std::vector<Ref<Object>> bones;
    std::vector<Pose> poses;
};

} // namespace qf
