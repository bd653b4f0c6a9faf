#pragma once
// The text form of stored settings: versioned, one value a line, readable and editable by hand.
//
//   quillfen-settings 1
//   float sensibilidad = 0.4
//   int idioma = 2
//   string nombre = Ana\nMaría
//
// Keys and strings escape backslash, control characters and bytes that are not UTF-8 (`\\`, `\n`,
// `\r`, `\t`, `\xHH`); keys also escape `=` as `\=`. Blank lines and lines starting with `#` are
// ignored. Anything else is a damaged file.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qf {

using SettingValue = std::variant<int, float, std::string>;
using SettingValues = std::map<std::string, SettingValue, std::less<>>;

/// Why a settings text could not be read.
struct SettingsFormatError {
    int line = 0;
    std::string reason;
};

/// Renders values in key order, so equal values give equal text.
std::string formatSettings(const SettingValues& values);

/// Reads text written by formatSettings (or edited by hand); an error names the first bad line.
std::variant<SettingValues, SettingsFormatError> parseSettings(std::string_view text);

} // namespace qf
