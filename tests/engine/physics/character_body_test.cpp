/*
 * Drives a character through small levels of solid boxes and checks where it ends up, whether it
 * is grounded and what it touched. A step has a fixed order: the motor turns the wanted velocity
 * into a displacement, the body moves by it against the world, and the motor then reads the flags
 * that move produced. The motor carries vertical velocity from step to step, so a character keeps
 * the same motor through a test. The physics world itself is stepped just where contact events are
 * wanted, since moves and queries work without it.
 */
#include "engine/physics/character_body.hpp"
#include "engine/physics/character_motor.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

constexpr float kStep = 0.02f;

// A floor at y = 0 and a character standing on it; `walk` drives it like the game does.
class Character : public ::testing::Test {
protected:
    PhysicsWorld world;
    CharacterMotor motor;

    Character() { solid({0, -0.5f, 0}, {50, 0.5f, 50}); }

    BodyId solid(Vec3 at, Vec3 half, Quat rotation = kIdentity) {
        BodyId b = world.createBody({.position = at, .rotation = rotation});
        world.addCollider(b, {.shape = Shape::box(half)});
        return b;
    }
    // `velocity` is in metres per second; times kStep it becomes the wanted travel of one step.
    // afterMove has to follow move, because it reads the flags and ground state this move left
    // behind.
    void walk(CharacterBody& c, Vec3 velocity, int steps, std::vector<Vec3>* track = nullptr) {
        for (int i = 0; i < steps; ++i) {
            c.move(motor.displacement(velocity * kStep, kStep));
            motor.afterMove(c.collisionFlags(), c.isGrounded());
            if (track) track->push_back(c.position());
        }
    }
};

TEST_F(Character, FallsLandsAndJumps) {
    CharacterBody c(world, {0, 2, 0});
    walk(c, {0, 0, 0}, 60);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_TRUE(c.collisionFlags() & CharacterBody::CollidedBelow);
    EXPECT_NEAR(c.position().y, 0.0f, 0.03f);
    EXPECT_EQ(motor.verticalVelocity(), 0.0f);

    motor.jump(5);
    float top = 0;
    int airborne = 0;
    // The flight lasts 2 x 5 / 9.81, about 1.02 s or 51 steps, so 80 steps also see the landing.
    // Walking one step at a time lets the ground flag be counted in between.
    for (int i = 0; i < 80; ++i) {
        walk(c, {0, 0, 0}, 1);
        top = std::max(top, c.position().y);
        airborne += !c.isGrounded();
    }
    EXPECT_NEAR(top, 25.0f / (2 * 9.81f), 0.08f);
    EXPECT_GT(airborne, 40);
    EXPECT_TRUE(c.isGrounded());
}

TEST_F(Character, ClimbsStairsSmoothly) {
    // Ten steps 0.2 m high and 0.3 m deep from z = 1, then a landing at 2 m.
    for (int i = 0; i < 10; ++i) {
        // Every box runs on to z = 12, so the steps overlap and leave no gaps: the first is 0.2 m
        // high from z = 1, the last 2 m high from z = 3.7.
        float top = 0.2f * (i + 1), from = 1 + 0.3f * i, to = 12;
        solid({0, top / 2, (from + to) / 2}, {2, top / 2, (to - from) / 2});
    }
    CharacterBody c(world, {0, 0, 0});
    walk(c, {0, 0, 0}, 5);
    ASSERT_TRUE(c.isGrounded());
    std::vector<Vec3> track;
    walk(c, {0, 0, 6}, 80, &track);
    float rise = 0;
    for (std::size_t i = 1; i < track.size(); ++i) {
        rise = std::max(rise, track[i].y - track[i - 1].y);
        ASSERT_GT(track[i].z, track[i - 1].z) << "stuck at step " << i << ", y " << track[i].y;
    }
    EXPECT_LE(rise, 0.2f + 0.01f) << "never more than one step's height in one physics step";
    EXPECT_NEAR(c.position().y, 2.0f, 0.05f);
    EXPECT_GT(c.position().z, 5.0f);
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(c.position().x, 0.0f, 1e-3f);

    // And down again without leaving the ground.
    int airborne = 0;
    for (int i = 0; i < 80; ++i) {
        walk(c, {0, 0, -6}, 1);
        airborne += !c.isGrounded();
    }
    EXPECT_NEAR(c.position().y, 0.0f, 0.05f);
    EXPECT_EQ(airborne, 0);
}

TEST_F(Character, StaysInsideARoomRunningIntoCorners) {
    // A 4 m square room with 0.2 m walls.
    solid({2.1f, 1.5f, 0}, {0.1f, 1.5f, 2.2f});
    solid({-2.1f, 1.5f, 0}, {0.1f, 1.5f, 2.2f});
    solid({0, 1.5f, 2.1f}, {2.2f, 1.5f, 0.1f});
    solid({0, 1.5f, -2.1f}, {2.2f, 1.5f, 0.1f});
    CharacterBody c(world, {0, 0, 0});
    const float inside = 2.0f - c.settings().radius + 1e-3f;
    // 40 m/s is 0.8 m a step, four times the walls' thickness, so a move that tested just its end
    // point would come out beyond the wall.
    const Vec3 runs[] = {{40, 0, 40}, {-40, 0, 37}, {-35, 0, -40}, {50, 0, -50}, {60, 0, 1}, {0, 0, -80}};
    for (Vec3 v : runs) {
        for (int i = 0; i < 60; ++i) {
            walk(c, v, 1);
            Vec3 p = c.position();
            ASSERT_LT(std::abs(p.x), inside) << "through a wall at " << p.x << ", " << p.z;
            ASSERT_LT(std::abs(p.z), inside) << "through a wall at " << p.x << ", " << p.z;
            ASSERT_GT(p.y, -0.01f);
        }
        EXPECT_TRUE(c.collisionFlags() & CharacterBody::CollidedSides);
    }
    // Pressed into the last corner it still sits snug in it.
    EXPECT_GT(std::abs(c.position().z), inside - 0.05f);
}

TEST_F(Character, SlidesAlongAWallMetAtAnAngle) {
    solid({0, 1.5f, 2.1f}, {10, 1.5f, 0.1f}); // wall face at z = 2
    CharacterBody c(world, {0, 0, 1.5f});
    walk(c, {0, 0, 0}, 3);
    // 30 degrees off the wall's line, into it.
    Vec3 v = Vec3(std::cos(30 * kDegToRad), 0, std::sin(30 * kDegToRad)) * 5.0f;
    // v is about (4.33, 0, 2.5), so one free second would carry it 4.33 m along x; the check below
    // asks for 3.9 m.
    walk(c, v, 50);
    EXPECT_LT(c.position().z, 2.0f - c.settings().radius + 1e-3f);
    EXPECT_GT(c.position().z, 2.0f - c.settings().radius - 0.05f);
    // The part of the move along the wall survives, less only what the approach took.
    EXPECT_GT(c.position().x, 0.9f * v.x * 50 * kStep);
    EXPECT_TRUE(c.isGrounded());
}

TEST_F(Character, ClimbsGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case k : {Case{20, true}, Case{40, true}, Case{55, false}, Case{70, false}}) {
        SCOPED_TRACE(k.degrees);
        // A world per case keeps one plank from blocking the next, and the new motor below starts
        // without leftover fall speed.
        PhysicsWorld w;
        BodyId floor = w.createBody({.position = {0, -0.5f, 0}});
        w.addCollider(floor, {.shape = Shape::box({50, 0.5f, 50})});
        // A plank 20 m long, tilted up along +z, its low edge buried at z = 1.
        float a = k.degrees * kDegToRad;
        // From the foot (0, 0, 1) this goes 10 m up the slope and 0.25 m back along the face's
        // normal, so the top face meets the floor at z = 1. At 20 degrees that gives y 3.19 and z
        // 10.48.
        Vec3 mid{0, 10 * std::sin(a) - 0.25f * std::cos(a), 1 + 10 * std::cos(a) + 0.25f * std::sin(a)};
        BodyId ramp = w.createBody({.position = mid, .rotation = angleAxis(-k.degrees, axis::right)});
        w.addCollider(ramp, {.shape = Shape::box({3, 0.25f, 10})});
        CharacterBody c(w, {0, 0, 0});
        CharacterMotor m;
        for (int i = 0; i < 150; ++i) {
            c.move(m.displacement(Vec3(0, 0, 4) * kStep, kStep));
            m.afterMove(c.collisionFlags(), c.isGrounded());
        }
        if (k.climbs) {
            EXPECT_GT(c.position().y, 1.0f);
            EXPECT_TRUE(c.isGrounded());
        } else {
            EXPECT_LT(c.position().y, 0.35f) << "no higher than a step onto it";
            EXPECT_LT(c.position().z, 1.5f);
        }
    }
}

TEST_F(Character, CrouchesUnderALowCeilingAndCannotStandThere) {
    solid({0, 1.5f, 5}, {2, 0.25f, 2}); // ceiling slab from 1.25 m to 1.75 m over z 3..7
    CharacterBody c(world, {0, 0, 0});
    walk(c, {0, 0, 0}, 3);
    walk(c, {0, 0, 4}, 30);
    EXPECT_LT(c.position().z, 3.0f - c.settings().radius + 0.01f) << "too tall to pass";

    // The lowest point of the body: position plus centre offset, less half the height. To keep it
    // fixed, a change of height must shift the centre by half that change.
    Vec3 feet = c.position() + c.settings().center - Vec3(0, c.settings().height / 2, 0);
    ASSERT_TRUE(c.setHeight(1.0f));
    Vec3 feetAfter = c.position() + c.settings().center - Vec3(0, c.settings().height / 2, 0);
    EXPECT_NEAR(feetAfter.y, feet.y, 1e-5f) << "crouching keeps the feet in place";
    walk(c, {0, 0, 4}, 40);
    EXPECT_GT(c.position().z, 4.0f) << "crouched it walks under";
    EXPECT_TRUE(c.isGrounded());

    // The 40 steps cover at most 3.2 m, which leaves it short of the slab's far edge at z = 7.
    // Under 1.25 m of clearance 1.8 m is refused and the old height stays, while 1.2 m fits.
    EXPECT_FALSE(c.setHeight(1.8f));
    EXPECT_FLOAT_EQ(c.settings().height, 1.0f);
    EXPECT_TRUE(c.setHeight(1.2f)) << "a little taller still fits";
    walk(c, {0, 0, 4}, 60);
    EXPECT_GT(c.position().z, 7.5f);
    EXPECT_TRUE(c.setHeight(1.8f)) << "out in the open it stands";
    EXPECT_FALSE(world.checkSphere(c.position() + Vec3(0, 1.6f, 0), 0.3f, {.ignoreBody = c.body()}));
}

TEST_F(Character, WorldSeesTheCharacter) {
    BodyId zone = world.createBody({.position = {0, 1, 3}});
    world.addCollider(zone, {.shape = Shape::box({1, 1, 0.5f}), .trigger = true, .userData = 9});
    CharacterBody c(world, {0, 0, 0}, {.layer = 4, .userData = 77});
    auto hit = world.raycast({0, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userData, 77u);
    EXPECT_EQ(world.layer(hit->collider), 4);

    bool entered = false;
    for (int i = 0; i < 60 && !entered; ++i) {
        walk(c, {0, 0, 3}, 1);
        // Contact events come from the world's step, not from the character's move. Either side of
        // the pair may be the character, so both user values are compared.
        world.step(kStep);
        for (const ContactEvent& e : world.contacts())
            entered |=
                e.trigger && e.phase == ContactPhase::Begin && (e.userDataA == 77 || e.userDataB == 77);
    }
    EXPECT_TRUE(entered);
    EXPECT_NEAR(c.position().z, 2.5f - c.settings().radius, 0.4f) << "the trigger did not stop it";

    // A layer the character's layer ignores does not stop it either.
    world.setLayerCollision(4, 5, false);
    BodyId gate = world.createBody({.position = {0, 1, 6}});
    world.addCollider(gate, {.shape = Shape::box({2, 1, 0.1f}), .layer = 5});
    walk(c, {0, 0, 5}, 60);
    EXPECT_GT(c.position().z, 7.0f);
    c.setEnabled(false);
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 1}, 20, {.layerMask = layerBit(4)}));
}

} // namespace
} // namespace qf
