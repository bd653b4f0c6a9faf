/*
 * Reads argv with CLI11 into a ParsedOptions. Options with a syntax of their own go into local
 * strings first: a check vets each while CLI11 parses, and they become Options members only after
 * the parse has succeeded. The check and the later conversion of a size, address or seed call the
 * same function, so both accept the same texts. Help and mistakes come back as text with an exit
 * code; nothing is printed here.
 */
#include "app/options.hpp"

#include "app/server_address.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <string_view>

namespace qf {
namespace {

constexpr int kMaxWindowSide = 16384;

// The whole of `text` as a number: no sign for unsigned types, no trailing characters, in range.
template <typename T>
bool parseWhole(std::string_view text, T& out) {
    // std::from_chars skips no spaces and stops at the first character that is no digit. For
    // "12px" it reports success and writes 12, so only ptr == end turns the text away; `out` may
    // have changed although the result is false.
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}
bool parseInt(std::string_view text, int& out) {
    return parseWhole(text, out);
}
bool parseUnsigned(std::string_view text, uint64_t& out) {
    return parseWhole(text, out);
}

// "1280x720" into its two sides; false for anything else.
bool parseSize(std::string_view text, int& width, int& height) {
    // The split is at the first x: "1280x720x2" leaves "720x2" for the height, which parseWhole
    // refuses.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide;
}

CLI::Validator checked(bool (*ok)(std::string_view), std::string expected) {
    return CLI::Validator(
        [ok, expected](std::string& value) {
            // To CLI11 an empty string from a validator means accepted; other text is the error
            // message.
            return ok(value) ? std::string() : "expected " + expected + ", got \"" + value + "\"";
        },
        "");
}

} // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    ParsedOptions result;
    Options& o = result.options;
    std::string logLevel;
    std::string size;
    std::string server;
    std::string seed;

    CLI::App app("Quillfen: a first-person survival-horror game for one to four players.", "quillfen");
    app.add_option("--settings", o.settingsPath,
                   "Stored settings file (default: the user's configuration folder)")
        ->type_name("FILE");
    app.add_option("--log-level", logLevel, "Lowest level of log line shown (default: info)")
        ->type_name("LEVEL")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    app.add_option("--scene", o.scene, "Scene to start in")
        ->type_name("NAME")
        ->check(checked([](std::string_view s) { return !s.empty(); }, "a scene name"));
    app.add_option("--size", size, "Window size, such as 1280x720")
        ->type_name("WxH")
        ->check(checked(
            [](std::string_view s) {
                int w = 0, h = 0;
                return parseSize(s, w, h);
            },
            "WIDTHxHEIGHT with sides from 1 to 16384, such as 1280x720"));
    app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
    app.add_flag("--touch", o.touch, "Show the on-screen touch controls");
    // Kept so that --offline can exclude it below; giving both is then a parse error.
    CLI::Option* serverOption =
        app.add_option("--server", server,
                       "Room server to use for every region (default: content/data/regions.yaml)")
            ->type_name("HOST[:PORT]")
            ->check(checked(
                [](std::string_view s) {
                    std::string host;
                    int port = 0;
                    return parseServerAddress(s, host, port);
                },
                "HOST or HOST:PORT with a port from 1 to 65535"));
    app.add_flag("--offline", o.offline, "Stay off the network: no server is looked for or started")
        ->excludes(serverOption);
    app.add_flag("--developer", o.developer, "Developer tools and logging");
    app.add_option("--seed", seed, "Seed of the random source, for a replayable run")
        ->type_name("N")
        ->check(checked(
            [](std::string_view s) {
                uint64_t n = 0;
                return parseUnsigned(s, n);
            },
            "a whole number from 0 to 18446744073709551615"));

    app.add_option("--quality", o.quality, "Picture quality for this run, 0 (lowest) to 2")
        ->type_name("LEVEL")
        ->check(CLI::Range(0, 2));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it must be caught first, or --help would end
        // with code 2.
        result.exit = true;
        result.exitCode = 0;
        result.text = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exit = true;
        result.exitCode = 2;
        result.text = std::string(e.what()) + "\n\n" + app.help();
        return result;
    }

    // An empty string here means the option was not given, because the checks refuse empty values.
    // The returned results can be ignored for the same reason.
    if (!logLevel.empty()) log::parseLevel(logLevel, o.logLevel);
    if (!size.empty()) parseSize(size, o.width, o.height);
    if (!server.empty()) parseServerAddress(server, o.serverHost, o.serverPort);
    // A given seed of 0 must differ from no seed at all, so the optional is filled only when the
    // option was counted.
    if (uint64_t n = 0; app.count("--seed") > 0 && parseUnsigned(seed, n)) o.seed = n;
    return result;
}

} // namespace qf
