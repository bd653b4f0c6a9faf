/*
 * Builds the rest skeleton of the humanoid figure from a recipe's proportions and answers
 * questions about it: the other side's joint, where a bone ends, and a pose as matrices. The
 * joints are tied together by name and order: hips are joint 0, parents come before their
 * children, and left and right differ by a final L or R. boneTip and mirrorJoint rely on those
 * names, so renaming or reordering joints in humanoidSkeleton means changing them too.
 */
#include "bake/humanoid.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace qf::bake {

Proportions readProportions(Fields& recipe) {
    Proportions p;
    const DocNode* node = recipe.find("skeleton");
    if (!node) return p;
    Fields f(*node);
    p.scale = f.number("scale", 1, 0.3f, 3);
    p.legs = f.number("legs", 1, 0.5f, 2);
    p.arms = f.number("arms", 1, 0.5f, 2);
    p.torso = f.number("torso", 1, 0.5f, 2);
    p.shoulders = f.number("shoulders", 1, 0.5f, 2);
    p.hunch = f.number("hunch", 0, -30, 60);
    p.spread = f.number("spread", -8, -20, 45);
    f.done();
    return p;
}

Skeleton humanoidSkeleton(const Proportions& p) {
    const float s = p.scale;
    const float legs = s * p.legs, arms = s * p.arms, torso = s * p.torso, wide = s * p.shoulders;
    constexpr float kAnkle = 0.08f, kThigh = 0.44f, kShin = 0.43f, kHipDrop = 0.06f;
    // The hands of the standard figure hang a little in front of the thighs.
    const float tilt = glm::radians(-p.spread);
    // The direction in which the right arm hangs; the left one flips x. A spread of 12 gives x =
    // 0.21, away from the body, and the standard -8 gives -0.14, toward it.
    const Vec3 down{-std::sin(tilt), -std::cos(tilt), 0};
    // Spine and chest each take 0.45 of the hunch and the neck turns 0.6 of it back. A hunch of 25
    // bows the chest by 22.5 degrees and leaves the head tipped 7.5.
    const Quat bow = fromEuler({p.hunch * 0.45f, 0, 0});
    const Quat lift = fromEuler({-p.hunch * 0.6f, 0, 0});

    Skeleton k;
    auto at = [](Vec3 position, Quat rotation = kIdentity) {
        return JointTransform{position, rotation, Vec3(1)};
    };
    // The height adds up the leg from the ground, so the ankles end 0.08 * scale above it whatever
    // the leg length. The standard figure gives 0.08 + 0.87 + 0.06 = 1.01.
    const int hips = k.addJoint("hips", -1, at({0, kAnkle * s + (kShin + kThigh) * legs + kHipDrop * s, 0}));
    const int spine = k.addJoint("spine", hips, at({0, 0.10f * torso, 0}, bow));
    const int chest = k.addJoint("chest", spine, at({0, 0.16f * torso, 0}, bow));
    const int neck = k.addJoint("neck", chest, at({0, 0.22f * torso, 0.0f}, lift));
    k.addJoint("head", neck, at({0, 0.09f * s, 0.01f * s}));
    for (const float side : {-1.0f, 1.0f}) {
        const std::string tag = side < 0 ? "L" : "R";
        const Vec3 along{down.x * side, down.y, 0};
        // The arms hang straight down whatever the spine's bow, so undo it at the shoulder.
        const Quat upright = glm::inverse(bow * bow);
        const int shoulder =
            k.addJoint("shoulder" + tag, chest, at({0.035f * wide * side, 0.17f * torso, 0}, upright));
        const int upper = k.addJoint("upperArm" + tag, shoulder, at({0.15f * wide * side, 0, 0}));
        const int lower = k.addJoint("lowerArm" + tag, upper, at(along * (0.29f * arms)));
        k.addJoint("hand" + tag, lower, at(along * (0.26f * arms)));
        const int thigh = k.addJoint("upperLeg" + tag, hips, at({0.09f * s * side, -kHipDrop * s, 0}));
        const int shin = k.addJoint("lowerLeg" + tag, thigh, at({0, -kThigh * legs, 0.005f * s}));
        k.addJoint("foot" + tag, shin, at({0, -kShin * legs, -0.015f * s}));
    }
    return k;
}

std::string mirrorJoint(std::string_view name) {
    std::string out(name);
    // Only a capital L or R at the very end counts, and a name of one letter is returned
    // unchanged.
    if (out.size() > 1 && out.back() == 'L') {
        out.back() = 'R';
    } else if (out.size() > 1 && out.back() == 'R') {
        out.back() = 'L';
    }
    return out;
}

Vec3 boneTip(const Skeleton& skeleton, int joint) {
    const Skeleton::Joint& j = skeleton.joint(joint);
    const std::string& n = j.name;
    // Hip height over its standard 1.01 stands in for the scale, so longer legs raise it as well.
    const float s = glm::length(skeleton.joint(0).rest.position) / 1.01f;
    if (n == "head") return {0, 0.2f * s, 0.02f * s};
    if (n.starts_with("foot")) return {0, -0.05f * s, 0.16f * s};
    // Goes on in the direction of the forearm, for 0.38 of its length.
    if (n.starts_with("hand")) return j.rest.position * 0.38f;
    if (n == "hips") return {0, -0.06f * s, 0};
    // The next joint down the chain: the only child, or for the chest the neck.
    for (int c = joint + 1; c < skeleton.size(); ++c) {
        // The search can start after `joint` because children are added later than their parent.
        const Skeleton::Joint& child = skeleton.joint(c);
        if (child.parent != joint) continue;
        if (n == "chest" && child.name != "neck") continue;
        return child.rest.position;
    }
    return {0, 0.05f * s, 0};
}

std::vector<Mat4> modelMatrices(const Skeleton& skeleton, const Pose& pose) {
    std::vector<JointTransform> model;
    skeleton.modelTransforms(pose, model);
    std::vector<Mat4> out;
    out.reserve(model.size());
    // Scale applies first, then rotation, then translation; another order would skew or displace
    // the joint.
    for (const JointTransform& t : model)
        out.push_back(glm::translate(Mat4(1), t.position) * glm::mat4_cast(t.rotation) *
                      glm::scale(Mat4(1), t.scale));
    return out;
}

} // namespace qf::bake
