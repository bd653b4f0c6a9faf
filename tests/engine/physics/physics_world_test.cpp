/*
 * Checks the physics world directly, without scene objects: queries, forces, contacts, layers,
 * compound bodies, meshes and the refusal of bad input. The fixture supplies a floor tagged 1, and
 * tests give further colliders their own user values, by which hits and contact events are
 * recognised. Queries must reflect changes at once, while motion and contact events come from
 * stepping. Contacts are therefore read after a step and before the next one replaces them.
 * Expected distances follow from face positions, that is centre minus half extent, less the radius
 * of a swept shape.
 */
#include "engine/physics/physics_world.hpp"
#include "support/log_capture.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

constexpr float kStep = 0.02f;

// Compares component by component, so `eps` bounds the error on each axis, not the length of the
// difference.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A world with a floor whose top is at y = 0, and helpers to put things in it.
class World : public ::testing::Test {
protected:
    // Must stay declared before `floor`, whose initialiser already calls box() and so needs a
    // constructed world.
    PhysicsWorld world;
    ColliderId floor = box({0, -0.5f, 0}, {20, 0.5f, 20}, 0, 1);

    // `half` holds half extents, so the fixture's floor at y -0.5 with 0.5 reaches up to y 0.
    // `user` is the tag that the tests later look for in hits and events.
    ColliderId box(Vec3 at, Vec3 half, int layer, std::uint64_t user, bool trigger = false,
                   BodyType type = BodyType::Static) {
        BodyId b = world.createBody({.type = type, .position = at});
        return world.addCollider(
            b, {.shape = Shape::box(half), .trigger = trigger, .layer = layer, .userData = user});
    }
    BodyId ball(Vec3 at, float radius, std::uint64_t user, int layer = 0) {
        BodyId b = world.createBody({.type = BodyType::Dynamic, .position = at});
        world.addCollider(b, {.shape = Shape::sphere(radius), .layer = layer, .userData = user});
        return b;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            world.step(kStep);
    }
    // Finds the pair in either order, since the caller can't know which collider became a and
    // which b. The pointer leads into the world's own list, so it must be used before the next
    // step; null means the pair had no event.
    const ContactEvent* eventFor(std::uint64_t userA, std::uint64_t userB) const {
        for (const ContactEvent& e : world.contacts())
            if ((e.userDataA == userA && e.userDataB == userB) ||
                (e.userDataA == userB && e.userDataB == userA))
                return &e;
        return nullptr;
    }
};

TEST_F(World, RaysHonourMasksDistancesAndTheTriggerFlag) {
    box({0, 1, 5}, {1, 1, 0.1f}, 1, 2);       // wall, layer 1, front face at z = 4.9
    box({0, 1, 3}, {1, 1, 0.5f}, 2, 3, true); // trigger volume in front of it, z from 2.5
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float maxDistance;
        QueryFilter filter;
        std::uint64_t user; // 0: no hit
        float distance;
        Vec3 normal;
    };
    // The distances follow from the faces: the trigger begins at 3 - 0.5 = 2.5 and the wall at 5 -
    // 0.1 = 4.9. A limit of 2.9 falls just short of the floor 3 m below. The direction (0, -7, 0)
    // must still give 3, a distance in metres and not a multiple of the vector's length.
    const Case cases[] = {
        {"down onto the floor", {0, 3, 0}, {0, -1, 0}, INFINITY, {}, 1, 3, {0, 1, 0}},
        {"floor masked out", {0, 3, 0}, {0, -1, 0}, INFINITY, {.layerMask = ~layerBit(0)}, 0, 0, {}},
        {"too short", {0, 3, 0}, {0, -1, 0}, 2.9f, {}, 0, 0, {}},
        {"trigger counts by default", {0, 1, 0}, {0, 0, 1}, INFINITY, {}, 3, 2.5f, {0, 0, -1}},
        {"trigger skipped on request",
         {0, 1, 0},
         {0, 0, 1},
         INFINITY,
         {.hitTriggers = false},
         2,
         4.9f,
         {0, 0, -1}},
        {"only the trigger layer",
         {0, 1, 0},
         {0, 0, 1},
         INFINITY,
         {.layerMask = layerBit(1)},
         2,
         4.9f,
         {0, 0, -1}},
        {"direction need not be unit", {0, 3, 0}, {0, -7, 0}, INFINITY, {}, 1, 3, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = world.raycast(c.origin, c.direction, c.maxDistance, c.filter);
        // Compares both ways, so an unexpected hit fails as well as a missing one. It has to stop
        // the test, because the lines below read through `hit`.
        ASSERT_EQ(hit.has_value(), c.user != 0);
        if (!hit) continue;
        EXPECT_EQ(hit->userData, c.user);
        EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        expectNear(hit->normal, c.normal, 2e-3f);
        expectNear(hit->point, c.origin + normalizeOrZero(c.direction) * c.distance, 2e-3f);
        EXPECT_EQ(world.userData(hit->collider), c.user);
    }

    // The order matters here: hits come nearest first, the trigger at 2.5 before the wall at 4.9.
    auto all = world.raycastAll({0, 1, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].userData, 3u);
    EXPECT_EQ(all[1].userData, 2u);

    // The second argument is an end point, not a direction. The line ends at z = 4, before the
    // wall at 4.9; triggers are left out because the volume at 2.5 would otherwise answer.
    auto line = world.linecast({0, 1, 0}, {0, 1, 4}, {.hitTriggers = false});
    EXPECT_FALSE(line.has_value()) << "the wall lies beyond the end of the line";
    line = world.linecast({0, 1, 0}, {0, 1, 6}, {.hitTriggers = false});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->userData, 2u);
}

TEST_F(World, RaysAndSweepsIgnoreWhatTheyStartInside) {
    box({0, 1, 0}, {1, 1, 1}, 1, 2);
    box({0, 1, 4}, {1, 1, 0.5f}, 1, 3);
    BodyId dyn = ball({0, 1, 8}, 0.5f, 4);

    // The start lies in the middle of the first box, which must not count. The next face is at 4 -
    // 0.5 = 3.5.
    auto ray = world.raycast({0, 1, 0}, {0, 0, 1});
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->userData, 3u);
    EXPECT_NEAR(ray->distance, 3.5f, 2e-3f);

    auto rays = world.raycastAll({0, 1, 0}, {0, 0, 1});
    ASSERT_EQ(rays.size(), 2u);
    EXPECT_EQ(rays[1].userData, 4u);

    // Cast backward from the ball's centre, the ray should leave the ball unnoticed and meet the
    // far side of box 3 at z = 4.5.
    auto fromBall = world.raycast(world.position(dyn), {0, 0, -1});
    ASSERT_TRUE(fromBall) << "a dynamic body's collider is skipped by a ray starting inside it";
    EXPECT_EQ(fromBall->userData, 3u);

    // A swept sphere stops when its surface touches, so the distance is 3.5 less the radius: 3.25.
    // The capsule below has radius 0.3 and gives 3.2 in the same way.
    auto sweep = world.sphereCast({0, 1, 0}, 0.25f, {0, 0, 1}, 10);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->userData, 3u);
    EXPECT_NEAR(sweep->distance, 3.25f, 5e-3f);
    expectNear(sweep->normal, {0, 0, -1}, 1e-2f);

    auto capsule =
        world.capsuleCast({0, 0.6f, 0}, {0, 1.4f, 0}, 0.3f, {0, 0, 1}, 10, {.layerMask = layerBit(1)});
    ASSERT_TRUE(capsule);
    EXPECT_EQ(capsule->userData, 3u);
    EXPECT_NEAR(capsule->distance, 3.2f, 5e-3f);
}

TEST_F(World, SweepsReportTheNearestHit) {
    box({3, 1, 0}, {0.5f, 1, 1}, 0, 2);
    box({6, 1, 0}, {0.5f, 1, 1}, 0, 3);
    // The near face is at x = 2.5, and the sphere's centre stops 0.5 before it, after 2.0 m. The
    // point reported is on the face, not the centre, and a limit of 1.9 must find nothing.
    auto hit = world.sphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 2u);
    EXPECT_NEAR(hit->distance, 2.0f, 5e-3f);
    expectNear(hit->point, {2.5f, 1, 0}, 2e-2f);
    EXPECT_FALSE(world.sphereCast({0, 1, 0}, 0.5f, {1, 0, 0}, 1.9f));
    // At z = 5 the box falls clear of both obstacles. Its underside starts at 2.5, which is the
    // distance to the floor.
    auto down = world.shapeCast(Shape::box({0.5f, 0.5f, 0.5f}), {0, 3, 5}, kIdentity, {0, -1, 0}, 10);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->userData, 1u);
    EXPECT_NEAR(down->distance, 2.5f, 5e-3f);
}

TEST_F(World, QueriesSeeTransformsSetThisFrame) {
    ColliderId wall = box({0, 1, 10}, {1, 1, 0.1f}, 0, 2);
    BodyId body = world.bodyOf(wall);
    // The wall's face is at 9.9, beyond the limit of 5, so a later hit can come from nothing but
    // the move.
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 1}, 5));
    world.setTransform(body, {0, 1, 3}, kIdentity);
    auto hit = world.raycast({0, 1, 0}, {0, 0, 1}, 5);
    ASSERT_TRUE(hit) << "no step was needed for the moved wall to be seen";
    EXPECT_NEAR(hit->distance, 2.9f, 2e-3f);
    EXPECT_TRUE(world.checkSphere({0, 1, 3}, 0.2f));

    BodyId dyn = ball({5, 5, 5}, 0.5f, 3);
    // Lets the simulation move the body first, so that the placement has to override a simulated
    // transform and not just the initial one.
    steps(3);
    world.setTransform(dyn, {0, 1, -3}, kIdentity);
    auto back = world.raycast({0, 1, 0}, {0, 0, -1}, 5);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userData, 3u);
    EXPECT_NEAR(back->distance, 2.5f, 2e-3f);
    expectNear(world.position(dyn), {0, 1, -3}, 1e-5f);
}

TEST_F(World, OverlapsCountOnlyRealOverlap) {
    box({0, 1, 0}, {0.5f, 0.5f, 0.5f}, 1, 2);
    box({3, 1, 0}, {0.5f, 0.5f, 0.5f}, 2, 3, true);
    box({0, 1, 3}, {0.5f, 0.5f, 0.5f}, 1, 4);
    // Reduces hits to their tags in the order returned; the comparisons below therefore check
    // order as well as content.
    auto users = [](const std::vector<OverlapHit>& hits) {
        std::vector<std::uint64_t> out;
        for (const OverlapHit& h : hits)
            out.push_back(h.userData);
        return out;
    };
    using U = std::vector<std::uint64_t>;
    // A sphere 1 cm short of a box must not count, though Bullet reports a point there.
    EXPECT_EQ(users(world.overlapSphere({0, 1, 1.51f}, 1.0f, {.layerMask = layerBit(1)})), U{4});
    EXPECT_EQ(users(world.overlapSphere({0, 1, 1.5f}, 1.2f, {.layerMask = layerBit(1)})), (U{2, 4}));
    EXPECT_EQ(users(world.overlapSphere({3, 1, 0}, 0.2f)), U{3});
    EXPECT_TRUE(world.overlapSphere({3, 1, 0}, 0.2f, {.hitTriggers = false}).empty());
    EXPECT_EQ(users(world.overlapSphere({0, 0.1f, 0}, 0.2f)), U{1}) << "touching the floor only";
    EXPECT_TRUE(world.checkSphere({0, 1, 0}, 0.1f, {.layerMask = layerBit(1)}));
    EXPECT_FALSE(world.checkSphere({0, 1, 0}, 0.1f, {.layerMask = layerBit(0)}));

    // A penetration gives its depth and the way out; a near miss gives none.
    BodyId post = world.createBody({.position = {5, 1.5f, 0}});
    world.addCollider(post, {.shape = Shape::capsule(0.3f, 2), .userData = 6});
    EXPECT_TRUE(world.penetrations(Shape::capsule(0.3f, 2), {5.61f, 1.5f, 0}, kIdentity).empty());
    auto pens = world.penetrations(Shape::capsule(0.3f, 2), {5.59f, 1.5f, 0}, kIdentity);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(pens[0].userData, 6u);
    EXPECT_NEAR(pens[0].depth, 0.01f, 1e-3f);
    expectNear(pens[0].normal, {1, 0, 0}, 1e-3f);
}

TEST_F(World, ClosestPointOnEachShape) {
    ColliderId b = box({0, 1, 0}, {1, 1, 1}, 0, 2);
    BodyId rb = world.createBody({.position = {10, 0, 0}, .rotation = fromEuler({0, 90, 0})});
    // The capsule's height includes its round ends: a height of 2 centred at y 1 puts its top at y
    // 2, which the case from above expects.
    ColliderId cap = world.addCollider(rb, {.shape = Shape::capsule(0.5f, 2), .center = {0, 1, 0}});
    ColliderId sph = world.addCollider(rb, {.shape = Shape::sphere(1), .center = {0, 0, 5}});
    auto tri = std::make_shared<TriangleMesh>(TriangleMesh{{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 1, 2}});
    ColliderId mesh =
        world.addCollider(world.createBody({.position = {0, 0, 20}}), {.shape = Shape::triangles(tri)});
    struct Case {
        ColliderId id;
        Vec3 from, expected;
    };
    // Outside points are clamped to the surface: (3, 5, 3) goes to the box's corner (1, 2, 1). The
    // mesh's tip is at local z 1, so with its body at z 20 a point at z 25 goes to 21.
    const Case cases[] = {
        {b, {3, 1, 0}, {1, 1, 0}},
        {b, {3, 5, 3}, {1, 2, 1}},
        {b, {0.2f, 1.1f, 0}, {0.2f, 1.1f, 0}}, // inside: the point itself
        {cap, {10, 5, 0}, {10, 2, 0}},
        {cap, {13, 1, 0}, {10.5f, 1, 0}},
        {sph, {20, 0, 0}, {16, 0, 0}}, // the body's yaw carries the centre to +x
        {mesh, {0, 3, 20}, {0, 0, 20}},
        {mesh, {0, 1, 25}, {0, 0, 21}},
    };
    for (const Case& c : cases)
        expectNear(world.closestPoint(c.id, c.from), c.expected, 1e-4f);
}

TEST_F(World, ABodyFallsOntoTheFloorAndRests) {
    BodyId b = world.createBody({.type = BodyType::Dynamic, .position = {0, 3, 0}});
    world.addCollider(b, {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .userData = 2});
    // Starts above the drop height, so the first step already replaces it.
    float lowest = 10;
    for (int i = 0; i < 300; ++i) {
        world.step(kStep);
        lowest = std::min(lowest, world.position(b).y);
    }
    EXPECT_NEAR(world.position(b).y, 0.5f, 0.02f);
    // After a free fall of 2.5 m the box lands at about 7 m/s, or 0.14 m a step. Sinking by that
    // much from 0.5 gives 0.36, just above the bound.
    EXPECT_GT(lowest, 0.35f) << "it sinks on landing no deeper than one step's travel";
    EXPECT_LT(length(world.velocity(b)), 0.01f);
    EXPECT_TRUE(world.isSleeping(b));
    EXPECT_LT(angleBetween(world.rotation(b), kIdentity), 1.0f);

    // The push must wake the body at the call, as the check follows without a step.
    world.addForce(b, {0, 10, 0}, ForceMode::Impulse);
    EXPECT_FALSE(world.isSleeping(b)) << "a push wakes it";
}

TEST_F(World, ForcesImpulsesAndTorques) {
    // Without gravity, velocity changes come from the applied forces alone and can be compared
    // with plain arithmetic.
    world.setGravity({0, 0, 0});
    auto fresh = [&](float mass, std::uint8_t freeze = FreezeNone) {
        BodyId b = world.createBody(
            {.type = BodyType::Dynamic, .position = {0, 10, 0}, .mass = mass, .constraints = freeze});
        world.addCollider(b, {.shape = Shape::sphere(0.5f)});
        return b;
    };
    BodyId a = fresh(2);
    // An impulse is divided by the mass, 4 / 2 = 2 m/s, and shows at once. A velocity change is
    // taken as it is, and a force waits for the step.
    world.addForce(a, {4, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(world.velocity(a).x, 2.0f, 1e-4f);
    world.addForce(a, {0, 0, 3}, ForceMode::VelocityChange);
    EXPECT_NEAR(world.velocity(a).z, 3.0f, 1e-4f);
    // 100 N on 2 kg for 0.02 s adds 1 m/s. The second step, with no new call, must leave it there,
    // so a lasting force has to be applied again before every step.
    world.addForce(a, {0, 100, 0}, ForceMode::Force);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(a).y, 100.0f / 2 * kStep, 1e-3f);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(a).y, 1.0f, 1e-3f) << "a force lasts one step";
    // 50 m/s² for 0.02 s adds 1 m/s to the 1 m/s already there, whatever the mass.
    world.addForce(a, {0, 50, 0}, ForceMode::Acceleration);
    world.step(kStep);
    EXPECT_NEAR(world.velocity(a).y, 2.0f, 1e-3f) << "acceleration ignores mass";

    // A solid sphere's inertia is 2/5 m r²: 0.2 for these.
    BodyId spin = fresh(2);
    // 1 / 0.2 gives 5 rad/s. One step then turns the sphere by 0.1 rad, about 5.7 degrees.
    world.addTorque(spin, {0, 1, 0}, ForceMode::Impulse);
    EXPECT_NEAR(world.angularVelocity(spin).y, 5.0f, 0.05f);
    Quat before = world.rotation(spin);
    world.step(kStep);
    EXPECT_NEAR(angleBetween(before, world.rotation(spin)), 5.0f * kStep * kRadToDeg, 0.2f);

    BodyId frozen = fresh(2, FreezeRotation);
    world.addTorque(frozen, {0, 1, 0}, ForceMode::Impulse);
    world.step(kStep);
    EXPECT_LT(length(world.angularVelocity(frozen)), 1e-5f);
}

TEST_F(World, GravityDragAndKinematicSwitches) {
    BodyId floating = ball({0, 5, 0}, 0.5f, 2);
    world.setUseGravity(floating, false);
    BodyId dragged = ball({0, 5, 3}, 0.5f, 3);
    world.setUseGravity(dragged, false);
    world.setDrag(dragged, 2, 0.05f);
    world.setVelocity(dragged, {10, 0, 0});
    BodyId falling = ball({0, 10, -3}, 0.5f, 4);
    // 50 steps make one second, so the free fall covers about 4.9 m. The tolerance leaves room for
    // the difference between the formula and motion in steps.
    steps(50);
    EXPECT_NEAR(world.position(floating).y, 5.0f, 1e-4f);
    // Drag 2 over one second: 10 / (1 + 2 x 0.02)^50, about 1.4.
    EXPECT_NEAR(world.velocity(dragged).x, 1.4f, 0.1f);
    EXPECT_NEAR(world.position(falling).y, 10 - 0.5f * 9.81f, 0.1f);

    // While kinematic the body ignores gravity and must hold its place. Made dynamic again it
    // falls about 0.2 m in ten steps even from rest, enough for the 0.1 m asked.
    world.setKinematic(falling, true);
    Vec3 held = world.position(falling);
    steps(10);
    expectNear(world.position(falling), held, 1e-5f);
    world.setKinematic(falling, false);
    steps(10);
    EXPECT_LT(world.position(falling).y, held.y - 0.1f);
}

TEST_F(World, KinematicMovesApplyAtTheStepAndPushBodies) {
    BodyId pusher = world.createBody({.type = BodyType::Kinematic, .position = {0, 0.5f, 0}});
    world.addCollider(pusher, {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .userData = 2});
    BodyId crate = world.createBody({.type = BodyType::Dynamic, .position = {1.5f, 0.5f, 0}});
    world.addCollider(crate, {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .userData = 3, .friction = 0.1f});
    // Lets the crate settle on the floor before it is pushed. A gap of 0.5 m still separates it
    // from the pusher.
    steps(20);

    world.movePosition(pusher, {0.05f, 0.5f, 0});
    EXPECT_NEAR(world.position(pusher).x, 0.0f, 1e-6f) << "not before the step";
    world.step(kStep);
    EXPECT_NEAR(world.position(pusher).x, 0.05f, 1e-5f);
    // Step 1 was made above, so this goes on from 2. The pusher advances 5 cm a step, or 2.5 m/s,
    // and ends at x = 2.
    for (int i = 2; i <= 40; ++i) {
        world.movePosition(pusher, {0.05f * i, 0.5f, 0});
        world.step(kStep);
    }
    EXPECT_GT(world.position(crate).x, 2.5f) << "the crate was pushed along";
    // With half extents of 0.5 on both sides the centres are 1 m apart when the faces touch; 5 cm
    // of overlap is tolerated.
    EXPECT_GT(world.position(crate).x - world.position(pusher).x, 0.95f) << "and not passed through";
}

TEST_F(World, SolidContactsBeginStayAndEnd) {
    BodyId b = ball({0, 1, 0}, 0.5f, 7);
    int begins = 0, stays = 0, ends = 0;
    for (int i = 0; i < 100; ++i) {
        world.step(kStep);
        if (const ContactEvent* e = eventFor(7, 1)) {
            EXPECT_FALSE(e->trigger);
            switch (e->phase) {
            case ContactPhase::Begin:
                ++begins;
                // Begin has to come before any Stay of the same contact.
                EXPECT_EQ(stays, 0);
                break;
            case ContactPhase::Stay:
                ++stays;
                break;
            case ContactPhase::End:
                ++ends;
                break;
            }
            ASSERT_FALSE(e->points.empty());
            for (const ContactPoint& p : e->points) {
                // Zero or negative separation means touching or overlapping, so points that are
                // merely close must not be reported.
                EXPECT_LE(p.separation, 0.0f);
                // The normal points from b toward a: up when a is the ball.
                Vec3 toA = e->userDataA == 7 ? axis::up : -axis::up;
                EXPECT_GT(dot(p.normal, toA), 0.99f);
                EXPECT_NEAR(p.point.y, 0.0f, 0.02f);
            }
        }
    }
    EXPECT_EQ(begins, 1);
    // The ball needs about 16 steps to fall 0.5 m, which leaves over 80 in contact. A sleeping
    // body must go on reporting Stay to pass 60.
    EXPECT_GT(stays, 60) << "a resting ball stays in touch, also asleep";
    EXPECT_EQ(ends, 0);

    // Lifting the ball away makes the next step report End, without points as nothing touches any
    // more. The step after that must be silent, since End is reported once and the ball is still
    // falling.
    world.setTransform(b, {0, 3, 0}, kIdentity);
    world.step(kStep);
    const ContactEvent* e = eventFor(7, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phase, ContactPhase::End);
    EXPECT_TRUE(e->points.empty());
    world.step(kStep);
    EXPECT_FALSE(eventFor(7, 1));
}

TEST_F(World, TriggersReportEnterStayExitAndDoNotStopBodies) {
    box({0, 3, 0}, {1, 0.5f, 1}, 0, 5, true);
    BodyId b = ball({0, 6, 0}, 0.25f, 7);
    std::vector<ContactPhase> seen;
    for (int i = 0; i < 80; ++i) {
        world.step(kStep);
        if (const ContactEvent* e = eventFor(7, 5)) {
            EXPECT_TRUE(e->trigger);
            EXPECT_TRUE(e->points.empty());
            // Records a phase just when it changes, so many Stay steps become one entry and the
            // list shows the order of phases.
            if (seen.empty() || seen.back() != e->phase) seen.push_back(e->phase);
        }
    }
    EXPECT_EQ(seen, (std::vector{ContactPhase::Begin, ContactPhase::Stay, ContactPhase::End}));
    EXPECT_NEAR(world.position(b).y, 0.25f, 0.02f) << "it fell through to the floor";

    // A kinematic body walking into a static trigger sets it off too.
    BodyId walker = world.createBody({.type = BodyType::Kinematic, .position = {5, 3, 0}});
    world.addCollider(walker, {.shape = Shape::capsule(0.3f, 1.8f), .userData = 8});
    world.step(kStep);
    EXPECT_FALSE(eventFor(8, 5));
    // Placed by setTransform rather than moved there, the walker must still set off a Begin at the
    // next step.
    world.setTransform(walker, {0.5f, 3, 0}, kIdentity);
    world.step(kStep);
    const ContactEvent* e = eventFor(8, 5);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phase, ContactPhase::Begin);
}

TEST_F(World, LayerMatrixFiltersContactsButNotQueries) {
    world.setLayerCollision(3, 0, false);
    // The pair was set as (3, 0) and is read as (0, 3): the matrix is symmetric, and the mask of
    // layer 3 loses bit 0 alone.
    EXPECT_FALSE(world.layersCollide(0, 3));
    EXPECT_EQ(world.collisionMask(3), ~layerBit(0));
    BodyId ghost = ball({0, 1, 0}, 0.5f, 2, 3);
    BodyId solid = ball({3, 1, 0}, 0.5f, 3, 4);
    steps(100);
    EXPECT_LT(world.position(ghost).y, -5.0f) << "layer 3 falls through the floor";
    EXPECT_NEAR(world.position(solid).y, 0.5f, 0.02f);
    EXPECT_FALSE(eventFor(2, 1));
    EXPECT_TRUE(world.raycast({0, 3, 0}, {0, -1, 0})) << "queries still see the floor";

    // Changes apply to bodies already touching.
    world.setLayerCollision(4, 0, false);
    // The ball still rests on the floor, yet switching the pair off has to end the contact.
    // Switching it on again one step later, when it has hardly sunk, must start a new one with
    // Begin.
    world.step(kStep);
    ASSERT_TRUE(eventFor(3, 1));
    EXPECT_EQ(eventFor(3, 1)->phase, ContactPhase::End);
    world.setLayerCollision(4, 0, true);
    world.step(kStep);
    const ContactEvent* e = eventFor(3, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phase, ContactPhase::Begin);
}

TEST_F(World, ABodyOfSeveralCollidersKnowsEachOne) {
    BodyId b = world.createBody({.type = BodyType::Dynamic, .position = {0, 2, 0}});
    ColliderId left = world.addCollider(
        b, {.shape = Shape::box({0.5f, 0.5f, 0.5f}), .center = {-1, 0, 0}, .layer = 1, .userData = 10});
    ColliderId right =
        world.addCollider(b, {.shape = Shape::sphere(0.5f), .center = {1, 0, 0}, .layer = 2, .userData = 11});
    ColliderId sensor = world.addCollider(
        b, {.shape = Shape::sphere(0.3f), .center = {0, 1, 0}, .trigger = true, .layer = 3, .userData = 12});
    // Looks straight down at `x` and returns the tag of the first collider met, or 0 for none. The
    // box covers x -1.5 to -0.5 and the sphere 0.5 to 1.5, so at x = 0 just the sensor lies above
    // the floor.
    auto hitAt = [&](float x, const QueryFilter& f = {}) {
        auto h = world.raycast({x, 5, 0}, {0, -1, 0}, INFINITY, f);
        return h ? h->userData : 0;
    };
    EXPECT_EQ(hitAt(-1), 10u);
    EXPECT_EQ(hitAt(1), 11u);
    EXPECT_EQ(hitAt(0), 12u);
    EXPECT_EQ(hitAt(0, {.hitTriggers = false}), 1u);
    EXPECT_EQ(hitAt(1, {.layerMask = layerBit(1) | layerBit(0)}), 1u)
        << "the sphere's own layer is masked out";
    EXPECT_EQ(world.bodyOf(right), b);

    steps(150);
    // The two solids rest on the floor, level: the centre of mass sits between them.
    EXPECT_NEAR(world.position(b).y, 0.5f, 0.03f);
    EXPECT_LT(angleBetween(world.rotation(b), kIdentity), 2.0f);
    EXPECT_EQ(hitAt(-1), 10u);
    EXPECT_EQ(hitAt(0), 12u) << "the trigger follows its body";
    bool leftTouch = false, rightTouch = false;
    for (const ContactEvent& e : world.contacts()) {
        // Compares collider ids, not bodies: both solids belong to the same body, and an event has
        // to name the one that touches.
        leftTouch |= e.a == left || e.b == left;
        rightTouch |= e.a == right || e.b == right;
    }
    EXPECT_TRUE(leftTouch && rightTouch) << "contacts name the child that touches";

    // Both changes must show in queries without a step. Removal is final, whereas a disabled
    // collider keeps its id and answers again once enabled.
    world.removeCollider(left);
    world.setColliderEnabled(sensor, false);
    EXPECT_EQ(hitAt(-1), 1u);
    EXPECT_EQ(hitAt(0), 1u);
    world.setColliderEnabled(sensor, true);
    EXPECT_EQ(hitAt(0), 12u);
}

TEST_F(World, StaticMeshesCollide) {
    // A ramp of two triangles rising along +z, and a ball rolling down it.
    auto ramp = std::make_shared<TriangleMesh>(
        TriangleMesh{{{-2, 0, 0}, {2, 0, 0}, {-2, 2, 4}, {2, 2, 4}}, {0, 2, 1, 1, 2, 3}});
    BodyId rb = world.createBody({.position = {0, 0, 2}});
    world.addCollider(rb, {.shape = Shape::triangles(ramp), .userData = 5});
    // The mesh rises 2 m over 4 m and its body stands at z = 2, so z = 4 is halfway up, at y 1. A
    // slope of one half has the normal (0, 2, -1), scaled to unit length.
    auto hit = world.raycast({0, 5, 4}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 5u);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
    expectNear(hit->normal, normalizeOrZero({0, 2, -1}), 1e-3f);

    BodyId b = ball({0, 2.5f, 5.5f}, 0.25f, 7);
    // The ramp's foot is at z = 2, so ending below that means the ball left the ramp; a height
    // above 0.2 shows that the floor then carried it.
    steps(150);
    EXPECT_LT(world.position(b).z, 2.0f) << "it rolled down";
    EXPECT_GT(world.position(b).y, 0.2f);
}

TEST_F(World, BadInputIsRefusedWithAnError) {
    test::LogCapture log;
    BodyId dyn = world.createBody({.type = BodyType::Dynamic});
    // Five colliders are refused, with one error each: a box with a zero extent, a negative
    // radius, a layer past 31, a mesh with indices beyond its single vertex, and a mesh on a
    // dynamic body.
    EXPECT_EQ(world.addCollider(dyn, {.shape = Shape::box({1, 0, 1})}), ColliderId::None);
    EXPECT_EQ(world.addCollider(dyn, {.shape = Shape::sphere(-1)}), ColliderId::None);
    EXPECT_EQ(world.addCollider(dyn, {.shape = Shape::sphere(1), .layer = 32}), ColliderId::None);
    auto bad = std::make_shared<TriangleMesh>(TriangleMesh{{{0, 0, 0}}, {0, 1, 2}});
    BodyId fixed = world.createBody({});
    EXPECT_EQ(world.addCollider(fixed, {.shape = Shape::triangles(bad)}), ColliderId::None);
    // This mesh is valid, so the refusal can come just from the body being dynamic; the broken one
    // above went to a static body for the same reason.
    auto fine = std::make_shared<TriangleMesh>(TriangleMesh{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}});
    EXPECT_EQ(world.addCollider(dyn, {.shape = Shape::triangles(fine)}), ColliderId::None);
    EXPECT_EQ(log.count(log::Level::Error), 5);

    EXPECT_EQ(world.createBody({.position = {NAN, 0, 0}}), BodyId::None);
    // A position that isn't finite is dropped and the body keeps its old one, so later reads stay
    // finite.
    world.setTransform(dyn, {0, INFINITY, 0}, kIdentity);
    EXPECT_TRUE(isFinite(world.position(dyn)));
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 0}));
    EXPECT_FALSE(world.sphereCast({0, 1, 0}, 0, {0, -1, 0}, 5));
    world.step(0);
    world.step(NAN);
    world.setLayerCollision(-1, 40, false);
    // Ids that were never handed out must be reported and otherwise have no effect.
    world.destroyBody(static_cast<BodyId>(999));
    world.removeCollider(static_cast<ColliderId>(999));
    EXPECT_FALSE(world.exists(static_cast<BodyId>(999)));
    // Counts include the five errors above. They are lower bounds, so a call may log more than one
    // line without failing the test.
    EXPECT_GE(log.count(log::Level::Error), 11);
    EXPECT_GE(log.count(log::Level::Warning), 2);
}

} // namespace
} // namespace qf
