#pragma once
// Breaking a styled text into lines and placing its glyphs, in pixels at one font size.

#include "engine/ui/markup.hpp"

#include <vector>

namespace qf {

class Font;

/// A character placed on a line; `pen` is its pen point on the baseline, x from the line's start
/// and y from the text's top (so below zero).
struct LaidGlyph {
    char32_t ch = 0;
    Vec2 pen{0};
    float advance = 0;
    Vec4 color{1};
    int line = 0;
};

struct TextLine {
    float width = 0; // without trailing spaces
    float baseline = 0;
    size_t begin = 0, end = 0; // glyph indices
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0;  // of the widest line
    float height = 0; // of all lines
    float lineHeight = 0;
};

/// Lays out at `pixelSize`; with `maxWidth` above 0 lines wrap between words, and a word wider
/// than a line is broken between characters. A newline always breaks.
TextLayout layoutText(const std::vector<StyledChar>& chars, Font& font, int pixelSize, float maxWidth,
                      float lineSpacing = 1);

} // namespace qf
