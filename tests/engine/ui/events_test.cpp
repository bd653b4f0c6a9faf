/*
 * Checks what lies under a screen point and which pointer events follow from touches, the mouse
 * and keys standing in for fingers. Hit tests call `raycastAll` directly and compare object names
 * from front to back. The event tests put a recorder on two side-by-side areas, feed input, run
 * one frame and compare the complete log, so the order of events is part of what is checked. Both
 * areas write to one shared log, which is emptied before each checked frame.
 */
#include "engine/input/desktop_fingers.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/mask.hpp"
#include "ui_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qf {
namespace {

// Keeps the order of the hits, so comparing the names also checks which object is in front.
std::vector<std::string> names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits)
        out.push_back(h.object->name());
    return out;
}

using Names = std::vector<std::string>;

TEST(HitTest, MasksGroupsAndRaycastTargetsDecideWhatIsUnderAPoint) {
    test::UiFixture ui;
    auto& panel = ui.element("Panel", nullptr, {100, 100, 200, 200});
    panel.object().add<Mask>();
    // Child rectangles are relative to the parent: this one covers 150 to 200 on both axes, and
    // "Spill" covers 250 to 350 while the panel and its mask end at 300. So (280, 280) hits
    // "Spill", whereas (320, 320) is inside its rectangle but cut off by the mask.
    auto& inside = ui.element("Inside", &panel.object(), {50, 50, 50, 50});
    auto& spill = ui.element("Spill", &panel.object(), {150, 150, 100, 100}); // beyond the mask
    auto& group = ui.element("Group", nullptr, {0, 0, 400, 50});
    auto& cg = group.object().add<CanvasGroup>();
    ui.element("InGroup", &group.object(), {0, 0, 100, 50});
    auto& label = ui.element("Label", nullptr, {0, 400, 100, 50});
    label.object().get<Image>()->raycastTarget = false;
    (void)inside;
    (void)spill;

    EventSystem& es = ui.events();
    EXPECT_EQ(names(es.raycastAll({175, 175})), (Names{"Inside", "Panel"})) << "front first";
    EXPECT_EQ(names(es.raycastAll({280, 280})), (Names{"Spill", "Panel"}));
    EXPECT_EQ(names(es.raycastAll({320, 320})), Names{}) << "the mask clips its children's hits";
    EXPECT_EQ(names(es.raycastAll({50, 25})), (Names{"InGroup", "Group"}));
    // Turning this off on the group removes its children from the hits too, not just the group's
    // own image. Alpha, tested next, has no such effect.
    cg.blocksRaycasts = false;
    EXPECT_EQ(names(es.raycastAll({50, 25})), Names{});
    cg.blocksRaycasts = true;
    cg.alpha = 0; // invisible is still there
    EXPECT_EQ(names(es.raycastAll({50, 25})), (Names{"InGroup", "Group"}));
    EXPECT_EQ(names(es.raycastAll({50, 425})), Names{});
    // An inactive parent takes its whole subtree out of the hit test, so "Inside" disappears along
    // with "Panel".
    panel.object().setActive(false);
    EXPECT_EQ(names(es.raycastAll({175, 175})), Names{});

    // A second canvas sorted above takes the point first.
    Object& top = ui.dev.scene().create("Top");
    top.add<Canvas>().sortingOrder = 5;
    Object& cover = ui.dev.scene().create("Cover", &top.transform());
    auto& crt = cover.add<RectTransform>();
    // Anchors from 0 to 1 with no size delta make "Cover" fill its canvas. It comes first because
    // of the sorting order, but the hits of the lower canvas still follow it in the list.
    crt.anchorMin = Vec2(0);
    crt.anchorMax = Vec2(1);
    crt.sizeDelta = Vec2(0);
    cover.add<Image>();
    EXPECT_EQ(names(es.raycastAll({50, 25})), (Names{"Cover", "InGroup", "Group"}));
}

/// Writes every pointer event it gets as "object event pointer".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    // Borrowed from the fixture. `put` uses it unchecked, so it must be set before any event can
    // arrive.
    std::vector<std::string>* log = nullptr;
    // A press by finger 3 on "Stick" is written as "Stick down 3".
    void put(const char* what, const PointerEventData& d) {
        log->push_back(object().name() + " " + what + " " + std::to_string(d.pointerId));
    }
    void onPointerDown(PointerEventData& d) override { put("down", d); }
    void onPointerUp(PointerEventData& d) override { put("up", d); }
    void onPointerClick(PointerEventData& d) override { put("click", d); }
    void onPointerEnter(PointerEventData& d) override { put("enter", d); }
    void onPointerExit(PointerEventData& d) override { put("exit", d); }
    void onBeginDrag(PointerEventData& d) override { put("begin", d); }
    void onDrag(PointerEventData& d) override { put("drag", d); }
    void onEndDrag(PointerEventData& d) override { put("end", d); }
    void onDrop(PointerEventData& d) override { put("drop", d); }
};

// Splits an 800 by 600 canvas into "Stick" on the left half and "Look" on the right, each with a
// recorder. `ui` must be declared before `in`, because members are initialised in declaration
// order and `in` is taken from the device inside `ui`.
struct PointerTest : ::testing::Test {
    test::UiFixture ui;
    Input& in = Input::of(ui.dev.device());
    std::vector<std::string> log;
    void SetUp() override {
        ui.events();
        for (auto [name, r] :
             {std::pair{"Stick", Rect{0, 0, 400, 600}}, std::pair{"Look", Rect{400, 0, 400, 600}}}) {
            auto& rt = ui.element(name, nullptr, r);
            rt.object().add<Recorder>().log = &log;
        }
        // The mouse is free but parked outside both areas, so it adds no enter or exit events of
        // its own to the touch tests.
        in.setPointerCaptured(false);
        in.feedMouseMotion({-100, -100}, {0, 0}); // the mouse off the canvas
        ui.dev.frames(1);
    }
    // Clears before running, so the result holds the events of this one frame. It returns a copy,
    // which later frames do not alter.
    std::vector<std::string> frame() {
        log.clear();
        ui.dev.frames(1);
        return log;
    }
};

TEST_F(PointerTest, TwoFingersDownAtOnceKeepTheirOwnIds) {
    in.feedTouch(3, TouchPhase::Began, {100, 100});
    in.feedTouch(8, TouchPhase::Began, {600, 300});
    // Events come grouped by finger, in the order the touches were fed, and enter precedes down.
    EXPECT_EQ(frame(), (Names{"Stick enter 3", "Stick down 3", "Look enter 8", "Look down 8"}));
    const PointerEventData* p3 = ui.events().pointer(3);
    ASSERT_NE(p3, nullptr);
    EXPECT_EQ(p3->pressPosition, Vec2(100, 100));
    EXPECT_EQ(p3->pointerPress.get(), ui.root->find("Stick"));

    // Finger 3 moves 5 units and stays silent; finger 8 moves 40 and starts a drag, with the begin
    // and the first drag event in the same frame.
    in.feedTouch(3, TouchPhase::Moved, {105, 100}); // within the drag threshold
    in.feedTouch(8, TouchPhase::Moved, {640, 300});
    EXPECT_EQ(frame(), (Names{"Look begin 8", "Look drag 8"}));
    in.feedTouch(8, TouchPhase::Moved, {650, 310});
    EXPECT_EQ(frame(), (Names{"Look drag 8"}));
    // The delta is measured from the previous position (640, 300), not from where the finger was
    // pressed.
    EXPECT_EQ(ui.events().pointer(8)->delta, Vec2(10, 10));

    // The stick finger slides onto the look area and lifts there: no click, it was pressed elsewhere.
    in.feedTouch(3, TouchPhase::Ended, {500, 100});
    // It dragged the stick on its way, and is dropped on the look area.
    EXPECT_EQ(frame(), (Names{"Stick exit 3", "Look enter 3", "Stick begin 3", "Stick drag 3", "Stick up 3",
                              "Look drop 3", "Stick end 3", "Look exit 3"}));
    // Pressed and lifted on the same object, yet there is no click, because the finger dragged in
    // between. The object under the finger receives the drop even when it is the one being
    // dragged.
    in.feedTouch(8, TouchPhase::Ended, {650, 310});
    EXPECT_EQ(frame(), (Names{"Look up 8", "Look drop 8", "Look end 8", "Look exit 8"}));
    // A lifted finger's data is gone after the frame, so a pointer obtained from `pointer()`
    // should not be kept across frames.
    EXPECT_EQ(ui.events().pointer(8), nullptr);
}

TEST_F(PointerTest, ATapClicksAndACanceledTouchDoesNot) {
    in.feedTouch(1, TouchPhase::Began, {100, 100});
    frame();
    // The drift of (2, 1) stays under the drag threshold, so the tap still clicks. Up comes before
    // click, and exit comes last because a lifted finger hovers over nothing.
    in.feedTouch(1, TouchPhase::Ended, {102, 101});
    EXPECT_EQ(frame(), (Names{"Stick up 1", "Stick click 1", "Stick exit 1"}));
    in.feedTouch(2, TouchPhase::Began, {100, 100});
    frame();
    in.feedTouch(2, TouchPhase::Canceled, {100, 100});
    // A cancelled touch still sends up and exit, so a control that reacted to down can let go;
    // only the click is left out.
    EXPECT_EQ(frame(), (Names{"Stick up 2", "Stick exit 2"}));
}

TEST_F(PointerTest, TheFreeMouseHoversAndClicksAsPointerMinusOne) {
    in.feedMouseMotion({100, 100}, {0, 0});
    EXPECT_EQ(frame(), (Names{"Stick enter -1"}));
    in.feedMouseButton(MouseButton::Left, true);
    EXPECT_EQ(frame(), (Names{"Stick down -1"}));
    in.feedMouseButton(MouseButton::Left, false);
    // Unlike a finger, the mouse stays over the object after the release, so no exit follows the
    // click.
    EXPECT_EQ(frame(), (Names{"Stick up -1", "Stick click -1"}));
    in.feedMouseMotion({500, 100}, {400, 0});
    EXPECT_EQ(frame(), (Names{"Stick exit -1", "Look enter -1"}));
    in.feedMouseButton(MouseButton::Right, true);
    // The right button is a pointer of its own, -2, so it enters "Look" separately although
    // pointer -1 is already there.
    EXPECT_EQ(frame(), (Names{"Look enter -2", "Look down -2"}));
}

TEST_F(PointerTest, TheDesktopStandInReachesControlsThroughTheirNames) {
    DesktopKeyMap map;
    map.buttons.push_back({"e", "Look"});
    in.useDesktopFingers(&map);
    in.setPointerCaptured(true);
    in.feedKey("E", true);
    auto got = frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].rfind("Look down ", 0), 0u) << got[1];
    // "Look down " is ten characters long, so the rest of the entry is the pointer id. Ids of
    // simulated fingers start at `kFirstSimulatedFinger`.
    EXPECT_GE(std::stoi(got[1].substr(10)), Input::kFirstSimulatedFinger);
    // W has no entry in the map, yet it presses "Stick". E is still held, and its resting finger
    // adds nothing to this frame, which is why the count is again two.
    in.feedKey("W", true);
    got = frame();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].rfind("Stick down ", 0), 0u) << got[1];
}

} // namespace
} // namespace qf
