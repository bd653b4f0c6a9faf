/*
 * Reads the command line into Options in one pass from left to right, stopping at the first
 * argument it can't accept. Flags are handled first, then options that consume the following
 * argument, with whole and the number lambda checking numeric values. A failure returns false with
 * a message in error, and fields set before it keep their new values.
 */
#include "options.hpp"

#include <charconv>
#include <string_view>

namespace qf::playtest {

const char* usageLine() {
    return "usage: quillfen-playtest [--players N] [--seed S] [--enemy 0|1] [--variant 0..2] "
           "[--network perfect|wifi|bad|terrible] [--leaver] [--udp] [--shots DIR]";
}

namespace {

// The whole text must be digits: "4x" stops before the end, "-1" fails for an unsigned type, and a
// value too large for 64 bits sets ec.
bool whole(std::string_view text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

} // namespace

bool parseOptions(int argc, const char* const* argv, Options& out, std::string& error, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            // Help ends parsing at once with success, so later arguments and the --leaver check
            // are not looked at; callers must test help before using the options.
            help = true;
            return true;
        }
        if (a == "--leaver") {
            out.leaver = true;
            continue;
        }
        if (a == "--udp") {
            out.udp = true;
            continue;
        }
        const bool takesValue = a == "--players" || a == "--seed" || a == "--enemy" || a == "--variant" ||
                                a == "--network" || a == "--shots";
        if (!takesValue) {
            error = "unknown argument \"" + std::string(a) + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(a) + " needs a value";
            return false;
        }
        // Whatever follows is taken as the value, even if it looks like an option: "--shots --udp"
        // names a folder "--udp".
        const std::string_view v = argv[++i];
        uint64_t n = 0;
        // Leaves the parsed value in n, so n may be read only after this returns true.
        auto number = [&](uint64_t lo, uint64_t hi, const char* range) {
            if (whole(v, n) && n >= lo && n <= hi) return true;
            error = std::string(a) + " takes " + range + ", not \"" + std::string(v) + "\"";
            return false;
        };
        if (a == "--players") {
            if (!number(1, 4, "1 to 4")) return false;
            out.players = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!number(0, UINT64_MAX, "a whole number")) return false;
            out.seed = n;
        } else if (a == "--enemy") {
            if (!number(0, 1, "0 or 1")) return false;
            out.enemy = static_cast<int>(n);
        } else if (a == "--variant") {
            if (!number(0, 2, "0, 1 or 2")) return false;
            out.variant = static_cast<int>(n);
        } else if (a == "--network") {
            if (!net::LinkProfile::byName(v, out.link)) {
                error = "--network takes perfect, wifi, bad or terrible, not \"" + std::string(v) + "\"";
                return false;
            }
            out.network = std::string(v);
        } else {
            if (v.empty()) {
                error = "--shots needs a folder";
                return false;
            }
            out.shots = std::string(v);
        }
    }
    // Checked after the loop so that --leaver and --players may come in either order.
    if (out.leaver && out.players < 2) {
        error = "--leaver needs at least two players";
        return false;
    }
    return true;
}

} // namespace qf::playtest
