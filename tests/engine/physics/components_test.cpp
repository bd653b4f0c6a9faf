/*
 * Exercises physics through scene components: tests build objects with colliders, rigidbodies or a
 * character, let the test device run frames, and then read transforms, query results or callback
 * counts. Callbacks are counted by a probe component placed on the objects of interest. Movement
 * needs frames to run, while queries must answer for transforms, layers and enabled states as they
 * stand at the call. In the walking loops the character's move is written anew before each frame,
 * and that frame lasts one physics step.
 */
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "support/physics_scene.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

/// Counts what physics tells it.
class ContactProbe : public Component {
public:
    // The counters add up over the probe's life and are not reset, so expecting exactly 1 also
    // rules out a repeated enter for a contact that merely goes on.
    int enters = 0, exits = 0, triggerEnters = 0, triggerExits = 0;
    Vec3 lastNormal{0};
    void onCollisionEnter(const Collision& c) override {
        ++enters;
        // Without points lastNormal keeps its earlier value, as there is no first element to read.
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
    }
    void onCollisionExit(const Collision&) override { ++exits; }
    void onTriggerEnter(Collider&) override { ++triggerEnters; }
    void onTriggerExit(Collider&) override { ++triggerExits; }
};

struct PhysicsScene : ::testing::Test {
    test::TestDevice d;

    // `size` is the full edge length, not the half: a floor at y -0.5 with height 1 has its top at
    // y 0.
    Object& box(const char* name, Vec3 at, Vec3 size) { return test::addBox(d, name, at, size); }
    PhysicsSystem& physics() { return physicsOf(d.scene()); }
};

TEST_F(PhysicsScene, DynamicBodyFallsAndRestsOnTheFloorAndTellsBothSides) {
    Object& floor = box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    ContactProbe& floorProbe = floor.add<ContactProbe>();
    floorProbe.setEnabled(false); // contacts reach disabled components too
    Object& crate = d.scene().create("Crate");
    crate.transform().setPosition({0, 3, 0});
    crate.add<BoxCollider>();
    crate.add<Rigidbody>();
    ContactProbe& probe = crate.add<ContactProbe>();
    d.run(3);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(floorProbe.enters, 1);
    EXPECT_GT(probe.lastNormal.y, 0.9f); // pointing at the crate, the receiver
    EXPECT_LT(floorProbe.lastNormal.y, -0.9f);
}

TEST_F(PhysicsScene, QueriesSeeTransformsMovedEarlierInTheFrame) {
    Object& wall = box("Wall", {0, 0, 5}, {4, 4, 0.2f});
    // The wall is 0.2 m thick, so its near face lies 0.1 m before its centre: 4.9 m away now, 7.9
    // m after the move.
    auto hit = physics().raycast({0, 0, 0}, axis::forward, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &wall);
    EXPECT_NEAR(hit->distance, 4.9f, 1e-3f);
    wall.transform().setPosition({0, 0, 8}); // no step in between
    hit = physics().raycast({0, 0, 0}, axis::forward, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.9f, 1e-3f);
    wall.setLayer(5);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, axis::forward, 10, LayerMask::of({0})));
    EXPECT_TRUE(physics().raycast({0, 0, 0}, axis::forward, 10, LayerMask::of({5})));
    wall.setActive(false);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, axis::forward, 10));
}

TEST_F(PhysicsScene, TriggerEnterAndExitAndOverlaps) {
    Object& zone = box("Zone", {0, 1, 0}, {2, 2, 2});
    zone.get<BoxCollider>()->setTrigger(true);
    ContactProbe& zoneProbe = zone.add<ContactProbe>();
    Object& ball = d.scene().create("Ball");
    ball.transform().setPosition({0, 1, -3});
    ball.add<SphereCollider>().radius = 0.2f;
    Rigidbody& rb = ball.add<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({0, 0, 3});
    // At 3 m/s from z -3 the ball first touches the zone's face at z -1 after 0.6 s and clears the
    // one at z 1 after 1.4 s. At 1.2 s it is inside, at 2.7 s well past.
    d.run(1.2f);
    EXPECT_EQ(zoneProbe.triggerEnters, 1);
    d.run(1.5f);
    EXPECT_EQ(zoneProbe.triggerExits, 1);
    auto inside = physics().overlapSphere({0, 1, 0}, 0.5f);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(&inside[0]->object(), &zone);
    EXPECT_TRUE(physics().overlapSphere({0, 1, 0}, 0.5f, LayerMask::everything(), false).empty());
}

TEST_F(PhysicsScene, CharacterRunsUpStairsAndIntoACornerWithoutPassingThrough) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    // Step i starts at z = 2 + 0.3i and is 5 m long, with its centre at half its height so that it
    // stands on the floor. The last one is 1.6 m high and spans z 4.1 to 9.1.
    for (int i = 0; i < 8; ++i) // eight steps of 0.2 m, 0.3 m deep, rising along +z
        box("Step", {0, 0.1f * (i + 1), 2 + 0.3f * i + 2.5f}, {2, 0.2f * (i + 1), 5});
    box("WallN", {0, 2, 10.1f}, {20, 6, 0.2f});
    box("WallE", {10.1f, 2, 0}, {0.2f, 6, 20});
    Object& player = d.scene().create("Player");
    CharacterMovement& cm = player.add<CharacterMovement>();
    d.run(0.5f);
    ASSERT_TRUE(cm.isGrounded());
    float highest = 0;
    for (int i = 0; i < 150; ++i) { // 3 s at 6 m/s along +z: up the stairs, then into the wall
        cm.moveDirection = Vec3(0, 0, 6) * Time::kPhysicsStep;
        d.frames(1, Time::kPhysicsStep);
        highest = std::max(highest, player.transform().position().y);
    }
    EXPECT_NEAR(highest, 1.6f, 0.05f);
    EXPECT_LT(player.transform().position().z, 10.0f);
    // Into the north-east corner at speed, on the top step.
    for (int i = 0; i < 200; ++i) {
        cm.moveDirection = Vec3(20, 0, 20) * Time::kPhysicsStep;
        d.frames(1, Time::kPhysicsStep);
        Vec3 p = player.transform().position();
        ASSERT_LT(p.x, 10.0f - 0.2f);
        ASSERT_LT(p.z, 10.0f - 0.2f);
    }
    cm.moveDirection = Vec3(0);
}

TEST_F(PhysicsScene, CrouchedCharacterCannotStandUpUnderALowCeiling) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    box("Ceiling", {0, 1.4f, 3}, {4, 0.2f, 4});
    Object& player = d.scene().create("Player");
    CharacterMovement& cm = player.add<CharacterMovement>();
    d.run(0.3f);
    cm.crouch = true;
    for (int i = 0; i < 100; ++i) {
        cm.moveDirection = Vec3(0, 0, 2) * Time::kPhysicsStep;
        d.frames(1, Time::kPhysicsStep);
    }
    EXPECT_GT(player.transform().position().z, 2.0f); // walked in under it
    cm.moveDirection = Vec3(0);
    // `crouch` is a wish and isCrouched() the actual state: with the slab's underside at 1.3 m the
    // wish to stand stays ungranted, however many of these frames try it.
    cm.crouch = false;
    d.frames(5, Time::kPhysicsStep);
    EXPECT_TRUE(cm.isCrouched());
}

// The walking capsule is its object's collider for queries: found where it stands now, on its
// object's layer, passed through by rays from inside it, gone while disabled, and out of contacts.
TEST_F(PhysicsScene, TheWalkingCapsuleAnswersQueriesButNotFromInside) {
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Object& player = d.scene().create("Player");
    player.setLayer(8);
    CharacterMovement& cm = player.add<CharacterMovement>();
    Object& zone = box("Zone", {6, 1, 0}, {2, 2, 2});
    zone.get<BoxCollider>()->setTrigger(true);
    ContactProbe& zoneProbe = zone.add<ContactProbe>();
    d.run(0.3f);

    // Masked to layer 8, the ray can meet nothing but the player, and it stops one radius short of
    // the player's axis.
    auto hit = physics().raycast({0, 1, -5}, axis::forward, 10, LayerMask::of({8}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &player);
    EXPECT_EQ(hit->collider, &cm);
    EXPECT_NEAR(hit->distance, 5 - cm.radius, 0.01f);
    // The eyes sit inside the capsule: their own ray goes out through it to the wall beyond.
    Object& wall = box("Wall", {0, 1, 4}, {4, 4, 0.2f});
    hit = physics().raycast({0, 1.6f, 0}, axis::forward, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->object(), &wall);
    const auto near = physics().overlapSphere({1, 1, 0}, 0.8f, LayerMask::of({8}));
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(&near[0]->object(), &player);
    EXPECT_NEAR(physics().closestPoint(cm, {2, 1, 0}).x, cm.radius, 0.01f);

    // Placed by code in this frame, and moved to another layer.
    player.transform().setPosition({3, 0, 0});
    player.setLayer(9);
    // The mask holds the old layer and the new one, so a capsule left behind at the old place
    // would be found under either.
    EXPECT_FALSE(physics().raycast({0, 1, -5}, axis::forward, 10, LayerMask::of({8, 9})));
    EXPECT_TRUE(physics().raycast({3, 1, -5}, axis::forward, 10, LayerMask::of({9})));
    cm.setEnabled(false);
    EXPECT_FALSE(physics().raycast({3, 1, -5}, axis::forward, 10, LayerMask::of({9})));
    cm.setEnabled(true);

    // Walking through a trigger volume: the volume sees the capsule come and go, and the capsule
    // gets no contact from the floor it walks on.
    ContactProbe& playerProbe = player.add<ContactProbe>();
    // 100 steps of 0.06 m lead from x 3 to about 9, into the volume at x 5 to 7 and out of it
    // again.
    for (int i = 0; i < 100; ++i) {
        cm.moveDirection = Vec3(3, 0, 0) * Time::kPhysicsStep;
        d.frames(1, Time::kPhysicsStep);
    }
    EXPECT_GT(player.transform().position().x, 7.5f) << "the volume stopped it";
    EXPECT_EQ(zoneProbe.triggerEnters, 1);
    EXPECT_EQ(zoneProbe.triggerExits, 1);
    EXPECT_EQ(playerProbe.enters, 0);
}

TEST_F(PhysicsScene, ABodyAndTheCollidersItCarriesGoTogetherQuietly) {
    std::vector<std::string> warnings;
    // The sink writes into the local vector, so the previous one, returned here, has to be put
    // back before that vector goes out of scope.
    log::Sink before = log::setSink([&](log::Level level, std::string_view line) {
        if (level >= log::Level::Warning) warnings.emplace_back(line);
    });
    for (bool dynamic : {true, false}) {
        Object& cart = d.scene().create("Cart");
        Rigidbody& rb = cart.add<Rigidbody>();
        rb.isKinematic = !dynamic;
        cart.add<BoxCollider>();
        // Wheel and crate have no Rigidbody of their own and hang one and two levels below the
        // cart, so destroying the cart has to take colliders at both depths with it.
        Object& wheel = d.scene().create("Wheel", &cart.transform());
        wheel.add<SphereCollider>().radius = 0.3f;
        Object& crateOnIt = d.scene().create("Crate", &wheel.transform());
        crateOnIt.add<BoxCollider>();
        d.run(0.1f);
        d.scene().destroyNow(cart);
        d.run(0.1f);
        EXPECT_FALSE(physics().overlapSphere({0, 0, 0}, 1.0f).size()) << dynamic;
    }
    log::setSink(before);
    // The streamed message is evaluated just when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

} // namespace
} // namespace qf
