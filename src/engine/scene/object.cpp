/*
 * Turns changes of the active flag, the parent or the component list into component hooks.
 * setActive and onParentChanged lead to refreshActive, which combines the parent's state with the
 * object's own and, on a change, runs activate or deactivate before passing the result down to the
 * children. A hook may change the same state again, so flags are set before hooks run and tested
 * again after them.
 */
#include "engine/scene/object.hpp"

#include "engine/base/log.hpp"
#include "engine/base/value.hpp"
#include "engine/scene/internals.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

Object::Object(Scene& scene, std::string name)
    : scene_(&scene)
    , name_(std::move(name))
    , transform_(*this) {
    scene.device().handles().add(*this);
}

Object::~Object() {
    if (handleTable()) handleTable()->remove(*this);
}

Device& Object::device() const {
    return scene_->device();
}

Object* Object::parent() const {
    return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

Object* Object::find(std::string_view path) const {
    Transform* t = transform_.find(path);
    return t ? &t->object() : nullptr;
}

// Recurses up to the topmost parent, whose prefix is empty: Door under House gives "/House", then
// "/House/Door".
std::string Object::path() const {
    std::string p = parent() ? parent()->path() : std::string();
    return p + "/" + name_;
}

// A layer is a bit number in the 32-bit LayerMask, so 32 is refused and the old layer stays.
void Object::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        log::warning("object '{}': layer {} is outside 0..31", name_, layer);
        return;
    }
    layer_ = layer;
    scene_->noteTransformChange();
}

void Object::setActive(bool active) {
    if (destroyed_) return;
    // Under an inactive parent only this flag changes; the hooks wait until the parent becomes
    // active.
    activeSelf_ = active;
    refreshActive(parent() ? parent()->activeInHierarchy() : true);
}

void Object::onParentChanged() {
    if (!destroyed_) refreshActive(parent() ? parent()->activeInHierarchy() : true);
}

void Object::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        activate();
    } else {
        deactivate();
    }
    // Children may be reparented by their own hooks: walk a copy.
    std::vector<Transform*> kids = transform_.children();
    // Passes the member rather than `now`: a hook may have switched this object again, and the
    // children must follow the latest state.
    for (Transform* c : kids)
        c->object().refreshActive(activeInHierarchy_);
}

void Object::activate() {
    wasEverActive_ = true;
    Device::Internals& in = device().internals();
    // Goes by index because onCreate or onEnable may attach a component and grow the vector; a
    // hook that deactivates the object ends the loop.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        // onCreate runs for disabled components too; only the enabling below depends on enabled_.
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
        if (c.enabled_ && !c.inEnabledState_ && activeInHierarchy_ && !c.destroyed_) {
            // Set before onEnable, so that if the hook deactivates the object, deactivate() finds
            // the flag and calls onDisable.
            c.inEnabledState_ = true;
            in.addToLists(c);
            if (!c.started_) in.pendingStart.emplace_back(&c);
            c.onEnable();
        }
    }
}

void Object::deactivate() {
    Device::Internals& in = device().internals();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        in.stopRoutines(c, {}, true);
        if (c.inEnabledState_) {
            c.inEnabledState_ = false;
            in.removeFromLists(c);
            c.onDisable();
        }
    }
}

Component& Object::attach(std::unique_ptr<Component> component, const ComponentType* type, bool createNow) {
    Component& c = *component;
    c.object_ = this;
    c.type_ = type;
    // Must come before the hooks and pendingStart: a Ref taken to a component without a slot stays
    // empty.
    device().handles().add(c);
    components_.push_back(std::move(component));
    if (createNow && activeInHierarchy_) {
        c.created_ = true;
        c.onCreate();
        if (c.enabled_ && activeInHierarchy_ && !c.destroyed_ && !c.inEnabledState_) {
            Device::Internals& in = device().internals();
            c.inEnabledState_ = true;
            in.addToLists(c);
            in.pendingStart.emplace_back(&c);
            c.onEnable();
        }
    }
    return c;
}

Component* Object::getByTypeName(std::string_view typeName) const {
    // Components made by add<T>() carry a null type_, so they are found by get<T>() but not by
    // name.
    for (auto& c : components_)
        if (c->alive() && c->type_ && c->type_->isA(typeName)) return c.get();
    return nullptr;
}

bool Object::sendMessage(std::string_view name) {
    return sendMessage(name, Value());
}

bool Object::sendMessage(std::string_view name, const Value& argument) {
    bool any = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.alive() || c.type_ == nullptr) continue;
        if (const ActionInfo* a = c.type_->action(name)) {
            a->call(c, argument);
            any = true;
        }
    }
    return any;
}

} // namespace qf
