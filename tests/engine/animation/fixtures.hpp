#pragma once
// Small skeletons, clips and controllers the animation tests build on.

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/animation/clip.hpp"
#include "engine/animation/skeleton.hpp"

#include <memory>
#include <string>

namespace qf::test {

/// Hips, Hips/Spine, Hips/Spine/Arm, Hips/Leg, all at the origin.
inline Skeleton bodySkeleton() {
    Skeleton s;
    int hips = s.addJoint("Hips", -1);
    int spine = s.addJoint("Spine", hips);
    s.addJoint("Arm", spine);
    s.addJoint("Leg", hips);
    return s;
}

/// A clip holding `path` at x = `x` (one key).
inline Clip holdClip(std::string name, std::string path, float x, float length = 1, bool loop = true) {
    Clip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    JointTrack t;
    t.path = std::move(path);
    t.position.add(0, {x, 0, 0});
    c.tracks.push_back(std::move(t));
    return c;
}

/// A clip whose root (`Hips`) walks `metres` forward along z over `length` seconds.
inline Clip walkClip(std::string name, float length, float metres, bool loop = true) {
    Clip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    JointTrack t;
    t.path = "Hips";
    t.position.add(0, {0, 1, 0});
    t.position.add(length * 0.5f, {0, 1.1f, metres * 0.5f});
    t.position.add(length, {0, 1, metres});
    c.tracks.push_back(std::move(t));
    c.rootMotion.joint = "Hips";
    return c;
}

inline AnimatorState state(std::string name, std::string clip, std::string tag = "") {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.tag = std::move(tag);
    return s;
}

inline Transition to(std::string target, std::vector<Condition> conditions, float duration = 0) {
    Transition t;
    t.to = std::move(target);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

inline AnimatorParameter param(std::string name, ParameterType type) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

inline Animator makeAnimator(AnimatorController c, Skeleton s = bodySkeleton()) {
    return Animator(std::make_shared<const AnimatorController>(std::move(c)), std::move(s));
}

} // namespace qf::test
