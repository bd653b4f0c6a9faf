/*
 * Picks a text by the saved language index, using 0 when no device is current.
 */
#include "game/core/localized.hpp"

#include "engine/scene/device.hpp"
#include "game/core/save_load.hpp"

namespace qf {

const std::string& localized(const std::vector<std::string>& perLanguage) {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (perLanguage.empty()) return none;
    int language = Device::current() ? SaveLoad::state().idioma : 0;
    if (language < 0 || static_cast<size_t>(language) >= perLanguage.size()) return perLanguage.front();
    return perLanguage[static_cast<size_t>(language)];
}

} // namespace qf
