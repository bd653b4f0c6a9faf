// Each kill and pull-out is two clips, the enemy's and the victim's, played from the places the
// enemy's templates give them; where the hands close, the two bodies must meet.

#include "bake/clips.hpp"
#include "bake/humanoid.hpp"
#include "engine/scene/document.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace qf {
namespace {

struct ClipSet {
    Skeleton skeleton;
    std::map<std::string, Clip> clips;
};

const ClipSet& clipSet(const std::string& name) {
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
std::vector<JointTransform> posed(const ClipSet& set, const std::string& clipName, float time) {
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

Vec3 jointPoint(const ClipSet& set, const std::vector<JointTransform>& model, const char* joint,
                float along) {
    const int j = set.skeleton.find(joint);
    const JointTransform& t = model[static_cast<size_t>(j)];
    return t.position + t.rotation * (bake::boneTip(set.skeleton, j) * along);
}

/// Where the enemy grips: between its two palms, or one palm.
enum class Grip { Hands, HandL, HandR };
/// Where the victim is gripped.
enum class Held { Throat, Head, Chest };

Vec3 gripPoint(const ClipSet& set, const std::vector<JointTransform>& m, Grip g) {
    const Vec3 l = jointPoint(set, m, "handL", 0.5f), r = jointPoint(set, m, "handR", 0.5f);
    return g == Grip::Hands ? (l + r) * 0.5f : g == Grip::HandL ? l : r;
}

Vec3 heldPoint(const ClipSet& set, const std::vector<JointTransform>& m, Held h) {
    switch (h) {
    case Held::Throat:
        return jointPoint(set, m, "neck", 0.5f);
    case Held::Head:
        return jointPoint(set, m, "head", 0.5f);
    case Held::Chest:
        return jointPoint(set, m, "chest", 0.8f);
    }
    return {};
}

struct Contact {
    float time;
    Grip grip;
    Held held;
};

struct Pair {
    const char* enemy;
    const char* enemyClip;
    const char* victimClip;
    Vec3 victimAt; // in the enemy's frame at the start of the clip
    float victimYaw;
    std::vector<Contact> contacts;
};

// The victim's places are the kill points of the enemies' templates and the pull-out points of
// the hiding places, measured from where the enemy stands.
const std::vector<Pair> kPairs = {
    {"spirit",
     "kill_front",
     "killed_front",
     {0, 0, 0.72f},
     180,
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"spirit",
     "kill_front",
     "killed_front_side",
     {0, 0, 0.72f},
     180,
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"spirit",
     "kill_back",
     "killed_back",
     {0, 0, 0.99f},
     0,
     {{0.5f, Grip::Hands, Held::Head}, {2.0f, Grip::Hands, Held::Head}}},
    {"spirit",
     "kill_middle",
     "killed_middle",
     {0, 0, 0.74f},
     180,
     {{0.4f, Grip::Hands, Held::Head}, {1.4f, Grip::Hands, Held::Head}}},
    {"grelvina",
     "kill_front",
     "killed_front",
     {0, 0, 0.56f},
     180,
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"grelvina",
     "kill_front",
     "killed_front_side",
     {0, 0, 0.56f},
     180,
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"grelvina",
     "kill_back",
     "killed_back",
     {0, 0, 0.82f},
     0,
     {{0.5f, Grip::Hands, Held::Head}, {2.0f, Grip::Hands, Held::Head}}},
    {"grelvina",
     "kill_middle",
     "killed_middle",
     {0, 0, 0.56f},
     180,
     {{0.4f, Grip::Hands, Held::Head}, {1.4f, Grip::Hands, Held::Head}}},
};

TEST(KillPairs, TheEnemysHandsAndTheVictimMeetAtEachContact) {
    const ClipSet& victim = clipSet("player");
    for (const Pair& pair : kPairs) {
        const ClipSet& enemy = clipSet(pair.enemy);
        const Quat turn = fromEuler(Vec3(0, pair.victimYaw, 0));
        for (const Contact& c : pair.contacts) {
            const auto em = posed(enemy, pair.enemyClip, c.time);
            const auto vm = posed(victim, pair.victimClip, c.time);
            if (em.empty() || vm.empty()) continue;
            const Vec3 grip = gripPoint(enemy, em, c.grip);
            const Vec3 held = pair.victimAt + turn * heldPoint(victim, vm, c.held);
            const float gap = glm::length(grip - held);
            EXPECT_LT(gap, 0.06f) << fmt::format(
                "{} {} / {} at {} s: grip ({:.3f}, {:.3f}, {:.3f}), victim ({:.3f}, "
                "{:.3f}, {:.3f})",
                pair.enemy, pair.enemyClip, pair.victimClip, c.time, grip.x, grip.y, grip.z, held.x, held.y,
                held.z);
            if (c.grip == Grip::Hands)
                EXPECT_LT(glm::length(gripPoint(enemy, em, Grip::HandL) - gripPoint(enemy, em, Grip::HandR)),
                          0.3f)
                    << pair.enemy << " " << pair.enemyClip << " at " << c.time << ": both hands take hold";
            // The victim's eyes (the camera) stay out of the enemy's head.
            const Vec3 eyes = pair.victimAt + turn * jointPoint(victim, vm, "head", 0.6f);
            EXPECT_GT(glm::length(eyes - jointPoint(enemy, em, "head", 0.6f)), 0.2f)
                << pair.enemy << " " << pair.enemyClip << " at " << c.time;
        }
    }
}

} // namespace
} // namespace qf
