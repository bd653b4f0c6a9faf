// The house as shipped: from where the players wake, every room is reached on foot through its
// doors and up or down its stairs, as the enemy's navigation mesh sees it.

#include "engine/navigation/nav_components.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/player/proving_ground.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace qf {
namespace {

struct House : ::testing::Test {
    test::ProvingGround content;
    std::unique_ptr<test::TestDevice> dev;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.open(error)) << error;
        dev = std::make_unique<test::TestDevice>(3, content.catalog.get());
        ASSERT_TRUE(content.build(dev->device(), error, "House")) << error;
        dev->run(0.5f);
    }
};

TEST_F(House, EveryRoomIsReachedOnFootFromTheHangingCellar) {
    DeviceScope scope(dev->device());
    Scene& scene = dev->scene();
    Object* start = scene.find("/Start");
    ASSERT_NE(start, nullptr);
    NavigationSystem& nav = navigationOf(scene);
    const NavHit from = nav.samplePosition(start->transform().position(), 1);
    ASSERT_TRUE(from.found) << "the start is off the navigation mesh";

    // Each room is a template whose shell is drawn from its own model.
    std::vector<Object*> rooms;
    for (Object* root : scene.roots())
        if (Object* shell = scene.find("/" + root->name() + "/Shell"); shell && shell->get<MeshRenderer>())
            rooms.push_back(root);
    ASSERT_GE(rooms.size(), 16u);
    for (Object* room : rooms) {
        const Bounds b = scene.find("/" + room->name() + "/Shell")->get<MeshRenderer>()->worldBounds();
        // A point on the floor near the middle: the mesh's lowest face is the floor.
        const Vec3 floor((b.min.x + b.max.x) / 2, b.min.y + 0.1f, (b.min.z + b.max.z) / 2);
        const NavHit to = nav.samplePosition(floor, 2.5f);
        ASSERT_TRUE(to.found) << room->name() << " has no floor to walk on";
        const NavPath path = nav.calculatePath(from.position, to.position);
        EXPECT_EQ(path.status, NavPathStatus::Complete) << room->name() << " cannot be reached";
    }
}

Object* rootOf(Object& o) {
    Object* top = &o;
    while (top->parent())
        top = top->parent();
    return top;
}

// Items rest on a room's spots as bodies that fall: a spot must sit on a solid surface, not
// inside a piece of furniture's collider or above a shelf that has none. Some spots mark where
// an interactable or an item stands, so theirs do not count.
TEST_F(House, EverySpotWhereAnItemRestsSitsOnSomethingSolid) {
    DeviceScope scope(dev->device());
    Scene& scene = dev->scene();
    PhysicsSystem& physics = physicsOf(scene);
    int spots = 0;
    for (Object* root : scene.roots()) {
        Object* list = scene.find("/" + root->name() + "/Spots");
        if (!list) continue;
        for (Transform* spot : list->transform().children()) {
            ++spots;
            const Vec3 at = spot->position();
            const std::string name = spot->object().path();
            const std::optional<RaycastHit> below =
                physics.raycast(at + Vec3(0, 0.1f, 0), Vec3(0, -1, 0), 0.2f, LayerMask::everything(), false);
            EXPECT_TRUE(below) << name << " has nothing solid under it";
            std::string inside;
            for (Collider* c :
                 physics.overlapSphere(at + Vec3(0, 0.04f, 0), 0.02f, LayerMask::everything(), false))
                if (rootOf(c->object()) == root && !c->object().getInParent<PickupObj>())
                    inside += " " + c->object().path();
            EXPECT_TRUE(inside.empty()) << name << " is inside" << inside;
        }
    }
    EXPECT_GE(spots, 13 * 3);
}

} // namespace
} // namespace qf
