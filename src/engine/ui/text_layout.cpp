/*
 * Turns styled characters into lines of placed glyphs in three passes: measure each advance, cut
 * the text into character ranges, then place each range's glyphs along its baseline. Only the
 * second pass looks at maxWidth, and the third reuses the same advances, so breaks and pen
 * positions agree.
 */
#include "engine/ui/text_layout.hpp"

#include "engine/ui/font.hpp"

namespace qf {

TextLayout layoutText(const std::vector<StyledChar>& chars, Font& font, int px, float maxWidth,
                      float lineSpacing) {
    TextLayout out;
    const size_t n = chars.size();
    std::vector<float> adv(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (chars[i].ch != '\n') adv[i] = font.metrics(chars[i].ch, px).advance;

    // Lines as [begin, end) ranges of characters; a break drops the newline or the space it is at.
    struct Range {
        size_t begin, end;
    };
    std::vector<Range> ranges;
    size_t lineStart = 0;
    size_t lastSpace = SIZE_MAX;
    float x = 0;
    // Tolerance for float rounding, so that a word measured to fit exactly is not wrapped when its
    // summed advances land just above maxWidth.
    constexpr float kSlack = 0.01f;
    for (size_t i = 0; i < n; ++i) {
        char32_t ch = chars[i].ch;
        if (ch == '\n') {
            ranges.push_back({lineStart, i});
            lineStart = i + 1;
            lastSpace = SIZE_MAX;
            x = 0;
            continue;
        }
        if (ch == ' ') {
            lastSpace = i;
            x += adv[i];
            continue;
        }
        // The i > lineStart test keeps at least one character on each wrapped line. Without it a
        // glyph wider than maxWidth would add an empty range.
        if (maxWidth > 0 && x + adv[i] > maxWidth + kSlack && i > lineStart) {
            // With "aa bb" and room for four characters, the second b overflows at i = 4: the line
            // becomes [0, 2), the space at 2 is dropped, and x restarts as the width of the b at
            // 3.
            if (lastSpace != SIZE_MAX && lastSpace >= lineStart) {
                ranges.push_back({lineStart, lastSpace});
                lineStart = lastSpace + 1;
                x = 0;
                for (size_t k = lineStart; k < i; ++k)
                    x += adv[k];
            } else {
                ranges.push_back({lineStart, i});
                lineStart = i;
                x = 0;
            }
            lastSpace = SIZE_MAX;
        }
        x += adv[i];
    }
    // The last line has no break after it, so it is added here; empty text thus still gives one
    // line and one line's height.
    ranges.push_back({lineStart, n});

    out.lineHeight = font.lineHeight(px) * lineSpacing;
    const float ascender = font.ascender(px);
    for (size_t li = 0; li < ranges.size(); ++li) {
        TextLine line;
        line.baseline = -(ascender + static_cast<float>(li) * out.lineHeight);
        line.begin = out.glyphs.size();
        float pen = 0, visible = 0;
        for (size_t i = ranges[li].begin; i < ranges[li].end; ++i) {
            LaidGlyph g;
            g.ch = chars[i].ch;
            g.color = chars[i].color;
            g.pen = Vec2(pen, line.baseline);
            g.advance = adv[i];
            g.line = static_cast<int>(li);
            out.glyphs.push_back(g);
            pen += adv[i];
            // Trailing spaces keep their glyphs but do not widen the line, so they do not shift
            // text aligned by its width.
            if (g.ch != ' ') visible = pen;
        }
        line.end = out.glyphs.size();
        line.width = visible;
        out.width = std::max(out.width, visible);
        out.lines.push_back(line);
    }
    out.height = static_cast<float>(out.lines.size()) * out.lineHeight;
    return out;
}

} // namespace qf
