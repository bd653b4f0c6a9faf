/*
 * Checks that a curve interpolates, holds its end values and re-keys, and that two equally seeded
 * random generators yield equal integers within range.
 */
#include "engine/base/curve.hpp"
#include "engine/base/random.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qf {
namespace {

TEST(Curve, EvaluatesClampsAndMovesKeys) {
    Curve c = Curve::linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(c.evaluate(1), 2);
    EXPECT_FLOAT_EQ(c.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.evaluate(3), 4);
    // Key 1 goes from (2, 4) to (0.5, 1), so the curve now ends at 0.5.
    int i = c.moveKey(1, {0.5f, 1, 0, 0});
    EXPECT_EQ(i, 1);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(c.endTime(), 0.5f);
    EXPECT_EQ(c.moveKey(7, {}), -1);
    EXPECT_FLOAT_EQ(Curve().evaluate(1), 0);
    // Two keys at one time never divide by zero.
    Curve same({{1, 2, 0, 0}, {1, 3, 0, 0}});
    EXPECT_TRUE(std::isfinite(same.evaluate(1)));
}

TEST(Random, RangesAndReplay) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        int n = a.range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);
        EXPECT_EQ(n, b.range(0, 3));
        float f = a.range(2.0f, 4.0f);
        // The result is dropped, but b must make the same calls as a or their sequences drift
        // apart.
        b.range(2.0f, 4.0f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 4.0f);
    }
    EXPECT_EQ(a.range(5, 5), 5);
}

} // namespace
} // namespace qf
