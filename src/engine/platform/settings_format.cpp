/*
 * Turns a map of typed settings into lines of text and back. formatSettings writes a header and
 * one line per entry, running keys and strings through escapeInto. parseSettings goes line by
 * line: it checks the header, splits at the place keyEnd finds and decodes with unescape or
 * parseNumber. The two directions depend on each other, since a character that has meaning to
 * keyEnd or unescape must leave escapeInto escaped. Parsing ends at the first bad line with its
 * number and a reason, never with a partial map.
 */
#include "engine/platform/settings_format.hpp"

#include <fmt/format.h>

#include <charconv>

namespace qf {
namespace {

constexpr std::string_view kHeader = "quillfen-settings";
// The parser accepts this number alone, so raising it makes files written before the change
// unreadable unless parseSettings learns to take the older ones too.
constexpr int kVersion = 1;

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one.
size_t utf8Length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    size_t n = 0;
    uint32_t cp = 0;
    if (b < 0x80) return 1;
    // 0x80 to 0xbf only continue a sequence, and 0xc0 and 0xc1 could only begin an overlong one,
    // so both groups fall through to 0.
    if (b >= 0xc2 && b <= 0xdf)
        n = 2, cp = b & 0x1f;
    else if (b >= 0xe0 && b <= 0xef)
        n = 3, cp = b & 0x0f;
    else if (b >= 0xf0 && b <= 0xf4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    // Must come before the loop, which reads the continuation bytes without checking bounds.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: c3 a9 gives (0x03 << 6) | 0x29 = 0xe9, the letter
        // é.
        cp = (cp << 6) | (byte(i + k) & 0x3f);
    }
    // Well-formed bytes can still name a forbidden code point: e0 80 80 decodes to 0 in three
    // bytes, and f4 90 80 80 gives 0x110000, past the last one.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    if (overlong || surrogate || cp > 0x10ffff) return 0;
    return n;
}

// Appends to `out` without clearing it. Only keys escape the equals sign: the key "a = b" becomes
// "a \= b", so the first bare " = " on a line is the separator. A value comes after that point and
// can hold the sign as it is.
void escapeInto(std::string& out, std::string_view text, bool isKey) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Plain char may be signed; there a byte such as 0xe9 would be negative and pass for a
        // control character below.
        const auto u = static_cast<unsigned char>(c);
        // The order matters: utf8Length accepts each ASCII byte, so backslashes and control
        // characters have to be caught before it is asked.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '=' && isKey)
            out += "\\=";
        else if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else if (const size_t n = utf8Length(text, i); n > 0) {
            out.append(text.substr(i, n));
            // Steps over the whole sequence; the `continue` skips the single-byte step at the end
            // of the loop.
            i += n;
            continue;
        } else
            out += fmt::format("\\x{:02x}", u);
        ++i;
    }
}

// Returns -1 for a character that is no digit. Upper case is accepted for hand-edited files,
// though escapeInto writes lower case.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes the escapes of `text`; false (with `reason`) on an unknown or cut-off escape.
bool unescape(std::string_view text, std::string& out, std::string& reason) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves from the backslash to the character that names the escape.
        if (++i == text.size()) {
            reason = "a backslash ends the line";
            return false;
        }
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case '=':
            out += '=';
            break;
        case 'x': {
            const int hi = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int lo = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                reason = "\\x needs two hexadecimal digits";
                return false;
            }
            // Yields one raw byte, so \xff becomes 15 * 16 + 15 = 255. This is how bytes that are
            // not UTF-8 survive a round trip.
            out += static_cast<char>(hi * 16 + lo);
            // Leaves i on the second digit; the loop's own step moves past it.
            i += 2;
            break;
        }
        default:
            reason = fmt::format("unknown escape \\{}", text[i]);
            return false;
        }
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Succeeds only when the whole trimmed text is one number that fits T. std::from_chars does not
// skip leading blanks, hence the trim, and it stops quietly at the first foreign character, hence
// the check on `ptr`: "12px" stops at "p" and is refused, as is "1.5" for an int.
template <typename T>
bool parseNumber(std::string_view text, T& out) {
    text = trim(text);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The end of an escaped key: the first " = " not inside an escape, or npos.
size_t keyEnd(std::string_view rest) {
    // Stepping over the character after a backslash keeps an escaped equals sign from counting. In
    // `a\= = 1` the scan skips index 2 and returns 3.
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\')
            ++i;
        else if (rest.substr(i, 3) == " = ")
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::string formatSettings(const SettingValues& values) {
    std::string out = fmt::format("{} {}\n", kHeader, kVersion);
    for (const auto& [key, value] : values) {
        // The type word decides how the value is read back; without it a float printed as a bare 2
        // could not be told from an int.
        if (std::holds_alternative<int>(value))
            out += "int ";
        else if (std::holds_alternative<float>(value))
            out += "float ";
        else
            out += "string ";
        escapeInto(out, key, true);
        out += " = ";
        if (const int* i = std::get_if<int>(&value))
            out += fmt::format("{}", *i);
        else if (const float* f = std::get_if<float>(&value))
            out += fmt::format("{}", *f);
        else
            escapeInto(out, std::get<std::string>(value), false);
        out += '\n';
    }
    return out;
}

std::variant<SettingValues, SettingsFormatError> parseSettings(std::string_view text) {
    SettingValues values;
    int lineNumber = 0;
    bool sawHeader = false;
    while (!text.empty() || !sawHeader) {
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        ++lineNumber;
        // No data is lost here, because escapeInto writes a carriage return inside a value as \r.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1); // edited on another system
        const auto fail = [&](std::string reason) {
            return SettingsFormatError{lineNumber, std::move(reason)};
        };

        if (!sawHeader) {
            const size_t space = line.find(' ');
            // With no space in the line, substr takes all of it and the bare header word would
            // match, so the npos test is needed as well.
            if (line.substr(0, space) != kHeader || space == std::string_view::npos)
                return fail(fmt::format("the first line is not \"{} {}\"", kHeader, kVersion));
            int version = 0;
            if (!parseNumber(line.substr(space + 1), version)) return fail("the version is not a number");
            if (version != kVersion)
                return fail(fmt::format("version {} is not one this game reads", version));
            sawHeader = true;
            continue;
        }
        // The emptiness test goes first, as front() needs a character. A comment has to start in
        // the first column; an indented # is read as a setting with an empty type and refused.
        if (trim(line).empty() || line.front() == '#') continue;

        const size_t typeEnd = line.find(' ');
        const std::string_view type = line.substr(0, typeEnd);
        if (type != "int" && type != "float" && type != "string")
            return fail(fmt::format("\"{}\" is not int, float or string", type));
        // For a line holding just "int", typeEnd is npos and npos + 1 wraps to 0. The rest is then
        // the whole word, in which keyEnd finds no separator.
        const std::string_view rest = line.substr(typeEnd + 1);
        const size_t end = keyEnd(rest);
        if (end == std::string_view::npos) return fail("expected: type key = value");

        std::string key;
        std::string reason;
        if (!unescape(rest.substr(0, end), key, reason)) return fail(reason);
        // Skips the three characters of " = ". Strings are not trimmed, so blanks at either end
        // belong to the value.
        const std::string_view raw = rest.substr(end + 3);
        SettingValue value;
        if (type == "int") {
            int i = 0;
            if (!parseNumber(raw, i)) return fail(fmt::format("\"{}\" is not a whole number in range", raw));
            value = i;
        } else if (type == "float") {
            float f = 0;
            if (!parseNumber(raw, f)) return fail(fmt::format("\"{}\" is not a number", raw));
            value = f;
        } else {
            std::string s;
            if (!unescape(raw, s, reason)) return fail(reason);
            value = std::move(s);
        }
        // Keys are compared after decoding, so `a` and `\x61` count as the same key.
        if (!values.emplace(std::move(key), std::move(value)).second) return fail("the key appears twice");
    }
    return values;
}

} // namespace qf
