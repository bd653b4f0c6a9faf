/*
 * Checks makeTexture on small recipes: patterns must wrap at their edges without a visible step,
 * the seed must decide the picture, and a brick layout that cannot wrap must be refused. Each test
 * parses recipe text into a document and reads it through Fields.
 */
#include "bake/texture.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace qf::bake {
namespace {

// Sum of the three channel steps between two pixels; colour is stored row by row, so a pixel sits
// at y * size + x.
float difference(const TextureImage& image, int x0, int y0, int x1, int y1) {
    const Vec3 d = image.colour[static_cast<size_t>(y0 * image.size + x0)] -
                   image.colour[static_cast<size_t>(y1 * image.size + x1)];
    return std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
}

// Across the wrap the step from the last column to the first must look like any step inside.
TEST(Texture, EveryPatternTilesWithoutASeam) {
    const char* patterns[] = {"planks", "wallpaper", "plaster", "tile", "brick", "rust"};
    for (const char* pattern : patterns) {
        DocNode doc =
            test::parse(fmt::format("pattern: {}\nsize: 128\nseed: 3\n"
                                    "stains: {{amount: 0.4, streaks: 0.5}}\nwear: {{amount: 0.3}}\n",
                                    pattern));
        Fields fields(doc);
        const TextureImage image = makeTexture(fields);
        fields.done();
        const int n = image.size;
        ASSERT_EQ(n, 128);
        float seamX = 0, insideX = 0, seamY = 0, insideY = 0;
        for (int i = 0; i < n; ++i) {
            seamX += difference(image, n - 1, i, 0, i);
            seamY += difference(image, i, n - 1, i, 0);
            // Dividing by n - 1 turns the n * (n - 1) inner steps into n average ones, the same
            // scale as the n steps of a seam. At size 128 the limit is twice that plus 1.28.
            for (int j = 0; j + 1 < n; ++j) {
                insideX += difference(image, j, i, j + 1, i) / static_cast<float>(n - 1);
                insideY += difference(image, i, j, i, j + 1) / static_cast<float>(n - 1);
            }
        }
        EXPECT_LE(seamX, insideX * 2 + 0.01f * n) << pattern << ": left and right edges do not meet";
        EXPECT_LE(seamY, insideY * 2 + 0.01f * n) << pattern << ": top and bottom edges do not meet";
        // And it is not flat: a pattern that drew nothing would pass the seam test.
        EXPECT_GT(insideX, 0.005f * n) << pattern;
    }
}

TEST(Texture, SeedsChangeThePicture) {
    auto make = [](int seed) {
        DocNode doc = test::parse(fmt::format("pattern: plaster\nsize: 32\nseed: {}\n", seed));
        Fields fields(doc);
        return makeTexture(fields).colour;
    };
    EXPECT_EQ(make(1), make(1));
    EXPECT_NE(make(1), make(2));
}

TEST(Texture, OddBrickRowsCannotRepeat) {
    DocNode doc = test::parse("pattern: brick\nsize: 32\nrows: 7\n");
    Fields fields(doc);
    try {
        makeTexture(fields);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL() << "odd rows accepted";
    } catch (const RecipeError& e) {
        EXPECT_STREQ(e.what(), "recipe.yaml:3: rows must be even, so that the bond repeats");
    }
}

} // namespace
} // namespace qf::bake
