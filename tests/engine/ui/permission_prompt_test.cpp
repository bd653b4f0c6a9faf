/*
 * Runs the microphone permission dialog from the content folder and checks its answers, its texts
 * and what happens once it is destroyed. The helper builds a device, loads the dialog into the
 * kept scene and connects it to the application's microphone requests. A request then either shows
 * the dialog or is answered at once, and the callback collects the answers in order. Tests find
 * controls by name and tap them through the real input path, so a renamed button in the content
 * makes them fail.
 */
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/permission_prompt.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_types.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qf {
namespace {

// The dialog as the game ships it, from the content folder, on a phone-sized test device.
struct Prompt {
    // Declared before the library, which is built from it, so that it also outlives the library.
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    // Before the device: a dialog still open when the device goes answers into it.
    std::vector<PermissionAnswer> answers;
    test::TestDevice dev;
    // Not owned: the object belongs to the device's kept scene. It stays null when the content
    // cannot be loaded, so each test asserts it before use.
    PermissionPrompt* prompt = nullptr;

    Prompt() {
        registerUiTypes(types);
        const char* content = std::getenv("QUILLFEN_CONTENT");
        if (!content) return;
        library =
            std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
        std::string error;
        if (!library->open(error)) {
            // GoogleTest's fatal assertions cannot be used in a constructor, so the failure is
            // recorded here and the null `prompt` stops the test.
            ADD_FAILURE() << error;
            return;
        }
        dev->app().setPlatform(PlatformKind::Mobile);
        dev->app().setScreenSize(960, 540);
        DeviceScope scope(dev.device());
        Object* o = instantiate(*library, dev->keptScene(), "ui/permission_prompt", Vec3(0), kIdentity);
        if (!o) return;
        dev->keep(*o);
        prompt = o->get<PermissionPrompt>();
        // From here on a microphone request goes to this dialog, so it must run before the first
        // `request()`.
        prompt->answerMicrophoneRequests();
        dev.frames(1);
    }
    EventSystem& events() { return EventSystem::of(dev.device()); }
    /// A finger down and up on the named control, a frame each.
    bool tap(const char* name) {
        std::optional<Vec2> at = events().locateControl(name);
        // A control that is hidden or absent has no position, so the tap reports false instead of
        // pressing an arbitrary point.
        if (!at) return false;
        Input& in = Input::of(dev.device());
        in.feedTouch(4, TouchPhase::Began, *at);
        dev.frames(1);
        in.feedTouch(4, TouchPhase::Ended, *at);
        dev.frames(1);
        return true;
    }
    void request() {
        // The callback may run inside this call, when the answer is already settled, or much later
        // after a tap. It captures `this`, so a Prompt must not be copied or moved while a request
        // is waiting.
        dev->app().requestMicrophone([this](PermissionAnswer a) { answers.push_back(a); });
        dev.frames(1);
    }
};

TEST(PermissionPrompt, EachButtonGivesItsAnswerAndOnlyAFinalOneIsRemembered) {
    struct Case {
        const char* button;
        PermissionAnswer answer;
        bool asksAgain; // whether a second request shows the dialog again
    };
    // A plain denial is not final, so the next request asks again. The other two answers are
    // remembered and given without a dialog.
    const Case cases[] = {
        {"Allow", PermissionAnswer::Granted, false},
        {"Deny", PermissionAnswer::Denied, true},
        {"DenyForever", PermissionAnswer::DeniedForever, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A new device for each case, so an answer remembered in one cannot settle the request of
        // the next.
        Prompt p;
        ASSERT_TRUE(p.prompt);
        EXPECT_FALSE(p.events().locateControl("Window")) << "hidden until asked";
        // The centre of the 960 x 540 screen: while hidden, the dialog must not catch touches
        // meant for the game.
        EXPECT_TRUE(p.events().raycastAll({480, 270}).empty());

        p.request();
        EXPECT_TRUE(p.prompt->showing());
        EXPECT_TRUE(p.answers.empty()) << "waits for the player";
        // Modal: the dimmed backdrop takes a tap beside the window, and nothing is answered.
        EXPECT_FALSE(p.events().raycastAll({20, 20}).empty());
        Input::of(p.dev.device()).feedTouch(1, TouchPhase::Began, {20, 20});
        p.dev.frames(1);
        Input::of(p.dev.device()).feedTouch(1, TouchPhase::Ended, {20, 20});
        p.dev.frames(1);
        EXPECT_TRUE(p.answers.empty());

        ASSERT_TRUE(p.tap(c.button));
        EXPECT_EQ(p.answers, std::vector<PermissionAnswer>{c.answer});
        EXPECT_FALSE(p.prompt->showing());
        EXPECT_FALSE(p.events().locateControl("Window")) << "closed";
        EXPECT_EQ(p.dev->app().microphonePermission(), c.answer);

        p.request();
        EXPECT_EQ(p.prompt->showing(), c.asksAgain);
        EXPECT_EQ(p.events().locateControl("Window").has_value(), c.asksAgain);
        if (c.asksAgain) {
            // The count is still one, because the second request waits for the player just as the
            // first did.
            EXPECT_EQ(p.answers.size(), 1u);
            ASSERT_TRUE(p.tap("Allow"));
            EXPECT_EQ(p.answers, (std::vector<PermissionAnswer>{c.answer, PermissionAnswer::Granted}));
        } else {
            // No button was tapped for the second entry; the remembered answer was delivered
            // straight to the callback.
            EXPECT_EQ(p.answers, (std::vector<PermissionAnswer>{c.answer, c.answer})) << "answered at once";
        }
    }
}

TEST(PermissionPrompt, SpeaksThePlayersLanguage) {
    const char* titles[] = {"Microphone", "Micrófono", "Микрофон", "Microfone"};
    for (int lang = 0; lang < 4; ++lang) {
        Prompt p;
        ASSERT_TRUE(p.prompt);
        // The dialog already exists when the language is set, so its texts have to be chosen after
        // it was built, at the latest when it is shown. The stored number is the index into
        // `titles`.
        p.dev->settings().setInt("idioma", lang);
        p.request();
        ASSERT_TRUE(p.prompt->titleText);
        EXPECT_EQ(p.prompt->titleText->text, titles[lang]);
        // The buttons' exact wording is left open; each just needs some text in every language.
        for (auto* b :
             {p.prompt->allowButton.get(), p.prompt->denyButton.get(), p.prompt->denyForeverButton.get()})
            EXPECT_FALSE(b->object().getInChildren<Text>()->text.empty())
                << b->object().name() << " " << lang;
    }
}

TEST(PermissionPrompt, AGoneDialogSaysNo) {
    Prompt p;
    ASSERT_TRUE(p.prompt);
    p.request();
    // Destroyed with a request still open. The caller must get an answer all the same, and a
    // refusal is the one that grants nothing.
    p.dev->keptScene().destroy(p.prompt->object());
    p.dev.frames(1);
    EXPECT_EQ(p.answers, std::vector<PermissionAnswer>{PermissionAnswer::Denied}) << "the waiting request";
    // With no dialog left to show, a new request must be refused rather than wait for ever or
    // reach the destroyed object.
    p.request();
    EXPECT_EQ(p.answers, (std::vector<PermissionAnswer>{PermissionAnswer::Denied, PermissionAnswer::Denied}));
}

} // namespace
} // namespace qf
