// The world's templates as shipped, on one device: a door placed from its template swings about
// its hinge, the chest's drawer slides out, the mash panel's meter fills as it is tapped, the name
// over an avatar reads left to right from every side, and every level's trigger volumes count the
// players who walk into them.

#include "engine/engine_types.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/game_types.hpp"
#include "game/shipped_content.hpp"
#include "game/world/door.hpp"
#include "game/world/drawer.hpp"
#include "game/world/level_script.hpp"
#include "game/world/mash_button.hpp"
#include "game/world/simple_acts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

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

TEST_F(ShippedWorld, TheNameOverAnAvatarReadsLeftToRightFromEverySide) {
    Object* avatar = make("player/avatar");
    ASSERT_NE(avatar, nullptr);
    Object* name = avatar->find("NameLabel");
    ASSERT_NE(name, nullptr);
    RectTransform* label = name->get<RectTransform>();
    Object& eye = d.scene().create("Eye");
    eye.setTag("MainCamera");
    Camera& camera = eye.add<Camera>();
    const Vec3 head = name->transform().position();
    // The avatar faces along z: seen from its front, its back, each side and from above.
    for (Vec3 angles : {Vec3(0, 180, 0), Vec3(0, 0, 0), Vec3(0, 90, 0), Vec3(0, -90, 0), Vec3(40, 150, 0)}) {
        const Quat view = fromEuler(angles);
        eye.transform().setPositionAndRotation(head - view * Vec3(0, 0, 3), view);
        d.frames(1);
        auto corners = label->worldCorners(); // bottom left, top left, top right, bottom right
        const Vec3 start = camera.worldToScreenPoint(corners[0]);
        const Vec3 end = camera.worldToScreenPoint(corners[3]);
        const Vec3 top = camera.worldToScreenPoint(corners[1]);
        EXPECT_GT(end.x - start.x, 50) << "the text runs to the right, seen from " << angles.y;
        EXPECT_GT(top.y - start.y, 5) << "and stands upright, seen from " << angles.y;
    }
}

TEST_F(ShippedWorld, EveryLevelTriggerCountsATagThatAPlayersAvatarCarries) {
    // The volumes are walked into by players: the own avatar, or another player's copy.
    Object* avatar = make("player/avatar");
    ASSERT_NE(avatar, nullptr);
    const std::set<std::string> carried{avatar->tag(), "PlayerClone"};
    int triggers = 0;
    for (const std::string& name : library->buildList()) {
        Scene& scene = d.device().resetScene(name);
        SceneBuilder builder(*library, scene);
        ASSERT_TRUE(builder.buildScene("scenes/" + name + ".yaml")) << builder.report();
        auto countsAPlayer = [&](const std::vector<std::string>& tags) {
            for (const std::string& t : tags)
                if (carried.count(t)) return true;
            return false;
        };
        for (Object* root : scene.roots()) {
            for (TriggerInOutEvent* t : root->getAllInChildren<TriggerInOutEvent>(true)) {
                ++triggers;
                std::vector<std::string> tags = t->multipleTag;
                if (tags.empty()) tags.push_back(t->tagId);
                EXPECT_TRUE(countsAPlayer(tags)) << builder.whereOf(t->object()) << ": \"" << tags[0] << "\"";
            }
            for (TriggersMultiplayer* t : root->getAllInChildren<TriggersMultiplayer>(true)) {
                ++triggers;
                EXPECT_TRUE(countsAPlayer(t->tags)) << builder.whereOf(t->object());
            }
        }
    }
    EXPECT_GT(triggers, 3) << "the shipped levels have trigger volumes";
}

} // namespace
} // namespace qf
