#pragma once
// Plays an animator controller over a skeleton: parameters in; pose, float values, events and
// root motion out, once per `update`.

#include "engine/animation/animator_controller.hpp"
#include "engine/animation/clip.hpp"
#include "engine/animation/skeleton.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qf {

/// A snapshot of the state a layer is playing.
struct AnimatorStateInfo {
    std::string_view name; ///< empty when there is no such state (no transition, bad layer)
    std::string_view tag;
    /// Seconds played divided by the length; the integer part counts completed loops.
    float normalizedTime = 0;
    float length = 0; ///< seconds of one pass at the present blend
    float speed = 1;
    bool loop = false;

    bool valid() const { return !name.empty(); }
    bool is(std::string_view stateName) const { return name == stateName; }
    bool hasTag(std::string_view t) const { return tag == t; }
};

/// An event crossed during the last update.
struct FiredEvent {
    const ClipEvent* event = nullptr;
    int layer = 0;
    std::string_view state;
    std::string_view clip;
    float weight = 1; ///< the playing state's share of its layer when the event was crossed
};

/// A float the controller's clips drive on whatever sits at `path`.
struct FloatChannel {
    std::string path;
    std::string property;
    float value = 0;
    float rest = 0; ///< what the channel reads when no clip drives it
};

/// The runtime of one animated object.
class Animator {
public:
    /// The skeleton is copied; clips bind to its joints by path (or name) once, here.
    Animator(std::shared_ptr<const AnimatorController> controller, Skeleton skeleton);
    ~Animator();
    Animator(Animator&&) noexcept;
    Animator& operator=(Animator&&) noexcept;

    const AnimatorController& controller() const { return *controller_; }
    const Skeleton& skeleton() const { return skeleton_; }

    void setFloat(std::string_view name, float value);
    /// Moves the parameter toward `target`, critically damped over about `dampTime` seconds.
    void setFloat(std::string_view name, float target, float dampTime, float dt);
    void setInteger(std::string_view name, int value);
    void setBool(std::string_view name, bool value);
    /// Stays set until a transition that tests it is taken, or `resetTrigger`.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    float getFloat(std::string_view name) const;
    int getInteger(std::string_view name) const;
    bool getBool(std::string_view name) const; ///< also reads a trigger
    bool hasParameter(std::string_view name) const;

    /// Jumps to a state at once, ending any cross-fade; false (and a warning) for an unknown name.
    bool play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// Starts a cross-fade of `duration` seconds to a state.
    bool crossFade(std::string_view state, float duration, int layer = 0, float normalizedTime = 0);

    int layerCount() const;
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    /// The state being played, or during a cross-fade the one being left.
    AnimatorStateInfo currentState(int layer = 0) const;
    /// The state a cross-fade goes to; invalid when none runs.
    AnimatorStateInfo nextState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    /// How far the running cross-fade is, 0 to 1; 0 when none runs.
    float transitionProgress(int layer = 0) const;

    /// Playback speed of everything (1 normal, 0 frozen).
    void setSpeed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }
    /// When set, `update` skips the pose and the float channels; time, transitions, events and
    /// root motion still advance.
    void setCullPose(bool cull) { cullPose_ = cull; }
    bool cullPose() const { return cullPose_; }

    /// Advances by `dt` seconds (negative or not finite counts as 0).
    void update(float dt);

    const Pose& pose() const { return pose_; }
    const std::vector<FloatChannel>& channels() const { return channels_; }
    int findChannel(std::string_view path, std::string_view property) const;
    void setChannelRest(int channel, float value);
    /// Events crossed by the last update, in the order they were crossed on each layer.
    const std::vector<FiredEvent>& events() const { return events_; }
    /// The character's move during the last update, in its own frame at the start of the update:
    /// apply as `position += rotation * deltaPosition(); rotation = rotation * deltaRotation()`.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }

    struct Impl;

private:
    int parameter(std::string_view name, ParameterType type, bool forWrite) const;
    /// The index of a state on a layer, or -1 after a warning.
    int stateIndex(std::string_view state, int layer) const;
    void warnOnce(std::string message) const;
    void evaluatePose();

    std::shared_ptr<const AnimatorController> controller_;
    Skeleton skeleton_;
    std::unique_ptr<Impl> impl_;
    Pose pose_;
    std::vector<FloatChannel> channels_;
    std::vector<FiredEvent> events_;
    Vec3 deltaPosition_{0, 0, 0};
    Quat deltaRotation_ = kIdentity;
    float speed_ = 1;
    bool cullPose_ = false;
};

} // namespace qf
