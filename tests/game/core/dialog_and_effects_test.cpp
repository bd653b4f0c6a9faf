// The dialog panel, per-language messages and the hurt distortion.

#include "engine/render/post_processing.hpp"
#include "engine/scene/object.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_post_processing.hpp"
#include "game/core/save_load.hpp"
#include "game/core/show_dialog.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qf {
namespace {

// Exercises three kinds of feedback to the player: the dialog panel, a translated message and the
// lens distortion after a hurt. The dialog fixture listens to the hub's CloseDialog event and
// keeps the ids in order, so a test sees both that a dialog closed and how often it was announced.
// The distortion fixture gives the camera a resting amount that each effect must return to. Time
// is advanced on the test device to land before, inside and after each phase.
struct Dialog : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageEvent& hub = d.scene().create("Events").add<ManageEvent>();
    Object& panel = d.scene().create("Panel");
    Text& text = panel.add<Text>();
    ShowDialog* dialog = nullptr;
    std::vector<std::string> closed;

    // The object wakes after its panel and text are assigned; from then on the panel is expected
    // to be hidden until a dialog opens.
    Dialog() {
        Object& o = d.scene().create("Dialog", nullptr, false);
        dialog = &o.add<ShowDialog>();
        dialog->panelRoot = Ref<Object>(panel);
        dialog->texto = Ref<Text>(text);
        o.setActive(true);
        hub.CloseDialog.subscribe(this, [this](const std::string& id) { closed.push_back(id); });
    }
};

TEST_F(Dialog, StaysUntilClosedThenAnnouncesItsIdOnce) {
    EXPECT_FALSE(panel.activeSelf());
    // A time of 0 means no limit, so the dialog is still open after 5 s.
    dialog->OpenDialog("Bring me the fuse", "d1", 0);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(text.text, "Bring me the fuse");
    d.run(5);
    EXPECT_TRUE(closed.empty());
    dialog->CloseDialog();
    EXPECT_EQ(closed, std::vector<std::string>{"d1"});
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(text.text, "");
}

TEST_F(Dialog, ATimedDialogClosesItselfAndAnEnemyCatchClosesAny) {
    dialog->OpenDialog("Wait here", "d2", 2);
    // The limit is 2 s: still open at 1.9 s, closed at 2.1 s.
    d.run(1.9f);
    EXPECT_TRUE(closed.empty());
    d.run(0.2f);
    EXPECT_EQ(closed, std::vector<std::string>{"d2"});
    EXPECT_FALSE(panel.activeSelf());

    dialog->OpenDialog("Run", "d3", 0);
    // This dialog has no time limit, so the event alone closes it, and its id is announced like
    // any other.
    hub.PlayerIsDead.raise();
    EXPECT_EQ(closed, (std::vector<std::string>{"d2", "d3"}));
    EXPECT_FALSE(panel.activeSelf());
}

TEST(Messages, ShowInTheInterfaceLanguage) {
    test::GameContent content;
    test::TestDevice d;
    DeviceScope scope(d.device());
    ManageGame& mg = test::buildGameScene(d.device(), content);
    ShowMsm& msm = d.scene().create("Note").add<ShowMsm>();
    msm.msm = {"Locked", "Cerrada", "Заперто", "Trancada"};
    // Index 2 selects the third text. It is set before the message is shown, which then appears as
    // a child of the game's papel.
    SaveLoad::state().idioma = 2;
    msm.Msm(2);
    ASSERT_EQ(mg.papel->transform().childCount(), 1);
    EXPECT_EQ(mg.papel->transform().child(0).object().get<Text>()->text, "Заперто");
}

struct Distortion : ::testing::Test {
    test::TestDevice d;
    DeviceScope scope{d.device()};
    Object& camera = d.scene().create("Camera");
    PostProcessing& post = camera.add<PostProcessing>();
    ManagePostProcessing& mpp = camera.add<ManagePostProcessing>();
    Distortion() {
        // Set before the first frame, and different from 0, so that a return to 0 instead of the
        // resting value would be noticed.
        post.distortionAmount = 0.1f;
        d.frames(1);
    }
};

TEST_F(Distortion, BendsHoldsAndEasesBackWithTheSwitchAsBefore) {
    // An amount of 2 is capped at 1. The phases are 0.2 s in, 1 s held and 0.5 s back: 0.25 s and
    // 1.15 s fall in the hold, 1.55 s in the way back, and 1.85 s is past the end at 1.7 s.
    mpp.HurtPlayer(2, 0.2f, 0.5f, 1);
    EXPECT_TRUE(post.lensDistortion);
    d.run(0.25f);
    EXPECT_EQ(post.distortionAmount, 1);
    d.run(0.9f);
    EXPECT_EQ(post.distortionAmount, 1);
    d.run(0.4f);
    EXPECT_LT(post.distortionAmount, 1);
    EXPECT_GT(post.distortionAmount, 0.1f);
    d.run(0.3f);
    EXPECT_EQ(post.distortionAmount, 0.1f);
    EXPECT_FALSE(post.lensDistortion);
}

TEST_F(Distortion, NoHoldAndZeroTimesGoStraightBack) {
    mpp.HurtPlayer(0.6f, 0.2f, 0.5f, 0);
    d.run(0.3f);
    EXPECT_LT(post.distortionAmount, 0.6f);
    // Starts while the first effect is still easing back. The resting amount must stay 0.1 and not
    // become the value in between, and zero times must not divide into NaN.
    mpp.HurtPlayer(1, 0, 0, 0);
    d.frames(4);
    EXPECT_FALSE(std::isnan(post.distortionAmount));
    EXPECT_EQ(post.distortionAmount, 0.1f);
}

} // namespace
} // namespace qf
