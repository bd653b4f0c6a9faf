/*
 * Follows text from raw bytes to drawn quads: UTF-8 decoding, colour markup, glyphs in the atlas,
 * line layout and the draw list. The first tests call the free functions directly; the later ones
 * hang elements under a screen canvas and read back either a text's layout or the quads built for
 * that canvas. Wrap widths are measured with the font, size and layout code the text itself uses,
 * so they don't rest on fixed pixel numbers.
 */
#include "engine/ui/font.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/mask.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/utf8.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace qf {
namespace {

// Drops the colours, so that a parse can be compared with a plain literal; colours are checked
// apart, by index.
std::string shown(const std::vector<StyledChar>& chars) {
    std::u32string s;
    for (auto& c : chars)
        s.push_back(c.ch);
    return utf8::encode(s);
}

TEST(Utf8, IllFormedPartsBecomeOneReplacementEach) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // The number of replacements depends on where a sequence stops being possible. E2 82 is a good
    // start cut short, so it becomes one; A0 may not follow ED, so in ED A0 80 each of the three
    // bytes is rejected alone. The literal with FF is split because b is a hex digit and would
    // join the escape.
    const Case cases[] = {
        {"abc", U"abc"},
        {"Привет", U"Привет"},
        {"a\xff"
         "b",
         U"a\uFFFDb"},
        {"\xc0\xaf", U"\uFFFD\uFFFD"},           // overlong
        {"\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
        {"\xf4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xe2\x82", U"\uFFFD"}, // cut at the end
        {"\xe2\x82x", U"\uFFFDx"},
        {"\xf0\x9f\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8::decode(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Markup, ColoursNestAndBrokenTagsAreHarmless) {
    const Vec4 white(1), cyan(0, 1, 1, 1), orange(1, 165 / 255.0f, 0, 1);
    struct Case {
        const char* in;
        const char* shown;
    };
    // An opening tag is taken out only if it is whole and well formed; otherwise it stays as text.
    // A closing colour tag is taken out even when nothing is open, so the bad-colour case keeps
    // its start and loses its end.
    const Case cases[] = {
        {"<color=#00ffffff>Ana</color>: hi", "Ana: hi"},
        {"<color=#00ffffff>never closed", "never closed"},
        {"stray</color> close", "stray close"},
        {"<color=#00ffzzff>bad</color>", "<color=#00ffzzff>bad"},
        {"<color=#00ffff", "<color=#00ffff"},
        {"<b>bold</b> <size=3>", "<b>bold</b> <size=3>"},
        {"<", "<"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(parseMarkup(c.in, true, white)), c.shown) << c.in;

    // Closing B's colour must return to A's cyan, not to the base white, so open colours act as a
    // stack. B's tag has six digits and no alpha, and comes out opaque.
    auto chars = parseMarkup("<color=#00ffffff>A<color=#ffa500>B</color>C</color>D", true, white);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].color, cyan);
    EXPECT_EQ(chars[1].color, orange);
    EXPECT_EQ(chars[2].color, cyan);
    EXPECT_EQ(chars[3].color, white);

    // A player's text shown literally inside a marked-up line.
    const std::string typed = "<color=#ff0000ff>red?</noparse></color>";
    // The typed text carries its own closing noparse tag, which must not end the literal part
    // early: the line has to show it character for character and stay white to the end.
    std::string line = "<color=#00ffffff>Ana</color>: " + escapeMarkup(typed);
    auto parsed = parseMarkup(line, true, white);
    EXPECT_EQ(shown(parsed), "Ana: " + typed);
    EXPECT_EQ(parsed.back().color, white);
    EXPECT_EQ(shown(parseMarkup(typed, false, white)), typed) << "rich text off shows everything";
}

TEST(Font, TheDefaultFontCoversLatinAndCyrillic) {
    FontLibrary fonts;
    Font& f = fonts.defaultFont();
    ASSERT_TRUE(f.loaded()) << f.path();
    for (char32_t c : std::u32string(U"AzЖжЁёЩщ"))
        EXPECT_TRUE(f.hasGlyph(c)) << static_cast<uint32_t>(c);
    AtlasGlyph g = f.glyph(U'Ж', 24, fonts.atlas());
    EXPECT_TRUE(g.drawable);
    EXPECT_GT(g.metrics.size.x, 5);
    EXPECT_GT(fonts.atlas().version(), 0u);
}

struct TextTest : ::testing::Test {
    test::UiFixture ui;
    Text& text(const std::string& s, float width) {
        auto& rt = ui.element("Text", nullptr, {0, 0, width, 200}, false);
        auto& t = rt.object().add<Text>();
        t.text = s;
        t.fontSize = 20;
        return t;
    }
    std::vector<std::string> lines(const Text& t) {
        Text::Laid l = t.layout();
        std::vector<std::string> out;
        for (auto& line : l.layout.lines) {
            std::u32string s;
            for (size_t i = line.begin; i < line.end; ++i)
                s.push_back(l.layout.glyphs[i].ch);
            out.push_back(utf8::encode(s));
        }
        return out;
    }
    // The width of s on one unbroken line: markup is off and the final 0 sets no wrapping limit.
    // The size of 20 must match the one text() sets.
    float width(const std::string& s) {
        FontLibrary& fonts = ui.events().fonts();
        return layoutText(parseMarkup(s, false, Vec4(1)), fonts.defaultFont(), 20, 0).width;
    }
};

TEST_F(TextTest, WrapsBetweenWordsInLatinAndCyrillic) {
    for (std::string words :
         {std::string("the quick brown fox"), std::string("съешь же ещё этих мягких булок")}) {
        SCOPED_TRACE(words);
        // Room for the first two words and a little more, never for three.
        size_t second = words.find(' ', words.find(' ') + 1);
        size_t third = words.find(' ', second + 1);
        // Halfway between two words and three: in the first phrase the spaces are at 3, 9 and 15,
        // so w lies between "the quick" and "the quick brown". The offsets count bytes, which
        // suits Cyrillic too, as a space byte cannot occur inside a longer UTF-8 sequence.
        float w = (width(words.substr(0, second)) + width(words.substr(0, third))) / 2;
        Text& t = text(words, w);
        auto ls = lines(t);
        ASSERT_GE(ls.size(), 2u);
        EXPECT_EQ(ls[0], words.substr(0, second));
        for (auto& line : t.layout().layout.lines)
            EXPECT_LE(line.width, w + 0.01f);
        EXPECT_NEAR(t.preferredWidth(), width(words), 0.01f);
        EXPECT_GT(t.preferredHeight(), t.layout().layout.lineHeight * 1.5f);
    }
}

TEST_F(TextTest, AWordWiderThanTheLineBreaksAndNewlinesAlwaysBreak) {
    Text& t = text("abcdefghij\nk", 0);
    // Five letters fit, and the half pixel left over is too little for the f.
    float w = width("abcde") + 0.5f;
    t.object().get<RectTransform>()->sizeDelta.x = w;
    auto ls = lines(t);
    ASSERT_GE(ls.size(), 3u);
    EXPECT_EQ(ls[0], "abcde");
    EXPECT_EQ(ls.back(), "k");
    t.wrap = false;
    EXPECT_EQ(lines(t), (std::vector<std::string>{"abcdefghij", "k"}));
}

TEST_F(TextTest, DrawsGlyphQuadsInTheirColoursWithGroupAlpha) {
    Text& t = text("<color=#ff0000ff>Ж</color>z \xff<color=#00ff00", 400);
    t.object().add<CanvasGroup>().alpha = 0.5f;
    DrawList list;
    ui.events().buildDrawList(list);
    ASSERT_EQ(list.canvases.size(), 1u);
    auto& quads = list.canvases[0].quads;
    // Ж, z, the replacement for the bad byte and the unclosed tag's 14 characters; the space draws nothing.
    ASSERT_EQ(quads.size(), 17u);
    EXPECT_EQ(quads[0].texture, DrawList::kGlyphs);
    EXPECT_EQ(quads[0].v[0].color, Vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(quads[1].v[0].color, Vec4(1, 1, 1, 0.5f));
    EXPECT_LT(quads[0].v[0].position.x, quads[1].v[0].position.x);
    EXPECT_EQ(list.glyphPixels->size(), static_cast<size_t>(list.glyphWidth * list.glyphHeight));
}

TEST_F(TextTest, MasksClipDrawingAndImagesSliceAndFill) {
    auto& panel = ui.element("Panel", nullptr, {10, 10, 100, 100});
    panel.object().add<Mask>().showMaskGraphic = false;
    auto& bar = ui.element("Bar", &panel.object(), {0, 0, 200, 20});
    auto* img = bar.object().get<Image>();
    img->type = ImageType::Filled;
    img->fillAmount = 0.25f;
    auto& frame = ui.element("Frame", nullptr, {300, 300, 100, 50});
    auto* sliced = frame.object().get<Image>();
    sliced->type = ImageType::Sliced;
    sliced->sprite = {"frame.png", "frame.png"};
    sliced->spriteSize = Vec2(30, 30);
    sliced->border = Vec4(10, 10, 10, 10);

    DrawList list;
    ui.events().buildDrawList(list);
    auto& quads = list.canvases[0].quads;
    ASSERT_EQ(quads.size(), 1u + 9u) << "the mask's own graphic is hidden";
    const DrawQuad& fill = quads[0];
    EXPECT_TRUE(fill.clipped);
    EXPECT_EQ(fill.clip, (Rect{10, 10, 100, 100}));
    EXPECT_FLOAT_EQ(fill.v[2].position.x, 10 + 50); // a quarter of 200
    EXPECT_FLOAT_EQ(fill.v[2].uv.x, 0.25f);
    // Quads 1 to 9 are the sliced frame's patches. A border of 10 on a 30 wide sprite ends at a
    // third of the texture and, on screen, at 300 + 10; the last patch ends at the frame's far
    // edge, 300 + 100.
    const DrawQuad& corner = quads[1];
    EXPECT_FALSE(corner.clipped);
    EXPECT_EQ(list.textures[corner.texture], "frame.png");
    EXPECT_FLOAT_EQ(corner.v[2].position.x, 310);
    EXPECT_FLOAT_EQ(corner.v[2].uv.x, 1 / 3.0f);
    EXPECT_FLOAT_EQ(quads[9].v[2].position.x, 400);
}

} // namespace
} // namespace qf
