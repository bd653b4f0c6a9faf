/*
 * Runs the command-line parser on tables of arguments and checks the options, exit flag, exit code
 * and text it returns. Accepted rows pair their arguments with a predicate on the result, while
 * refused rows share one set of expectations. Every test goes through one helper that builds the
 * argument array, so rows hold only what follows the program name.
 */
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace qf {
namespace {

ParsedOptions parse(std::vector<const char*> args) {
    // The parser expects the program name at index 0, as in main. The vector is taken by value, so
    // this insert leaves the caller's table row unchanged, and the failure messages below can
    // still print the row's own first argument.
    args.insert(args.begin(), "quillfen");
    return parseOptions(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoArgumentsGiveTheDefaults) {
    const ParsedOptions p = parse({});
    ASSERT_FALSE(p.exit) << p.text;
    const Options& o = p.options;
    EXPECT_EQ(o.settingsPath, "");
    EXPECT_EQ(o.logLevel, log::Level::Info);
    EXPECT_EQ(o.width, 0);
    EXPECT_FALSE(o.fullscreen || o.touch || o.developer);
    EXPECT_EQ(o.serverHost, "");
    // An absent seed is an empty optional rather than 0, because 0 is itself a seed that can be
    // asked for, as a row in the next test shows.
    EXPECT_FALSE(o.seed.has_value());
}

TEST(Options, EachOptionIsRead) {
    struct Case {
        std::vector<const char*> args;
        // Each row checks only the fields it cares about. The generic lambdas in the table take
        // their parameter as a const Options through this signature.
        std::function<bool(const Options&)> holds;
    };
    // Several rows sit on a limit: port 65535 is the highest, and 18446744073709551615 is 2^64 -
    // 1, the largest 64-bit seed. A server given without a port leaves serverPort at 0, and the
    // brackets around an IPv6 host are stripped. The last row mixes options to show that one does
    // not swallow the next.
    const std::vector<Case> cases = {
        {{"--settings", "/tmp/my settings"}, [](auto& o) { return o.settingsPath == "/tmp/my settings"; }},
        {{"--settings=s.txt"}, [](auto& o) { return o.settingsPath == "s.txt"; }},
        {{"--log-level", "debug"}, [](auto& o) { return o.logLevel == log::Level::Debug; }},
        {{"--log-level", "warning"}, [](auto& o) { return o.logLevel == log::Level::Warning; }},
        {{"--log-level", "error"}, [](auto& o) { return o.logLevel == log::Level::Error; }},
        {{"--scene", "house"}, [](auto& o) { return o.scene == "house"; }},
        {{"--size", "1280x720"}, [](auto& o) { return o.width == 1280 && o.height == 720; }},
        {{"--size", "800X600"}, [](auto& o) { return o.width == 800 && o.height == 600; }},
        {{"--fullscreen"}, [](auto& o) { return o.fullscreen && !o.touch; }},
        {{"--touch"}, [](auto& o) { return o.touch && !o.fullscreen; }},
        {{"--developer"}, [](auto& o) { return o.developer; }},
        {{"--offline"}, [](auto& o) { return o.offline && o.serverHost.empty(); }},
        {{"--server", "play.example.net"},
         [](auto& o) { return o.serverHost == "play.example.net" && o.serverPort == 0; }},
        {{"--server", "10.0.0.2:7777"},
         [](auto& o) { return o.serverHost == "10.0.0.2" && o.serverPort == 7777; }},
        {{"--server", "[::1]:65535"}, [](auto& o) { return o.serverHost == "::1" && o.serverPort == 65535; }},
        {{"--server", "[fe80::1]"}, [](auto& o) { return o.serverHost == "fe80::1" && o.serverPort == 0; }},
        {{"--seed", "0"}, [](auto& o) { return o.seed == 0u; }},
        {{"--quality", "2"}, [](auto& o) { return o.quality == 2; }},
        {{"--seed", "18446744073709551615"}, [](auto& o) { return o.seed == 18446744073709551615u; }},
        {{"--touch", "--size", "640x360", "--seed", "42", "--scene", "menu"},
         [](auto& o) { return o.touch && o.width == 640 && o.seed == 42u && o.scene == "menu"; }},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        // A refused row ends the whole test here, since its options would mean nothing to the
        // predicate.
        ASSERT_FALSE(p.exit) << c.args[0] << ": " << p.text;
        // The second argument is printed only if there is one; flags such as --touch stand alone.
        EXPECT_TRUE(c.holds(p.options)) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
}

TEST(Options, MistakesGiveUsageAndExitCodeTwo) {
    // Many rows lie one step outside an accepted value: quality 3 against 2, port 0 against the
    // lowest port 1, and seed 18446744073709551616, one more than 64 bits hold. Others are well
    // formed alone but clash, such as --offline with --server.
    const std::vector<std::vector<const char*>> mistakes = {
        {"--bogus"},
        {"stray"},
        {"--size"},
        {"--size", "1280"},
        {"--size", "0x720"},
        {"--size", "-5x5"},
        {"--size", "axb"},
        {"--size", "1280x720x3"},
        {"--size", "99999x10"},
        {"--size", "1280x"},
        {"--log-level", "loud"},
        {"--log-level", "off"},
        {"--server", ":7777"},
        {"--server", "host:"},
        {"--server", "host:0"},
        {"--server", "host:70000"},
        {"--server", "host:port"},
        {"--server", "[::1"},
        {"--offline", "--server", "10.0.0.2"},
        {"--seed", "abc"},
        {"--seed", "-1"},
        {"--seed", "18446744073709551616"},
        {"--scene", ""},
        {"--quality", "3"},
        {"--quality", "high"},
        {"--fullscreen=maybe"},
    };
    for (const auto& args : mistakes) {
        const ParsedOptions p = parse(args);
        // The whole command line is joined for the messages, because many rows start with the same
        // option and the first argument would not tell them apart.
        std::string shown;
        for (const char* a : args)
            shown += std::string(a) + " ";
        // These are expectations, not assertions, so one run reports all the failing rows.
        EXPECT_TRUE(p.exit) << shown;
        EXPECT_EQ(p.exitCode, 2) << shown;
        EXPECT_NE(p.text.find("Usage"), std::string::npos) << shown << "\n" << p.text;
    }
}

TEST(Options, HelpListsEveryOptionAndExitsCleanly) {
    const ParsedOptions p = parse({"--help"});
    // Help also asks the program to exit, so the exit flag alone does not mean a mistake; the
    // code, 0 here and 2 there, tells the two apart.
    EXPECT_TRUE(p.exit);
    EXPECT_EQ(p.exitCode, 0);
    for (const char* option : {"--settings", "--log-level", "--scene", "--size", "--fullscreen", "--touch",
                               "--server", "--developer", "--seed", "--quality", "--help"})
        EXPECT_NE(p.text.find(option), std::string::npos) << option;
}

} // namespace
} // namespace qf
