#pragma once
// What an animator plays, as data: parameters, layers of states, blend trees and transitions.

#include "engine/animation/clip.hpp"
#include "engine/base/math.hpp"

#include <string>
#include <vector>

namespace qf {

enum class ParameterType { Float, Int, Bool, Trigger };

/// A named input of the state machine with its starting value.
struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false; ///< also the starting state of a trigger
};

enum class ConditionMode { Greater, Less, Equals, NotEqual, If, IfNot };

/// One test of a parameter; a transition needs all of its conditions.
struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

/// A move from one state to another, cross-fading over `duration` seconds.
struct Transition {
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the source state; below 1 it is tested on every loop.
    float exitTime = 1;
    float duration = 0.1f;
    /// Normalised time at which the target state starts.
    float offset = 0;
    /// Only for transitions from any state: may it restart the state that is playing.
    bool canTransitionToSelf = true;
};

enum class BlendType { OneD, FreeformDirectional2D, FreeformCartesian2D };

/// One clip of a blend tree, placed at a threshold (1D) or a point (2D).
struct BlendChild {
    std::string clip;
    float threshold = 0;
    Vec2 position{0, 0};
    float timeScale = 1;
};

/// Clips weighted by one or two parameters; all children share one normalised time.
struct BlendTree {
    BlendType type = BlendType::OneD;
    std::string parameterX;
    std::string parameterY;
    std::vector<BlendChild> children;
};

/// A state plays one clip or one blend tree.
struct AnimatorState {
    std::string name;
    std::string tag;
    float speed = 1;
    /// When set, the speed is multiplied by this float parameter.
    std::string speedParameter;
    std::string clip;
    bool useBlendTree = false;
    BlendTree blendTree;
    std::vector<Transition> transitions;
};

enum class LayerBlending { Override, Additive };

/// A state machine whose pose is laid over the layers below it.
struct AnimatorLayer {
    std::string name;
    float weight = 1; ///< the first layer always counts fully
    /// Joint paths this layer may touch, each with everything below it; empty: all.
    std::vector<std::string> mask;
    LayerBlending blending = LayerBlending::Override;
    std::string defaultState; ///< empty: the first state
    std::vector<AnimatorState> states;
    std::vector<Transition> anyState;
};

/// The whole description, shared by every animator that plays it.
struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<Clip> clips;

    const Clip* findClip(const std::string& clipName) const;
    /// Every reference that points at nothing (clip, state, parameter), one line each.
    std::vector<std::string> validate() const;
};

} // namespace qf
