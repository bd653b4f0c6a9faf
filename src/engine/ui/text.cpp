/*
 * Lays out marked-up text and emits one textured quad for each drawable glyph. Layout happens in
 * whole-pixel font sizes and is then divided by the canvas scale, so measuring and drawing both
 * work in canvas units. The preferred sizes use the element's own rectangle and canvas, while
 * drawing takes both from the node and the emitter; layoutIn() serves both.
 */
#include "engine/ui/text.hpp"

#include "engine/scene/device.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/font.hpp"
#include "engine/ui/rect_transform.hpp"

namespace qf {

void Text::describe(Schema<Text>& schema) {
    describeGraphic(schema);
    schema.field("text", &Text::text);
    schema.field("font", &Text::font);
    schema.field("fontSize", &Text::fontSize);
    schema.field("alignment", &Text::alignment);
    schema.field("wrap", &Text::wrap);
    schema.field("richText", &Text::richText);
    schema.field("lineSpacing", &Text::lineSpacing);
}

float Text::canvasScaleNow() const {
    auto* rt = rectTransform();
    Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->scale() : 1.0f;
}

Font& Text::fontNow() const {
    return EventSystem::of(device()).fonts().font(font);
}

Text::Laid Text::layoutIn(const Rect& rect, float canvasScale, Font& f) const {
    Laid out;
    const float s = canvasScale > 0 ? canvasScale : 1;
    // Rounded and kept at 1 or more, since glyphs are requested at whole pixel sizes: 15 units at
    // scale 1.5 is 22.5, which becomes 23.
    out.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * s)));
    auto chars = parseMarkup(text, richText, color);
    // The wrap width is in pixels too, to match the glyph advances; 0 asks for unwrapped lines.
    out.layout = layoutText(chars, f, out.pixelSize, wrap ? rect.width * s : 0, lineSpacing);
    // Back to canvas units.
    TextLayout& l = out.layout;
    for (LaidGlyph& g : l.glyphs) {
        g.pen /= s;
        g.advance /= s;
    }
    for (TextLine& line : l.lines) {
        line.width /= s;
        line.baseline /= s;
    }
    l.width /= s;
    l.height /= s;
    l.lineHeight /= s;
    int a = static_cast<int>(alignment);
    int col = a % 3, row = a / 3;
    // Alignment values run in rows of three, so 4 is column 1, row 1. As y is up, moving down is
    // negative: a height of 40 in a rectangle of 100 gives 0, -30 or -60.
    out.offset.y = row == 0 ? 0 : row == 1 ? -(rect.height - l.height) * 0.5f : -(rect.height - l.height);
    (void)col; // horizontal alignment is per line
    return out;
}

Text::Laid Text::layout() const {
    auto* rt = rectTransform();
    return layoutIn(rt ? rt->rect() : Rect{}, canvasScaleNow(), fontNow());
}

float Text::preferredWidth() const {
    Laid l = layout();
    if (!wrap) return l.layout.width;
    auto chars = parseMarkup(text, richText, color);
    float s = canvasScaleNow();
    // Wrapped lines are broken to fit the current rectangle, so their width says little about the
    // space wanted; a second layout without wrapping measures that.
    TextLayout one = layoutText(chars, fontNow(), l.pixelSize, 0, lineSpacing);
    return one.width / (s > 0 ? s : 1);
}

float Text::preferredHeight() const {
    return layout().layout.height;
}

void Text::emit(DrawEmitter& out, const UiNode& node) {
    if (text.empty()) return;
    Font& f = fontNow();
    Laid laid = layoutIn(node.local, out.canvasScale, f);
    const Rect r = node.local;
    const float s = out.canvasScale > 0 ? out.canvasScale : 1;
    const int col = static_cast<int>(alignment) % 3;
    GlyphAtlas& atlas = out.fonts.atlas();
    for (const TextLine& line : laid.layout.lines) {
        // Each line is shifted by its own width; one wider than the rectangle gets a negative
        // start when centred or right-aligned.
        float x0 = col == 0 ? 0 : col == 1 ? (r.width - line.width) * 0.5f : r.width - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const LaidGlyph& g = laid.layout.glyphs[i];
            if (g.ch == ' ' || g.ch == '\t') continue;
            AtlasGlyph ag = f.glyph(g.ch, laid.pixelSize, atlas);
            if (!ag.drawable) continue;
            // Snap the pen to whole pixels so glyphs stay crisp.
            Vec2 pen(r.x + x0 + g.pen.x, r.y + r.height + laid.offset.y + g.pen.y);
            // At scale 1.5, a pen at 10.3 is 15.45 pixels, rounds to 15 and returns to 10 units.
            pen = glm::round(pen * s) / s;
            // Bearing and size come from the atlas in pixels and were not converted with the
            // layout, so they are divided here.
            Vec2 lo = pen + ag.metrics.bearing / s, hi = lo + ag.metrics.size / s;
            Vec2 c[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
            Rect uv = ag.uv;
            // The corners run bottom left, top left, top right, bottom right. The atlas's v grows
            // downwards, so the bottom corners take uv.y + uv.height; swapping them would flip the
            // glyphs.
            Vec2 u[4] = {{uv.x, uv.y + uv.height},
                         {uv.x, uv.y},
                         {uv.x + uv.width, uv.y},
                         {uv.x + uv.width, uv.y + uv.height}};
            out.quad(node, c, u, g.color, DrawList::kGlyphs);
        }
    }
}

} // namespace qf
