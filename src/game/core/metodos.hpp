#pragma once

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/ui/pointer_events.hpp"

#include <string>
#include <vector>

namespace qf {

/// The small angle, move and random helpers every part of the game shares.
class Metodos : public Component {
public:
    static void describe(Schema<Metodos>& s);
    std::vector<std::string> AvoidName;
    /// The interface's layer: only its elements count as over the interface. Scene data, as a
    /// running device cannot look layers up by name.
    int layerUI = 5;

    // --- angles (degrees); every one ends for any input, a non-finite angle comes back as is ---
    /// `angle` moved by whole turns until it lies within 180 of `targetAngle`.
    static float FixAngle(float angle, float targetAngle);
    /// `angle` brought into [-180, 180].
    static float FixAngleToRotate(float angle);
    /// `angle` brought inside [desde, hasta] by whole turns (written back too).
    static float KeepAngleInside(float& angle, float desde, float hasta);
    /// Bearing in [0, 360] of a direction in `origen`'s frame: 0 ahead, 90 right, 180 behind. With
    /// a target, the direction is from `origen` to it.
    static float angulo(Vec3 direction, const Transform& origen, const Transform* target = nullptr);
    /// +1 in front of the pivot, -1 behind, 0 level with it (heights ignored).
    static int GetAngleForwardBackward(Vec3 location, const Transform& pivot, float& dot);
    /// +1 on the pivot's left, -1 on its right, 0 straight ahead or behind.
    static int GetAngleLeftRight(Vec3 location, const Transform& pivot, float& dot);
    /// Whether a point of the world lies in a box given in `frame`'s own axes.
    static bool InsideBox(Vec3 point, const Transform& frame, Vec3 center, Vec3 size);

    // --- one step of a timed move or turn; `t` grows by frame time x speed ---
    static Vec3 MoveXZ(Vec3 from, Vec3 to, float speed, float& t, bool useY);
    static Vec3 MoveXZLerp(Vec3 from, Vec3 to, float speed, float& t, bool useY) {
        return MoveXZ(from, to, speed, t, useY);
    }
    static Vec3 MoveLerp(Vec3 from, Vec3 to, float speed, float& t, bool useY) {
        return MoveXZ(from, to, speed, t, useY);
    }
    /// Euler angles lerped by `t` on the axes of `mask`; an all-zero mask turns nothing.
    static Vec3 Rotar(Vec3 mask, Vec3 from, Vec3 to, float speed, float& t);
    static Vec3 RotarLerp(Vec3 mask, Vec3 from, Vec3 to, float speed, float& t) {
        return Rotar(mask, from, to, speed, t);
    }
    /// The point a ray from `objPos` meets on `layer` (triggers ignored), or zero when none.
    static Vec3 FixPosition(Scene& scene, Vec3 objPos, Vec3 direccion, LayerMask layer, float maxDistance);

    /// A random int in [desde, hasta) other than `lastNumber` (stored back); `desde` without a
    /// draw when `hasta` is below 2.
    static int randomNumber(int& lastNumber, int desde, int hasta);

    // --- the interface under a screen point ---
    /// Every interface element under `pos`, front first.
    static std::vector<RaycastResult> GetEventSystemRaycastResults(Vec2 pos);
    /// Some element on the "UI" layer under `pos` that is not excluded by tag or name (by
    /// `AvoidName` when the caller gives neither list).
    bool IsOverUI(Vec2 pos, const std::vector<std::string>* byTag = nullptr,
                  const std::vector<std::string>* byName = nullptr) const;
    /// The first element under `pos` on the "UI" layer with that tag; none when there is none.
    Transform* CheckUI(Vec2 pos, const std::string& tag) const;

    template <typename T>
    static std::vector<T> JoinList(const std::vector<T>& first, const std::vector<T>& second) {
        std::vector<T> out = first;
        out.insert(out.end(), second.begin(), second.end());
        return out;
    }
};

/// Orders texts naturally: "item2" before "item10".
class NaturalSortComparer {
public:
    explicit NaturalSortComparer(bool ascending = true)
        : ascending_(ascending) {}
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    bool ascending_;
};

} // namespace qf
