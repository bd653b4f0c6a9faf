#pragma once
// UTF-8 decoding that never fails: every ill-formed sequence becomes one U+FFFD.

#include <string>
#include <string_view>

namespace qf::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

/// Decodes, replacing each maximal ill-formed part (stray bytes, overlong forms, surrogates,
/// values past U+10FFFF, cut sequences) by one U+FFFD.
std::u32string decode(std::string_view text);
void append(std::string& out, char32_t codePoint);
std::string encode(std::u32string_view text);

} // namespace qf::utf8
