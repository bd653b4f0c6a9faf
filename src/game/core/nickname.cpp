/*
 * Trimming counts decoded code points, so a multi-byte character is not cut in half, and escaping
 * runs last, on the stem alone.
 */
#include "game/core/nickname.hpp"

#include "engine/ui/markup.hpp"
#include "engine/ui/utf8.hpp"

namespace qf {

std::string nicknameStem(std::string_view nickname) {
    std::u32string points = utf8::decode(nickname);
    if (points.size() <= 3) return {};
    points.resize(points.size() - 3);
    return utf8::encode(points);
}

std::string displayNickname(std::string_view nickname) {
    return escapeMarkup(nicknameStem(nickname));
}

} // namespace qf
