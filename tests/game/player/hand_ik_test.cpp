// Hands under inverse kinematics on a real device: objects carried with both hands on them, and
// hand interactions that reach, hold and let go, as goals handed to the engine's hand IK.

#include "engine/animation/animator_components.hpp"
#include "engine/scene/object.hpp"
#include "game/core/game_scene.hpp"
#include "game/core/manage_game.hpp"
#include "game/player/hand_ik.hpp"
#include "support/test_device.hpp"

#include <gtest/gtest.h>

namespace qf {
namespace {

// Builds a game scene on one simulated device, gives the avatar an animator and a FullBodyIk bound
// to it, and checks the hand goals that arrive at the animator. One test drives them through
// myObject, which aims both hands at a carried object; the other through IKHandle and
// InteractionSystem, which bring a single effector in and let it out again. Members initialise in
// declaration order, so the device exists and its scope is open before the scene is built. Goals
// are read after frames have run, and positions are compared in the avatar's local space.
struct Hands : ::testing::Test {
    test::GameContent content;
    test::TestDevice d;
    DeviceScope scope{d.device()};
    ManageGame& mg = test::buildGameScene(d.device(), content);
    AnimatorComponent* animator = nullptr;
    FullBodyIk* ik = nullptr;

    void SetUp() override {
        Object& avatar = *mg.jugador;
        animator = &avatar.add<AnimatorComponent>();
        ik = &avatar.add<FullBodyIk>();
        ik->animator = Ref<AnimatorComponent>(*animator);
        d.frames(1);
    }
    /// A world point as the avatar's animator keeps its goals.
    Vec3 inAvatar(Vec3 world) const { return mg.jugador->transform().inverseTransformPoint(world); }
    // Created without a parent, so `at` is a world position and has to go through inAvatar before
    // it is compared with a goal.
    Object& point(const char* name, Vec3 at) {
        Object& o = d.scene().create(name);
        o.transform().setPosition(at);
        return o;
    }
};

TEST_F(Hands, ACarriedObjectPutsBothHandsOnItAndOnlyOneIsCarriedAtATime) {
    myObject& carry = mg.jugador->add<myObject>();
    Object& crate = point("Crate", Vec3(0, 1, 0.5));
    Object& can = point("Can", Vec3(0, 1, 0.4));
    carry.objetos = {ObjInPlayerHand{.name = "crate",
                                     .idDataIv = 7,
                                     .obj = Ref<Object>(crate),
                                     .HandL = Ref<Object>(point("CrateL", Vec3(-0.2f, 1, 0.5))),
                                     .HandR = Ref<Object>(point("CrateR", Vec3(0.2f, 1, 0.5)))},
                     ObjInPlayerHand{.name = "can", .idDataIv = 8, .obj = Ref<Object>(can)}};
    // The lookup goes by idDataIv, 7 for the crate, not by the place in the list.
    EXPECT_EQ(carry.ObjInHand(true, 7), &crate);
    d.frames(1);
    EXPECT_TRUE(carry.IsCarryObject());
    EXPECT_FALSE(can.activeSelf());
    IkGoal left = animator->handGoal(AnimatorComponent::Hand::Left);
    EXPECT_EQ(left.positionWeight, 1);
    EXPECT_LT(glm::distance(left.position, inAvatar(Vec3(-0.2f, 1, 0.5f))), 1e-5f)
        << "the engine's hand IK is handed the target";
    EXPECT_EQ(carry.ObjInHand(true, 8), &can);
    EXPECT_FALSE(crate.activeSelf());
    // The frame lets the change reach the animator. Without the drop from 1 to 0 the left hand
    // would go on reaching for the crate's place.
    d.frames(1);
    EXPECT_EQ(animator->handGoal(AnimatorComponent::Hand::Left).positionWeight, 0)
        << "the can has no hand places";
    carry.ResetAll();
    EXPECT_FALSE(carry.IsCarryObject());
    EXPECT_EQ(carry.actualPackHand, nullptr);
}

TEST_F(Hands, AnInteractionReachesHoldsUntilResumedAndLetsGo) {
    InteractionSystem& system = mg.jugador->add<InteractionSystem>();
    system.ik = Ref<FullBodyIk>(*ik);
    Object& handle = point("Handle", Vec3(0.3f, 1.2f, 0.6f));
    InteractionObject& target = handle.add<InteractionObject>();
    target.reachTime = 0.5f;
    // The lever is an object apart from the avatar, yet the interaction it starts runs on the
    // avatar's InteractionSystem.
    Object& user = d.scene().create("Lever");
    IKHandle& handleIk = user.add<IKHandle>();
    handleIk.effectors = {FullBodyEffector::RightHand};
    handleIk.ObjetoInteractuar(&target);
    // The argument is an index into effectors, so 0 means the right hand; the list has one entry,
    // which puts 5 past its end.
    handleIk.AplicarIk(0);
    handleIk.AplicarIk(5); // out of range: nothing
    // 0.25 s is half of the 0.5 s reach, so the weight should be near 0.5; the wide band leaves
    // room for frame steps and easing.
    d.run(0.25f);
    float halfway = animator->handGoal(AnimatorComponent::Hand::Right).positionWeight;
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 0.7f);
    // 1.25 s after the start the reach is long over, and the hand must still be held at full
    // weight, because nothing but ResumeIk lets it go here.
    d.run(1);
    EXPECT_TRUE(system.IsPaused(FullBodyEffector::RightHand));
    EXPECT_EQ(animator->handGoal(AnimatorComponent::Hand::Right).positionWeight, 1);
    EXPECT_LT(glm::distance(animator->handGoal(AnimatorComponent::Hand::Right).position,
                            inAvatar(Vec3(0.3f, 1.2f, 0.6f))),
              1e-5f);
    handleIk.ResumeIk(0);
    d.run(0.6f);
    EXPECT_FALSE(system.IsInInteraction(FullBodyEffector::RightHand));
    EXPECT_EQ(animator->handGoal(AnimatorComponent::Hand::Right).positionWeight, 0);
    EXPECT_EQ(animator->handGoal(AnimatorComponent::Hand::Left).positionWeight, 0)
        << "the other hand stays free";
}

} // namespace
} // namespace qf
