#pragma once
// A boxed value: what scene-file action arguments, network call arguments and state parameter
// arrays carry. Ints, floats, bools, texts and points; anything else is none.

#include "engine/base/math.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace qf {

class Value {
public:
    enum class Kind { None, Bool, Int, Float, String, Vec3, Quat };

    Value() = default;
    Value(bool v)
        : v_(v) {}
    Value(int v)
        : v_(v) {}
    Value(float v)
        : v_(v) {}
    Value(double v)
        : v_(static_cast<float>(v)) {}
    Value(const char* v)
        : v_(std::string(v)) {}
    Value(std::string v)
        : v_(std::move(v)) {}
    Value(Vec3 v)
        : v_(v) {}
    Value(Quat v)
        : v_(v) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool is(Kind k) const { return kind() == k; }

    /// Typed reads: true and `out` set only when the value holds exactly that kind.
    bool get(bool& out) const { return take(out); }
    bool get(int& out) const { return take(out); }
    bool get(float& out) const { return take(out); }
    bool get(std::string& out) const { return take(out); }
    bool get(Vec3& out) const { return take(out); }
    bool get(Quat& out) const { return take(out); }

    /// Reads with a fallback when the kind differs.
    bool asBool(bool fallback = false) const { return read(fallback); }
    int asInt(int fallback = 0) const { return read(fallback); }
    /// An int reads as a float too, as a number typed into a scene file would.
    float asFloat(float fallback = 0) const;
    const std::string& asString() const;
    Vec3 asVec3(Vec3 fallback = Vec3(0)) const { return read(fallback); }

    std::string toString() const;
    bool operator==(const Value& other) const = default;

private:
    template <typename T>
    bool take(T& out) const {
        if (auto* p = std::get_if<T>(&v_)) {
            out = *p;
            return true;
        }
        return false;
    }
    template <typename T>
    T read(T fallback) const {
        take(fallback);
        return fallback;
    }
    std::variant<std::monostate, bool, int, float, std::string, Vec3, Quat> v_;
};

using Values = std::vector<Value>;

} // namespace qf
