/*
 * Turns an image into coloured, textured quads in a draw list. Image::emit picks a texture index,
 * then builds stretched, nine-sliced or partly filled pieces in the element's own space. Each
 * piece goes through DrawEmitter::quad, which applies the node's transform and alpha, the output
 * scale and the clip. Rectangles have y pointing up while texture rows run down, so texture
 * coordinates are flipped on the way.
 */
#include "engine/scene/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace qf {

// Gives each sprite name one index, reused by later quads. The search starts at 2, so a name never
// matches the first two entries.
uint32_t DrawEmitter::texture(const std::string& name) {
    if (name.empty()) return DrawList::kWhite;
    for (size_t i = 2; i < list.textures.size(); ++i)
        if (list.textures[i] == name) return static_cast<uint32_t>(i);
    list.textures.push_back(name);
    return static_cast<uint32_t>(list.textures.size() - 1);
}

void DrawEmitter::quad(const UiNode& node, const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Vec4 color,
                       uint32_t tex) {
    DrawQuad q;
    // `color` is a copy, so the node's alpha does not build up in the graphic's own colour.
    color.w *= node.alpha;
    for (int i = 0; i < 4; ++i) {
        q.v[i].position = node.toCanvas.apply(corners[i]) * scale;
        q.v[i].uv = uvs[i];
        q.v[i].color = color;
    }
    q.texture = tex;
    q.clipped = clipped;
    q.clip = clip;
    target.quads.push_back(q);
}

RectTransform* Graphic::rectTransform() const {
    return object().get<RectTransform>();
}

void Image::describe(Schema<Image>& schema) {
    describeGraphic(schema);
    schema.field("sprite", &Image::sprite);
    schema.field("spriteSize", &Image::spriteSize);
    schema.field("border", &Image::border);
    schema.field("pixelsPerUnit", &Image::pixelsPerUnit);
    schema.field("type", &Image::type);
    schema.field("fillMethod", &Image::fillMethod);
    schema.field("fillAmount", &Image::fillAmount);
    schema.field("fillOrigin", &Image::fillOrigin);
    schema.field("fillClockwise", &Image::fillClockwise);
    schema.action("SetFillAmount", &Image::setFillAmount);
}

namespace {

// A point on the rectangle's edge seen from its centre at `turn` (0 at the top, clockwise, in
// turns), with its texture coordinate.
Vec2 edgeAt(float turn) {
    float a = turn * 2 * kPi;
    Vec2 d(std::sin(a), std::cos(a)); // in a square of half-size 1
    // The larger component is at least about 0.707, so the division is never by zero. An eighth of
    // a turn gives (0.707, 0.707) and lands on the corner (1, 1).
    float m = std::max(std::abs(d.x), std::abs(d.y));
    return d / m; // on the square's edge, in [-1, 1]
}

} // namespace

void Image::emit(DrawEmitter& out, const UiNode& node) {
    const Rect r = node.local;
    const uint32_t tex = out.texture(sprite.resolved);
    // Takes `uv` measured from the bottom, like the rectangle, and flips it: for the whole sprite
    // the bottom left corner gets (0, 1).
    auto plain = [&](Rect q, Rect uv) {
        Vec2 c[4] = {
            {q.x, q.y}, {q.x, q.y + q.height}, {q.x + q.width, q.y + q.height}, {q.x + q.width, q.y}};
        // Texture rows go from the top.
        Vec2 u[4] = {{uv.x, 1 - uv.y},
                     {uv.x, 1 - uv.y - uv.height},
                     {uv.x + uv.width, 1 - uv.y - uv.height},
                     {uv.x + uv.width, 1 - uv.y}};
        out.quad(node, c, u, color, tex);
    };
    // Slicing divides by the sprite size; without one the image is simply stretched.
    if (type == ImageType::Sliced && spriteSize.x > 0 && spriteSize.y > 0) {
        const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 1;
        // Borders shrink evenly when the rectangle is smaller than both together.
        float bl = border.x / ppu, bb = border.y / ppu, br = border.z / ppu, bt = border.w / ppu;
        // Borders of 30 and 30 in a width of 40 scale by 40 / 60, so each becomes 20 and they meet
        // in the middle.
        float fx = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1;
        float fy = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1;
        float xs[4] = {r.x, r.x + bl * fx, r.x + r.width - br * fx, r.x + r.width};
        float ys[4] = {r.y, r.y + bb * fy, r.y + r.height - bt * fy, r.y + r.height};
        // Uses the unscaled borders, so a shrunken corner still shows its whole part of the
        // sprite.
        float us[4] = {0, border.x / spriteSize.x, 1 - border.z / spriteSize.x, 1};
        float vs[4] = {0, border.y / spriteSize.y, 1 - border.w / spriteSize.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                Rect q{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // A zero border or a squeezed-out centre leaves empty cells.
                if (q.width <= 0 || q.height <= 0) continue;
                plain(q, Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
            }
        return;
    }
    if (type != ImageType::Filled) {
        plain(r, Rect{0, 0, 1, 1});
        return;
    }
    // Clamped here as well, since the field can be set without setFillAmount().
    const float f = clamp01(fillAmount);
    if (f <= 0) return;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f;
        float x = fillOrigin == 1 ? r.x + r.width - w : r.x;
        // The texture window moves with the quad, so the sprite is uncovered rather than squeezed.
        // At width 200, amount 0.25 and origin 1, the quad starts 150 in and samples from 0.75 to
        // 1.
        plain(Rect{x, r.y, w, r.height}, Rect{(x - r.x) / std::max(r.width, 1e-6f), 0, f, 1});
        return;
    }
    if (fillMethod == FillMethod::Vertical) {
        float h = r.height * f;
        float y = fillOrigin == 1 ? r.y + r.height - h : r.y;
        plain(Rect{r.x, y, r.width, h}, Rect{0, (y - r.y) / std::max(r.height, 1e-6f), 1, f});
        return;
    }
    // Radial: a fan of triangles from the centre, split at the square's corners and edge middles
    // so that each piece is exact.
    const Vec2 centre = r.center(), half = r.size() * 0.5f;
    auto at = [&](float turn, Vec2& pos, Vec2& uv) {
        // Negating the turn mirrors left and right: a quarter turn reaches the right edge
        // clockwise and the left edge otherwise.
        Vec2 e = edgeAt(fillClockwise ? turn : -turn);
        pos = centre + e * half;
        uv = Vec2((e.x + 1) * 0.5f, 1 - (e.y + 1) * 0.5f);
    };
    Vec2 cuv(0.5f, 0.5f);
    for (int k = 0; k < 8; ++k) {
        // The last piece is cut at the fill amount: 0.3 gives 0 to 0.125, 0.125 to 0.25 and 0.25
        // to 0.3, then the loop stops.
        float a0 = static_cast<float>(k) / 8, a1 = std::min(static_cast<float>(k + 1) / 8, f);
        if (a0 >= f) break;
        Vec2 p0, p1, u0, u1;
        at(a0, p0, u0);
        at(a1, p1, u1);
        // The last corner is doubled to make a triangle out of a quad.
        Vec2 c[4] = {centre, p0, p1, p1};
        Vec2 u[4] = {cuv, u0, u1, u1};
        out.quad(node, c, u, color, tex);
    }
}

} // namespace qf
