// The player's acts on the house's machines: standing where a template's stand point puts the
// player, the hand that works the thing reaches it at the moment the clip touches it.

#include "clip_sets.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qf {
namespace {

using test::clipSet;
using test::jointPoint;
using test::posed;

enum class Hand { Right, Both };

struct Act {
    const char* what;
    const char* world; // the template under templates/world
    const char* clip;
    float time;
    Hand hand;
    const char* part; // the template's child the hand meets
    Vec3 offset;      // from that child, in its frame
};

const std::vector<Act> kActs = {
    {"lever, down", "lever", "lever_down", 0.2f, Hand::Right, "Handle", {0, 0, 0.03f}},
    {"lever, up", "lever", "lever_up", 0.2f, Hand::Right, "Handle", {0, 0, 0.03f}},
    {"key", "key_lock", "key_turn", 0.25f, Hand::Right, "TurnKey", {0, 0, 0}},
    {"first fuse", "fuse_box", "fuse_insert_1", 0.45f, Hand::Right, "Fuse1", {0, 0, 0.03f}},
    {"second fuse", "fuse_box", "fuse_insert_2", 0.45f, Hand::Right, "Fuse2", {0, 0, 0.03f}},
    {"third fuse", "fuse_box", "fuse_insert_3", 0.45f, Hand::Right, "Fuse3", {0, 0, 0.03f}},
    {"fourth fuse", "fuse_box", "fuse_insert_4", 0.45f, Hand::Right, "Fuse4", {0, 0, 0.03f}},
    {"keypad", "keypad", "keypad_press", 0.0f, Hand::Right, "Keys", {0, 0, 0.04f}},
    {"book", "book_shelf", "book_put", 0.6f, Hand::Right, "Slide", {0, 0, 0}},
    {"cord, held", "generator_cord", "cord_hold", 0.0f, Hand::Right, "Grip", {0.06f, 0, 0}},
    {"cord, pulled", "generator_cord", "cord_pull", 0.1f, Hand::Right, "Grip", {0.06f, 0, 0}},
};

// Everything is compared in the template's own frame: the stand point and the part are read from
// the template's document, and the player's pose is carried there by the stand point's turn and
// position.
TEST(ActReach, TheHandMeetsWhatItWorksFromTheStandPoint) {
    const test::ClipSet& player = clipSet("player");
    for (const Act& act : kActs) {
        DocNode doc;
        std::string error;
        // A template that fails to load or lacks a child ends the whole test, while a hand that
        // misses is only noted and the next act is still tried.
        ASSERT_TRUE(
            loadDocument(std::string(QUILLFEN_CONTENT_DIR) + "/templates/world/" + act.world + ".yaml",
                         act.world, doc, error))
            << error;
        Vec3 stand(0), part(0);
        Quat standTurn = kIdentity, partTurn = kIdentity;
        ASSERT_TRUE(test::templateChild(&doc, "StandPoint", stand, standTurn)) << act.world;
        ASSERT_TRUE(test::templateChild(&doc, act.part, part, partTurn)) << act.world << " " << act.part;
        // The offset turns with the part. For the cord's grip it is 0.06 along the grip's own x
        // axis, wherever that points in the template.
        const Vec3 target = part + partTurn * act.offset;

        const auto m = posed(player, act.clip, act.time);
        if (m.empty()) continue;
        const Vec3 r = jointPoint(player, m, "handR", 0.5f), l = jointPoint(player, m, "handL", 0.5f);
        // Turned first and then moved, since the hand is relative to the player's origin, which is
        // put at the stand point. For Both, the palm is the midpoint of the two hands.
        const Vec3 palm = standTurn * (act.hand == Hand::Right ? r : (l + r) * 0.5f) + stand;
        // The limit of 0.08 is on the straight distance, not on each axis.
        EXPECT_LT(glm::length(palm - target), 0.08f) << fmt::format(
            "{}: {} at {} s: hand ({:.3f}, {:.3f}, {:.3f}), {} ({:.3f}, {:.3f}, {:.3f})", act.what, act.clip,
            act.time, palm.x, palm.y, palm.z, act.part, target.x, target.y, target.z);
    }
}

} // namespace
} // namespace qf
