#pragma once
// Animation as a scene component: an animator whose controller comes from a file, bound to the
// transforms below its object, with events as actions, root motion and inverse kinematics.

#include "engine/animation/animator.hpp"
#include "engine/animation/ik.hpp"
#include "engine/scene/field_io.hpp"
#include "engine/scene/scene.hpp"

#include <memory>
#include <string>
#include <vector>

namespace qf {

class TypeRegistry;
class AnimatorComponent;

/// A controller file (content/animators/NAME.yaml), read and checked at load.
struct AnimatorAsset {
    std::string path;
    std::shared_ptr<const AnimatorController> controller;
    explicit operator bool() const { return static_cast<bool>(controller); }
};

template <>
struct FieldIO<AnimatorAsset> {
    static void read(const DocNode& node, LoadContext& context, AnimatorAsset& out);
};

/// Reads a controller document; errors go to `context` with their lines.
std::shared_ptr<AnimatorController> readAnimatorController(const DocNode& document, LoadContext& context);

/// The scene's animators, stepped after routines: update, events, root motion, then IK.
class AnimationSystem final : public SceneSystem {
public:
    explicit AnimationSystem(Scene&) {}
    void animate(float dt) override;
    void track(AnimatorComponent& a);
    void untrack(AnimatorComponent& a);

private:
    std::vector<AnimatorComponent*> animators_;
};

/// The animator of an object. Registered for scene files as "Animator".
class AnimatorComponent final : public Component {
public:
    static void describe(Schema<AnimatorComponent>& s);
    AnimatorAsset controller;
    bool applyRootMotion = false;
    /// Skip posing when nothing draws it; time, events and root motion go on.
    bool cullWhenInvisible = true;
    float speed = 1;
    /// Joint names of the two-bone arm chains (upper, lower, hand) and of the look-at chain.
    std::vector<std::string> leftArm, rightArm, lookAt;

    // Parameters; an unknown name warns once and does nothing.
    void setFloat(std::string_view name, float v);
    void setFloat(std::string_view name, float v, float dampTime, float dt);
    void setInteger(std::string_view name, int v);
    void setBool(std::string_view name, bool v);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const;

    bool play(std::string_view state, int layer = 0, float normalizedTime = 0);
    bool crossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo currentState(int layer = 0) const;
    AnimatorStateInfo nextState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    void setLayerWeight(int layer, float weight);

    /// The move of the last update, for components that apply root motion themselves.
    Vec3 deltaPosition() const;
    Quat deltaRotation() const;

    enum class Hand { Left, Right };
    /// A world-space goal for a hand; weights 0 let the animation be.
    void setHandGoal(Hand hand, const IkGoal& goalInWorld);
    IkGoal handGoal(Hand hand) const { return hand == Hand::Left ? left_ : right_; }
    void setLookAtGoal(const LookAtGoal& goalInWorld) { look_ = goalInWorld; }
    const LookAtGoal& lookAtGoal() const { return look_; }

    /// Set by whoever draws it.
    void setVisible(bool visible) { visible_ = visible; }
    Animator* runtime() { return runtime_.get(); }

    /// Internal: one update, from the animation system.
    void step(float dt);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    struct Channel {
        int index;
        Transform* transform = nullptr;
        Component* component = nullptr;
        const struct FieldInfo* field = nullptr;
        int axis = -1; // position / rotation / scale x, y, z
        char what = 0; // 'p', 'r', 's' or 'f'
    };
    void bind();
    void applyChannels();
    std::unique_ptr<Animator> runtime_;
    std::vector<Transform*> joints_;
    std::vector<Channel> channels_;
    Pose pose_;
    IkGoal left_{.positionWeight = 0}, right_{.positionWeight = 0};
    LookAtGoal look_;
    bool visible_ = true;
};

void registerAnimationTypes(TypeRegistry& registry);

} // namespace qf
