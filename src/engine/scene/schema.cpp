/*
 * Looks up component types, fields, actions and layers by name, and fills objects from parsed
 * nodes. A type is built with its base's fields and actions copied in, then handed to insert,
 * which owns it from there on. Loading finds the type and passes its field list to readRecord,
 * which matches keys to fields and gathers errors in the context. Lookups are linear scans that
 * return null, or -1 for a layer, when nothing matches.
 */
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

namespace qf {

const FieldInfo* FieldList::field(std::string_view name) const {
    for (const FieldInfo& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

std::vector<std::string> FieldList::names() const {
    std::vector<std::string> out;
    for (const FieldInfo& f : fields_)
        out.push_back(f.name);
    return out;
}

const ActionInfo* ComponentType::action(std::string_view name) const {
    for (const ActionInfo& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

std::vector<std::string> ComponentType::actionNames() const {
    std::vector<std::string> out;
    for (const ActionInfo& a : actions_)
        out.push_back(a.name);
    return out;
}

// Walks from this type up the base chain, so a type counts as its own kind.
bool ComponentType::isA(std::string_view typeName) const {
    for (const ComponentType* t = this; t; t = t->base_)
        if (t->name_ == typeName) return true;
    return false;
}

bool ComponentType::isA(const ComponentType& other) const {
    for (const ComponentType* t = this; t; t = t->base_)
        if (t == &other) return true;
    return false;
}

TypeRegistry::TypeRegistry()
    : layers_(32) {
    layers_[0] = "Default";
    layers_[2] = "Ignore Raycast";
}

// A second type of the same name takes over the first one's slot, so names stay unique. Types are
// held by pointer, so a returned reference outlives growth of the list.
ComponentType& TypeRegistry::insert(std::unique_ptr<ComponentType> type) {
    for (auto& t : types_)
        if (t->name() == type->name()) {
            t = std::move(type);
            return *t;
        }
    types_.push_back(std::move(type));
    return *types_.back();
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name() == name) return t.get();
    return nullptr;
}

// Used by add to find a Base, which must therefore be registered before the types derived from it.
const ComponentType* TypeRegistry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->cppType() == type) return t.get();
    return nullptr;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& t : types_)
        out.push_back(t->name());
    return out;
}

void TypeRegistry::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layers_[static_cast<size_t>(layer)] = std::move(name);
}

int TypeRegistry::layerIndex(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1 and not the first free layer.
    for (size_t i = 0; i < layers_.size(); ++i)
        if (!layers_[i].empty() && layers_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& TypeRegistry::layerName(int layer) const {
    static const std::string none;
    return layer >= 0 && layer < 32 ? layers_[static_cast<size_t>(layer)] : none;
}

void readRecord(const FieldList& fields, void* target, const DocNode& node, LoadContext& ctx,
                std::string_view typeName) {
    // A null node leaves the target as it is and ends before the required check.
    if (node.isNull()) return;
    if (!node.isMap()) {
        ctx.error(node, fmt::format("expected a map of fields, found {}", node.kindName()));
        return;
    }
    for (const DocNode& value : node.items) {
        const std::string& key = value.key;
        const FieldInfo* f = fields.field(key);
        if (!f) {
            std::string hint = closestMatch(key, fields.names());
            ctx.error(value, fmt::format("{} has no field \"{}\"{}", typeName, key,
                                         hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            // Goes on after a bad key, so one load reports every unknown field of the node.
            continue;
        }
        f->read(target, value, ctx);
    }
    // Tests just that the key is present, not what was read from it.
    for (const FieldInfo& f : fields.fields())
        if (f.required && !node.get(f.name))
            ctx.error(node, fmt::format("{} needs \"{}\"", typeName, f.name));
}

} // namespace qf
