// Each kill and pull-out is two clips, the enemy's and the victim's, played from the places the
// enemy's templates give them; where the hands close, the two bodies must meet.

#include "clip_sets.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qf {
namespace {

using test::ClipSet;
using test::clipSet;
using test::jointPoint;
using test::posed;
using test::readVec3;

/// Where the enemy grips: between its two palms, or one palm.
enum class Grip { Hands, HandL, HandR };
/// Where the victim is gripped.
enum class Held { Throat, Head, Chest, Hands };

// Both hand points are worked out first, then Hands takes their midpoint: palms at x = -0.1 and x
// = 0.3 give a grip at x = 0.1. The result lies in the enemy's own frame, so a victim's point has
// to be moved into that frame before the two are compared.
Vec3 gripPoint(const ClipSet& set, const std::vector<JointTransform>& m, Grip g) {
    const Vec3 l = jointPoint(set, m, "handL", 0.5f), r = jointPoint(set, m, "handR", 0.5f);
    return g == Grip::Hands ? (l + r) * 0.5f : g == Grip::HandL ? l : r;
}

// The point is in the victim's own frame. Callers turn it by the victim's heading and add the
// victim's place; without both steps it says nothing about the enemy's hands.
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
    // Reached only with a value outside the four enumerators. The switch has no default, so a
    // compiler that checks enum switches can point here when a Held is added.
    return {};
}

struct Contact {
    // Seconds into both clips at once: the enemy's and the victim's are posed at this same time,
    // so a pair is measured as if the two start together.
    float time;
    Grip grip;
    Held held;
};

struct Pair {
    const char* enemy;
    const char* enemyClip;
    const char* victimClip;
    const char* killPoint; // the child of the enemy's template's "Kills" where the victim stands
    // Two times per kill check that the hold lasts, for example at 0.5 s and again at 2.2 s; what
    // happens between them is not measured.
    std::vector<Contact> contacts;
};

/// A kill point of an enemy's template: where the victim stands in the enemy's frame, and the
/// heading the victim faces.
struct Place {
    Vec3 at{0};
    float yaw = 0;
};

// Reads the place from the enemy's own template, so a kill point moved there is measured at its
// new place without a change in this table. A name that isn't found fails the test and yields the
// default place, the origin with no turn.
Place killPoint(const std::string& enemy, const std::string& name) {
    DocNode doc;
    std::string error;
    EXPECT_TRUE(loadDocument(std::string(QUILLFEN_CONTENT_DIR) + "/templates/enemies/" + enemy + ".yaml",
                             enemy + ".yaml", doc, error))
        << error;
    // A null parent gives null back, which lets the two lookups below be nested without a check
    // between them. Children without a name are passed over, and the first match wins.
    const auto child = [](const DocNode* parent, std::string_view wanted) -> const DocNode* {
        const DocNode* list = parent ? parent->get("children") : nullptr;
        if (!list) return nullptr;
        for (const DocNode& c : list->items)
            if (const DocNode* n = c.get("name"); n && n->scalar == wanted) return &c;
        return nullptr;
    };
    const DocNode* point = child(child(&doc, "Kills"), name);
    EXPECT_TRUE(point) << enemy << " has no kill point " << name;
    // EXPECT records the failure and runs on, and ASSERT can't be used in a function that returns
    // a value, so the null point is turned away here before it is dereferenced.
    if (!point) return {};
    // Only the y angle of the rotation is kept; a pitch or roll in the template plays no part in
    // the measurement.
    return {readVec3(point->get("at")), readVec3(point->get("rotation")).y};
}

// The front kill is listed twice per enemy with one enemy clip and one kill point: a change to
// that clip or point has to suit both killed_front and killed_front_side.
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
    // Written out in the table below, not read from a template as the kill points are, so it has
    // to be kept in step by hand with where the hiding places put the victim.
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
            // An empty pose has no joints to measure, so the contact is skipped and the loop goes
            // on.
            if (em.empty() || vm.empty()) continue;
            const Vec3 grip = gripPoint(enemy, em, c.grip);
            // Turn first, then shift. For the locker, a chest point at (0, 1.3, 0.2) turned by 180
            // degrees becomes (0, 1.3, -0.2), and the place's 0.95 brings it to z = 0.75 in front
            // of the enemy.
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
            // The midpoint alone would pass with the arms spread wide: palms at 0.5 to either side
            // of the neck still average to the neck. The distance between the palms is therefore
            // limited as well.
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
