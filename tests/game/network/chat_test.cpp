/*
 * Plays the line chat and the channel chat through touches and typed text on simulated devices,
 * and checks what the players would read. A test seats players in a MatchWorld, opens the panel,
 * feeds a device's Input and runs simulated time on so that messages can travel. The line texts
 * are then read back and, before their wording is compared, put through shownText, which leaves
 * the characters shown without the tags that took effect.
 */
#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"
#include "game/network/chats.hpp"
#include "game/network/match_world.hpp"

#include <gtest/gtest.h>

namespace qf::test {

namespace {
constexpr Vec4 kCyan{0, 1, 1, 1};

// The result keeps the order of the line objects, so comparing two seats' vectors also compares
// the order of arrival on the two devices.
std::vector<std::string> shownLines(MatchWorld::Seat& s) {
    std::vector<std::string> out;
    for (const std::string& line : s.texts("Hud/Chat/Panel/Lines"))
        out.push_back(shownText(line).text);
    return out;
}

// The tap must come first to give the field the focus; type() then ends with Return, which sends
// the line. Callers open the seat's panel beforehand, because a tap goes to a point on the screen
// and not to the named object.
void say(MatchWorld& m, size_t i, const std::string& text) {
    m.tap(i, "Hud/Chat/Panel/Field");
    m.type(i, text);
}
} // namespace

TEST(Chat, LinesReachEveryDeviceInOneOrderWithNamesAndTextsShownLiterally) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Ёжик530"));
    // The markup in this nickname has to stay visible as well: with 288 cut off, the name reads
    // <i>Cy</i>, tags included.
    ASSERT_TRUE(m.join("<i>Cy</i>288"));
    m.tap(0, "Hud/Chat/Open");
    ASSERT_TRUE(m[0].at("Hud/Chat/Panel").activeSelf());
    EXPECT_TRUE(m[0].chat().openChat);

    say(m, 0, "<color=#ff0000ff>red</color> & more");
    m.run(0.3);
    ShownText line = shownText(m[1].texts("Hud/Chat/Panel/Lines").at(0));
    ASSERT_EQ(line.text, "Ana: <color=#ff0000ff>red</color> & more") << "typed markup does nothing";
    EXPECT_EQ(line.colours[0], kCyan) << "the name is cyan";
    // The last character lies after the name's colour has ended, so it must have the Vec4(1) that
    // shownText passes in as the base colour.
    EXPECT_EQ(line.colours.back(), Vec4(1)) << "the typed text keeps the line's colour";

    // Two lines typed in the same frame on two devices arrive everywhere in the server's order.
    m.tap(1, "Hud/Chat/Open");
    m.tap(1, "Hud/Chat/Panel/Field");
    m.tap(2, "Hud/Chat/Open");
    m.tap(2, "Hud/Chat/Panel/Field");
    // say() would not do here, since it steps the world between the text and the Return. Feeding
    // both devices before each run gives neither a head start.
    Input::of(m[1].device()).feedText("one");
    Input::of(m[2].device()).feedText("two");
    m.run(0.05);
    Input::of(m[1].device()).feedKey("return", true);
    Input::of(m[2].device()).feedKey("return", true);
    m.run(0.5);
    std::vector<std::string> first = shownLines(m[0]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(shownLines(m[1]), first);
    EXPECT_EQ(shownLines(m[2]), first);
    // Which line the server takes first is not fixed, so both orders pass; the two comparisons
    // above are what require one order on all three devices.
    EXPECT_TRUE((first[1] == "Ёжик: one" && first[2] == "<i>Cy</i>: two") ||
                (first[1] == "<i>Cy</i>: two" && first[2] == "Ёжик: one"))
        << "three characters off the nicknames, not three bytes: " << first[1] << " / " << first[2];
}

TEST(Chat, AClosedPanelCountsUnreadLinesAndTheListKeepsNine) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    m.tap(0, "Hud/Chat/Open");
    for (int i = 1; i <= 3; ++i)
        say(m, 0, "line " + std::to_string(i));
    m.run(0.3);
    Object& count = m[1].at("Hud/Chat/Open/Count");
    EXPECT_TRUE(count.activeSelf());
    EXPECT_EQ(count.get<Text>()->text, "3") << "three lines with the panel closed";

    m.tap(1, "Hud/Chat/Open");
    // The number goes back to zero on opening, while the Count object is checked only after the
    // next line has come in, as that arrival is what hides it.
    EXPECT_EQ(m[1].chat().counter, 0);
    say(m, 0, "line 4");
    m.run(0.3);
    EXPECT_FALSE(count.activeSelf()) << "a line that arrives with the panel open hides the counter";

    for (int i = 5; i <= 10; ++i)
        say(m, 0, "line " + std::to_string(i));
    m.run(0.3);
    for (size_t s = 0; s < 2; ++s) {
        std::vector<std::string> lines = shownLines(m[s]);
        ASSERT_EQ(lines.size(), 9u) << "the tenth line takes the oldest away";
        EXPECT_EQ(lines.front(), "Ana: line 2");
        EXPECT_EQ(lines.back(), "Ana: line 10");
    }
}

TEST(Chat, EnterSendsEvenAnEmptyLineTheButtonDoesNotAndAloneNoNetworkIsNeeded) {
    MatchWorld m(4, 0.2);
    ASSERT_TRUE(m.join("Ana417"));
    m.tap(0, "Hud/Chat/Open");
    m.tap(0, "Hud/Chat/Panel/Send");
    EXPECT_TRUE(m[0].texts("Hud/Chat/Panel/Lines").empty()) << "the button sends no empty line";
    m.tap(0, "Hud/Chat/Panel/Field");
    // No run() follows, so the line has only the few steps inside type() to appear; waiting for
    // the server would take longer than that.
    m.type(0, "");
    // Alone in the room the line is shown without a round trip (0.4 s on this link).
    ASSERT_EQ(shownLines(m[0]), std::vector<std::string>{"Ana: "});
    m.tap(0, "Hud/Chat/Panel/Field");
    // The text is fed directly because type() would also press Return, and here the button has to
    // do the sending.
    Input::of(m[0].device()).feedText("by hand");
    m.run(0.05);
    m.tap(0, "Hud/Chat/Panel/Send");
    EXPECT_EQ(shownLines(m[0]).back(), "Ana: by hand");
    EXPECT_TRUE(m[0].get<InputField>("Hud/Chat/Panel/Field").text().empty()) << "sending clears the field";
}

TEST(Chat, OfflineNothingIsSentOrShown) {
    MatchWorld m(4);
    ASSERT_TRUE(m.playAlone("Ana417"));
    m.tap(0, "Hud/Chat/Open");
    m.tap(0, "Hud/Chat/Panel/Field");
    m.type(0, "hello");
    m.run(0.3);
    EXPECT_TRUE(m[0].texts("Hud/Chat/Panel/Lines").empty());
}

TEST(ChannelChat, MessagesOfTheChannelReachEveryAreaLiterallyAndEmptyOnesAreNotSent) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("<b>Ana</b>417"));
    ASSERT_TRUE(m.join("Bea530"));
    m.run(0.5);
    ASSERT_TRUE(m[0].channel().chatClient && m[0].channel().chatClient->isSubscribed("Quillfen"));
    m.tap(1, "Hud/Chat/Open");
    // The empty send goes out first. Had it been published, it would stand in the area ahead of
    // the expected text and break the exact comparison below.
    m.tap(1, "Hud/Chat/Panel/ChannelSend");
    m.run(0.5);
    m.tap(0, "Hud/Chat/Open");
    m.tap(0, "Hud/Chat/Panel/ChannelField");
    Input::of(m[0].device()).feedText("<color=#ff0000ff>hi</color>");
    m.run(0.05);
    m.tap(0, "Hud/Chat/Panel/ChannelSend");
    m.run(0.5);
    for (size_t s = 0; s < 2; ++s) {
        const std::string& area = m[s].get<Text>("Hud/Chat/Panel/ChannelArea").text;
        // The channel shows the whole nickname, with its 417, where the line chat cuts the last
        // three characters off.
        EXPECT_EQ(shownText(area).text, "\n <b>Ana</b>417: <color=#ff0000ff>hi</color>")
            << "the stored name is the user id; the empty send published nothing (device " << s << ")";
    }
}

} // namespace qf::test
