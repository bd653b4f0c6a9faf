#include "app/options.hpp"
#include "engine/base/log.hpp"
#include "engine/platform/settings_file.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    const qf::ParsedOptions parsed = qf::parseOptions(argc, argv);
    if (parsed.exit) {
        std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    const qf::Options& options = parsed.options;
    qf::log::setLevel(options.logLevel);

    // The device is handed a settings file at this path; without one it keeps settings in memory.
    const std::string settingsPath =
        options.settingsPath.empty() ? qf::defaultSettingsPath() : options.settingsPath;
    qf::log::debug("settings file: {}", settingsPath.empty() ? "none (kept in memory)" : settingsPath);
    qf::log::info("Quillfen");
    return 0;
}
