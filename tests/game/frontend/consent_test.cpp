// Consent on the shipped dialog and the house provider, through touches: the game's question is
// asked once per installation and a stored answer stands; the service's form where it is due.

#include "engine/audio/audio_listener.hpp"
#include "engine/engine_types.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings_store.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/frontend/consent.hpp"
#include "game/frontend/house_cards.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "services/ads/house_ads.hpp"
#include "support/log_capture.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qf::test {
namespace {

// Two different questions are tested here: the game's own dialog, which is part of the consent
// object, and the service's form, which the ads' cards draw. consent is null until start() has
// run.
struct Consent : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    TestDevice d;
    DeviceScope scope{d.device()};
    LogCapture log;
    Object* consent = nullptr;
    HouseCards* cards = nullptr;

    void SetUp() override {
        bool skipped = false;
        std::string error;
        library = openShippedContent(types, skipped, error);
        if (skipped) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        ASSERT_TRUE(library) << error;
        // The ads come first because the service's form appears on their cards; formShown() and
        // the taps on the form go through this pointer.
        Object* ads = instantiate(*library, d.scene(), "front/ads", Vec3(0), kIdentity);
        ASSERT_NE(ads, nullptr);
        cards = ads->find("Cards")->get<HouseCards>();
    }
    // A null argument leaves the shipped value alone. "EEA" simulates a place inside the area and
    // other text one outside it. Both are set in the callback given to instantiate, before the
    // frames below run the flow.
    void start(const char* geography = nullptr, const char* testId = nullptr) {
        consent =
            instantiate(*library, d.scene(), "front/consent", Vec3(0), kIdentity, nullptr, [&](Object& o) {
                if (geography)
                    o.get<ConsentGdpr>()->geography = std::string_view(geography) == "EEA"
                                                          ? ads::DebugGeography::InsideEea
                                                          : ads::DebugGeography::OutsideEea;
                if (testId) o.get<ConsentGdpr>()->testDeviceId = testId;
            });
        ASSERT_NE(consent, nullptr);
        // The service answers the update and the form a frame each, then the game's question.
        d.frames(4);
    }
    // The root is passed in because the dialog and the form live in separate trees. A target that
    // is missing or hidden fails the assertion and leaves only this helper, so the test continues
    // without the tap.
    void tap(Object& root, const std::string& path) {
        Object* o = root.find(path);
        ASSERT_TRUE(o && o->activeInHierarchy()) << path;
        const Vec2 at = o->get<RectTransform>()->screenRect().center();
        Input& in = Input::of(d.device());
        in.feedTouch(2, TouchPhase::Began, at);
        d.frames(1);
        in.feedTouch(2, TouchPhase::Ended, at);
        d.frames(1);
    }
    bool dialogShown() { return consent->find("Dialog")->activeInHierarchy(); }
    bool formShown() { return cards->object().find("Consent")->activeInHierarchy(); }
};

TEST_F(Consent, TheGamesQuestionStoresItsAnswerAndKeepsSoundPausedWhileOpen) {
    struct Case {
        const char* name;
        std::vector<std::string> taps;
        int npa;
        const char* logged;
    };
    // Saving an untouched dialog counts as a refusal and stores 1. Switching ads on before saving
    // stores 0, and accepting all does the same in one tap, with no Save after it.
    for (const Case& c : {Case{"refused", {"Dialog/Window/Save"}, 1, "anuncios aleatorios"},
                          Case{"ads switched on",
                               {"Dialog/Window/Ads/Switch", "Dialog/Window/Save"},
                               0,
                               "anuncios personalizados"},
                          Case{"all accepted", {"Dialog/Window/AcceptAll"}, 0, "anuncios personalizados"}}) {
        SCOPED_TRACE(c.name);
        // The rounds share one settings store, so the answer of the round before has to go, or the
        // question would not be asked again.
        d->settings().deleteKey("npa");
        start("NotEEA");
        ASSERT_TRUE(dialogShown());
        EXPECT_TRUE(AudioListener::paused(d.device()));
        for (const std::string& t : c.taps)
            tap(*consent, t);
        EXPECT_FALSE(dialogShown());
        // The fallback of -1 is neither of the two answers, so a key that was never written fails
        // the check and does not pass for a 0.
        EXPECT_EQ(d->settings().getInt("npa", -1), c.npa);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_FALSE(AudioListener::paused(d.device()));
        // Removes this round's dialog before the next start() builds another. The pointer is stale
        // from here until start() replaces it.
        d.scene().destroyNow(*consent);
        d.frames(1);
    }
}

TEST_F(Consent, AStoredAnswerStandsAtLaterStartsAndNoQuestionIsAsked) {
    // Both answers are tried, since a flow that stored one of them by default would go unnoticed
    // if only that one were tested.
    for (int stored : {1, 0}) {
        d->settings().setInt("npa", stored);
        start("NotEEA");
        EXPECT_FALSE(dialogShown());
        EXPECT_FALSE(AudioListener::paused(d.device())) << "sound is back at once";
        EXPECT_EQ(d->settings().getInt("npa", -1), stored) << "a refusal made in the menu is not overwritten";
        d.scene().destroyNow(*consent);
        d.frames(1);
    }
    // The menu's privacy button asks again, and its refusal is what the next start keeps.
    start("NotEEA");
    // The loop ended with 0 stored, so no question comes up by itself here. Finding 1 after Save
    // shows that Ask() opened the dialog in spite of the old answer and that the new one replaced
    // it.
    consent->get<Privacy>()->Ask();
    ASSERT_TRUE(dialogShown());
    tap(*consent, "Dialog/Window/Save");
    EXPECT_EQ(d->settings().getInt("npa", -1), 1);
    d.scene().destroyNow(*consent);
    d.frames(1);
    start("NotEEA");
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(d->settings().getInt("npa", -1), 1);
}

TEST_F(Consent, TheServicesFormIsShownWhereItIsDueAndTheAdsStartEitherWay) {
    // With an answer already stored the game's own question stays away, which leaves the service's
    // form as the only thing that can come up.
    d->settings().setInt("npa", 1);
    Object& managerObject = d.scene().create("Manager");
    Publicidad& manager = managerObject.add<Publicidad>();
    (void)manager;
    start("EEA");
    ASSERT_TRUE(formShown());
    // The log line tells when the ads may start. It must be absent while the form is open and
    // present after No, so a refusal delays the ads but does not block them.
    EXPECT_FALSE(log.contains("podemos inicializar"));
    tap(cards->object(), "Consent/Window/No");
    d.frames(3);
    EXPECT_FALSE(formShown());
    EXPECT_TRUE(log.contains("podemos inicializar los anuncios para mostrar"));

    d.scene().destroyNow(*consent);
    d.frames(1);
    start("NotEEA");
    EXPECT_FALSE(formShown()) << "not required outside the area";
    EXPECT_TRUE(log.contains("NotEEA simulando geografia"));

    d.scene().destroyNow(*consent);
    d.frames(1);
    // The id has the wrong form on purpose. The update then fails before a form can be offered,
    // even with the geography set inside the area, and the rejected id appears in an error
    // message.
    start("EEA", "not-an-id");
    EXPECT_FALSE(formShown()) << "an update that fails ends the flow";
    EXPECT_TRUE(log.contains("not-an-id", log::Level::Error));
}

} // namespace
} // namespace qf::test
