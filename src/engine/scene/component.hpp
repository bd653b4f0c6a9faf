#pragma once
// The base of every behaviour attached to an object.
//
// Life: onCreate runs once, when the object first becomes active (even if the component is
// disabled); onEnable follows at once if it is enabled. onStart runs once, before the first
// onFrame. Enabling what is enabled does nothing. onDestroy runs when it goes.

#include "engine/scene/ref.hpp"
#include "engine/scene/routine.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace qf {

class Object;
class Transform;
class Scene;
class Device;
class ComponentType;
struct Collision;
class Collider;
template <typename T>
class Schema;
template <typename T>
class Record;

class Component : public Handled {
public:
    Component() = default;
    virtual ~Component();

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Device& device() const;
    /// The declared type (name, fields, actions), or none for a type made only in code.
    const ComponentType* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }

    // --- routines -----------------------------------------------------------------------
    /// Starts a routine under a name; it runs at once up to its first wait.
    void startRoutine(std::string_view name, Routine routine);
    void startRoutine(Routine routine) { startRoutine({}, std::move(routine)); }
    /// Stops every routine of this component started under `name`, with what they await.
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    bool isRoutineRunning(std::string_view name) const;

    /// Calls `fn` after `delay` seconds of game time; ends only with this component's destruction.
    void invoke(float delay, std::function<void()> fn, std::string_view name = {});
    void cancelInvoke(std::string_view name = {});

protected:
    friend class Object;
    friend class Scene;
    friend class Device;
    friend class SceneBuilder;

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    // The three per-step hooks are called only on components that override them: the base
    // versions take the component off their list the first time they run.
    virtual void onFrame();
    virtual void onPhysicsStep();
    virtual void afterFrame();
    virtual void onDestroy() {}

public:
    // Physics contacts; they reach disabled components too.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    /// After the animator on this object computed its move (root motion). A component that
    /// overrides it applies the move itself; otherwise the animator may apply it.
    virtual void onAnimatorMove();
    /// Calls onAnimatorMove; true when this component overrides it.
    bool runAnimatorMove();
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}

private:
    enum Hook : uint8_t { kFrame = 1, kPhysics = 2, kAfter = 4, kAnimatorMove = 8 };
    Object* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool inEnabledState_ = false; // onEnable ran and onDisable has not
    uint8_t skipHooks_ = 0;       // hooks found not overridden
    int listIndex_[3] = {-1, -1, -1};
};

} // namespace qf
