// The yard round the house: both ways out of the house, the scullery's back door and the wine
// cellar's vent, lead on foot across the mud to the gate, as the enemy's navigation mesh sees it.

#include "engine/navigation/nav_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/player/proving_ground.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace qf {
namespace {

TEST(HouseYard, TheBackDoorAndTheVentLeadToTheGate) {
    test::ProvingGround content;
    std::string error;
    ASSERT_TRUE(content.open(error)) << error;
    test::TestDevice dev(5, content.catalog.get());
    ASSERT_TRUE(content.build(dev.device(), error, "House")) << error;
    dev.run(0.5f);
    DeviceScope scope(dev.device());
    Scene& scene = dev.scene();
    NavigationSystem& nav = navigationOf(scene);

    auto onFoot = [&](const char* path) {
        Object* spot = scene.find(path);
        EXPECT_NE(spot, nullptr) << path;
        if (!spot) return NavHit{};
        const NavHit hit = nav.samplePosition(spot->transform().position(), 0.6f);
        EXPECT_TRUE(hit.found) << path << " is off the navigation mesh";
        return hit;
    };
    const NavHit gate = onFoot("/Yard/Spots/Gate");
    const NavHit holdOut = onFoot("/Yard/Spots/HoldOut");
    for (const char* from : {"/Yard/Spots/BackDoor", "/Yard/Spots/VentPit", "/Yard/Spots/ShedInside"}) {
        const NavHit start = onFoot(from);
        if (!start.found || !gate.found) continue;
        const NavPath path = nav.calculatePath(start.position, gate.position);
        EXPECT_EQ(path.status, NavPathStatus::Complete) << from << " does not reach the gate";
    }
    EXPECT_TRUE(holdOut.found);
}

} // namespace
} // namespace qf
