#pragma once
// Colour markup in interface texts: `<color=#rrggbbaa>...</color>` (or #rrggbb), nested.
//
// A tag that is not well formed is shown as it is written; a colour left open runs to the end;
// a stray closing tag is dropped. Inside `<noparse>...</noparse>` nothing is a tag, which is how
// a text is shown literally (escapeMarkup).

#include "engine/base/math.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qf {

/// One character to show, with its colour.
struct StyledChar {
    char32_t ch = 0;
    Vec4 color{1};
};

/// Decodes UTF-8 (ill-formed parts become U+FFFD) and, when `rich`, reads the markup.
std::vector<StyledChar> parseMarkup(std::string_view utf8, bool rich, Vec4 baseColor);
/// A text that markup shows exactly as written, for embedding in a marked-up text.
std::string escapeMarkup(std::string_view text);

} // namespace qf
