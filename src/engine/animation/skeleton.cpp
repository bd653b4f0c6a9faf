/*
 * Builds a joint hierarchy and turns local poses into model-space transforms. addJoint accepts
 * only a parent that already exists, so parents precede their children; modelTransforms and
 * isWithin rely on that order.
 */
#include "engine/animation/skeleton.hpp"

namespace qf {

JointTransform compose(const JointTransform& parent, const JointTransform& child) {
    JointTransform out;
    // The parent's scale acts before its rotation: scale 2 turns offset (1, 0, 0) into (2, 0, 0),
    // which is then rotated.
    out.position = parent.position + parent.rotation * (parent.scale * child.position);
    out.rotation = glm::normalize(parent.rotation * child.rotation);
    out.scale = parent.scale * child.scale;
    return out;
}

int Skeleton::addJoint(std::string name, int parent, const JointTransform& rest) {
    if (parent < -1 || parent >= size()) return -1;
    Joint j;
    // The path is built first, because the next line moves `name` away.
    j.path = parent < 0 ? name : joints_[static_cast<size_t>(parent)].path + "/" + name;
    j.name = std::move(name);
    j.parent = parent;
    j.rest = rest;
    joints_.push_back(std::move(j));
    return size() - 1;
}

int Skeleton::find(std::string_view pathOrName) const {
    for (int i = 0; i < size(); ++i)
        if (joints_[static_cast<size_t>(i)].path == pathOrName) return i;
    // Names get their own pass, so a path match wins even over an earlier joint's name.
    for (int i = 0; i < size(); ++i)
        if (joints_[static_cast<size_t>(i)].name == pathOrName) return i;
    return -1;
}

bool Skeleton::isWithin(int joint, int ancestor) const {
    while (joint >= 0) {
        if (joint == ancestor) return true;
        joint = joints_[static_cast<size_t>(joint)].parent;
    }
    return false;
}

Pose Skeleton::restPose() const {
    Pose p;
    p.local.reserve(joints_.size());
    for (const Joint& j : joints_)
        p.local.push_back(j.rest);
    return p;
}

void Skeleton::modelTransforms(const Pose& pose, std::vector<JointTransform>& out) const {
    out.resize(joints_.size());
    for (size_t i = 0; i < joints_.size() && i < pose.local.size(); ++i) {
        int parent = joints_[i].parent;
        // The parent's index is lower, so its entry in `out` is already filled.
        out[i] = parent < 0 ? pose.local[i] : compose(out[static_cast<size_t>(parent)], pose.local[i]);
    }
}

} // namespace qf
