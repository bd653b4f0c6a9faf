// The world's templates as shipped, on one device: a door placed from its template swings about
// its hinge, the chest's drawer slides out, and the mash panel's meter fills as it is tapped.

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "game/world/door.hpp"
#include "game/world/drawer.hpp"
#include "game/world/mash_button.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace qf {
namespace {

using ShippedWorld = test::ShippedContent;

TEST_F(ShippedWorld, TheDoorSwingsAwayFromWhoeverPushesItAndTheDrawerSlidesOut) {
    Object* door = make("world/door_wood");
    ASSERT_NE(door, nullptr);
    Door* d0 = door->find("Hinge")->get<Door>();
    Object* leaf = door->find("Hinge/Leaf");
    ASSERT_TRUE(d0 && leaf);
    d.frames(1);
    // The shut leaf runs along x from its hinge; its far edge ends up on the other side.
    auto farEdgeZ = [&] { return leaf->transform().transformPoint(Vec3(0.86f, 1, 0)).z; };
    EXPECT_NEAR(farEdgeZ(), 0, 1e-3f);
    for (float side : {-1.5f, 1.5f}) {
        d0->target = {};
        Object& pusher = d.scene().create("Pusher");
        pusher.transform().setPosition({0, 0, side});
        d0->target = Ref<Object>(pusher);
        d0->Interactuar();
        d.run(1.2f);
        ASSERT_TRUE(d0->isOpen);
        EXPECT_LT(farEdgeZ() * side, -0.8f) << "pushed from z " << side;
        d0->Interactuar();
        d.run(1.0f);
        EXPECT_NEAR(farEdgeZ(), 0, 1e-3f) << "shut again";
        d.scene().destroyNow(pusher);
    }

    Object* chest = make("world/drawer");
    ASSERT_NE(chest, nullptr);
    Drawer* drawer = chest->find("Drawer")->get<Drawer>();
    ASSERT_NE(drawer, nullptr);
    d.frames(1);
    drawer->Interactuar();
    d.run(0.6f);
    EXPECT_NEAR(drawer->drawer->transform().localPosition().z, drawer->openPos, 1e-4f);
}

TEST_F(ShippedWorld, TheMashPanelsMeterFollowsTheTaps) {
    Object* panel = make("ui/mash_button");
    ASSERT_NE(panel, nullptr);
    BotonTimeEvents* button = panel->get<BotonTimeEvents>();
    Image* meter = panel->find("Meter")->get<Image>();
    ASSERT_TRUE(button && meter);
    d.frames(1);
    button->HandleEjecutarBotonEvento();
    d.frames(2);
    for (int i = 0; i < 12; ++i) {
        button->click();
        d.run(0.05f);
    }
    EXPECT_GT(button->value, 1);
    EXPECT_NEAR(meter->fillAmount, button->value / 5.15f, 0.05f);
}

} // namespace
} // namespace qf
