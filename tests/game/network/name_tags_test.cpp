/*
 * Checks that name tags stand above the other players' heads on screen, hide when that point can't
 * be seen, and go when their player leaves. The first test moves the main camera of one device
 * around a fixed head point and compares the tag with the camera's own projection. The second
 * watches the tag lists after a departure, then in a world played offline. Moves of the camera
 * take effect on the tags only after the world has run a little.
 */
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/core/manage_game.hpp"
#include "game/network/match_world.hpp"
#include "game/network/name_tags.hpp"

#include <gtest/gtest.h>

namespace qf::test {

namespace {
/// Ana's main camera, put where a test wants it.
Camera& cameraOf(MatchWorld::Seat& s) {
    // buildScene gave this same camera to the tags, so moving it changes what they are projected
    // through.
    return *s.mg->MainCamara->get<Camera>();
}

Vec2 pointerAt(PointerName& tag) {
    return tag.pointerRectTransform->screenPosition();
}
} // namespace

TEST(NameTags, ATagFollowsTheCopyFacingTheCameraAndHidesItsNameOffScreenOrBehind) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    m.run(0.3);
    MatchWorld::Seat& ana = m[0];
    DeviceScope scope(ana.device());
    PointerName* tag = ana.tags().GetPointerByOnwer("Bea530");
    ASSERT_NE(tag, nullptr);
    EXPECT_NE(ana.tags().GetPointerByOnwer("Ana417"), nullptr) << "every avatar's controller asks for one";
    // The tag shows the nickname without its last three characters, in cyan, while the lookup by
    // owner uses the full "Bea530".
    EXPECT_EQ(tag->texto->get<Text>()->text, "<color=#00ffffff>Bea</color>");

    Vec3 head = m.copyOf(0, 1)->find("NamePoint")->transform().position();
    Camera& camera = cameraOf(ana);
    // The camera looks along +z from 3.6 units in front of the head, shifted sideways and down.
    // The point is thus off centre on both axes, and a mistake in either would show.
    camera.transform().setPositionAndRotation(head + Vec3(0.3f, -0.4f, -3.6f), kIdentity);
    m.run(0.05);
    ASSERT_TRUE(tag->texto->activeInHierarchy());
    Vec3 raised = camera.worldToScreenPoint(head + camera.transform().up() * 0.2f);
    EXPECT_NEAR(pointerAt(*tag).x, raised.x, 0.5f);
    EXPECT_NEAR(pointerAt(*tag).y, raised.y, 0.5f) << "the name stands just above the point";

    Vec2 last = pointerAt(*tag);
    // Half a turn on the spot puts the head behind the camera. The last position is taken
    // beforehand, since the hidden tag must not jump elsewhere.
    camera.transform().setRotation(fromEuler(Vec3(0, 180, 0)));
    m.run(0.05);
    EXPECT_FALSE(tag->texto->activeSelf()) << "straight behind the camera";
    EXPECT_NEAR(glm::length(pointerAt(*tag) - last), 0, 0.5f) << "the pointer stays where it was";

    // The point just inside the top edge, the raised one above it.
    float reach = 3.6f * std::tan(glm::radians(camera.fieldOfView / 2));
    // At a distance of 3.6, reach is half the height of the view. Standing 0.98 of it below the
    // head puts the head at about 0.5 + 0.49 = 0.99 of the screen height, so the extra 0.2 upwards
    // carries the raised point over the edge.
    camera.transform().setPositionAndRotation(head - Vec3(0, 0.98f * reach, 3.6f), kIdentity);
    m.run(0.05);
    Vec3 p = camera.worldToViewportPoint(head);
    ASSERT_GT(p.y, 0.95f);
    ASSERT_LT(p.y, 1.0f);
    EXPECT_FALSE(tag->texto->activeSelf()) << "its raised point is off the top";

    camera.transform().setPositionAndRotation(head + Vec3(0, -0.4f, -3.6f), kIdentity);
    m.run(0.05);
    // Hiding is not final: the same tag shows its name again once the raised point is back in
    // view.
    EXPECT_TRUE(tag->texto->activeSelf());
}

TEST(NameTags, ALeaverLosesTheirTagOnEveryDeviceAndOfflineThereAreNone) {
    MatchWorld m(4);
    ASSERT_TRUE(m.join("Ana417"));
    ASSERT_TRUE(m.join("Bea530"));
    ASSERT_TRUE(m.join("Cai288"));
    m.run(0.3);
    m.leave(1);
    m.run(0.5);
    for (size_t i : {0u, 2u}) {
        DeviceScope scope(m[i].device());
        EXPECT_EQ(m[i].tags().GetPointerByOnwer("Bea530"), nullptr);
        // Each remaining device keeps two tags, Ana's and Cai's, as a device also has one for its
        // own player.
        EXPECT_EQ(m[i].tags().pointers.size(), 2u);
        m[i].tags().DestroyPointerName("Bea530");
        EXPECT_EQ(m[i].tags().pointers.size(), 2u) << "a second leave for the name does nothing";
    }

    MatchWorld alone(4);
    ASSERT_TRUE(alone.playAlone("Ana417"));
    EXPECT_TRUE(alone[0].tags().pointers.empty());
    alone[0].tags().CreatePointerName("Ana417", alone[0].mg->jugador.get(), true);
    EXPECT_TRUE(alone[0].tags().pointers.empty()) << "offline no tag is made";
}

} // namespace qf::test
