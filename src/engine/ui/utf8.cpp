/*
 * Converts between UTF-8 bytes and code points without ever reporting an error: both directions
 * put U+FFFD in place of what is not valid. Decoding checks the range of each byte as it reads,
 * and encoding goes through append one code point at a time.
 */
#include "engine/ui/utf8.hpp"

namespace qf::utf8 {

std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF; // the allowed range of the second byte
        // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII;
        // like stray continuation bytes, they fall to the last branch.
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0; // overlong
            if (b == 0xED) hi = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07;
            if (b == 0xF0) lo = 0x90; // overlong
            if (b == 0xF4) hi = 0x8F; // past U+10FFFF
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < need; ++k, ++j) {
            if (j >= n) {
                ok = false;
                break;
            }
            auto c = static_cast<unsigned char>(s[j]);
            // Only the second byte has a narrowed range. E0 80 80 fails at k = 0 because 80 is
            // below A0, so the E0 alone is replaced and each 80 is then replaced as a stray byte.
            unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
            if (c < l || c > h) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            cp = cp << 6 | (c & 0x3F);
        }
        out.push_back(ok ? cp : kReplacement);
        i = j; // a bad byte that stopped the sequence starts the next one
    }
    return out;
}

void append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // The top five bits go into the lead byte and the low six into the next: U+00E9 becomes C3
        // A9.
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | c >> 18));
        out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    // A lower bound, one byte per code point; text beyond ASCII makes the string grow.
    out.reserve(text.size());
    for (char32_t c : text)
        append(out, c);
    return out;
}

} // namespace qf::utf8
