/*
 * Turns interface text into a flat list of coloured characters and escapes text for use inside
 * markup. Parsing decodes UTF-8 first, then scans once from left to right, keeping open colours on
 * a stack whose top colours each character. Text that matches no tag falls through and is shown,
 * so parsing never fails.
 */
#include "engine/ui/markup.hpp"

#include "engine/ui/utf8.hpp"

#include <optional>

namespace qf {

namespace {

int hexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// Reads "#rrggbb" or "#rrggbbaa"; other lengths or a non-hex digit give no colour. "#ff8000"
// becomes (1, 128/255, 0, 1), as alpha stays 1 without its own pair.
std::optional<Vec4> parseColour(std::u32string_view v) {
    if (v.size() != 7 && v.size() != 9) return std::nullopt;
    if (v[0] != '#') return std::nullopt;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        int a = hexDigit(v[i + 1]), b = i + 2 < v.size() ? hexDigit(v[i + 2]) : -1;
        if (a < 0 || b < 0) return std::nullopt;
        ch[i / 2] = static_cast<float>(a * 16 + b) / 255.0f;
    }
    return Vec4(ch[0], ch[1], ch[2], ch[3]);
}

bool startsWith(std::u32string_view s, size_t at, std::u32string_view prefix) {
    return s.substr(at, prefix.size()) == prefix;
}

} // namespace

std::vector<StyledChar> parseMarkup(std::string_view utf8, bool rich, Vec4 baseColor) {
    std::u32string text = utf8::decode(utf8);
    std::vector<StyledChar> out;
    out.reserve(text.size());
    if (!rich) {
        for (char32_t c : text)
            out.push_back({c, baseColor});
        return out;
    }
    // The base colour sits at the bottom and is never popped, so back() is valid throughout.
    std::vector<Vec4> colours{baseColor};
    const std::u32string_view s(text);
    static constexpr std::u32string_view kOpen = U"<color=", kClose = U"</color>";
    static constexpr std::u32string_view kNoParse = U"<noparse>", kEndNoParse = U"</noparse>";
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            if (startsWith(s, i, kNoParse)) {
                // The search looks only for the end marker, so a '<' inside is plain text; without
                // a marker the block runs to the end.
                size_t end = s.find(kEndNoParse, i + kNoParse.size());
                size_t stop = end == std::u32string_view::npos ? s.size() : end;
                for (size_t k = i + kNoParse.size(); k < stop; ++k)
                    out.push_back({s[k], colours.back()});
                i = end == std::u32string_view::npos ? s.size() : end + kEndNoParse.size();
                continue;
            }
            if (startsWith(s, i, kClose)) {
                if (colours.size() > 1) colours.pop_back();
                i += kClose.size();
                continue;
            }
            if (startsWith(s, i, kOpen)) {
                size_t end = s.find('>', i);
                if (end != std::u32string_view::npos) {
                    if (auto c = parseColour(s.substr(i + kOpen.size(), end - i - kOpen.size()))) {
                        colours.push_back(*c);
                        i = end + 1;
                        continue;
                    }
                }
            }
        }
        // A malformed tag gives up only its '<' here; the scan resumes at the next character, so a
        // valid tag further on still counts.
        out.push_back({s[i], colours.back()});
        ++i;
    }
    return out;
}

std::string escapeMarkup(std::string_view text) {
    // Only '<' can start a tag; each one is shown through its own literal block.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Comparing bytes works because '<' never occurs within a multi-byte UTF-8 sequence. "a<b"
        // becomes "a<noparse><</noparse>b".
        if (c == '<')
            out += "<noparse><</noparse>";
        else
            out.push_back(c);
    }
    return out;
}

} // namespace qf
