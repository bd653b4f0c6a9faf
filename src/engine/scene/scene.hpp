#pragma once
// A loaded scene: its objects and the systems (physics, animation…) that serve them.

#include "engine/scene/object.hpp"

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace qf {

class Device;

/// Per-scene machinery that the frame drives at fixed points (physics, animation, drawing).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// One fixed step of `dt` seconds: the physics step itself and its contacts.
    virtual void physicsStep(float /*dt*/) {}
    /// After routines, before animation: agents and other simulation that follows game code.
    virtual void update(float /*dt*/) {}
    /// After routines: animators (events, root motion), then inverse kinematics.
    virtual void animate(float /*dt*/) {}
    /// After destruction, once a frame.
    virtual void frameEnd(float /*dt*/) {}
    /// After a scene or template is built and its components created, before any start; not for
    /// the templates that those components build meanwhile.
    virtual void built(const std::vector<Object*>& /*objects*/) {}
};

class Scene {
public:
    Scene(Device& device, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Device& device() const { return *device_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    /// A new object, active at once unless `active` is false (its components then wait).
    Object& create(std::string name, Transform* parent = nullptr, bool active = true);
    /// Destroys at the end of the frame, or after `delay` seconds of game time.
    void destroy(Object& object, float delay = 0);
    void destroy(Component& component, float delay = 0);
    /// Takes the object out at once (disable, destroy); the memory goes at the end of the frame.
    void destroyNow(Object& object);
    void destroyNow(Component& component);

    std::vector<Object*> roots() const;
    /// An object by path of names: "/House/Door" or "House/Door".
    Object* find(std::string_view path) const;
    /// Objects not destroyed.
    size_t objectCount() const;

    /// The system of type T, made on first use.
    template <typename T>
    T& system() {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*s);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        systems_.emplace_back(std::type_index(typeid(T)), std::move(made));
        return ref;
    }
    template <typename T>
    T* findSystem() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    /// Bumped by every transform change; systems compare it to know when to sync.
    void noteTransformChange() { ++transformEpoch_; }
    uint64_t transformEpoch() const { return transformEpoch_; }

private:
    friend class Device;
    friend class Object;
    friend class SceneBuilder;
    /// An object whose components wait for activateBuilt (scene files).
    Object& createDormant(std::string name, Transform* parent, bool activeSelf);
    /// Creates the components of freshly built objects: by type order, then file order.
    void activateBuilt(const std::vector<Object*>& objects);
    void adopt(std::unique_ptr<Object> object);
    std::unique_ptr<Object> release(Object& object);
    void markDestroyed(Object& object);
    void sweep();
    void runSystems(void (SceneSystem::*phase)(float), float dt);

    Device* device_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    int buildDepth_ = 0;
    uint64_t transformEpoch_ = 0;
    bool needsSweep_ = false;
    bool tearingDown_ = false;
};

} // namespace qf
