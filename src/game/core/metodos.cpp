/*
 * Collects helpers shared by game code: finding UI under a screen position, bringing angles into
 * range, telling on which side of a pivot a point lies, stepping moves and rotations frame by
 * frame, and ordering names with numbers in them. Most geometry helpers are pure calculations on
 * their arguments. The stepping helpers keep their progress in a variable the caller owns and take
 * the frame time from the current device.
 */
#include "game/core/metodos.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qf {

void Metodos::describe(Schema<Metodos>& s) {
    s.field("AvoidName", &Metodos::AvoidName);
    s.field("layerUI", &Metodos::layerUI);
}

// Without a running device or an event system the list is empty, which callers read as no UI at
// that position.
std::vector<RaycastResult> Metodos::GetEventSystemRaycastResults(Vec2 pos) {
    Device* d = Device::current();
    EventSystem* events = d ? EventSystem::find(*d) : nullptr;
    return events ? events->raycastAll(pos) : std::vector<RaycastResult>{};
}

// A list passed by the caller replaces AvoidName, which applies only when both pointers are null;
// a non-null empty list therefore excludes nothing. An excluded hit does not end the search, since
// another element under it may still count.
bool Metodos::IsOverUI(Vec2 pos, const std::vector<std::string>* byTag,
                       const std::vector<std::string>* byName) const {
    auto listed = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (const RaycastResult& hit : GetEventSystemRaycastResults(pos)) {
        if (!hit.object || hit.object->layer() != layerUI) continue;
        bool excluded = (byTag && listed(*byTag, hit.object->tag())) ||
                        (byName && listed(*byName, hit.object->name())) ||
                        (!byTag && !byName && listed(AvoidName, hit.object->name()));
        if (!excluded) return true;
    }
    return false;
}

Transform* Metodos::CheckUI(Vec2 pos, const std::string& tag) const {
    for (const RaycastResult& hit : GetEventSystemRaycastResults(pos))
        if (hit.object && hit.object->tag() == tag && hit.object->layer() == layerUI)
            return &hit.object->transform();
    return nullptr;
}

// Shifts the angle by whole turns until it is within 180 degrees of the target. For 725 and target
// 0, (725 - 180) / 360 rounds up to 2 turns, giving 5. A difference of exactly 180 is left alone,
// and non-finite input comes back unchanged.
float Metodos::FixAngle(float angle, float targetAngle) {
    if (!std::isfinite(angle) || !std::isfinite(targetAngle)) return angle;
    // Whole turns at once (in double, so huge inputs keep their fraction), never a long loop.
    double a = angle, t = targetAngle;
    if (a > t + 180) a -= 360 * std::ceil((a - t - 180) / 360);
    if (a + 180 < t) a += 360 * std::ceil((t - a - 180) / 360);
    return static_cast<float>(a);
}

float Metodos::FixAngleToRotate(float angle) {
    return FixAngle(angle, 0);
}

// Changes the caller's angle as well as returning it. With bounds 0 and 360, -30 becomes 330. The
// bounds must span at least a full turn for the result to be sure to fall between them: with 0 and
// 90, 100 becomes -260.
float Metodos::KeepAngleInside(float& angle, float desde, float hasta) {
    if (!std::isfinite(angle) || !std::isfinite(desde) || !std::isfinite(hasta)) return angle;
    double a = angle;
    if (a < desde) a += 360 * std::ceil((desde - a) / 360);
    if (a > hasta) a -= 360 * std::ceil((a - hasta) / 360);
    angle = static_cast<float>(a);
    return angle;
}

// Gives the heading in origen's own frame, in degrees from its z axis towards its x axis: local
// (1, 0, 0) gives 90 and (-1, 0, 0) gives 270. A target, if given, replaces direction.
float Metodos::angulo(Vec3 direction, const Transform& origen, const Transform* target) {
    if (target) direction = target->position() - origen.position();
    Vec3 local = origen.inverseTransformDirection(direction);
    float len = glm::length(local);
    // Written as a negated comparison so that a NaN length also returns 0, along with vectors too
    // short to have a direction.
    if (!(len > 1e-5f)) return 0;
    local /= len;
    float a = std::atan2(local.x, local.z) * kRadToDeg;
    if (a < 0) a += 360;
    if (a > 360) a -= 360;
    return a;
}

namespace {
// Height is removed before normalising, so only the horizontal bearing counts. A point 3 ahead and
// 5 up gives a dot of 1 against a level forward axis. A point straight above or below the pivot
// has no bearing and yields 0.
int sideOf(Vec3 location, const Transform& pivot, Vec3 axis, float& dot) {
    Vec3 p = pivot.position();
    Vec3 d = location - p;
    d.y = 0;
    float len = glm::length(d);
    d = len > 1e-5f ? d / len : Vec3(0);
    dot = glm::dot(axis, d);
    // Rounding of the pivot's axes must not pick a side for a point dead ahead.
    return dot > 1e-6f ? 1 : dot < -1e-6f ? -1 : 0;
}
} // namespace

// Returns 1 for a point ahead, -1 for one behind and 0 for one level with the pivot.
int Metodos::GetAngleForwardBackward(Vec3 location, const Transform& pivot, float& dot) {
    return sideOf(location, pivot, pivot.forward(), dot);
}

// Undoes the frame's position and rotation but not its scale, so center and size are in unscaled
// units. Points exactly on a face count as inside: a size of 2 accepts offsets from -1 to 1.
bool Metodos::InsideBox(Vec3 point, const Transform& frame, Vec3 center, Vec3 size) {
    const Vec3 local = inverse(frame.rotation()) * (point - frame.position()) - center;
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2 &&
           std::fabs(local.z) <= size.z / 2;
}

// Returns 1 for left and -1 for right. With forward +z and up +y the cross product is -x, so a
// point on the +x side gives -1.
int Metodos::GetAngleLeftRight(Vec3 location, const Transform& pivot, float& dot) {
    // Forward crossed with up points to the left in this space.
    return sideOf(location, pivot, glm::cross(pivot.forward(), pivot.up()), dot);
}

// Samples the position first and advances t afterwards, so a call with t at 0 returns the start. t
// itself is not clamped: the end point comes from the first call made with t at 1 or more, and the
// caller resets t for a new move.
Vec3 Metodos::MoveXZ(Vec3 from, Vec3 to, float speed, float& t, bool useY) {
    float k = clamp01(t);
    Vec3 p = from + (to - from) * k;
    if (!useY) p.y = from.y;
    Device* d = Device::current();
    t += (d ? d->time().deltaTime : 0) * speed;
    return p;
}

// Only axes with a non-zero mask turn; the others keep their starting value, and t advances even
// with an empty mask. Components are blended directly, so 350 to 10 passes through 180. Running
// the start through FixAngle first turns 350 into -10 and gives the short way.
Vec3 Metodos::Rotar(Vec3 mask, Vec3 from, Vec3 to, float speed, float& t) {
    Vec3 out = from;
    if (mask != Vec3(0)) {
        float k = clamp01(t);
        for (int i = 0; i < 3; ++i)
            if (mask[i] != 0) out[i] = from[i] + (to[i] - from[i]) * k;
    }
    Device* d = Device::current();
    t += (d ? d->time().deltaTime : 0) * speed;
    return out;
}

// A miss returns the zero vector, not objPos.
Vec3 Metodos::FixPosition(Scene& scene, Vec3 objPos, Vec3 direccion, LayerMask layer, float maxDistance) {
    auto hit = physicsOf(scene).raycast(objPos, direccion, maxDistance, layer, false);
    return hit ? hit->point : Vec3(0);
}

int Metodos::randomNumber(int& lastNumber, int desde, int hasta) {
    if (hasta < 2) {
        lastNumber = desde;
        return desde;
    }
    Random& r = Device::current()->random();
    int n = r.range(desde, hasta);
    // Redraws a limited number of times, then steps to the next value or wraps to desde. With a
    // range from 0 to 3 and a last number of 2, the fallback gives 0.
    for (int tries = 0; n == lastNumber && tries < 64; ++tries)
        n = r.range(desde, hasta);
    if (n == lastNumber) n = lastNumber + 1 < hasta ? lastNumber + 1 : desde; // bounded, never the same
    lastNumber = n;
    return n;
}

int NaturalSortComparer::compare(std::string_view a, std::string_view b) const {
    if (a == b) return 0;
    // Splits the text into alternating runs of digits and other characters. Spaces are dropped
    // without ending a run, so "1 2" reads as 12, and texts that differ only in spaces compare
    // equal.
    auto runs = [](std::string_view s) {
        std::vector<std::string> out;
        std::string cur;
        int kind = -1;
        for (char c : s) {
            if (c == ' ') continue;
            int k = std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
            if (k != kind && !cur.empty()) out.push_back(std::move(cur)), cur.clear();
            kind = k;
            cur += c;
        }
        if (!cur.empty()) out.push_back(cur);
        return out;
    };
    auto ra = runs(a), rb = runs(b);
    int result = 0;
    for (size_t i = 0; i < ra.size() && i < rb.size() && result == 0; ++i) {
        const std::string& x = ra[i];
        const std::string& y = rb[i];
        if (x == y) continue;
        bool nx = std::isdigit(static_cast<unsigned char>(x[0])),
             ny = std::isdigit(static_cast<unsigned char>(y[0]));
        if (nx && ny) {
            // Numbers are ranked by digit count and then digit by digit, so a run of any length
            // cannot overflow an integer. "Item 2" sorts before "Item 10" because 2 has fewer
            // digits. Leading zeros are stripped first, as they would distort the count.
            std::string_view sx = x, sy = y;
            while (sx.size() > 1 && sx[0] == '0')
                sx.remove_prefix(1);
            while (sy.size() > 1 && sy[0] == '0')
                sy.remove_prefix(1);
            result = sx.size() != sy.size() ? (sx.size() < sy.size() ? -1 : 1) : sx.compare(sy) < 0 ? -1 : 1;
        } else {
            // A digit run against a text run, or two text runs, compare by character code, so
            // upper case sorts before lower case.
            result = x < y ? -1 : 1;
        }
    }
    // All common runs equal: the text with fewer runs sorts after the other.
    if (result == 0 && ra.size() != rb.size()) result = ra.size() < rb.size() ? 1 : -1;
    return ascending_ ? result : -result;
}

} // namespace qf
