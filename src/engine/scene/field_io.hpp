#pragma once
// How scene-file values are read into C++ fields: one FieldIO<T> per field type. Errors are
// collected with their file and line; references are resolved once the whole scene is built.

#include "engine/base/curve.hpp"
#include "engine/base/math.hpp"
#include "engine/base/value.hpp"
#include "engine/scene/document.hpp"
#include "engine/scene/ref.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qf {

class Object;
class Component;
class ComponentType;
class TypeRegistry;
class TextTable;

/// The argument an action takes.
enum class ArgumentKind { None, Bool, Int, Float, String, Vec3, Any };

template <typename T>
struct ArgumentOf;
template <>
struct ArgumentOf<bool> {
    static constexpr ArgumentKind kind = ArgumentKind::Bool;
    static bool from(const Value& v) { return v.asBool(); }
};
template <>
struct ArgumentOf<int> {
    static constexpr ArgumentKind kind = ArgumentKind::Int;
    static int from(const Value& v) { return v.asInt(static_cast<int>(v.asFloat())); }
};
template <>
struct ArgumentOf<float> {
    static constexpr ArgumentKind kind = ArgumentKind::Float;
    static float from(const Value& v) { return v.asFloat(); }
};
template <>
struct ArgumentOf<std::string> {
    static constexpr ArgumentKind kind = ArgumentKind::String;
    static std::string from(const Value& v) { return v.asString(); }
};
template <>
struct ArgumentOf<Vec3> {
    static constexpr ArgumentKind kind = ArgumentKind::Vec3;
    static Vec3 from(const Value& v) { return v.asVec3(); }
};
template <>
struct ArgumentOf<Value> {
    static constexpr ArgumentKind kind = ArgumentKind::Any;
    static const Value& from(const Value& v) { return v; }
};

/// Everything a field reader needs: where errors go and how references resolve.
class LoadContext {
public:
    LoadContext(const TypeRegistry& types, const TextTable* texts)
        : types_(types)
        , texts_(texts) {}

    const TypeRegistry& types() const { return types_; }
    const TextTable* texts() const { return texts_; }

    void error(const DocNode& at, std::string message);
    void error(std::string message) { errors_.push_back(std::move(message)); }
    bool failed() const { return !errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    /// All errors, one a line.
    std::string report() const;

    /// The object whose fields are being read; relative paths start at `root`.
    Object* self = nullptr;
    Object* root = nullptr;
    /// Roots searched by absolute paths ("/House/Door"); the scene being built.
    std::function<Object*(std::string_view)> findAbsolute;

    /// Resolves an object path now: "/A/B" from the scene, "A/B" from the instance root, "." self.
    Object* resolve(std::string_view path) const;
    /// Runs after every object of the scene or template exists.
    void defer(std::function<void()> fixup) { fixups_.push_back(std::move(fixup)); }
    void runFixups();
    /// Keeps storage that a field read anew replaces (an override of a template's list) until the
    /// fixups run: those of the first reading still point into it.
    template <typename T>
    void retire(T&& old) {
        retired_.push_back(std::make_shared<std::decay_t<T>>(std::forward<T>(old)));
    }

    /// Roots asset paths are looked up in, in order.
    std::vector<std::string> assetRoots;

private:
    const TypeRegistry& types_;
    const TextTable* texts_;
    std::vector<std::string> errors_;
    std::vector<std::function<void()>> fixups_;
    std::vector<std::shared_ptr<void>> retired_;
};

/// Texts shared by scene files, one entry per language: `$locked_door` in a text list.
class TextTable {
public:
    static constexpr int kLanguages = 4; // English, Spanish, Russian, Portuguese
    /// Adds the texts of a document: a map of key to a list of four texts.
    void add(const DocNode& document, LoadContext& context);
    const std::vector<std::string>* find(std::string_view key) const;

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> texts_;
};

/// A layer mask: bit n is layer n.
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer & 1u); }
    static LayerMask of(std::initializer_list<int> layers);
    static LayerMask everything() { return {0xffffffffu}; }
};

/// A file of the built assets or the content folder, checked to exist at load.
struct AssetPath {
    std::string path;     // as written
    std::string resolved; // where it was found
    explicit operator bool() const { return !resolved.empty(); }
};

/// Names of an enum's values for scene files: specialise with a `values` array of pairs.
template <typename E>
struct EnumNames;

/// Calls to declared actions, set in scene data: `[{on: /Door, do: Door.Open, arg: 1}]`.
class ActionList {
public:
    struct Call {
        Ref<Object> target;
        const ComponentType* type = nullptr;
        std::string action;
        Value argument;
        bool passEventValue = false;
    };
    void invoke() const { invoke(Value()); }
    /// An action with no fixed argument gets `eventValue`.
    void invoke(const Value& eventValue) const;
    bool empty() const { return calls.empty(); }
    std::vector<Call> calls;
};

/// The first component of type T on an object (defined with Object, in schema.hpp).
template <typename T>
T* findComponentOn(Object& object);

// --- readers ---------------------------------------------------------------------------------

template <typename T, typename Enable = void>
struct FieldIO;

bool readScalar(const DocNode& n, LoadContext& ctx, bool& out);
bool readScalar(const DocNode& n, LoadContext& ctx, int& out);
bool readScalar(const DocNode& n, LoadContext& ctx, float& out);
bool readScalar(const DocNode& n, LoadContext& ctx, std::string& out);
bool readFloats(const DocNode& n, LoadContext& ctx, float* out, int count);
void readObjectRef(const DocNode& n, LoadContext& ctx, std::function<void(Object*)> assign);
void readComponentRef(const DocNode& n, LoadContext& ctx, const std::type_info& type,
                      std::function<bool(Object*)> assign, std::string_view typeName);
int readEnum(const DocNode& n, LoadContext& ctx, const std::pair<std::string_view, int>* values,
             size_t count);
/// A value written in a scene file: number, bool, text or point.
Value readValue(const DocNode& n, LoadContext& ctx);

template <typename T>
    requires(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
             std::is_same_v<T, std::string>)
struct FieldIO<T> {
    static void read(const DocNode& n, LoadContext& ctx, T& out) { readScalar(n, ctx, out); }
};
template <>
struct FieldIO<double> {
    static void read(const DocNode& n, LoadContext& ctx, double& out) {
        float f = 0;
        if (readScalar(n, ctx, f)) out = f;
    }
};
template <>
struct FieldIO<Vec2> {
    static void read(const DocNode& n, LoadContext& ctx, Vec2& out) { readFloats(n, ctx, &out.x, 2); }
};
template <>
struct FieldIO<Vec3> {
    static void read(const DocNode& n, LoadContext& ctx, Vec3& out) { readFloats(n, ctx, &out.x, 3); }
};
template <>
struct FieldIO<Vec4> {
    static void read(const DocNode& n, LoadContext& ctx, Vec4& out);
};
/// Rotations are written as Euler degrees.
template <>
struct FieldIO<Quat> {
    static void read(const DocNode& n, LoadContext& ctx, Quat& out) {
        Vec3 e(0);
        if (readFloats(n, ctx, &e.x, 3)) out = fromEuler(e);
    }
};
template <>
struct FieldIO<Curve> {
    static void read(const DocNode& n, LoadContext& ctx, Curve& out);
};
template <>
struct FieldIO<LayerMask> {
    static void read(const DocNode& n, LoadContext& ctx, LayerMask& out);
};
template <>
struct FieldIO<AssetPath> {
    static void read(const DocNode& n, LoadContext& ctx, AssetPath& out);
};
template <>
struct FieldIO<ActionList> {
    static void read(const DocNode& n, LoadContext& ctx, ActionList& out);
};
template <>
struct FieldIO<Value> {
    static void read(const DocNode& n, LoadContext& ctx, Value& out) { out = readValue(n, ctx); }
};
/// A text list may name shared texts: `$key` gives its four languages.
template <>
struct FieldIO<std::vector<std::string>> {
    static void read(const DocNode& n, LoadContext& ctx, std::vector<std::string>& out);
};

template <typename E>
    requires std::is_enum_v<E>
struct FieldIO<E> {
    static void read(const DocNode& n, LoadContext& ctx, E& out) {
        static const auto table = [] {
            std::vector<std::pair<std::string_view, int>> t;
            for (auto& [name, value] : EnumNames<E>::values)
                t.emplace_back(name, static_cast<int>(value));
            return t;
        }();
        int v = readEnum(n, ctx, table.data(), table.size());
        if (v != INT32_MIN) out = static_cast<E>(v);
    }
};

template <typename U>
struct FieldIO<std::vector<U>> {
    static void read(const DocNode& n, LoadContext& ctx, std::vector<U>& out) {
        if (!n.isSequence()) {
            if (n.isNull()) {
                out.clear();
                return;
            }
            ctx.error(n, "expected a list");
            return;
        }
        if (!out.empty()) {
            ctx.retire(std::move(out));
            out = {};
        }
        out.resize(n.items.size()); // sized first: deferred references keep their addresses
        for (size_t i = 0; i < n.items.size(); ++i)
            FieldIO<U>::read(n.items[i], ctx, out[i]);
    }
};

template <typename U, size_t N>
struct FieldIO<std::array<U, N>> {
    static void read(const DocNode& n, LoadContext& ctx, std::array<U, N>& out) {
        if (!n.isSequence() || n.items.size() != N) {
            ctx.error(n, "expected a list of " + std::to_string(N));
            return;
        }
        for (size_t i = 0; i < N; ++i)
            FieldIO<U>::read(n.items[i], ctx, out[i]);
    }
};

template <>
struct FieldIO<Ref<Object>> {
    static void read(const DocNode& n, LoadContext& ctx, Ref<Object>& out) {
        readObjectRef(n, ctx, [&out](Object* o) { out = Ref<Object>(o); });
    }
};

/// A reference to a component: the path of its object; the component of that type on it.
template <typename T>
    requires std::is_base_of_v<Component, T>
struct FieldIO<Ref<T>> {
    static void read(const DocNode& n, LoadContext& ctx, Ref<T>& out) {
        readComponentRef(
            n, ctx, typeid(T),
            [&out](Object* o) {
                out = Ref<T>(o ? findComponentOn<T>(*o) : nullptr);
                return static_cast<bool>(out);
            },
            typeid(T).name());
    }
};

} // namespace qf
