/*
 * Checks icon shapes through the signed distance they give at chosen points, with no picture
 * drawn. Small lists of shapes are parsed from text and probed inside, outside and near edges.
 * Later shapes act on earlier ones, so the order in a list matters.
 */
#include "bake/icon.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace qf::bake {
namespace {

std::vector<IconShape> shapes(const std::string& list) {
    DocNode doc = test::parse("shapes:\n" + list);
    Fields fields(doc);
    std::vector<IconShape> out = readIconShapes(*fields.find("shapes"));
    return out;
}

// Negative means inside; a point exactly on an edge does not count.
bool inked(const std::vector<IconShape>& s, float x, float y) {
    return iconDistance(s, Vec2(x, y)) < 0;
}

TEST(Icon, ShapesCoverWhatTheySayAndACutErases) {
    const auto ring = shapes("  - {ring: [50, 50], radius: 30, width: 10}\n");
    EXPECT_FALSE(inked(ring, 50, 50)) << "a ring's middle stays clear";
    EXPECT_TRUE(inked(ring, 80, 50));
    EXPECT_FALSE(inked(ring, 5, 5));

    const auto struck = shapes("  - {disc: [50, 50], radius: 40}\n"
                               "  - {line: [[10, 10], [90, 90]], width: 20, cut: true}\n"
                               "  - {line: [[10, 10], [90, 90]], width: 8}\n");
    EXPECT_TRUE(inked(struck, 30, 70)) << "the disc away from the stroke";
    // This point is about 8.5 from the diagonal: within the cut's half width of 10, beyond the
    // later stroke's 4.
    EXPECT_FALSE(inked(struck, 44, 56)) << "the cut beside the stroke";
    EXPECT_TRUE(inked(struck, 50, 50)) << "the stroke drawn after the cut";

    const auto bent = shapes("  - {line: [[20, 20], [50, 80], [80, 20]], width: 6}\n");
    EXPECT_TRUE(inked(bent, 50, 79)) << "the joint is round and joined";
    EXPECT_FALSE(inked(bent, 50, 40)) << "inside the bend stays clear";

    const auto box = shapes("  - {box: [20, 20, 80, 40], round: 5}\n");
    EXPECT_TRUE(inked(box, 50, 30));
    // The corner's arc is centred on (25, 25) with radius 5, and this point is about 6.4 away.
    EXPECT_FALSE(inked(box, 20.5f, 20.5f)) << "the corner is rounded off";

    const auto triangle = shapes("  - {polygon: [[10, 10], [90, 10], [50, 90]]}\n");
    EXPECT_TRUE(inked(triangle, 50, 30));
    EXPECT_FALSE(inked(triangle, 10, 80));
}

TEST(Icon, MistakesNameTheirLine) {
    for (const char* list : {"  - {disc: [1, 2]}\n  - {polygon: [[0, 0], [1, 1]]}\n",
                             "  - {disc: [1, 2]}\n  - {star: [5, 5]}\n"}) {
        try {
            shapes(list);
            FAIL() << list;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(":3:"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace qf::bake
