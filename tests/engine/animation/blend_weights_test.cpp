/*
 * Checks the weights a blend tree gives its children for a point in parameter space. One builder
 * makes a small tree for each blend type, and a parameterised test compares every weight with a
 * table row and requires the weights to sum to 1. Two further tests cover a point whose exact
 * split is left open, and trees with coinciding children or none.
 */
#include "engine/animation/blend_weights.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

struct WeightCase {
    const char* label;
    BlendType type;
    Vec2 at;
    // Weights stand in the order the builder lists the children, not in threshold order.
    std::vector<float> expected;
};

BlendTree treeOf(BlendType type) {
    BlendTree t;
    t.type = type;
    switch (type) {
    // With run, idle, walk as the order, a value at or below 0 expects {0, 1, 0}, so code that
    // assumed sorted children would fail.
    case BlendType::OneD:
        // Listed out of order on purpose: thresholds 2, 0, 1.
        t.children = {{"run", 2, {}, 1}, {"idle", 0, {}, 1}, {"walk", 1, {}, 1}};
        break;
    case BlendType::FreeformCartesian2D:
        // The children stand on the corners of a unit square, so its centre is equally far from
        // all four and gives each 0.25.
        t.children = {{"a", 0, {0, 0}, 1}, {"b", 0, {1, 0}, 1}, {"c", 0, {0, 1}, 1}, {"d", 0, {1, 1}, 1}};
        break;
    case BlendType::FreeformDirectional2D:
        t.children = {{"idle", 0, {0, 0}, 1},
                      {"forward", 0, {0, 1}, 1},
                      {"right", 0, {1, 0}, 1},
                      {"left", 0, {-1, 0}, 1},
                      {"back", 0, {0, -1}, 1}};
        break;
    }
    return t;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WeightCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const WeightCase& c, std::ostream* os) {
    *os << c.label;
}

class BlendWeightTest : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BlendWeightTest, WeightsAtCornersAndMidpoints) {
    const WeightCase& c = GetParam();
    std::vector<float> w;
    blendWeights(treeOf(c.type), c.at.x, c.at.y, w);
    // Asserted, because the loop indexes both vectors by the same i.
    ASSERT_EQ(w.size(), c.expected.size());
    float sum = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        EXPECT_NEAR(w[i], c.expected[i], 1e-4f) << "child " << i;
        sum += w[i];
    }
    // This is tighter than the per-child tolerance: five weights each 0.00005 too high would pass
    // one by one but sum to 1.00025 and fail here.
    EXPECT_NEAR(sum, 1, 1e-5f);
}

// The square root of one half, so the point (h, h) lies at distance 1 from the centre, as far out
// as the direction children.
const float h = 0.70710678f;

// In one dimension the two nearest thresholds share linearly: 0.25 lies a quarter of the way from
// idle to walk, giving 0.75 and 0.25. Values past either end go wholly to the end child. The
// labels become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Trees, BlendWeightTest,
    ::testing::Values(
        WeightCase{"OneDLowest", BlendType::OneD, {0, 0}, {0, 1, 0}},
        WeightCase{"OneDBelowClamps", BlendType::OneD, {-5, 0}, {0, 1, 0}},
        WeightCase{"OneDQuarter", BlendType::OneD, {0.25f, 0}, {0, 0.75f, 0.25f}},
        WeightCase{"OneDMiddleThreshold", BlendType::OneD, {1, 0}, {0, 0, 1}},
        WeightCase{"OneDUpperMidpoint", BlendType::OneD, {1.5f, 0}, {0.5f, 0, 0.5f}},
        WeightCase{"OneDAboveClamps", BlendType::OneD, {9, 0}, {1, 0, 0}},
        WeightCase{"CartesianCorner", BlendType::FreeformCartesian2D, {1, 1}, {0, 0, 0, 1}},
        WeightCase{"CartesianOrigin", BlendType::FreeformCartesian2D, {0, 0}, {1, 0, 0, 0}},
        WeightCase{
            "CartesianCentre", BlendType::FreeformCartesian2D, {0.5f, 0.5f}, {0.25f, 0.25f, 0.25f, 0.25f}},
        WeightCase{"CartesianEdgeMidpoint", BlendType::FreeformCartesian2D, {0.5f, 0}, {0.5f, 0.5f, 0, 0}},
        WeightCase{"CartesianOutsideNearestEdge", BlendType::FreeformCartesian2D, {2, 0}, {0, 1, 0, 0}},
        WeightCase{"DirectionalCentre", BlendType::FreeformDirectional2D, {0, 0}, {1, 0, 0, 0, 0}},
        WeightCase{"DirectionalForward", BlendType::FreeformDirectional2D, {0, 1}, {0, 1, 0, 0, 0}},
        WeightCase{
            "DirectionalHalfForward", BlendType::FreeformDirectional2D, {0, 0.5f}, {0.5f, 0.5f, 0, 0, 0}},
        WeightCase{
            "DirectionalHalfLeft", BlendType::FreeformDirectional2D, {-0.5f, 0}, {0.5f, 0, 0, 0.5f, 0}},
        WeightCase{"DirectionalDiagonal", BlendType::FreeformDirectional2D, {h, h}, {0, 0.5f, 0.5f, 0, 0}},
        WeightCase{"DirectionalBeyondBack", BlendType::FreeformDirectional2D, {0, -2}, {0, 0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(BlendWeights, SlowDiagonalSharesBetweenCentreAndBothDirections) {
    std::vector<float> w;
    // The point is half way out along the diagonal, at length 0.5. Symmetry makes forward and
    // right equal, and the two opposite directions get nothing; the centre's share is only
    // bounded.
    blendWeights(treeOf(BlendType::FreeformDirectional2D), 0.5f * h, 0.5f * h, w);
    EXPECT_GT(w[0], 0.25f);
    EXPECT_LT(w[0], 0.55f);
    EXPECT_NEAR(w[1], w[2], 1e-5f);
    EXPECT_NEAR(w[3] + w[4], 0, 1e-5f);
}

TEST(BlendWeights, DegenerateTreesGiveOneChildEverything) {
    std::vector<float> w;
    BlendTree same;
    same.type = BlendType::FreeformCartesian2D;
    same.children = {{"a", 0, {1, 1}, 1}, {"b", 0, {1, 1}, 1}};
    // Both children share one position, so there is no distance between them to divide by, and x
    // is not a number. The weights must still sum to 1, whichever child takes them.
    blendWeights(same, NAN, 3, w);
    EXPECT_NEAR(w[0] + w[1], 1, 1e-5f);
    // The vector still holds two weights from the call above, so this also shows that old contents
    // are cleared.
    blendWeights(BlendTree{}, 0, 0, w);
    EXPECT_TRUE(w.empty());
}

} // namespace
} // namespace qf
