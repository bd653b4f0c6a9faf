// Each screen effect and the edge smoothing, drawn off screen: the picture with the effect off,
// then on, then off again, and a check of how the effect changed it.

#include "engine/render/post_processing.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

#include <cmath>
#include <functional>
#include <set>

namespace qf::test {
namespace {

constexpr int kSide = 64; // the fixture's picture

// A picture read back, with the questions the checks ask of it.
struct Picture {
    std::vector<uint8_t> pixels;
    glm::ivec4 at(int x, int y) const { return pixelAt(pixels, kSide, x, y); }
    int brightness(int x, int y) const { return brightnessAt(pixels, kSide, x, y); }
    /// Pixels whose brightness lies in [lo, hi].
    int countBetween(int lo, int hi) const {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                n += brightness(x, y) >= lo && brightness(x, y) <= hi;
        return n;
    }
    /// The last column of row `y` brighter than `level`, or -1.
    int lastBrighter(int y, int level) const {
        for (int x = kSide - 1; x >= 0; --x)
            if (brightness(x, y) > level) return x;
        return -1;
    }
};

enum class Scene { BrightSquare, BlueBackdrop, DarkGradient, TiltedSquare };

struct Case {
    const char* name;
    Scene scene;
    std::function<void(PostProcessing&, Application&)> on;
    std::function<void(const Picture& off, const Picture& on)> check;
};

double linear(int encoded) {
    double c = encoded / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The white square of the bright-square scenes covers about x 25..47, y 24..46.
constexpr int kSquareRow = 35;

// A colour table that swaps red and blue: checks the table's axes as well as its use.
std::shared_ptr<Texture> swapRedBlue() {
    auto t = neutralColorTable();
    for (size_t i = 0; i < t->pixels.size(); i += 4)
        std::swap(t->pixels[i], t->pixels[i + 2]);
    t->markChanged();
    return t;
}

void edgesSmoothed(const Picture& off, const Picture& on) {
    // Black and white only, then a ramp along each edge.
    EXPECT_LE(off.countBetween(30, 735), 2);
    EXPECT_GT(on.countBetween(30, 735), 40);
    // Blending in linear light moves light across the edge and loses little of it; blends of
    // the encoded values would lose more than half of what they moved.
    double moved = 0, lost = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            double d = linear(on.at(x, y).y) - linear(off.at(x, y).y);
            moved += std::abs(d);
            lost -= d;
        }
    EXPECT_GT(moved, 10);
    EXPECT_LT(std::abs(lost), moved * 0.2) << "moved " << moved << ", lost " << lost;
    EXPECT_EQ(on.at(32, 32), off.at(32, 32)); // inside, nothing moves
    EXPECT_EQ(on.at(2, 2), off.at(2, 2));
}

const Case kCases[] = {
    {"BloomSpreadsABrightSpot", Scene::BrightSquare,
     [](PostProcessing& p, Application&) { p.bloom = true, p.bloomThreshold = 0.5f, p.bloomIntensity = 1; },
     [](const Picture& off, const Picture& on) {
         int edge = off.lastBrighter(kSquareRow, 600);
         ASSERT_GT(edge, 40);
         EXPECT_GT(on.brightness(edge + 3, kSquareRow), off.brightness(edge + 3, kSquareRow) + 30);
         EXPECT_NEAR(on.brightness(1, 1), off.brightness(1, 1), 3); // far off, the glow is gone
     }},
    {"VignetteDarkensTheCornersByItsAmount", Scene::BrightSquare,
     [](PostProcessing& p, Application&) {
         p.vignette = true, p.vignetteAmount = 0.8f, p.vignetteSoftness = 0.5f;
     },
     [](const Picture& off, const Picture& on) {
         EXPECT_NEAR(on.brightness(32, 32), off.brightness(32, 32), 3);
         EXPECT_LT(on.brightness(0, 0), off.brightness(0, 0) * 3 / 4);
         EXPECT_LT(on.brightness(8, 8), off.brightness(8, 8) - 10);
     }},
    {"AHardVignetteLeavesMoreOfThePicture", Scene::BrightSquare,
     [](PostProcessing& p, Application&) {
         p.vignette = true, p.vignetteAmount = 0.8f, p.vignetteSoftness = 0.1f;
     },
     [](const Picture& off, const Picture& on) {
         EXPECT_NEAR(on.brightness(8, 8), off.brightness(8, 8), 3);
         EXPECT_LT(on.brightness(0, 0), off.brightness(0, 0) * 3 / 4);
     }},
    {"ColourTableMapsColours", Scene::BlueBackdrop,
     [](PostProcessing& p, Application&) { p.colorTable = true, p.colorTableTexture = swapRedBlue(); },
     [](const Picture& off, const Picture& on) {
         glm::ivec4 was = off.at(4, 4), now = on.at(4, 4);
         ASSERT_GT(was.z, was.x + 40); // the backdrop is blue
         EXPECT_NEAR(now.x, was.z, 3);
         EXPECT_NEAR(now.y, was.y, 3);
         EXPECT_NEAR(now.z, was.x, 3);
     }},
    {"ChromaticAberrationSplitsChannelsTowardsTheEdge", Scene::BrightSquare,
     [](PostProcessing& p, Application&) { p.chromaticAberration = true, p.chromaticAmount = 6; },
     [](const Picture& off, const Picture& on) {
         // Red and blue part at the square's sides, the more the farther out; grey stays grey
         // in the middle.
         auto split = [](const Picture& pic, int from, int to) {
             int n = 0;
             for (int x = from; x < to; ++x)
                 n += std::abs(pic.at(x, kSquareRow).x - pic.at(x, kSquareRow).z) > 40;
             return n;
         };
         EXPECT_EQ(split(off, 0, 64), 0);
         EXPECT_GE(split(on, 44, 52), 2);
         EXPECT_GE(split(on, 44, 52), split(on, 20, 30));
         EXPECT_EQ(on.at(32, 32), off.at(32, 32));
     }},
    {"LensDistortionBulgesTheMiddle", Scene::BrightSquare,
     [](PostProcessing& p, Application&) { p.lensDistortion = true, p.distortionAmount = 0.6f; },
     [](const Picture& off, const Picture& on) {
         EXPECT_GT(on.countBetween(600, 765), off.countBetween(600, 765) * 3 / 2);
         EXPECT_NEAR(on.brightness(0, 0), off.brightness(0, 0), 3); // corners stay where they are
     }},
    {"NegativeLensDistortionPinchesIt", Scene::BrightSquare,
     [](PostProcessing& p, Application&) { p.lensDistortion = true, p.distortionAmount = -0.6f; },
     [](const Picture& off, const Picture& on) {
         EXPECT_LT(on.countBetween(600, 765), off.countBetween(600, 765) * 5 / 6);
         EXPECT_GT(on.brightness(32, 32), 600);
     }},
    {"BlurSoftensEdges", Scene::BrightSquare,
     [](PostProcessing& p, Application&) { p.blur = true, p.blurAmount = 1; },
     [](const Picture& off, const Picture& on) {
         auto steepest = [](const Picture& pic) {
             int most = 0;
             for (int x = 1; x < 64; ++x)
                 most = std::max(most,
                                 std::abs(pic.brightness(x, kSquareRow) - pic.brightness(x - 1, kSquareRow)));
             return most;
         };
         EXPECT_LT(steepest(on), steepest(off) / 2);
         EXPECT_NEAR(on.brightness(1, 1), off.brightness(1, 1), 3);
     }},
    {"ImageFilterTakesSaturationAway", Scene::BlueBackdrop,
     [](PostProcessing& p, Application&) { p.imageFilter = true, p.saturation = 0; },
     [](const Picture& off, const Picture& on) {
         ASSERT_GT(off.at(4, 4).z, off.at(4, 4).x + 40);
         EXPECT_NEAR(on.at(4, 4).x, on.at(4, 4).z, 2);
         EXPECT_NEAR(on.at(4, 4).y, on.at(4, 4).z, 2);
     }},
    {"DitherBreaksUpTheBandsOfADarkGradient", Scene::DarkGradient,
     [](PostProcessing& p, Application&) { p.dither = true; },
     [](const Picture& off, const Picture& on) {
         // Undithered, each column is one level and the levels form bands several columns wide;
         // dithered, columns mix two levels whose mean follows the gradient between them.
         int mixedColumns = 0;
         std::set<int> levels, means;
         for (int x = 0; x < 64; ++x) {
             std::set<int> offColumn, onColumn;
             double sum = 0;
             for (int y = 0; y < 64; ++y) {
                 offColumn.insert(off.at(x, y).x);
                 onColumn.insert(on.at(x, y).x);
                 sum += on.at(x, y).x;
             }
             EXPECT_EQ(offColumn.size(), 1u) << "column " << x;
             levels.insert(*offColumn.begin());
             mixedColumns += onColumn.size() >= 2;
             means.insert(static_cast<int>(sum / 64 * 10));
             EXPECT_NEAR(sum / 64, *offColumn.begin(), 1.0) << "column " << x;
         }
         ASSERT_GE(levels.size(), 6u);
         ASSERT_LE(levels.size(), 20u); // bands, not a smooth ramp
         EXPECT_GT(mixedColumns, 48);
         EXPECT_GT(means.size(), levels.size() * 2);
     }},
    {"EdgeSmoothingGivesEdgesIntermediateValuesInLinearLight", Scene::TiltedSquare,
     [](PostProcessing&, Application& app) { app.setQualityLevel(1); }, edgesSmoothed},
    {"EdgeSmoothingAsAPassOfItsOwnBeforeSplitChannels", Scene::TiltedSquare,
     [](PostProcessing& p, Application& app) {
         // A split too small to see sends the smoothing through a pass of its own.
         p.chromaticAberration = true, p.chromaticAmount = 0.001f;
         app.setQualityLevel(2);
     },
     edgesSmoothed},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ScreenEffects : public RenderFixture, public ::testing::WithParamInterface<Case> {
protected:
    static_assert(kSize == kSide);
    void build(Scene scene) {
        camera();
        switch (scene) {
        case Scene::BrightSquare:
        case Scene::BlueBackdrop: {
            Vec4 backdrop =
                scene == Scene::BlueBackdrop ? Vec4(0.05f, 0.1f, 0.2f, 1) : Vec4(0.02f, 0.02f, 0.02f, 1);
            mesh(Mesh::quad({20, 20}), {0, 0, 1}, backdrop);
            mesh(Mesh::quad({2, 2}), {0.4f, 0.3f, 0}, Vec4(1));
            break;
        }
        case Scene::DarkGradient: {
            // Two texels, bilinear across the middle half of a quad twice the view's width:
            // linear 0 on the left to sRGB 12 on the right.
            auto ramp = Texture::fromPixels(2, 1, {0, 0, 0, 255, 12, 12, 12, 255});
            ramp->repeat = false;
            ramp->mipmaps = false;
            mesh(Mesh::quad({11.55f, 11.55f}), {0, 0, 0}, Vec4(1)).material().mainTexture = ramp;
            break;
        }
        case Scene::TiltedSquare:
            mesh(Mesh::quad({2.5f, 2.5f}), {0, 0, 0}, Vec4(1)).transform().setEulerAngles({0, 0, 17});
            break;
        }
    }
    Picture drawn() {
        draw();
        return {pixels};
    }
};

TEST_P(ScreenEffects, ChangeThePictureAsTheyShould) {
    const Case& c = GetParam();
    build(c.scene);
    auto& post = device.scene().find("Camera")->add<PostProcessing>();
    post.dither = false;
    Picture off = drawn();
    c.on(post, device->app());
    Picture on = drawn();
    c.check(off, on);
    // Switched off again, the picture is the first one exactly.
    post.bloom = post.colorTable = post.chromaticAberration = post.lensDistortion = post.blur =
        post.imageFilter = post.vignette = post.dither = false;
    device->app().setQualityLevel(0);
    EXPECT_EQ(drawn().pixels, off.pixels);
}

INSTANTIATE_TEST_SUITE_P(Pixels, ScreenEffects, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qf::test
