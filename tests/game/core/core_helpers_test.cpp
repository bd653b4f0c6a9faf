// The helpers every part of the game shares: the per-frame tween, nicknames for display, texts in
// four languages and the HUD controls put away during an act.

#include "engine/scene/object.hpp"
#include "engine/ui/markup.hpp"
#include "engine/ui/utf8.hpp"
#include "game/core/hud_controls.hpp"
#include "game/core/localized.hpp"
#include "game/core/nickname.hpp"
#include "game/core/save_load.hpp"
#include "game/core/tween.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qf {
namespace {

// Checks four independent helpers, each test on small data of its own. For the tween, this
// component runs it as a routine named "t" and collects each value it hands out, so a test can
// count the steps and ask whether the routine still runs. Nicknames are checked as plain stems and
// inside marked-up text. Localized texts follow the language kept in SaveLoad's state, and HUD
// controls are hidden and shown again with a record of how they were.
class Tweener : public Component {
public:
    std::vector<float> seen;
    void run(float from, float to, float duration) {
        startRoutine("t", tween(from, to, duration, [this](float v) { seen.push_back(v); }));
    }
};

TEST(Tween, StepsOncePerFrameAndNeverGivesNaN) {
    struct Case {
        float duration;
        size_t steps; // at 0.25 s a frame
    };
    // One second at 0.25 s a frame gives the four values 2, 3, 4, 5: the first is the start value,
    // and the end value 6 is not handed out. Zero and negative durations end without a single
    // step.
    for (Case c : {Case{1, 4}, Case{0, 0}, Case{-1, 0}}) {
        test::TestDevice d;
        DeviceScope scope(d.device());
        Tweener& t = d.scene().create("T").add<Tweener>();
        d.frames(1, 0.25f); // started inside a frame of 0.25 s, as an action would be
        t.run(2, 6, c.duration);
        d.frames(8, 0.25f);
        EXPECT_FALSE(t.isRoutineRunning("t"));
        ASSERT_EQ(t.seen.size(), c.steps) << c.duration;
        for (size_t i = 0; i < t.seen.size(); ++i)
            EXPECT_FLOAT_EQ(t.seen[i], 2 + static_cast<float>(i)) << c.duration;
    }
    // A duration of zero counts as finished, which avoids dividing 0 by 0.
    EXPECT_EQ(tweenProgress(0, 0), 1);
    EXPECT_FALSE(std::isnan(tweenProgress(0, -0.0f)));
}

TEST(Tween, StandsStillAtTimeScaleZero) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    Tweener& t = d.scene().create("T").add<Tweener>();
    d->setTimeScale(0);
    t.run(0, 1, 0.5f);
    d.frames(30);
    EXPECT_TRUE(t.isRoutineRunning("t"));
    // Frames still pass at time scale 0, so the start value may be handed out repeatedly, but it
    // must not advance.
    for (float v : t.seen)
        EXPECT_EQ(v, 0);
    d->setTimeScale(1);
    d.frames(40);
    EXPECT_FALSE(t.isRoutineRunning("t"));
}

TEST(Nickname, DropsThreeCodePointsAndShowsMarkupLiterally) {
    struct Case {
        const char* nickname;
        const char* stem;
    };
    // Three code points are dropped, not three bytes: each Cyrillic letter takes two bytes and
    // each emoji four. Names of three code points or fewer leave an empty stem.
    for (Case c : {Case{"ana#01", "ana"}, Case{"Ñoño123", "Ñoño"}, Case{"Жук777", "Жук"}, Case{"ab", ""},
                   Case{"abc", ""}, Case{"", ""}, Case{"😀😀x12", "😀😀"}})
        EXPECT_EQ(nicknameStem(c.nickname), c.stem) << c.nickname;
    // Inside a marked-up line the name's own tags are shown as typed, in the line's colour.
    const std::string raw = "<color=#ff0000ff>evil</color>";
    // The "123" is dropped as the suffix. Had the inner tag been obeyed, its characters would be
    // red instead of the line's cyan and the tag itself would be missing from the text.
    std::string line = "<color=#00ffffff>" + displayNickname(raw + "123") + "</color>";
    std::u32string seen;
    for (const StyledChar& c : parseMarkup(line, true, Vec4(1))) {
        seen += c.ch;
        EXPECT_EQ(c.color, Vec4(0, 1, 1, 1));
    }
    EXPECT_EQ(seen, utf8::decode(raw));
}

TEST(Localized, CurrentLanguageOrTheFirstEntry) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    const std::vector<std::string> four{"Locked", "Cerrada", "Заперто", "Trancada"};
    const std::vector<std::string> one{"Only"};
    struct Case {
        int language;
        const std::vector<std::string>* texts;
        const char* expected;
    };
    // Language 3 with a single text, 7 and -1 all lie outside the list and give its first entry.
    for (Case c : {Case{0, &four, "Locked"}, Case{2, &four, "Заперто"}, Case{3, &one, "Only"},
                   Case{7, &four, "Locked"}, Case{-1, &four, "Locked"}}) {
        SaveLoad::state().idioma = c.language;
        EXPECT_EQ(localized(*c.texts), c.expected) << c.language;
    }
    EXPECT_EQ(localized({}), "");
}

TEST(HudControls, GiveBackTheStateEachControlHad) {
    test::TestDevice d;
    DeviceScope scope(d.device());
    Object& shown = d.scene().create("Shown");
    Object& hidden = d.scene().create("Hidden");
    hidden.setActive(false);
    Object& gone = d.scene().create("Gone");
    // Covers a visible control, a hidden one, one destroyed before the controls come back, and an
    // empty reference.
    std::vector<Ref<Object>> controls{Ref<Object>(shown), Ref<Object>(hidden), Ref<Object>(gone), {}};
    std::vector<bool> was;
    // Fills the record by position, so showControls must get the same list in the same order, dead
    // references included.
    hideControls(controls, was);
    EXPECT_FALSE(shown.activeSelf());
    d.scene().destroyNow(gone);
    showControls(controls, was);
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
}

} // namespace
} // namespace qf
