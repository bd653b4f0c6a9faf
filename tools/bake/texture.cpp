/*
 * Turns a texture recipe into square PNG files: a colour picture and, on request, a normal map.
 * One function per pattern reads its settings from the recipe once and returns a closure that
 * gives colour, height and edge for a point of the unit square. `makeTexture` picks the closure,
 * runs it for each pixel, then lays stains and wear over the colour. `bakeTexture` encodes the
 * result and derives the normals from the heights, which stains and wear leave alone. Each noise
 * layer adds its own offset to the recipe's seed, so one seed fixes the whole picture.
 */
#include "bake/texture.hpp"

#include "bake/noise.hpp"
#include "bake/png.hpp"

#include <fmt/core.h>

#include <cstdint>
#include <functional>

namespace qf::bake {
namespace {

// Splits 0xRRGGBB into channels of 0 to 1: 0x8a6440 gives 138, 100 and 64, so about (0.54, 0.39,
// 0.25).
Vec3 hex(uint32_t rgb) {
    return Vec3((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255) / 255.0f;
}

// Distance from a point in a cell (fu, fv in [0, 1)) to the cell's border, in units of the
// cell's height, for cells `aspect` times wider than high.
float borderDistance(float fu, float fv, float aspect) {
    // Only the sideways distance is scaled, which keeps joints equally thick on both axes. With
    // aspect 3, a point at fu 0.1, fv 0.5 is min(0.5, 0.1 * 3) = 0.3 from the border.
    return std::min(std::min(fv, 1 - fv), std::min(fu, 1 - fu) * aspect);
}

// What a pattern says about one point. `height` feeds the normal map; `edge` says how readily wear
// takes hold there, from 0 on open faces to 1 where it gathers.
struct Pixel {
    Vec3 colour{0};
    float height = 0.5f;
    float edge = 0;
};

using Pattern = std::function<Pixel(Vec2 uv)>;

// Rows of boards, each row slid sideways by its own random amount. Like the other patterns, it
// reads all fields before returning, and the closure copies the values because it is called after
// this function has ended.
Pattern planks(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0x8a6440)), grain = f.colour("grain", hex(0x5a3e24));
    const int count = f.integer("planks", 6, 1, 64), pieces = f.integer("pieces", 2, 1, 16);
    const float gap = f.number("gap", 0.03f, 0, 0.3f), variation = f.number("variation", 0.12f, 0, 1);
    const float rings = f.number("rings", 6, 0, 100);
    return [=](Vec2 uv) {
        const int row = static_cast<int>(std::floor(uv.y * static_cast<float>(count)));
        const float fv = wrap01(uv.y * static_cast<float>(count));
        // The shift is constant along a row, so su grows by exactly `pieces` from the left edge to
        // the right and the modulo below brings back the same board. With 2 pieces and a shift of
        // 0.7, x = 0 gives su 0.7 and x = 0.9 gives 2.5; both are piece 0.
        const float su =
            uv.x * static_cast<float>(pieces) + cellRandom(row, 0, seed) * static_cast<float>(pieces);
        const int piece = static_cast<int>(std::floor(su)) % pieces;
        const float fu = wrap01(su);
        // Unique per board, so that tint and ring phase change from board to board but hold within
        // one.
        const int id = row * pieces + piece;
        const float tint = 1 + (cellRandom(id, 1, seed) - 0.5f) * 2 * variation;
        const float warp = fractal(uv, {2, static_cast<float>(count * 2)}, 3, 0.5f, seed + 7);
        const float lines =
            0.5f + 0.5f * std::sin(2 * kPi * (fv * rings + warp * 3 + cellRandom(id, 2, seed) * 10));
        const float fine = fractal(uv, {4, static_cast<float>(count * 16)}, 3, 0.6f, seed + 9);
        // Cubing thins the sine into narrow dark lines: a half-strength 0.5 drops to 0.125.
        const float g = lines * lines * lines * 0.6f + fine * 0.4f;
        const float e = borderDistance(fu, fv, static_cast<float>(count) / static_cast<float>(pieces));
        // Zero in the gap, one on the wood. With the default gap of 0.03 the change runs from
        // 0.015 to 0.03, while the wear band below fades out only at 0.12.
        const float solid = smoothstep(gap * 0.5f, gap, e);
        Pixel p;
        p.colour = glm::mix(grain * 0.3f, glm::mix(colour, grain, g * 0.7f) * tint, solid);
        p.height = solid * (0.8f + 0.2f * g);
        p.edge = 1 - smoothstep(gap, gap * 4, e);
        return p;
    };
}

Pattern brick(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0x8c3f2b)), colour2 = f.colour("colour2", hex(0x6e2f22));
    const Vec3 mortarColour = f.colour("mortarColour", hex(0xb5ab98));
    const DocNode* rowsNode = f.find("rows");
    const int rows = f.integer("rows", 8, 2, 128), perRow = f.integer("bricks", 4, 1, 64);
    // An odd count can only come from the recipe, since the default is 8, so the node exists
    // whenever it is dereferenced here. With 7 rows, rows 0 and 6 would meet at the seam, both
    // unshifted.
    if (rows % 2) fail(*rowsNode, "rows must be even, so that the bond repeats");
    const float mortar = f.number("mortar", 0.08f, 0, 0.4f), variation = f.number("variation", 0.5f, 0, 1);
    return [=](Vec2 uv) {
        const int row = static_cast<int>(std::floor(uv.y * static_cast<float>(rows)));
        const float fv = wrap01(uv.y * static_cast<float>(rows));
        // Odd rows move half a brick. The last half brick wraps to column 0, so both its halves
        // get the same random colour.
        const float su = uv.x * static_cast<float>(perRow) + (row % 2 ? 0.5f : 0.0f);
        const int col = static_cast<int>(std::floor(su)) % perRow;
        const float fu = wrap01(su);
        const float rough =
            fractal(uv, {static_cast<float>(rows * 2), static_cast<float>(rows * 2)}, 3, 0.5f, seed + 3);
        const float e = borderDistance(fu, fv, static_cast<float>(rows) / static_cast<float>(perRow));
        // Noise shifts the mortar line by up to 0.3 of its width either way, giving ragged bricks.
        // `edge` below uses the plain distance, so the wear band stays straight.
        const float solid = smoothstep(mortar * 0.5f, mortar, e + (rough - 0.5f) * mortar * 0.6f);
        const float speckle =
            fractal(uv, {static_cast<float>(rows * 4), static_cast<float>(rows * 4)}, 3, 0.6f, seed + 5);
        const Vec3 face =
            glm::mix(colour, colour2, cellRandom(col, row, seed) * variation) * (0.85f + 0.3f * speckle);
        Pixel p;
        p.colour = glm::mix(mortarColour * (0.9f + 0.2f * rough), face, solid);
        p.height = solid * (0.85f + 0.15f * speckle) + (1 - solid) * 0.2f * rough;
        p.edge = 1 - smoothstep(mortar, mortar * 3, e);
        return p;
    };
}

Pattern tile(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0xdcd8cc)), colour2 = f.colour("colour2", hex(0x2b2b2e));
    const Vec3 groutColour = f.colour("groutColour", hex(0x8e877a));
    const int count = f.integer("count", 8, 1, 128);
    const bool checker = f.flag("checker", false);
    // With 7 tiles, tiles 0 and 6 share a colour and would touch across the seam.
    if (checker && count % 2) fail(f.node(), "a checker needs an even count, so that it repeats");
    const float grout = f.number("grout", 0.05f, 0, 0.4f), variation = f.number("variation", 0.05f, 0, 1);
    return [=](Vec2 uv) {
        const Vec2 s = uv * static_cast<float>(count);
        const int cx = static_cast<int>(std::floor(s.x)), cy = static_cast<int>(std::floor(s.y));
        const float e = borderDistance(wrap01(s.x), wrap01(s.y), 1);
        const float solid = smoothstep(grout * 0.5f, grout, e);
        const float glaze =
            fractal(uv, {static_cast<float>(count), static_cast<float>(count)}, 3, 0.5f, seed + 2);
        const Vec3 face = (checker && (cx + cy) % 2 ? colour2 : colour) *
                          (1 + (cellRandom(cx, cy, seed) - 0.5f) * 2 * variation) * (0.95f + 0.1f * glaze);
        Pixel p;
        p.colour = glm::mix(groutColour, face, solid);
        // A bevel: the tile rises from 0.7 at the grout to its full height of 1 at three grout
        // widths.
        p.height = solid * (1 - 0.3f * (1 - smoothstep(grout, grout * 3, e)));
        p.edge = 1 - smoothstep(grout, grout * 2.5f, e);
        return p;
    };
}

Pattern wallpaper(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0x6b7a5a)), colour2 = f.colour("colour2", hex(0x5d6b4e));
    const Vec3 ink = f.colour("ink", hex(0xc9b98a));
    const int stripes = f.integer("stripes", 4, 1, 64), motifs = f.integer("motifs", 6, 1, 64);
    const int rolls = f.integer("rolls", 2, 1, 16);
    const float ageing = f.number("ageing", 0.3f, 0, 1);
    return [=](Vec2 uv) {
        const float su = uv.x * static_cast<float>(stripes);
        const int stripe = static_cast<int>(std::floor(su));
        const float across = wrap01(su);
        // The second colour shows only in a thin band at the stripe's borders, where the distance
        // from its middle passes 0.45.
        const Vec3 ground = glm::mix(colour, colour2, smoothstep(0.45f, 0.5f, std::abs(across - 0.5f)));
        // Motifs in odd stripes sit half a step lower or higher than their neighbours.
        const float sv = uv.y * static_cast<float>(motifs) + (stripe % 2 ? 0.5f : 0.0f);
        // Both axes are measured in half stripe widths, so motifs keep their shape whatever the
        // counts. With 4 stripes and 6 motifs, y runs over ±0.67 while x runs over ±1.
        const Vec2 cell{(across - 0.5f) * 2,
                        (wrap01(sv) - 0.5f) * 2 * static_cast<float>(stripes) / static_cast<float>(motifs)};
        const float r = glm::length(cell), a = std::atan2(cell.y, cell.x);
        // Four petals: the outline reaches 0.65 along the axes and shrinks to 0.25 on the
        // diagonals.
        const float petal = 0.45f + 0.2f * std::cos(4 * a);
        const float motif =
            smoothstep(petal + 0.04f, petal - 0.04f, r) * (1 - smoothstep(0.12f, 0.08f, r) * 0.7f);
        const float yellow = fractal(uv, {3, 3}, 4, 0.5f, seed + 4);
        Pixel p;
        p.colour = glm::mix(ground, ink, motif * 0.8f) * (1 - ageing * 0.25f * yellow) +
                   Vec3(0.05f, 0.03f, -0.04f) * ageing * yellow;
        p.height = 0.5f + 0.15f * motif;
        // Roll joins fall between the tile's edges, so the repeat does not land on a join.
        const float roll = wrap01(uv.x * static_cast<float>(rolls) + 0.5f);
        // With 2 rolls the joins lie at x = 0.25 and 0.75, and only there can wear find an edge.
        p.edge = 1 - smoothstep(0, 0.02f, std::min(roll, 1 - roll));
        return p;
    };
}

Pattern plaster(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0xd9d2c3)), colour2 = f.colour("colour2", hex(0xbfb5a2));
    const float cracks = f.number("cracks", 0.3f, 0, 1);
    const int scale = f.integer("scale", 3, 1, 64);
    return [=](Vec2 uv) {
        const float s = static_cast<float>(scale);
        const float blotch = fractal(uv, {s, s}, 5, 0.55f, seed);
        const float grain = fractal(uv, {s * 12, s * 12}, 2, 0.5f, seed + 1);
        const float crack = ridges(uv, {s + 1, s + 1}, 3, seed + 3);
        // More cracks means a lower bar for the ridge noise: 0.976 at the default 0.3, 0.92 at 1.
        // At 0 the test below skips cracks altogether.
        const float threshold = 1 - 0.08f * cracks;
        const float line = cracks > 0 ? smoothstep(threshold, threshold + 0.015f, crack) : 0.0f;
        Pixel p;
        p.colour = glm::mix(colour, colour2, smoothstep(0.35f, 0.75f, blotch)) * (0.94f + 0.12f * grain) *
                   (1 - 0.5f * line);
        p.height = 0.6f + 0.3f * blotch + 0.1f * grain - line * 0.5f;
        // Wear follows the cracks, as plaster has no other edges.
        p.edge = line;
        return p;
    };
}

Pattern rust(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0x6d6f70)), rustColour = f.colour("rust", hex(0x7a3a1a));
    const Vec3 rust2 = f.colour("rust2", hex(0xb0602a));
    const float amount = f.number("amount", 0.5f, 0, 1);
    return [=](Vec2 uv) {
        const float mask = fractal(uv, {4, 4}, 5, 0.55f, seed);
        // Rust covers the places where the noise passes 1 - amount, with a soft rim: at 0.5 it
        // fades in between 0.42 and 0.58.
        const float r = smoothstep(1 - amount - 0.08f, 1 - amount + 0.08f, mask);
        // The points are scaled by 24 to match the period of 24 passed along with them. Pits are
        // multiplied by r wherever they are used, so bare metal has none.
        const float pits = 1 - smoothstep(0.05f, 0.25f, cellDistance(uv * 24.0f, {24, 24}, seed + 1));
        const float fine = fractal(uv, {16, 16}, 3, 0.5f, seed + 2);
        const float brushed = fractal(uv, {2, 64}, 2, 0.5f, seed + 3);
        Pixel p;
        p.colour = glm::mix(colour * (0.9f + 0.2f * brushed), glm::mix(rustColour, rust2, fine), r) *
                   (1 - 0.4f * pits * r);
        p.height = 0.5f + 0.3f * r * fine - 0.3f * pits * r;
        // Peaks at 1 where r is 0.5 and is 0 on both bare metal and full rust, so wear attacks the
        // rim of a rust patch.
        p.edge = r * (1 - r) * 4;
        return p;
    };
}

// Woven cloth: threads over and under each other, faded and pilled in patches.
Pattern cloth(Fields& f, uint32_t seed) {
    const Vec3 colour = f.colour("colour", hex(0x3d4148)), colour2 = f.colour("colour2", hex(0x2c2f34));
    const int threads = f.integer("threads", 64, 4, 512);
    const float fade = f.number("fade", 0.3f, 0, 1);
    return [=](Vec2 uv) {
        const float n = static_cast<float>(threads);
        const float u = uv.x * n, v = uv.y * n;
        // A checkerboard decides which thread is on top; `across` then runs over that thread's
        // width, and the sine makes it round, high in the middle and low at its sides.
        const bool over = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) % 2 == 0;
        const float across = over ? wrap01(v) : wrap01(u);
        const float thread = std::sin(kPi * across);
        const float slub =
            fractal(uv, over ? Vec2(n / 4, 4) : Vec2(4, n / 4), 2, 0.5f, seed + (over ? 1 : 2));
        const float patches = fractal(uv, {3, 3}, 5, 0.55f, seed + 3);
        Pixel p;
        p.colour =
            glm::mix(colour, colour2, over ? 0.25f : 0.65f) * (0.75f + 0.35f * thread) * (0.9f + 0.2f * slub);
        p.colour = glm::mix(p.colour, p.colour * 1.6f + Vec3(0.03f), fade * smoothstep(0.5f, 0.8f, patches));
        p.height = 0.3f + 0.6f * thread;
        // The noise that fades the cloth also marks its edges, so wear lands in the faded patches.
        p.edge = smoothstep(0.55f, 0.8f, patches);
        return p;
    };
}

// Ties a recipe's pattern name to its factory.
struct PatternKind {
    std::string_view name;
    Pattern (*make)(Fields&, uint32_t);
};
// Names must match the choices in `makeTexture`. One offered there but absent here would leave the
// closure empty, and calling it throws `std::bad_function_call`.
constexpr PatternKind kPatterns[] = {{"planks", planks}, {"wallpaper", wallpaper}, {"plaster", plaster},
                                     {"tile", tile},     {"brick", brick},         {"rust", rust},
                                     {"cloth", cloth}};

} // namespace

// Renders the picture without calling `recipe.done()`, which is left to the caller, as it may have
// fields of its own to read.
TextureImage makeTexture(Fields& recipe) {
    const std::string pattern =
        recipe.choice("pattern", {"planks", "wallpaper", "plaster", "tile", "brick", "rust", "cloth"});
    TextureImage image;
    image.size = recipe.integer("size", 512, 16, 4096);
    const uint32_t seed = static_cast<uint32_t>(recipe.integer("seed", 1, 0, 1 << 30));
    Pattern make;
    for (const PatternKind& k : kPatterns)
        if (k.name == pattern) make = k.make(recipe, seed);

    // Zero amounts switch the layers off. The defaults of 0.3 and 0.2 below apply only when the
    // recipe has the node but no amount.
    float stainAmount = 0, stainScale = 3, streaks = 0;
    Vec3 stainColour = hex(0x3b2f22);
    if (const DocNode* node = recipe.find("stains")) {
        Fields s(*node);
        stainAmount = s.number("amount", 0.3f, 0, 1);
        stainColour = s.colour("colour", stainColour);
        stainScale = static_cast<float>(s.integer("scale", 3, 1, 64));
        streaks = s.number("streaks", 0, 0, 1);
        s.done();
    }
    float wearAmount = 0;
    Vec3 wearColour = hex(0xc8b89a);
    if (const DocNode* node = recipe.find("wear")) {
        Fields w(*node);
        wearAmount = w.number("amount", 0.2f, 0, 1);
        wearColour = w.colour("colour", wearColour);
        w.done();
    }

    const int n = image.size;
    image.colour.resize(static_cast<size_t>(n * n));
    image.height.resize(image.colour.size());
    image.edge.resize(image.colour.size());
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Samples pixel centres, so uv stays strictly between 0 and 1 and patterns never see a
            // row or column equal to their count.
            const Vec2 uv{(static_cast<float>(x) + 0.5f) / static_cast<float>(n),
                          (static_cast<float>(y) + 0.5f) / static_cast<float>(n)};
            Pixel p = make(uv);
            if (stainAmount > 0) {
                float blot = fractal(uv, {stainScale, stainScale}, 4, 0.5f, seed + 1000);
                if (streaks > 0) {
                    // Streaks run down the wall: many cells across, few along.
                    float drip =
                        fractal(uv, {stainScale * 8, std::max(1.0f, stainScale / 2)}, 3, 0.5f, seed + 1001);
                    // Drips are scaled by the blot, so they run strongest inside stained areas: at
                    // full streaks, blot 0.6 and drip 0.8 give 0.8 * 1.1 = 0.88.
                    blot = glm::mix(blot, drip * (0.5f + blot), streaks);
                }
                // At amount 0.3, stains start at a blot of 0.7 and are full at 0.85, still letting
                // 30% of the pattern through.
                p.colour = glm::mix(p.colour, stainColour,
                                    smoothstep(1 - stainAmount, 1.15f - stainAmount, blot) * 0.7f);
            }
            // Wear comes after stains and so covers them.
            if (wearAmount > 0) {
                float scuff = fractal(uv, {24, 24}, 3, 0.5f, seed + 2000);
                // Edge and noise must add up: at amount 0.2 wear begins at 0.8, which noise of 1
                // on a flat face (0.6) can't reach, while an edge of 1 with noise 0.5 (0.9) is
                // fully worn.
                float worn = smoothstep(1 - wearAmount, 1.1f - wearAmount, p.edge * 0.6f + scuff * 0.6f);
                p.colour = glm::mix(p.colour, wearColour, worn);
            }
            const size_t i = static_cast<size_t>(y * n + x);
            image.colour[i] = glm::clamp(p.colour, Vec3(0), Vec3(1));
            image.height[i] = p.height;
            image.edge[i] = p.edge;
        }
    }
    return image;
}

// Appends STEM.png and, when the strength is above 0, STEM_normal.png after it. Without a `normal`
// node there is no normal map; with one that gives no strength, it is 2.
void bakeTexture(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    float strength = 0;
    if (const DocNode* node = recipe.find("normal")) {
        Fields nf(*node);
        strength = nf.number("strength", 2, 0, 100);
        nf.done();
    }
    const TextureImage image = makeTexture(recipe);
    // Comes after `normal` and everything `makeTexture` reads, so that the whole recipe has been
    // consulted by then.
    recipe.done();
    const int n = image.size;
    std::vector<uint8_t> pixels(static_cast<size_t>(n * n * 3));
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1 stays 255.
    auto byte = [](float v) { return static_cast<uint8_t>(clamp01(v) * 255 + 0.5f); };
    for (size_t i = 0; i < image.colour.size(); ++i)
        for (int c = 0; c < 3; ++c)
            pixels[i * 3 + static_cast<size_t>(c)] = byte(image.colour[i][c]);
    out.push_back({stem + ".png", encodePng(n, n, 3, pixels), {}});
    if (strength <= 0) return;

    // Heights wrap like the texture, so the normal map tiles too. +x right, +y up the image.
    auto h = [&](int x, int y) { return image.height[static_cast<size_t>(((y + n) % n) * n + (x + n) % n)]; };
    // Doubling the size halves the height step between neighbouring pixels, so the factor grows
    // with the size to keep the slopes alike: at strength 2 it is 4 for 256 pixels and 8 for 512.
    const float scale = strength * static_cast<float>(n) / 128.0f;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The normal leans away from rising ground. Rows count downwards, so y - 1 is the
            // pixel above. Level ground gives (0, 0, 1), stored as 128, 128, 255.
            Vec3 normal = glm::normalize(
                Vec3(-(h(x + 1, y) - h(x - 1, y)) * scale, -(h(x, y - 1) - h(x, y + 1)) * scale, 1.0f));
            const size_t i = static_cast<size_t>(y * n + x) * 3;
            for (int c = 0; c < 3; ++c)
                pixels[i + static_cast<size_t>(c)] = byte(normal[c] * 0.5f + 0.5f);
        }
    }
    out.push_back({stem + "_normal.png", encodePng(n, n, 3, pixels), {}});
}

} // namespace qf::bake
