#pragma once
// The place of an object: position, rotation and scale relative to its parent.

#include "engine/base/math.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qf {

class Object;

/// Every object has exactly one; it is part of the object and lives and dies with it.
class Transform {
public:
    explicit Transform(Object& owner)
        : object_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *object_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * axis::forward; }
    Vec3 right() const { return rotation() * axis::right; }
    Vec3 up() const { return rotation() * axis::up; }
    void setForward(Vec3 direction) { setRotation(lookRotation(direction)); }

    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// Turns by Euler degrees about the object's own axes.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ * fromEuler(degrees)); }
    void rotateAround(Vec3 point, Vec3 axis_, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = axis::up);

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world place is kept, else the local values.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& child(int index) const { return *children_[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;
    /// A descendant by path of names, "Arm/Hand"; none when missing.
    Transform* find(std::string_view path) const;

    /// Counts every change of this transform or an ancestor; systems compare it to sync.
    uint64_t version() const;

private:
    friend class Scene;
    void touch();
    Object* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{kIdentity};
    Vec3 localScale_{1};
    uint64_t version_ = 0;
};

} // namespace qf
