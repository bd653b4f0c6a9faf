// The world's templates as shipped, on one device: a door placed from its template swings about
// its hinge, the chest's drawer slides out, and the mash panel's meter fills as it is tapped.

#include "engine/engine_types.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene_files.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/graphic.hpp"
#include "game/game_types.hpp"
#include "game/world/door.hpp"
#include "game/world/drawer.hpp"
#include "game/world/mash_button.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace qf {
namespace {

struct ShippedWorld : ::testing::Test {
    TypeRegistry types;
    std::unique_ptr<ContentLibrary> library;
    test::TestDevice d;
    DeviceScope scope{d.device()};

    void SetUp() override {
        const char* content = std::getenv("QUILLFEN_CONTENT");
        if (!content) GTEST_SKIP() << "QUILLFEN_CONTENT is not set";
        registerEngineTypes(types);
        registerGameTypes(types);
        library =
            std::make_unique<ContentLibrary>(types, content, std::vector<std::string>{QUILLFEN_ASSETS_DIR});
        std::string error;
        ASSERT_TRUE(library->open(error)) << error;
    }
    Object* make(const char* name) {
        Object* o = instantiate(*library, d.scene(), name, Vec3(0), kIdentity);
        EXPECT_NE(o, nullptr) << name << " (are the assets baked?)";
        return o;
    }
};

TEST_F(ShippedWorld, TheDoorSwingsAboutItsHingeAndTheDrawerSlidesOut) {
    Object* door = make("world/door_wood");
    ASSERT_NE(door, nullptr);
    Door* d0 = door->find("Hinge")->get<Door>();
    ASSERT_NE(d0, nullptr);
    d.frames(1);
    d0->Interactuar();
    d.run(1.2f);
    EXPECT_TRUE(d0->isOpen);
    const float y = d0->door->transform().localEulerAngles().y;
    EXPECT_TRUE(std::fabs(y - 90) < 0.5f || std::fabs(y - 270) < 0.5f) << y;
    EXPECT_NEAR(glm::length(door->find("Hinge")->transform().position() - Vec3(-0.43f, 0, 0)), 0, 1e-4f)
        << "the hinge stays put";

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
