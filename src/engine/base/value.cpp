/*
 * Holds the reads and the text form that need more than the header's exact-kind match. The switch
 * in toString relies on Kind being listed in the same order as the variant's alternatives.
 */
#include "engine/base/value.hpp"

#include <fmt/core.h>

namespace qf {

float Value::asFloat(float fallback) const {
    if (auto* f = std::get_if<float>(&v_)) return *f;
    // Works one way only: asInt on a float gives its fallback.
    if (auto* i = std::get_if<int>(&v_)) return static_cast<float>(*i);
    return fallback;
}

const std::string& Value::asString() const {
    // Static, so the returned reference stays valid when the kind differs.
    static const std::string empty;
    auto* s = std::get_if<std::string>(&v_);
    return s ? *s : empty;
}

std::string Value::toString() const {
    switch (kind()) {
    case Kind::None:
        return "none";
    case Kind::Bool:
        return asBool() ? "true" : "false";
    case Kind::Int:
        return fmt::format("{}", asInt());
    case Kind::Float:
        return fmt::format("{}", asFloat());
    case Kind::String:
        return asString();
    case Kind::Vec3: {
        Vec3 v = asVec3();
        return fmt::format("({}, {}, {})", v.x, v.y, v.z);
    }
    case Kind::Quat: {
        Quat q = std::get<Quat>(v_);
        return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
    }
    }
    return "?";
}

} // namespace qf
