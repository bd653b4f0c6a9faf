/*
 * Keeps each object's place as local values and works out world values by recursing through the
 * parents on demand, with nothing cached. World setters convert into the parent's space and end in
 * the local setters, which call touch to raise the version and tell the scene. Parent and child
 * links are changed together in setParent, which must keep them free of cycles because the
 * recursion relies on reaching a root.
 */
#include "engine/scene/transform.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

#include <algorithm>

namespace qf {

// Raises this version alone; descendants notice because version() adds up their ancestors.
void Transform::touch() {
    ++version_;
    object_->scene().noteTransformChange();
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    // Kept at unit length, so that the matrix built from it is a pure rotation.
    localRotation_ = glm::normalize(q);
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Mat4 Transform::localToWorld() const {
    // Scale applies first, then rotation, then translation: with scale 2 and position x = 1, local
    // x = 1 lands at 3.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// A per-axis product that leaves rotation out, so it differs from the matrix under a turned parent
// with uneven scale.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotateAround(Vec3 point, Vec3 axis_, float degrees) {
    Quat q = angleAxis(degrees, axis_);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(d) > kEpsilon) setRotation(lookRotation(d, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

// Undoes transformPoint in reverse, outermost parent first: with scale 2 and position x = 1, x = 3
// gives (3 - 1) / 2 = 1. An axis with almost no scale gives 0 instead of dividing.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 d = glm::inverse(localRotation_) * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return std::abs(b) < kEpsilon ? 0.0f : a / b; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // Refuses itself and its own descendants, since either would close a loop.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    // Read before the links change, as these values depend on the old parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        // World scale 6 under a parent of scale 2 becomes local 3; under a parent axis near zero
        // the world value is used as it is.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        auto safeDiv = [](float a, float b) { return std::abs(b) < kEpsilon ? a : a / b; };
        localScale_ = {safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)};
    }
    // Needed even when the local values stay, because the new parent moves the object in the
    // world.
    touch();
    object_->onParentChanged();
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

// Takes one name per step: "Arm/Hand" looks for "Arm" here, then "Hand" below it. The first child
// with a matching name is followed, with no return to later ones of that name. An empty path gives
// this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->object().name() == part) {
                next = c;
                break;
            }
        at = next;
    }
    return const_cast<Transform*>(at);
}

uint64_t Transform::version() const {
    // With own version 3 and a parent sum of 5 this is 8, so a touch anywhere up the chain changes
    // it.
    return version_ + (parent_ ? parent_->version() : 0);
}

} // namespace qf
