/*
 * Finds clips by name and checks that the names used inside a controller lead somewhere. The check
 * walks each layer in turn: its default state, the transitions from any state, then every state
 * with its transitions, speed parameter and clip or blend tree. Problems are gathered as text and
 * the walk goes on, so one run reports them all; an empty list means none was found. Nothing in
 * the controller is changed.
 */
#include "engine/animation/animator_controller.hpp"

#include <fmt/core.h>

namespace qf {

// The first clip wins when names repeat. The pointer leads into `clips`, so it dangles once that
// vector is resized or destroyed.
const Clip* AnimatorController::findClip(const std::string& clipName) const {
    for (const Clip& c : clips)
        if (c.name == clipName) return &c;
    return nullptr;
}

std::vector<std::string> AnimatorController::validate() const {
    std::vector<std::string> errors;
    auto hasParameter = [this](const std::string& p) {
        for (const AnimatorParameter& a : parameters)
            if (a.name == p) return true;
        return false;
    };
    for (const AnimatorLayer& layer : layers) {
        // Looks in this layer alone: a transition cannot name a state of another layer.
        auto hasState = [&layer](const std::string& s) {
            for (const AnimatorState& st : layer.states)
                if (st.name == s) return true;
            return false;
        };
        auto where = [&](const std::string& state) {
            return fmt::format("{}: layer {}, state {}", name, layer.name, state);
        };
        if (layer.states.empty())
            errors.push_back(fmt::format("{}: layer {} has no states", name, layer.name));
        if (!layer.defaultState.empty() && !hasState(layer.defaultState))
            errors.push_back(fmt::format("{}: layer {} has no default state \"{}\"", name, layer.name,
                                         layer.defaultState));
        auto checkTransitions = [&](const std::string& from, const std::vector<Transition>& list) {
            for (const Transition& t : list) {
                if (!hasState(t.to))
                    errors.push_back(fmt::format("{}: no state \"{}\" to go to", where(from), t.to));
                for (const Condition& c : t.conditions)
                    if (!hasParameter(c.parameter))
                        errors.push_back(fmt::format("{}: no parameter \"{}\"", where(from), c.parameter));
            }
        };
        checkTransitions("(any state)", layer.anyState);
        for (const AnimatorState& st : layer.states) {
            checkTransitions(st.name, st.transitions);
            // An empty name means no speed parameter and passes, unlike the blend parameters
            // below, which must exist.
            if (!st.speedParameter.empty() && !hasParameter(st.speedParameter))
                errors.push_back(fmt::format("{}: no parameter \"{}\"", where(st.name), st.speedParameter));
            if (st.useBlendTree) {
                const BlendTree& b = st.blendTree;
                if (b.children.empty()) errors.push_back(fmt::format("{}: empty blend tree", where(st.name)));
                if (!hasParameter(b.parameterX))
                    errors.push_back(fmt::format("{}: no parameter \"{}\"", where(st.name), b.parameterX));
                // A 1D tree is weighted by x alone, so its second parameter may stay empty.
                if (b.type != BlendType::OneD && !hasParameter(b.parameterY))
                    errors.push_back(fmt::format("{}: no parameter \"{}\"", where(st.name), b.parameterY));
                for (const BlendChild& c : b.children)
                    if (!findClip(c.clip))
                        errors.push_back(fmt::format("{}: no clip \"{}\"", where(st.name), c.clip));
            } else if (!st.clip.empty() && !findClip(st.clip)) {
                // Reached only without a blend tree; a state with an empty clip name is accepted.
                errors.push_back(fmt::format("{}: no clip \"{}\"", where(st.name), st.clip));
            }
        }
    }
    return errors;
}

} // namespace qf
