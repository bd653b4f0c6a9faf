#pragma once
// What scene files may set and call on a component, said once by the component itself:
//
//   static void describe(Schema<Drawer>& schema) {
//       schema.required("drawer", &Drawer::drawer);
//       schema.field("timeOpen", &Drawer::timeOpen);
//       schema.action("OpenSound", &Drawer::OpenSound);
//   }
//
// Records (plain structs inside components) describe themselves the same way with Record<T>.
// Registration is an explicit list per folder: registry.add<Drawer>("Drawer").

#include "engine/base/value.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/scene/object.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace qf {

/// A field that scene files may set.
struct FieldInfo {
    std::string name;
    bool required = false;
    /// Reads a node into the field of `target` (a component or a record).
    std::function<void(void* target, const DocNode& node, LoadContext& context)> read;
    /// Whether the field of `target` was set to something (for required references).
    std::function<bool(const void* target)> isSet;
    /// For number and bool fields: read and write as a float (animation drives them).
    std::function<float(const void* target)> getFloat;
    std::function<void(void* target, float value)> setFloat;
};

/// An action that scene files, animation events and messages may call.
struct ActionInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component& target, const Value& argument)> call;
};

/// The fields of a record or component type.
class FieldList {
public:
    const std::vector<FieldInfo>& fields() const { return fields_; }
    const FieldInfo* field(std::string_view name) const;
    std::vector<std::string> names() const;

protected:
    friend class ComponentType;
    friend class TypeRegistry;
    template <typename T>
    friend class Record;
    std::vector<FieldInfo> fields_;
};

namespace detail {
template <typename M>
bool isSetValue(const M& v) {
    if constexpr (requires { static_cast<bool>(v); }) {
        return static_cast<bool>(v);
    } else {
        return true;
    }
}
} // namespace detail

/// The builder a record's or component's describe() fills in.
template <typename T>
class FieldListBuilder {
public:
    explicit FieldListBuilder(FieldList& list, std::vector<FieldInfo>& fields)
        : list_(list)
        , fields_(fields) {}

    template <typename C, typename M>
        requires std::is_base_of_v<C, T>
    FieldListBuilder& field(std::string name, M C::*member) {
        add(std::move(name), member, false);
        return *this;
    }
    /// A field that must be given; a reference must also resolve.
    template <typename C, typename M>
        requires std::is_base_of_v<C, T>
    FieldListBuilder& required(std::string name, M C::*member) {
        add(std::move(name), member, true);
        return *this;
    }

protected:
    template <typename C, typename M>
    void add(std::string name, M C::*member, bool required) {
        FieldInfo f;
        f.name = std::move(name);
        f.required = required;
        f.read = [member](void* target, const DocNode& node, LoadContext& ctx) {
            FieldIO<M>::read(node, ctx, static_cast<T*>(target)->*member);
        };
        f.isSet = [member](const void* target) {
            return detail::isSetValue(static_cast<const T*>(target)->*member);
        };
        if constexpr (std::is_same_v<M, float> || std::is_same_v<M, int> || std::is_same_v<M, bool>) {
            f.getFloat = [member](const void* target) {
                return static_cast<float>(static_cast<const T*>(target)->*member);
            };
            f.setFloat = [member](void* target, float v) {
                if constexpr (std::is_same_v<M, bool>) {
                    static_cast<T*>(target)->*member = v > 0.5f;
                } else if constexpr (std::is_same_v<M, int>) {
                    static_cast<T*>(target)->*member = static_cast<int>(std::lround(v));
                } else {
                    static_cast<T*>(target)->*member = v;
                }
            };
        }
        for (FieldInfo& existing : fields_)
            if (existing.name == f.name) {
                existing = std::move(f); // a derived type redeclares a base field
                return;
            }
        fields_.push_back(std::move(f));
    }
    FieldList& list_;
    std::vector<FieldInfo>& fields_;
};

template <typename T>
class Record : public FieldListBuilder<T> {
public:
    explicit Record(FieldList& list)
        : FieldListBuilder<T>(list, list.fields_) {}
};

/// A registered component type.
class ComponentType : public FieldList {
public:
    const std::string& name() const { return name_; }
    const ComponentType* base() const { return base_; }
    /// Lower goes first when a scene or template is created: kept managers, then the event hub,
    /// then the scene manager, then file order.
    int createOrder() const { return createOrder_; }
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }
    /// A base that scene files cannot place on its own.
    bool isAbstract() const { return !factory_; }
    const ActionInfo* action(std::string_view name) const;
    std::vector<std::string> actionNames() const;
    bool isA(std::string_view typeName) const;
    bool isA(const ComponentType& other) const;
    std::type_index cppType() const { return cppType_; }
    const std::vector<ActionInfo>& actions() const { return actions_; }

private:
    template <typename T>
    friend class Schema;
    friend class TypeRegistry;
    std::string name_;
    const ComponentType* base_ = nullptr;
    int createOrder_ = 0;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<ActionInfo> actions_;
    std::type_index cppType_ = typeid(void);
};

template <typename T>
class Schema : public FieldListBuilder<T> {
public:
    explicit Schema(ComponentType& type)
        : FieldListBuilder<T>(type, type.fields_)
        , type_(type) {}

    /// An action taking nothing, or one bool, int, float, text, point or boxed value.
    template <typename C, typename... A>
        requires std::is_base_of_v<C, T>
    Schema& action(std::string name, void (C::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "an action takes at most one argument");
        ActionInfo a;
        a.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            a.argument = ArgumentKind::None;
            a.call = [method](Component& c, const Value&) { (static_cast<T&>(c).*method)(); };
        } else {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            a.argument = ArgumentOf<Arg>::kind;
            a.call = [method](Component& c, const Value& v) {
                (static_cast<T&>(c).*method)(ArgumentOf<Arg>::from(v));
            };
        }
        for (ActionInfo& existing : type_.actions_)
            if (existing.name == a.name) {
                existing = std::move(a);
                return *this;
            }
        type_.actions_.push_back(std::move(a));
        return *this;
    }
    /// Where this type goes in creation order (see ComponentType::createOrder).
    Schema& createOrder(int order) {
        type_.createOrder_ = order;
        return *this;
    }

private:
    ComponentType& type_;
};

/// Every component type a device can make from scene files. Built once at start-up from
/// explicit lists, then only read.
class TypeRegistry {
public:
    TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers T under `name`. With a `Base` its fields and actions come first and T is a Base.
    template <typename T, typename Base = void>
    ComponentType& add(std::string name) {
        auto type = std::make_unique<ComponentType>();
        type->name_ = std::move(name);
        type->cppType_ = typeid(T);
        if constexpr (!std::is_abstract_v<T>) type->factory_ = [] { return std::make_unique<T>(); };
        if constexpr (!std::is_void_v<Base>) {
            const ComponentType* base = find(typeid(Base));
            type->base_ = base;
            if (base) {
                type->fields_ = base->fields_;
                type->actions_ = base->actions_;
                type->createOrder_ = base->createOrder_;
            }
        }
        Schema<T> schema(*type);
        if constexpr (requires(Schema<T>& s) { T::describe(s); }) T::describe(schema);
        return insert(std::move(type));
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    template <typename T>
    const ComponentType* find() const {
        return find(typeid(T));
    }
    std::vector<std::string> names() const;

    /// Layer names, 0..31; "" for an unnamed layer.
    void setLayerName(int layer, std::string name);
    int layerIndex(std::string_view name) const;
    const std::string& layerName(int layer) const;

private:
    ComponentType& insert(std::unique_ptr<ComponentType> type);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::vector<std::string> layers_;
};

/// Reads a record's fields from a map node (used by FieldIO for records).
void readRecord(const FieldList& fields, void* target, const DocNode& node, LoadContext& context,
                std::string_view typeName);

/// Describes a record type from outside, for plain data that cannot know about scene files.
template <typename T>
struct Describe;

template <typename T>
concept DescribedRecord =
    requires(Record<T>& r) { T::describe(r); } || requires(Record<T>& r) { Describe<T>::describe(r); };

template <DescribedRecord T>
const FieldList& recordFields() {
    static const FieldList list = [] {
        FieldList l;
        Record<T> r(l);
        if constexpr (requires { T::describe(r); }) {
            T::describe(r);
        } else {
            Describe<T>::describe(r);
        }
        return l;
    }();
    return list;
}

template <DescribedRecord T>
struct FieldIO<T> {
    static void read(const DocNode& node, LoadContext& ctx, T& out) {
        readRecord(recordFields<T>(), &out, node, ctx, "record");
    }
};

template <typename T>
T* findComponentOn(Object& object) {
    return object.get<T>();
}

} // namespace qf
