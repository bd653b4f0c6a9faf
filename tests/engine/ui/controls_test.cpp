/*
 * Drives the slider, dropdown, button and input field of the UI through fed touches, keys and
 * direct calls, and checks which events they fire. A subscriber appends each value or text it
 * receives to a local list, or counts clicks, so both an absent and a doubled event show up. Input
 * is fed first and takes effect when a frame runs, so the expectations stand after `frames()`. The
 * token passed to `subscribe` identifies the subscriber and lives as long as the test body.
 */
#include "engine/input/input.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

TEST(Slider, ChangesFireOnceAndOnlyWhenTheValueChanges) {
    test::UiFixture ui;
    auto& rt = ui.element("Volume", nullptr, {100, 100, 200, 20});
    auto& fill = ui.element("Fill", &rt.object(), {0, 0, 0, 0});
    auto& s = rt.object().add<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    // With whole numbers on, a value is both rounded and clamped before it is compared with the
    // current one; the steps below rely on that.
    s.wholeNumbers = true;
    s.fillRect = Ref<RectTransform>(fill);
    std::vector<float> got;
    int token = 0;
    s.valueChanged.subscribe(&token, [&](float v) { got.push_back(v); });

    struct Step {
        float set;
        std::vector<float> fired;
        float value;
    };
    // 3.4 rounds to 3 and fires; 3.2 and 3 come out as the same 3 and stay silent. 25 clamps to 10
    // and fires, 11 clamps to the same 10, and -1 clamps to 0. NAN must neither fire nor disturb
    // the 0 already held. The steps run in order on one slider, so each expectation depends on the
    // value left by the step before it.
    const Step steps[] = {
        {3.4f, {3}, 3}, {3.2f, {}, 3}, {3, {}, 3}, {25, {10}, 10}, {11, {}, 10}, {-1, {0}, 0}, {NAN, {}, 0},
    };
    for (const Step& st : steps) {
        got.clear();
        s.setValue(st.set);
        EXPECT_EQ(got, st.fired) << "set " << st.set;
        EXPECT_EQ(s.value(), st.value);
    }
    // The last step fired nothing, so `got` is still empty here and needs no clearing. The fill
    // must follow even a silent change: 7 on a range of 0 to 10 puts its right anchor at 0.7.
    s.setValueWithoutNotify(7);
    EXPECT_TRUE(got.empty());
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.7f);

    // A press at three quarters of the way along, then a drag that stays on 8.
    Input& in = Input::of(ui.dev.device());
    got.clear();
    in.feedTouch(0, TouchPhase::Began, {100 + 150, 110});
    ui.dev.frames(1);
    EXPECT_EQ(got, (std::vector<float>{8})); // 7.5 rounds to 8
    // The track starts at x 100 and is 200 wide: x 260 gives 160 / 200 * 10 = 8 and x 262 gives
    // 8.1, which rounds to 8. Neither move changes the value, so the single event from the press
    // stays the only one.
    in.feedTouch(0, TouchPhase::Moved, {100 + 160, 110});
    ui.dev.frames(1);
    in.feedTouch(0, TouchPhase::Moved, {100 + 162, 110});
    ui.dev.frames(1);
    EXPECT_EQ(got, (std::vector<float>{8}));
}

TEST(Dropdown, ChangesFireOnceAndOnlyWhenTheChoiceChanges) {
    test::UiFixture ui;
    auto& rt = ui.element("Language", nullptr, {100, 300, 200, 30});
    auto& caption = ui.element("Caption", &rt.object(), {0, 0, 200, 30}, false);
    auto& d = rt.object().add<Dropdown>();
    d.captionText = Ref<Text>(caption.object().add<Text>());
    d.setOptions({"English", "Español", "Русский", "Português"});
    std::vector<int> got;
    int token = 0;
    d.valueChanged.subscribe(&token, [&](int v) { got.push_back(v); });
    // Of these four calls two fire: 2, then 9 clamped to index 3. The repeated 2 and the final 3
    // match the value already held.
    d.setValue(2);
    d.setValue(2);
    d.setValue(9); // clamped to the last
    d.setValue(3);
    EXPECT_EQ(got, (std::vector<int>{2, 3}));
    EXPECT_EQ(caption.object().get<Text>()->text, "Português");

    // Opening the list and tapping the second option picks it and closes the list.
    Input& in = Input::of(ui.dev.device());
    in.feedTouch(0, TouchPhase::Began, {150, 315});
    ui.dev.frames(1);
    in.feedTouch(0, TouchPhase::Ended, {150, 315});
    ui.dev.frames(1);
    // Fatal on purpose, since the next tap is aimed at an item that exists only while the list is
    // open.
    ASSERT_TRUE(d.expanded());
    // Items are 30 high under the dropdown: the second spans y 240 to 270.
    in.feedTouch(1, TouchPhase::Began, {150, 255});
    ui.dev.frames(1);
    in.feedTouch(1, TouchPhase::Ended, {150, 255});
    ui.dev.frames(1);
    EXPECT_FALSE(d.expanded());
    EXPECT_EQ(d.value(), 1);
    EXPECT_EQ(got, (std::vector<int>{2, 3, 1}));
}

TEST(Button, ClicksOnlyWhileInteractable) {
    test::UiFixture ui;
    auto& panel = ui.element("Panel", nullptr, {0, 0, 400, 400});
    auto& group = panel.object().add<CanvasGroup>();
    auto& rt = ui.element("Ok", &panel.object(), {10, 10, 100, 40});
    auto& b = rt.object().add<Button>();
    int clicks = 0, token = 0;
    b.clicked.subscribe(&token, [&] { ++clicks; });
    Input& in = Input::of(ui.dev.device());
    // Both phases are queued before a frame runs, so a tap shorter than one frame must still
    // count, and the second frame shows that it counts once. The point (50, 30) lies inside the
    // button, which spans 10 to 110 by 10 to 50.
    auto tap = [&](int id) {
        in.feedTouch(id, TouchPhase::Began, {50, 30});
        in.feedTouch(id, TouchPhase::Ended, {50, 30});
        ui.dev.frames(2);
    };
    tap(0);
    EXPECT_EQ(clicks, 1);
    group.interactable = false;
    tap(1);
    // `press()` bypasses the pointer, so the group's flag has to be honoured there as well as in
    // hit handling.
    b.press();
    EXPECT_EQ(clicks, 1);
    // The group is enabled again so that the button's own flag alone blocks the third tap.
    group.interactable = true;
    b.interactable = false;
    tap(2);
    EXPECT_EQ(clicks, 1);
}

TEST(InputField, KeysTypedIntoAFocusedFieldReachNothingElse) {
    test::UiFixture ui;
    auto& rt = ui.element("Chat", nullptr, {0, 0, 300, 30});
    auto& shown = ui.element("Shown", &rt.object(), {0, 0, 300, 30}, false);
    auto& field = rt.object().add<InputField>();
    field.textComponent = Ref<Text>(shown.object().add<Text>());
    field.characterLimit = 6;
    std::vector<std::string> ended;
    int token = 0;
    field.endEdit.subscribe(&token, [&](std::string t) { ended.push_back(t); });
    Input& in = Input::of(ui.dev.device());

    in.feedTouch(0, TouchPhase::Began, {10, 10});
    in.feedTouch(0, TouchPhase::Ended, {10, 10});
    ui.dev.frames(2);
    ASSERT_TRUE(field.focused());

    // The key and the text it produces are fed separately, and the field has to claim both.
    in.feedKey("W", true);
    in.feedText("w<b>");
    ui.dev.frames(1);
    EXPECT_FALSE(in.getKey("w")) << "the game does not see the key";
    EXPECT_EQ(in.inputString(), "");
    EXPECT_EQ(field.text(), "w<b>");
    // The caret stands at 4 after "w<b>". Left moves it to 3, and Backspace removes the "b" before
    // it, leaving it at 2. Both keys are handled in one frame, in the order fed.
    in.feedKey("Left", true);
    in.feedKey("Backspace", true);
    ui.dev.frames(1);
    EXPECT_EQ(field.text(), "w<>");
    EXPECT_EQ(field.caret(), 2);
    in.feedText("Жёлудь"); // cut at the limit of six characters
    ui.dev.frames(1);
    // Three characters are present, so three more fit, inserted at caret 2. The limit and the
    // caret count characters, not bytes: each Cyrillic letter takes two bytes in UTF-8.
    EXPECT_EQ(field.text(), "w<Жёл>");
    EXPECT_EQ(field.caret(), 5);
    EXPECT_FALSE(shown.object().get<Text>()->richText) << "typed markup shows as typed";
    EXPECT_EQ(shown.object().get<Text>()->text, "w<Жёл>");

    in.feedKey("Return", true);
    ui.dev.frames(1);
    EXPECT_FALSE(field.focused());
    EXPECT_TRUE(field.submitted());
    EXPECT_EQ(ended, (std::vector<std::string>{"w<Жёл>"}));
    EXPECT_FALSE(in.getKeyDown("return")) << "the key that ended the edit is the field's too";
    EXPECT_FALSE(in.getKey("w"));
    // W has been held since before the edit ended and stays hidden from the game. It takes a
    // release and a new press to produce a key-down the game can see.
    in.feedKey("W", false);
    ui.dev.frames(1);
    in.feedKey("W", true);
    ui.dev.frames(1);
    EXPECT_TRUE(in.getKeyDown("w")) << "after the edit keys reach the game again";

    // A press elsewhere also ends an edit, without submitting.
    field.activate();
    // The field spans 300 by 30 from the origin, so this press misses it. `endEdit` still fires,
    // making two entries, while `submitted()` no longer reports the earlier Return.
    in.feedTouch(1, TouchPhase::Began, {500, 500});
    ui.dev.frames(1);
    EXPECT_FALSE(field.focused());
    EXPECT_FALSE(field.submitted());
    EXPECT_EQ(ended.size(), 2u);
}

} // namespace
} // namespace qf
