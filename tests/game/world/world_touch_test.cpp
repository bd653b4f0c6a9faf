// Missions, the rewarded hint and the objective arrow on one device, driven by touches on the
// real interface: the hint button, the arrow and its distance on a screen canvas, projected by
// the real camera. Also the arrow's placement for targets anywhere around the camera.

#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/frontend/publicidad.hpp"
#include "game/frontend/reward_ad.hpp"
#include "game/world/declared.hpp"
#include "game/world/missions.hpp"
#include "game/world/objective_arrow.hpp"
#include "game/world/rewarded_hint.hpp"
#include "support/card_log.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace qf {
namespace {

/// Counts the calls an action list makes to it.
class Counter : public Component {
public:
    // The mission's Complete list in SetUp calls this action by the same string.
    static void describe(Schema<Counter>& s) { s.action("Add", &Counter::Add); }
    int count = 0;
    void Add() { ++count; }
};

struct HintContent : test::GameContent {
    HintContent() {
        // Has to come before the library opens, so that the type is known by the time SetUp looks
        // it up.
        types.add<Counter>("Counter");
        std::string error;
        library->open(error);
    }
};

/// A game scene at 800x600 with a camera at the origin looking along +z, a mission of three
/// steps that needs a key, the hint button and the arrow.
struct Hint : ::testing::Test {
    HintContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    Camera* camera = nullptr;
    ManageMision* missions = nullptr;
    Pistas* hint = nullptr;
    pointer* arrow = nullptr;
    Object* arrowImage = nullptr;
    Text* distance = nullptr;
    Object* key = nullptr;
    // The index doubles as the step's name: steps[1] is the place of "step1", the name the tests
    // raise on the hub.
    std::vector<Object*> steps;
    Counter* completed = nullptr;

    Object& place(const std::string& name, Vec3 at, const std::string& location = "") {
        Object& o = d.scene().create(name);
        o.transform().setPosition(at);
        // The key gets no Location, because it is an object the mission needs and not one of its
        // steps.
        if (!location.empty()) o.add<Location>().idLocation = location;
        return o;
    }
    // Both anchors sit at 0, so the position counts from the canvas's lower left corner and
    // sizeDelta is the plain size.
    RectTransform& rect(Object& o, Vec2 at, Vec2 size) {
        RectTransform& r = o.add<RectTransform>();
        r.anchorMin = r.anchorMax = Vec2(0);
        r.anchoredPosition = at;
        r.sizeDelta = size;
        return r;
    }

    void SetUp() override {
        // Set before the camera and the canvas exist. The edge checks in the tests rely on exactly
        // 800 by 600.
        d->app().setScreenSize(800, 600);
        Object& eye = *mg.MainCamara;
        camera = &eye.add<Camera>();
        camera->fieldOfView = 60;

        // 3 to the right and 10 ahead, so the distance is the root of 109, about 10.4, which the
        // label shows as "10m".
        key = &place("Key", {3, 0, 10});
        // Gate and Lever lie ahead of the camera, Door six behind it. That gives the third step a
        // target that cannot be projected onto the screen directly.
        steps = {&place("Gate", {0, 0, 20}, "gate"), &place("Lever", {-5, 0, 8}, "lever"),
                 &place("Door", {0, 0, -6}, "door")};
        Object& done = d.scene().create("Completed");
        completed = &test::addDeclared<Counter>(done, content.types);

        // The hud, the arrow, the manager and the requester start inactive, so that nothing runs
        // before the references between them are set.
        Object& hud = d.scene().create("Hud", nullptr, false);
        Canvas& canvas = hud.add<Canvas>();
        Object& arrowObj = d.scene().create("Arrow", &hud.transform(), false);
        rect(arrowObj, {0, 0}, {40, 40});
        arrow = &arrowObj.add<pointer>();
        // The picture is a child of the pointer's object, so it can be hidden while the pointer
        // stays active and can show it again.
        arrowImage = &d.scene().create("Image", &arrowObj.transform());
        rect(*arrowImage, {0, 0}, {20, 20});
        arrowImage->add<Image>();
        Object& label = d.scene().create("Distance", &hud.transform());
        rect(label, {0, 0}, {80, 30});
        distance = &label.add<Text>();
        arrow->canvas = Ref<Canvas>(canvas);
        arrow->cam = Ref<Camera>(*camera);
        arrow->texto = Ref<Object>(label);

        Object& manager = d.scene().create("Missions", nullptr, false);
        missions = &manager.add<ManageMision>();
        TypeMision escape;
        escape.MisionID = "escape";
        // Steps are listed in order and begin as not done; a hint leads to the first one still
        // open.
        for (size_t i = 0; i < steps.size(); ++i)
            escape.subMisiones.push_back(SubMision{false, Ref<Object>(steps[i]), "step" + std::to_string(i)});
        // While this object is active, a hint points at it before any step, unless isMision is
        // set.
        escape.objForMision = {Ref<Object>(key)};
        escape.msm = {"Out!", "¡Fuera!", "Наружу!", "Fora!"};
        escape.Complete.calls.push_back({Ref<Object>(done), content.types.find<Counter>(), "Add", {}, false});
        missions->typeMision = {escape};
        missions->pointer = Ref<pointer>(*arrow);

        Object& requester = d.scene().create("Ads", nullptr, false);
        RewardAd& ad = requester.add<RewardAd>();
        hint = &test::addDeclared<Pistas>(requester, content.types);
        hint->mision = Ref<ManageMision>(*missions);
        hint->rewardAd = Ref<RewardAd>(ad);
        // A reward raised under another id, such as "revive", is not this requester's and is
        // passed over.
        hint->rewardId = "hint";
        hint->actualMisionId = "escape";
        mg.pistas = Ref<Pistas>(*hint);
        Publicidad* ads = Publicidad::publicidad();
        test::cardLog(d.device()).watch(); // the level's interstitial
        // A hint needs a loaded video. The wait is limited to 60 frames so that a video that never
        // loads cannot hang the test.
        for (int i = 0; i < 60 && !ads->IsVideoReady(); ++i)
            d.frames(1);

        Object& button = d.scene().create("HintButton", &hud.transform());
        rect(button, {700, 500}, {80, 80});
        button.add<Image>();
        // The click runs PlayVideo by its registered name, so a tap goes the whole way from touch
        // to video to reward to arrow.
        button.add<Button>().onClick.calls.push_back(
            {Ref<Object>(requester), content.types.find<Pistas>(), "PlayVideo", {}, false});

        // The mission manager and the requester wake before the hud that depends on them. The
        // arrow was created inactive itself, so waking its parent is not enough.
        manager.setActive(true);
        requester.setActive(true);
        hud.setActive(true);
        arrowObj.setActive(true);
        d.frames(2);
    }

    void tap(Vec2 at) {
        Input& in = Input::of(d.device());
        // Press and release go in separate frames, so the interface sees a touch that began before
        // it ended.
        in.feedTouch(0, TouchPhase::Began, at);
        d.frames(1);
        in.feedTouch(0, TouchPhase::Ended, at);
        d.frames(2);
    }
    /// Taps the hint and watches the video it asks for, which pays on closing.
    void tapHint() {
        tap({740, 540});
        test::cardLog(d.device()).watch();
        d.frames(3);
        // Waits for the next video too, so that tapHint() can be called again straight away.
        for (int i = 0; i < 60 && !Publicidad::publicidad()->IsVideoReady(); ++i)
            d.frames(1);
    }
    Vec2 arrowAt() const { return arrowImage->get<RectTransform>()->screenPosition(); }
    // In degrees, with 0 pointing right, 90 up and 270 down.
    float arrowTurn() const { return arrowImage->transform().localEulerAngles().z; }
    // Not the same as arrow->shown(): close to the target, or when the target is inactive, the
    // picture is hidden while the hint itself can still be on.
    bool arrowShown() const { return arrowImage->activeSelf(); }
};

TEST_F(Hint, ATappedHintPointsAtTheNeededObjectThenAtTheNextStepOnceItIsTaken) {
    EXPECT_FALSE(arrowShown());
    tapHint();
    ASSERT_TRUE(arrow->shown());
    EXPECT_EQ(arrow->target.get(), key);
    ASSERT_TRUE(arrowShown());
    // The key is ahead and to the right: the arrow sits just above it, pointing down.
    const Vec3 seen = camera->worldToScreenPoint(key->transform().position());
    EXPECT_NEAR(arrowAt().x, seen.x, 1.5f);
    EXPECT_GT(arrowAt().y, seen.y);
    EXPECT_NEAR(arrowTurn(), 270, 0.01f);
    EXPECT_EQ(distance->text, "10m");

    key->setActive(false); // picked up
    d.frames(2);
    EXPECT_FALSE(arrowShown()) << "an inactive target hides the arrow";
    tapHint();
    // With the key inactive the same hint falls through to the first open step.
    EXPECT_EQ(arrow->target.get(), steps[0]) << "no needed object left: the mission's next place";
    EXPECT_TRUE(arrowShown());
}

TEST_F(Hint, StepsMoveTheArrowOnAndTheLastCompletesOnceWithItsText) {
    // Goes straight to the steps although the key is still active.
    hint->isMision = true;
    tapHint();
    ASSERT_EQ(arrow->target.get(), steps[0]);
    ManageEvent& hub = *ManageEvent::eventos();
    // The notice carries the place's transform, and the arrow goes off only if that is its present
    // target.
    hub.CancelPointer.raise(steps[1]->transform());
    d.frames(1);
    EXPECT_TRUE(arrowShown()) << "another place's notice leaves it on";
    hub.CancelPointer.raise(steps[0]->transform());
    d.frames(1);
    EXPECT_FALSE(arrowShown());

    hub.MisionComplete.raise("escape", "step0");
    // An unknown step and an unknown mission must both be ignored. Had either counted, the next
    // hint would not lead to the second step.
    hub.MisionComplete.raise("escape", "nothing");
    hub.MisionComplete.raise("other", "step1");
    tapHint();
    EXPECT_EQ(arrow->target.get(), steps[1]);
    // The third step lies behind the camera: the arrow goes to the edge and turns toward it.
    hub.MisionComplete.raise("escape", "step1");
    // Two of three steps are done, so the completion list must not have run yet.
    EXPECT_EQ(completed->count, 0);
    tapHint();
    ASSERT_EQ(arrow->target.get(), steps[2]);
    const Vec2 at = arrowAt();
    // Which edge it lands on is left open. The check asks only that the arrow touches at least
    // one, kept inside by half its own size, with half a pixel of slack.
    EXPECT_TRUE(at.y <= arrow->halfSize() + 0.5f || at.x <= arrow->halfSize() + 0.5f ||
                at.x >= 800 - arrow->halfSize() - 0.5f || at.y >= 600 - arrow->halfSize() - 0.5f)
        << at.x << "," << at.y;

    hub.MisionComplete.raise("escape", "step2");
    EXPECT_EQ(completed->count, 1);
    EXPECT_EQ(mg.papel->transform().childCount(), 1u) << "the completion text";
    // The text stays for four seconds; the extra tenth makes sure its time is over.
    d.run(4.1f);
    EXPECT_EQ(mg.papel->transform().childCount(), 0u) << "shown for 4 s";
    EXPECT_TRUE(missions->ThisMisionIsComplete("escape"));

    Object* previous = arrow->target.get();
    tapHint();
    EXPECT_EQ(arrow->target.get(), previous) << "a complete mission leaves the arrow untouched";
    hub.MisionComplete.raise("escape", "step2");
    // The manager keeps no guard here, so naming a step of a finished mission runs the completion
    // list again. Lists attached to Complete must bear that.
    EXPECT_EQ(completed->count, 2) << "a step named again completes again";
}

TEST_F(Hint, AnotherRequestersRewardAndAnUnknownMissionChangeNothing) {
    ManageEvent::eventos()->RewardWithID.raise("revive");
    EXPECT_FALSE(arrow->shown());
    hint->actualMisionId = "nowhere";
    // The video is watched and the reward paid, but there is no mission to take a target from.
    tapHint();
    EXPECT_FALSE(arrow->shown());
    hint->SetMision("fallback");
    // The argument is not taken over: the id becomes that of the first mission still open.
    EXPECT_EQ(hint->actualMisionId, "escape") << "the first mission not complete";
    // An unknown id gives null, so callers have to check the result.
    EXPECT_EQ(hint->GetStatusMision("nowhere"), nullptr);
}

TEST_F(Hint, NearTheTargetTheArrowHidesAndComesBackAndCanSwitchItselfOff) {
    tapHint();
    // 0.8 short of the key, inside the one metre within which the picture hides.
    mg.MainCamara->transform().setPosition(key->transform().position() - Vec3(0, 0, 0.8f));
    d.frames(2);
    EXPECT_TRUE(arrow->shown());
    EXPECT_FALSE(arrowShown()) << "within a metre";
    mg.MainCamara->transform().setPosition({0, 0, 0});
    d.frames(2);
    EXPECT_TRUE(arrowShown());
    arrow->useDisToDesactive = true;
    // The key is about 10.4 away, which is less than 20. With the switch on, this ends the hint
    // itself and not just its picture.
    arrow->minDistance = 20;
    d.frames(2);
    EXPECT_FALSE(arrow->shown());
}

struct PlacementCase {
    const char* name;
    // x and y are fractions of the screen, z is the depth; a negative z lies behind the camera.
    Vec3 viewport;
    // Zero means that no exact place is expected, and then the angle is not compared either.
    Vec2 position;
    float angle;
    bool offScreen;
};

TEST(ArrowPlacement, AnywhereAroundTheCameraGivesAFinitePlaceOnTheScreen) {
    const Vec2 size{800, 600};
    const float m = 40;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In view, 0.25 * 800 = 200 and 0.5 * 600 = 300. To the right, 1.5 * 800 = 1200 is pulled in
    // to 800 - 40 = 760. Straight behind gives no direction, so the lower left is used: from (400,
    // 300) to (40, 30) is an angle of 216.87.
    const PlacementCase cases[] = {
        {"in view", {0.25f, 0.5f, 5}, {200, 300}, 270, false},
        {"right of the screen", {1.5f, 0.5f, 5}, {760, 300}, 0, true},
        {"above it", {0.5f, 3, 5}, {400, 560}, 90, true},
        {"below it", {0.5f, -3, 5}, {400, 40}, -90, true},
        {"behind, to the right", {0.9f, 0.5f, -5}, {40, 107.14f}, 208.18f, true},
        {"straight behind the centre", {0.5f, 0.5f, -5}, {40, 30}, 216.87f, true},
        {"on the camera's plane above", {0.5f, 1e7f, 0}, {400, 560}, 90, true},
        {"at the centre, no depth", {0.5f, 0.5f, 0}, {400, 300}, 270, false},
        {"infinite", {inf, 0.5f, -1}, {0, 0}, 0, true},
        {"not a number", {nan, nan, nan}, {0, 0}, 0, true},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrowPlacement p = placeArrow(c.viewport, size, m, true);
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.angle));
        EXPECT_EQ(p.offScreen, c.offScreen);
        EXPECT_GE(p.position.x, 0);
        EXPECT_LE(p.position.x, 800);
        // The limits are the screen and not the margin, because a target straight behind ends at y
        // = 30, inside the margin of 40.
        EXPECT_GE(p.position.y, 0);
        EXPECT_LE(p.position.y, 600);
        if (c.position != Vec2(0)) {
            EXPECT_NEAR(p.position.x, c.position.x, 0.5f);
            EXPECT_NEAR(p.position.y, c.position.y, 0.5f);
            // Compares turns modulo 360, so -90 and 270 count as the same direction.
            EXPECT_NEAR(std::remainder(p.angle - c.angle, 360.0f), 0, 0.5f);
        }
    }
    // The same target gives an angle of 0 when rotation is on.
    EXPECT_EQ(placeArrow({1.5f, 0.5f, 5}, size, m, false).angle, 270) << "without rotation it points down";
}

} // namespace
} // namespace qf
