#pragma once
// A scene object: a name, a tag, a layer, a transform and a list of components.

#include "engine/scene/component.hpp"
#include "engine/scene/transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qf {

class Scene;
class Value;

class Object final : public Handled {
public:
    Object(Scene& scene, std::string name);
    ~Object();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Device& device() const;
    Object* parent() const;
    /// A descendant by path of names ("Arm/Hand"), or none.
    Object* find(std::string_view path) const;
    /// The path of names from the scene root, "/House/StudyDoor".
    std::string path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- components ----------------------------------------------------------------------
    /// Adds a component. On an active object its onCreate and onEnable run before this returns.
    template <typename T, typename... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), nullptr);
        return ref;
    }
    /// Adds a component built elsewhere (the scene builder). It is not created until activated
    /// or until `createPending` runs.
    Component& attach(std::unique_ptr<Component> component, const ComponentType* type, bool createNow = true);

    template <typename T>
    T* get() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First in this object or a descendant, depth first; inactive ones only when asked.
    template <typename T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = get<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->object().getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent())
            if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// A component by its declared type name, or none.
    Component* getByTypeName(std::string_view typeName) const;

    /// Calls the action `name` on every component that declares it. True when one did.
    bool sendMessage(std::string_view name);
    bool sendMessage(std::string_view name, const Value& argument);

    /// Internal: called by Transform::setParent.
    void onParentChanged();

private:
    friend class Scene;
    friend class Component;
    friend class SceneBuilder;
    template <typename T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getAll<T>())
            out.push_back(t);
        for (Transform* c : transform_.children())
            c->object().collect<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);
    void activate();
    void deactivate();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool wasEverActive_ = false;
    bool destroyed_ = false;
    bool kept_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace qf
