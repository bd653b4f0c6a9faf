#include "bake/icon.hpp"
#include "fixtures.hpp"

#include <gtest/gtest.h>

namespace qf::bake {
namespace {

IconImage icon(const std::string& shapes) {
    DocNode doc = test::parse("size: 64\nwear: 0\ncolour: \"#ffffff\"\nshapes:\n" + shapes);
    Fields fields(doc);
    IconImage image = makeIcon(fields);
    fields.done();
    return image;
}

// Pixel (x, y) of a 64-pixel icon from its bottom left, as recipes place shapes.
Vec4 at(const IconImage& image, float x, float y) {
    return image.at(static_cast<int>(x * 64), 63 - static_cast<int>(y * 64));
}

TEST(Icon, ShapesCoverWhatTheySayOnAClearGroundAndACutErases) {
    IconImage ring = icon("  - {shape: circle, centre: [0.5, 0.5], radius: 0.3, width: 0.1}\n");
    EXPECT_EQ(at(ring, 0.5f, 0.5f).w, 0) << "a ring's middle stays clear";
    EXPECT_EQ(at(ring, 0.8f, 0.5f).w, 1);
    EXPECT_EQ(at(ring, 0.05f, 0.05f).w, 0);

    IconImage struck =
        icon("  - {shape: circle, centre: [0.5, 0.5], radius: 0.4}\n"
             "  - {shape: line, from: [0.1, 0.1], to: [0.9, 0.9], width: 0.2, cut: true}\n"
             "  - {shape: line, from: [0.1, 0.1], to: [0.9, 0.9], width: 0.08, colour: \"#ff0000\"}\n");
    EXPECT_EQ(at(struck, 0.3f, 0.7f).w, 1) << "the disc away from the stroke";
    EXPECT_EQ(at(struck, 0.44f, 0.56f).w, 0) << "the cut beside the stroke";
    Vec4 stroke = at(struck, 0.5f, 0.5f);
    EXPECT_EQ(stroke, Vec4(1, 0, 0, 1)) << "the red stroke over the cut";

    IconImage arc =
        icon("  - {shape: arc, centre: [0.5, 0.5], radius: 0.3, width: 0.1, from: 180, to: 360}\n");
    EXPECT_EQ(at(arc, 0.5f, 0.2f).w, 1) << "the lower half, counter-clockwise from the left";
    EXPECT_EQ(at(arc, 0.5f, 0.8f).w, 0);

    IconImage triangle = icon("  - {shape: polygon, points: [[0.1, 0.1], [0.9, 0.1], [0.5, 0.9]]}\n");
    EXPECT_EQ(at(triangle, 0.5f, 0.3f).w, 1);
    EXPECT_EQ(at(triangle, 0.1f, 0.8f).w, 0);
}

TEST(Icon, MistakesNameTheirLine) {
    for (const char* shapes : {"  - {shape: polygon, points: [[0, 0], [1, 1]]}\n", "  - {shape: star}\n"}) {
        try {
            icon(shapes);
            FAIL() << shapes;
        } catch (const RecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(":5:"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace qf::bake
