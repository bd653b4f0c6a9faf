/*
 * Owns a scene's objects in one flat list and takes them from creation through activation to
 * destruction. Objects made with create are activated at once, while dormant ones wait until
 * activateBuilt creates and enables their components in one ordered pass. Destruction has two
 * stages: destroyNow runs the callbacks and sets destroyed_, and sweep later frees the memory.
 * Until that sweep the dead entries stay in the list, so lookups and counts skip them. The queues
 * for pending starts and postponed destroys live in the device's internals.
 */
#include "engine/scene/scene.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/internals.hpp"
#include "engine/scene/schema.hpp"

#include <algorithm>

namespace qf {

Scene::Scene(Device& device, std::string name, int buildIndex)
    : device_(&device)
    , name_(std::move(name))
    , buildIndex_(buildIndex) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Roots first, in order; each takes its children with it.
    for (Object* root : roots())
        destroyNow(*root);
    // Systems go after the objects, so onDisable and onDestroy can still reach them; sweep then
    // frees the objects themselves.
    systems_.clear();
    sweep();
}

Object& Scene::create(std::string name, Transform* parent, bool active) {
    auto made = std::make_unique<Object>(*this, std::move(name));
    Object& o = *made;
    objects_.push_back(std::move(made));
    o.activeSelf_ = active;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    o.refreshActive(parent ? parent->object().activeInHierarchy() : true);
    return o;
}

Object& Scene::createDormant(std::string name, Transform* parent, bool activeSelf) {
    auto made = std::make_unique<Object>(*this, std::move(name));
    Object& o = *made;
    objects_.push_back(std::move(made));
    o.activeSelf_ = activeSelf;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
    }
    return o;
}

void Scene::activateBuilt(const std::vector<Object*>& objects) {
    // Flags first, so that every component sees the whole hierarchy as it will be.
    for (Object* o : objects) {
        // Reads the parent's flag as just computed, so a parent must come before its children in
        // the list.
        Object* p = o->parent();
        bool parentActive = p ? p->activeInHierarchy_ : true;
        o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->destroyed_;
        if (o->activeInHierarchy_) o->wasEverActive_ = true;
    }
    std::vector<Component*> order;
    for (Object* o : objects)
        for (auto& c : o->components_)
            order.push_back(c.get());
    std::stable_sort(order.begin(), order.end(), [](Component* a, Component* b) {
        int oa = a->type_ ? a->type_->createOrder() : 0;
        int ob = b->type_ ? b->type_->createOrder() : 0;
        return oa < ob;
    });
    Device::Internals& in = device_->internals();
    // Components may build templates while they are created; those finish first.
    ++buildDepth_;
    // Held as refs because an onCreate may destroy components further down the list; the state is
    // tested again for each one, and once more after its onCreate.
    std::vector<Ref<Component>> refs(order.begin(), order.end());
    for (Ref<Component>& r : refs) {
        Component* c = r.get();
        if (!c || c->created_ || c->destroyed_ || !c->object_->activeInHierarchy_) continue;
        c->created_ = true;
        c->onCreate();
        if (c->enabled_ && !c->inEnabledState_ && c->object_->activeInHierarchy_ && !c->destroyed_) {
            c->inEnabledState_ = true;
            in.addToLists(*c);
            in.pendingStart.emplace_back(c);
            c->onEnable();
        }
    }
    // If an onCreate builds a template, depth goes from 1 to 2; the inner call drops it to 1 and
    // returns here, and the outer call reaches 0 and notifies the systems with its own list.
    if (--buildDepth_ > 0) return;
    for (auto& [type, system] : systems_)
        system->built(objects);
}

size_t Scene::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        n += !o->destroyed_;
    return n;
}

std::vector<Object*> Scene::roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->parent() == nullptr) out.push_back(o.get());
    return out;
}

Object* Scene::find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed_ || o->parent() != nullptr || o->name() != head) continue;
        if (slash == std::string_view::npos) return o.get();
        // Roots may share a name: when the rest of the path is not under this one, the search
        // moves on to the next.
        if (Object* found = o->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::destroy(Object& object, float delay) {
    Device::Internals& in = device_->internals();
    if (delay > 0) {
        // The deadline is absolute game time: a delay of 3 asked for at time 12 falls due at 15.
        in.delayedDestroys.push_back({&object, nullptr, device_->time().time + delay});
    } else {
        in.endOfFrameObjects.emplace_back(&object);
    }
}

void Scene::destroy(Component& component, float delay) {
    Device::Internals& in = device_->internals();
    if (delay > 0) {
        in.delayedDestroys.push_back({nullptr, &component, device_->time().time + delay});
    } else {
        in.endOfFrameComponents.emplace_back(&component);
    }
}

void Scene::destroyNow(Component& c) {
    if (c.destroyed_) return;
    Device::Internals& in = device_->internals();
    if (c.inEnabledState_) {
        c.inEnabledState_ = false;
        in.removeFromLists(c);
        c.onDisable();
    }
    // Set after onDisable but before onDestroy, so a repeated destroyNow from within onDestroy
    // returns at the top.
    c.destroyed_ = true;
    needsSweep_ = true;
    in.dropOwner(c, true);
    if (c.created_) c.onDestroy();
    in.removeFromLists(c);
    device_->handles().markDying(c);
}

void Scene::destroyNow(Object& object) {
    if (object.destroyed_) return;
    // Children go first, so a child's onDisable still finds its parent.
    std::vector<Transform*> kids = object.transform_.children();
    // Walks a copy, so callbacks that change the child list do not upset the loop.
    for (Transform* k : kids)
        destroyNow(k->object());
    if (object.activeInHierarchy_) {
        object.activeInHierarchy_ = false;
        object.deactivate();
    }
    for (size_t i = 0; i < object.components_.size(); ++i)
        destroyNow(*object.components_[i]);
    object.destroyed_ = true;
    needsSweep_ = true;
    device_->handles().markDying(object);
}

void Scene::adopt(std::unique_ptr<Object> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

// Hands over this one object; its children are entries of their own and stay behind. Gives null if
// the object is not in this scene.
std::unique_ptr<Object> Scene::release(Object& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<Object> out = std::move(*it);
    objects_.erase(it);
    return out;
}

void Scene::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // Components destroyed on their own.
    for (auto& o : objects_) {
        if (o->destroyed_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    bool any = std::any_of(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed_; });
    if (!any) return;
    // Unhook destroyed objects from living parents before freeing anything.
    for (auto& o : objects_) {
        if (!o->destroyed_) continue;
        Transform* p = o->transform_.parent_;
        // Must run before the erase below, since it reads the parent. A destroyed parent is freed
        // in the same sweep, so its list needs no care.
        if (p && !p->object().destroyed_) std::erase(p->children_, &o->transform_);
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroyed_; });
}

void Scene::runSystems(void (SceneSystem::*phase)(float), float dt) {
    // Goes by index because a phase may add a system through system<T>(), which can reallocate the
    // vector.
    for (size_t i = 0; i < systems_.size(); ++i)
        (systems_[i].second.get()->*phase)(dt);
}

} // namespace qf
