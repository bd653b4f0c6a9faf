#pragma once
// Joints with parents and rest transforms, and the poses an animator writes over them.

#include "engine/base/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qf {

/// A local position, rotation and scale.
struct JointTransform {
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentity;
    Vec3 scale{1, 1, 1};
};

/// `parent` then `child`: the child's transform expressed in the parent's parent space.
JointTransform compose(const JointTransform& parent, const JointTransform& child);

/// One local transform per joint of a skeleton, in joint order.
struct Pose {
    std::vector<JointTransform> local;
};

/// A named hierarchy of joints; a parent always comes before its children.
class Skeleton {
public:
    struct Joint {
        std::string name;
        std::string path; ///< names from the topmost joint down, joined by '/'
        int parent = -1;
        JointTransform rest;
    };

    /// Appends a joint; returns its index, or -1 when the parent is not an earlier joint.
    int addJoint(std::string name, int parent, const JointTransform& rest = {});

    int size() const { return static_cast<int>(joints_.size()); }
    const Joint& joint(int index) const { return joints_[static_cast<size_t>(index)]; }
    const std::vector<Joint>& joints() const { return joints_; }

    /// Finds a joint by full path, or by bare name when no path matches; -1 when none.
    int find(std::string_view pathOrName) const;
    /// True when `joint` is `ancestor` or lies below it.
    bool isWithin(int joint, int ancestor) const;

    Pose restPose() const;
    /// Joint transforms in the skeleton's own space (the space of the topmost joints' parent).
    void modelTransforms(const Pose& pose, std::vector<JointTransform>& out) const;

private:
    std::vector<Joint> joints_;
};

} // namespace qf
