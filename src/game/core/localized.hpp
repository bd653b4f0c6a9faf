#pragma once
// A text given in the four interface languages.

#include <string>
#include <vector>

namespace qf {

/// The entry for the current interface language; the first entry when the array has none for it;
/// "" for an empty array.
const std::string& localized(const std::vector<std::string>& perLanguage);

} // namespace qf
