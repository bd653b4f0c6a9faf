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
enum class Held { Throat, Head, Chest, Hands };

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
    case Held::Hands:
        return (jointPoint(set, m, "handL", 0.5f) + jointPoint(set, m, "handR", 0.5f)) * 0.5f;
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
    const char* killPoint; // the child of the enemy's template's "Kills" where the victim stands
    std::vector<Contact> contacts;
};

/// A kill point of an enemy's template: where the victim stands in the enemy's frame, and the
/// heading the victim faces.
struct Place {
    Vec3 at{0};
    float yaw = 0;
};

Vec3 readVec3(const DocNode* n) {
    Vec3 v(0);
    if (n && n->isSequence() && n->items.size() == 3)
        for (int i = 0; i < 3; ++i)
            v[i] = std::stof(n->items[static_cast<size_t>(i)].scalar);
    return v;
}

Place killPoint(const std::string& enemy, const std::string& name) {
    DocNode doc;
    std::string error;
    EXPECT_TRUE(loadDocument(std::string(QUILLFEN_CONTENT_DIR) + "/templates/enemies/" + enemy + ".yaml",
                             enemy + ".yaml", doc, error))
        << error;
    const auto child = [](const DocNode* parent, std::string_view wanted) -> const DocNode* {
        const DocNode* list = parent ? parent->get("children") : nullptr;
        if (!list) return nullptr;
        for (const DocNode& c : list->items)
            if (const DocNode* n = c.get("name"); n && n->scalar == wanted) return &c;
        return nullptr;
    };
    const DocNode* point = child(child(&doc, "Kills"), name);
    EXPECT_TRUE(point) << enemy << " has no kill point " << name;
    if (!point) return {};
    return {readVec3(point->get("at")), readVec3(point->get("rotation")).y};
}

const std::vector<Pair> kPairs = {
    {"spirit",
     "kill_front",
     "killed_front",
     "Front",
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"spirit",
     "kill_front",
     "killed_front_side",
     "Front",
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"spirit",
     "kill_back",
     "killed_back",
     "Back",
     {{0.5f, Grip::Hands, Held::Head}, {2.0f, Grip::Hands, Held::Head}}},
    {"spirit",
     "kill_middle",
     "killed_middle",
     "Middle",
     {{0.4f, Grip::Hands, Held::Head}, {1.4f, Grip::Hands, Held::Head}}},
    {"grelvina",
     "kill_front",
     "killed_front",
     "Front",
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"grelvina",
     "kill_front",
     "killed_front_side",
     "Front",
     {{0.5f, Grip::Hands, Held::Throat}, {2.2f, Grip::Hands, Held::Throat}}},
    {"grelvina",
     "kill_back",
     "killed_back",
     "Back",
     {{0.5f, Grip::Hands, Held::Head}, {2.0f, Grip::Hands, Held::Head}}},
    {"grelvina",
     "kill_middle",
     "killed_middle",
     "Middle",
     {{0.4f, Grip::Hands, Held::Head}, {1.4f, Grip::Hands, Held::Head}}},
};

/// Pull-outs: the victim's place in the enemy's frame while the enemy stands on the hiding place's
/// pull-out point (a locker's occupant faces out at the enemy; a bed's lies along it).
struct PullOut {
    const char* enemy;
    const char* enemyClip;
    const char* victimClip;
    Place victim;
    std::vector<Contact> contacts;
};

const std::vector<PullOut> kPullOuts = {
    {"spirit", "find", "pulled_locker", {{0, 0, 0.95f}, 180}, {{0.8f, Grip::Hands, Held::Chest}}},
    {"grelvina", "find", "pulled_locker", {{0, 0, 0.95f}, 180}, {{0.8f, Grip::Hands, Held::Chest}}},
    {"spirit", "find_bed_l", "pulled_bed_l", {{0, 0, 1.78f}, 180}, {{1.1f, Grip::Hands, Held::Hands}}},
    {"spirit", "find_bed_r", "pulled_bed_r", {{0, 0, 1.78f}, 180}, {{1.1f, Grip::Hands, Held::Hands}}},
    {"grelvina", "find_bed_l", "pulled_bed_l", {{0, 0, 1.78f}, 180}, {{1.1f, Grip::Hands, Held::Hands}}},
    {"grelvina", "find_bed_r", "pulled_bed_r", {{0, 0, 1.78f}, 180}, {{1.1f, Grip::Hands, Held::Hands}}},
};

TEST(KillPairs, ThePullOutsMeetWhereTheHandsTakeHold) {
    const ClipSet& victim = clipSet("player");
    for (const PullOut& p : kPullOuts) {
        const ClipSet& enemy = clipSet(p.enemy);
        const Quat turn = fromEuler(Vec3(0, p.victim.yaw, 0));
        for (const Contact& c : p.contacts) {
            const auto em = posed(enemy, p.enemyClip, c.time);
            const auto vm = posed(victim, p.victimClip, c.time);
            if (em.empty() || vm.empty()) continue;
            const Vec3 grip = gripPoint(enemy, em, c.grip);
            const Vec3 held = p.victim.at + turn * heldPoint(victim, vm, c.held);
            EXPECT_LT(glm::length(grip - held), 0.08f) << fmt::format(
                "{} {} / {} at {} s: grip ({:.3f}, {:.3f}, {:.3f}), victim ({:.3f}, {:.3f}, {:.3f})", p.enemy,
                p.enemyClip, p.victimClip, c.time, grip.x, grip.y, grip.z, held.x, held.y, held.z);
        }
    }
}

TEST(KillPairs, TheEnemysHandsAndTheVictimMeetAtEachContact) {
    const ClipSet& victim = clipSet("player");
    for (const Pair& pair : kPairs) {
        const ClipSet& enemy = clipSet(pair.enemy);
        const Place place = killPoint(pair.enemy, pair.killPoint);
        const Quat turn = fromEuler(Vec3(0, place.yaw, 0));
        for (const Contact& c : pair.contacts) {
            const auto em = posed(enemy, pair.enemyClip, c.time);
            const auto vm = posed(victim, pair.victimClip, c.time);
            if (em.empty() || vm.empty()) continue;
            const Vec3 grip = gripPoint(enemy, em, c.grip);
            const Vec3 held = place.at + turn * heldPoint(victim, vm, c.held);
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
            const Vec3 eyes = place.at + turn * jointPoint(victim, vm, "head", 0.6f);
            EXPECT_GT(glm::length(eyes - jointPoint(enemy, em, "head", 0.6f)), 0.2f)
                << pair.enemy << " " << pair.enemyClip << " at " << c.time;
        }
    }
}

} // namespace
} // namespace qf
