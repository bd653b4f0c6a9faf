#pragma once
// The clip recipes as the baker reads them, posed at a time on their own skeleton, for tests that
// check where a body's hands are when it acts on something.

#include "bake/clips.hpp"
#include "bake/humanoid.hpp"
#include "engine/scene/document.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qf::test {

struct ClipSet {
    Skeleton skeleton;
    std::map<std::string, Clip> clips;
};

inline const ClipSet& clipSet(const std::string& name) {
    static std::map<std::string, ClipSet> sets;
    if (auto it = sets.find(name); it != sets.end()) return it->second;
    std::ifstream in(std::string(QUILLFEN_CONTENT_DIR) + "/recipes/clips/" + name + ".yaml");
    std::stringstream text;
    text << in.rdbuf();
    DocNode doc;
    std::string error;
    EXPECT_TRUE(parseDocument(text.str(), name + ".yaml", doc, error)) << error;
    bake::Fields fields(doc);
    fields.find("kind");
    ClipSet set;
    set.skeleton = bake::humanoidSkeleton(bake::readProportions(fields));
    for (Clip& c : bake::readClips(fields, set.skeleton))
        set.clips[c.name] = std::move(c);
    return sets[name] = std::move(set);
}

/// Joint transforms in the clip's own space at `time`, the hips' travel included (the move the
/// animator hands on as root motion).
inline std::vector<JointTransform> posed(const ClipSet& set, const std::string& clipName, float time) {
    const auto it = set.clips.find(clipName);
    EXPECT_NE(it, set.clips.end()) << clipName;
    Pose pose = set.skeleton.restPose();
    if (it == set.clips.end()) return {};
    const Clip& clip = it->second;
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const int j = set.skeleton.find(clip.tracks[k].path);
        if (j < 0) continue;
        pose.local[static_cast<size_t>(j)].rotation = sample(clip.tracks[k].rotation, time);
        if (!clip.tracks[k].position.empty())
            pose.local[static_cast<size_t>(j)].position = sample(clip.tracks[k].position, time);
    }
    std::vector<JointTransform> model;
    set.skeleton.modelTransforms(pose, model);
    return model;
}

inline Vec3 jointPoint(const ClipSet& set, const std::vector<JointTransform>& model, const char* joint,
                       float along) {
    const int j = set.skeleton.find(joint);
    const JointTransform& t = model[static_cast<size_t>(j)];
    return t.position + t.rotation * (bake::boneTip(set.skeleton, j) * along);
}

inline Vec3 readVec3(const DocNode* n) {
    Vec3 v(0);
    if (n && n->isSequence() && n->items.size() == 3)
        for (int i = 0; i < 3; ++i)
            v[i] = std::stof(n->items[static_cast<size_t>(i)].scalar);
    return v;
}

/// A child of a template's top object, by name, anywhere below it, with its place in the
/// template's frame; none when there is no such child.
inline const DocNode* templateChild(const DocNode* parent, std::string_view wanted, Vec3& at, Quat& turn) {
    const DocNode* list = parent ? parent->get("children") : nullptr;
    if (!list) return nullptr;
    for (const DocNode& c : list->items) {
        const Vec3 here = readVec3(c.get("at"));
        const Quat rotation = fromEuler(readVec3(c.get("rotation")));
        if (const DocNode* n = c.get("name"); n && n->scalar == wanted) {
            at = at + turn * here;
            turn = turn * rotation;
            return &c;
        }
        Vec3 below = at + turn * here;
        Quat belowTurn = turn * rotation;
        if (const DocNode* found = templateChild(&c, wanted, below, belowTurn)) {
            at = below;
            turn = belowTurn;
            return found;
        }
    }
    return nullptr;
}

} // namespace qf::test
