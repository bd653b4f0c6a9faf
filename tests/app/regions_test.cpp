/*
 * Checks how a menu choice becomes a region code, how many players a region accepts, and how the
 * region file is parsed into a table of hosts and ports. Parsing is tried on the shipped file, on
 * inline text with each address form, and on faulty text whose message must point at the right
 * place. The loopback test used on the shipped addresses is then checked by itself.
 */
#include "app/regions.hpp"
#include "app/server_address.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

TEST(Regions, ChoiceAndCapsFollowTheMenuTable) {
    // Choices outside the table, here 5 and -1, fall back to "us" just as 0 does, so a stale or
    // odd setting still yields a region.
    for (auto [choice, code] : std::vector<std::pair<int, std::string_view>>{
             {0, "us"}, {1, "us"}, {2, "eu"}, {3, "asia"}, {4, "asia"}, {5, "us"}, {-1, "us"}})
        EXPECT_EQ(regionCode(choice), code) << choice;

    struct Case {
        std::string_view code;
        int players;
        bool accepted;
    };
    // The caps are exclusive: 3299 players are accepted in "us" and 3300 are not. A code that is
    // not in the table, such as "sa", is refused even for a single player.
    for (const Case& c : std::vector<Case>{{"us", 3299, true},
                                           {"us", 3300, false},
                                           {"eu", 399, true},
                                           {"eu", 400, false},
                                           {"asia", 4299, true},
                                           {"asia", 4300, false},
                                           {"sa", 1, false},
                                           {"", 1, false}})
        EXPECT_EQ(regionAccepts(c.code, c.players), c.accepted) << c.code << " " << c.players;
}

TEST(Regions, TheShippedFileNamesEveryRegionOnThisMachine) {
    RegionTable table;
    std::string error;
    // The first argument is the path to open and the second is the name that error messages show.
    ASSERT_TRUE(loadRegionTable(std::string(QUILLFEN_CONTENT_DIR) + "/data/regions.yaml", "regions.yaml",
                                table, error))
        << error;
    // The count is asserted before the loop, which would otherwise pass on an empty table without
    // checking an address.
    ASSERT_EQ(table.size(), 3u);
    for (const auto& [code, address] : table)
        EXPECT_TRUE(isLoopbackHost(address.host)) << code;
}

TEST(Regions, AddressesTakeTheDefaultPortAndHostsOfEveryForm) {
    RegionTable table;
    std::string error;
    // The IPv6 address is quoted because YAML would read a bare opening bracket as the start of a
    // list. Its brackets only separate host from port, so the table holds "::1".
    ASSERT_TRUE(parseRegionTable("us: play.example.net\neu: 10.0.0.2:7000\nasia: \"[::1]:6000\"\n", "r.yaml",
                                 table, error))
        << error;
    EXPECT_EQ(table["us"].host, "play.example.net");
    EXPECT_EQ(table["us"].port, kDefaultServerPort);
    EXPECT_EQ(table["eu"].port, 7000);
    EXPECT_EQ(table["asia"].host, "::1");
    EXPECT_EQ(table["asia"].port, 6000);
}

TEST(Regions, MistakesNameTheFileAndLine) {
    const std::string good = "us: a:1\neu: b:2\nasia: c:3\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // Each message is searched for as a substring, so some rows give only its telling part. A
    // misspelt or repeated region is reported at its own line, whereas a missing one has no line
    // to point at and names the file alone.
    const std::vector<Case> cases = {
        {"us: a:1\neu: b:2\nasai: c:3\n", "r.yaml:3: no region \"asai\" (did you mean \"asia\"?)"},
        {"us: a:1\neu: b:2\nasia: c:3\nmars: d:4\n",
         "r.yaml:4: no region \"mars\" (the regions are us, eu and asia)"},
        {"us: a:1\neu: b:0\nasia: c:3\n", "r.yaml:2: region \"eu\" needs HOST or HOST:PORT"},
        {"us: a:1\neu: b:2\nasia: c:70000\n", "r.yaml:3: region \"asia\" needs HOST"},
        {"us: [a, b]\neu: b:2\nasia: c:3\n",
         "r.yaml:1: region \"us\" needs HOST or HOST:PORT with a port from 1 "
         "to 65535, got a list"},
        {"us: a:1\neu: \"b c\"\nasia: c:3\n", "got \"b c\""},
        {"us: a:1\nasia: c:3\n", "r.yaml: no address for region \"eu\""},
        {"- us\n", "r.yaml:1: expected a map from region code to HOST:PORT"},
        {"", "r.yaml: expected a map"},
        {"us: a:1\nus: b:2\n", "r.yaml:2:"},
    };
    for (const Case& c : cases) {
        RegionTable table;
        table["us"] = {"kept", 1};
        std::string error;
        EXPECT_FALSE(parseRegionTable(c.text, "r.yaml", table, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << "\n  gave: " << error;
        EXPECT_EQ(table.size(), 1u) << "a bad file leaves the table as it was";
    }
    RegionTable table;
    std::string error;
    // The path and the shown name differ here on purpose: the message must carry the second.
    EXPECT_FALSE(loadRegionTable("/nonexistent/regions.yaml", "content/data/regions.yaml", table, error));
    EXPECT_EQ(error, "content/data/regions.yaml: cannot be read");
}

TEST(ServerAddress, LoopbackIsThisMachineOnly) {
    for (auto [host, loopback] : std::vector<std::pair<std::string_view, bool>>{{"127.0.0.1", true},
                                                                                {"127.4.5.6", true},
                                                                                {"localhost", true},
                                                                                {"::1", true},
                                                                                {"128.0.0.1", false},
                                                                                {"10.0.0.1", false},
                                                                                {"::2", false},
                                                                                {"example.net", false}})
        EXPECT_EQ(isLoopbackHost(host), loopback) << host;
}

} // namespace
} // namespace qf
