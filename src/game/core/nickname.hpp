#pragma once
// How a player's network nickname is shown: without its last three characters, the
// disambiguating tag the online menu adds, and never read as markup.

#include <string>
#include <string_view>

namespace qf {

/// The nickname without its last three characters (code points, not bytes); "" when it has three
/// or fewer.
std::string nicknameStem(std::string_view nickname);

/// The stem, escaped so that it shows literally inside a marked-up text.
std::string displayNickname(std::string_view nickname);

} // namespace qf
