/*
 * Plays an animator controller's states on a skeleton. The constructor resolves the controller's
 * names to indices once, so the per-frame code works on numbers, with -1 for what was not found.
 * Setters change parameters between frames; update() then moves each layer's time on, gathers
 * events and the base layer's root motion, and starts or ends transitions. Last, evaluatePose()
 * blends the layers in order into the pose and the float channels. The bindings point into the
 * controller, which the animator therefore keeps alive through its shared pointer.
 */
#include "engine/animation/animator.hpp"

#include "engine/animation/blend_weights.hpp"
#include "engine/base/log.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace qf {
namespace {

// A frame that crosses more loops than this (a tiny clip, a huge step) is cut short.
constexpr int kMaxLoopsPerUpdate = 1000;

// `type` tells which value counts; triggers share `b` with bools. `velocity` is what smoothDamp
// carries from one damped setFloat to the next.
struct ParamValue {
    ParameterType type = ParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
    float velocity = 0;
};

// A clip resolved against this skeleton. `joints` and `channels` run parallel to the clip's tracks
// and floats. `fullCycle` is the root motion of one whole pass, computed once so that clipDelta
// can chain the loops a step crosses without sampling each again.
struct ClipBinding {
    const Clip* clip = nullptr;
    std::vector<int> joints;   // per track, -1 when unbound
    std::vector<int> channels; // per float track
    int rootTrack = -1;
    JointTransform rootRest;
    MotionDelta fullCycle;
};

struct ConditionBinding {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct TransitionBinding {
    const Transition* def = nullptr;
    int target = -1;
    std::vector<ConditionBinding> conditions;
};

// `clips` runs parallel to the blend children and to Playing::weights. A missing clip therefore
// stays in the list as -1; dropping it would shift the weights onto the wrong clips.
struct StateBinding {
    const AnimatorState* def = nullptr;
    std::vector<int> clips; // one clip, or one per blend child; -1 when missing
    int paramX = -1, paramY = -1, speedParam = -1;
    std::vector<TransitionBinding> transitions;
};

struct LayerBinding {
    const AnimatorLayer* def = nullptr;
    std::vector<StateBinding> states;
    std::vector<TransitionBinding> anyState;
    std::vector<uint8_t> jointMask;
    std::vector<uint8_t> channelMask;
    int defaultState = 0;
};

// A state being played. `norm` counts passes, not seconds: 2.25 is a quarter into the third pass.
// The span from `prevNorm` to `norm` is what the last step covered, and events, root motion and
// exit times are all worked out from it.
struct Playing {
    int state = -1;
    double norm = 0;
    double prevNorm = 0;
    bool fresh = true; // the first step after entering includes its start time
    std::vector<float> weights;
    float length = 1;
};

// `next`, `elapsed` and `duration` mean something only while `inTransition` is set; otherwise they
// may hold leftovers of an earlier fade.
struct LayerRun {
    Playing current, next;
    bool inTransition = false;
    float elapsed = 0, duration = 0;
    float weight = 1;
};

// A pose being built: values, and which joints or channels some clip drove.
struct Buffer {
    std::vector<JointTransform> joints;
    std::vector<uint8_t> jointDriven;
    std::vector<float> channels;
    std::vector<uint8_t> channelDriven;
};

// The slash test keeps siblings apart: "arm" contains "arm/hand" but not "arm2".
bool pathWithin(const std::string& path, const std::string& root) {
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The offset has to be turned back as well as negated, since the undoing move happens in the
// rotated frame.
MotionDelta inverse(const MotionDelta& d) {
    Quat inv = glm::inverse(d.rotation);
    return {-(inv * d.position), inv};
}

// q and -q are the same rotation, but adding them cancels out. Taking the one on the sum's side
// keeps weighted sums meaningful; with a zero sum, q stays as it is.
Quat aligned(Quat q, const Vec4& sum) {
    return glm::dot(Vec4(q.x, q.y, q.z, q.w), sum) < 0 ? -q : q;
}

} // namespace

struct Animator::Impl {
    std::vector<ParamValue> params;
    std::vector<ClipBinding> clips;
    std::vector<LayerBinding> layers;
    std::vector<LayerRun> runs;
    mutable std::unordered_set<std::string> warned;

    // Scratch reused every update.
    Buffer a, b, layerOut;
    std::vector<Vec4> rotSum;
    std::vector<float> jointWeight, channelWeight;
    std::vector<JointTransform> neutralJoints, restJoints;
};

Animator::Animator(std::shared_ptr<const AnimatorController> controller, Skeleton skeleton)
    : controller_(std::move(controller))
    , skeleton_(std::move(skeleton))
    , impl_(std::make_unique<Impl>()) {
    // An empty controller stands in for null, so the code below and every getter can dereference
    // controller_ without asking.
    if (!controller_) controller_ = std::make_shared<AnimatorController>();
    const AnimatorController& c = *controller_;
    Impl& m = *impl_;
    pose_ = skeleton_.restPose();
    m.restJoints = pose_.local;
    m.neutralJoints.assign(pose_.local.size(), JointTransform{});

    for (const AnimatorParameter& p : c.parameters) {
        ParamValue v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        m.params.push_back(v);
    }

    // Channels: every distinct (path, property) any clip drives.
    for (const Clip& clip : c.clips)
        for (const FloatTrack& f : clip.floats)
            if (findChannel(f.path, f.property) < 0) channels_.push_back({f.path, f.property, 0, 0});

    for (const Clip& clip : c.clips) {
        ClipBinding cb;
        cb.clip = &clip;
        for (const JointTrack& t : clip.tracks)
            cb.joints.push_back(skeleton_.find(t.path));
        for (const FloatTrack& f : clip.floats)
            cb.channels.push_back(findChannel(f.path, f.property));
        if (!clip.rootMotion.joint.empty()) {
            int joint = skeleton_.find(clip.rootMotion.joint);
            // A root joint may be named by its full path or by another name that the skeleton
            // resolves to the same joint, so both are compared. This needs cb.joints to be filled
            // already.
            for (size_t i = 0; i < clip.tracks.size(); ++i)
                if (clip.tracks[i].path == clip.rootMotion.joint || (joint >= 0 && cb.joints[i] == joint))
                    cb.rootTrack = static_cast<int>(i);
            if (joint >= 0) cb.rootRest = skeleton_.joint(joint).rest;
            // Has to follow the search for rootTrack and rootRest, which it uses.
            cb.fullCycle = clip.rootDelta(cb.rootTrack, cb.rootRest, 0, clip.length);
        }
        m.clips.push_back(std::move(cb));
    }

    auto clipIndex = [&c](const std::string& name) {
        for (size_t i = 0; i < c.clips.size(); ++i)
            if (c.clips[i].name == name) return static_cast<int>(i);
        return -1;
    };
    auto paramIndex = [&c](const std::string& name) {
        for (size_t i = 0; i < c.parameters.size(); ++i)
            if (c.parameters[i].name == name) return static_cast<int>(i);
        return -1;
    };

    for (const std::string& problem : c.validate())
        log::warning("animator {}", problem);

    for (const AnimatorLayer& layer : c.layers) {
        LayerBinding lb;
        lb.def = &layer;
        auto stateIndex = [&layer](const std::string& name) {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].name == name) return static_cast<int>(i);
            return -1;
        };
        auto bindTransitions = [&](const std::vector<Transition>& list) {
            std::vector<TransitionBinding> out;
            for (const Transition& t : list) {
                TransitionBinding tb;
                tb.def = &t;
                tb.target = stateIndex(t.to);
                // Dropping transitions to unknown states here lets update() index the states with
                // `target` unchecked.
                if (tb.target < 0) continue;
                // Such a transition would pass in choose() at once, leaving the state after its
                // first step.
                if (t.conditions.empty() && !t.hasExitTime) {
                    log::warning(
                        "animator {}: transition to {} has neither conditions nor exit time; ignored", c.name,
                        t.to);
                    continue;
                }
                // An unknown parameter is kept as -1, and conditionHolds() answers false for it.
                // The transition then never fires, whereas leaving the condition out would make it
                // fire too easily.
                for (const Condition& cond : t.conditions)
                    tb.conditions.push_back({paramIndex(cond.parameter), cond.mode, cond.threshold});
                out.push_back(std::move(tb));
            }
            return out;
        };
        for (const AnimatorState& st : layer.states) {
            StateBinding sb;
            sb.def = &st;
            if (st.useBlendTree) {
                for (const BlendChild& child : st.blendTree.children)
                    sb.clips.push_back(clipIndex(child.clip));
                sb.paramX = paramIndex(st.blendTree.parameterX);
                sb.paramY = paramIndex(st.blendTree.parameterY);
            } else {
                sb.clips.push_back(clipIndex(st.clip));
            }
            if (!st.speedParameter.empty()) sb.speedParam = paramIndex(st.speedParameter);
            sb.transitions = bindTransitions(st.transitions);
            lb.states.push_back(std::move(sb));
        }
        lb.anyState = bindTransitions(layer.anyState);
        // An unknown default state gives -1, which max turns into the layer's first state.
        lb.defaultState = std::max(0, stateIndex(layer.defaultState));

        // An empty mask means the whole skeleton. Otherwise everything starts off, and each listed
        // root switches on itself and what lies below it.
        lb.jointMask.assign(static_cast<size_t>(skeleton_.size()), layer.mask.empty() ? 1 : 0);
        lb.channelMask.assign(channels_.size(), layer.mask.empty() ? 1 : 0);
        for (const std::string& root : layer.mask) {
            // A root that is no joint is used as a plain path, so it can still select channels.
            int j = skeleton_.find(root);
            const std::string& rootPath = j >= 0 ? skeleton_.joint(j).path : root;
            for (int k = 0; k < skeleton_.size(); ++k)
                if (pathWithin(skeleton_.joint(k).path, rootPath)) lb.jointMask[static_cast<size_t>(k)] = 1;
            for (size_t k = 0; k < channels_.size(); ++k)
                if (pathWithin(channels_[k].path, rootPath)) lb.channelMask[k] = 1;
        }

        LayerRun run;
        run.weight = layer.weight;
        // A layer without states keeps state -1, which update() and evaluatePose() skip.
        if (!layer.states.empty()) {
            run.current.state = lb.defaultState;
        }
        m.layers.push_back(std::move(lb));
        m.runs.push_back(std::move(run));
    }
    // The base layer counts in full whatever the controller says, just as setLayerWeight() refuses
    // layer 0.
    if (!m.runs.empty()) m.runs[0].weight = 1;
}

Animator::~Animator() = default;
Animator::Animator(Animator&&) noexcept = default;
Animator& Animator::operator=(Animator&&) noexcept = default;

void Animator::warnOnce(std::string message) const {
    // insert() reports whether the message is new, so a wrong name used every frame is logged once
    // per animator.
    if (impl_->warned.insert(message).second) log::warning("{}", message);
}

// Writing needs the exact type; reading lets Bool and Trigger stand for each other, so getBool()
// can look at a trigger. The index returned also fits Impl::params, which was filled in the same
// order.
int Animator::parameter(std::string_view name, ParameterType type, bool forWrite) const {
    const auto& defs = controller_->parameters;
    for (size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name != name) continue;
        ParameterType actual = defs[i].type;
        bool boolish = (actual == ParameterType::Bool || actual == ParameterType::Trigger) &&
                       (type == ParameterType::Bool || type == ParameterType::Trigger);
        if (actual == type || (!forWrite && boolish)) return static_cast<int>(i);
        warnOnce(
            fmt::format("animator {}: parameter \"{}\" is not of the type used", controller_->name, name));
        return -1;
    }
    warnOnce(fmt::format("animator {}: no parameter \"{}\"", controller_->name, name));
    return -1;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = parameter(name, ParameterType::Float, true);
    if (i < 0) return;
    if (!std::isfinite(value)) {
        warnOnce(fmt::format("animator {}: parameter \"{}\" given a value that is not finite",
                             controller_->name, name));
        return;
    }
    impl_->params[static_cast<size_t>(i)].f = value;
    // The jump drops any speed left from damping, so a later damped call starts from rest.
    impl_->params[static_cast<size_t>(i)].velocity = 0;
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float dt) {
    int i = parameter(name, ParameterType::Float, true);
    if (i < 0) return;
    if (!std::isfinite(target) || !std::isfinite(dampTime) || !std::isfinite(dt)) {
        warnOnce(fmt::format("animator {}: parameter \"{}\" given a value that is not finite",
                             controller_->name, name));
        return;
    }
    ParamValue& p = impl_->params[static_cast<size_t>(i)];
    // Moves only part of the way, so the caller repeats this each frame; p.velocity links the
    // calls.
    p.f = smoothDamp(p.f, target, p.velocity, dampTime, dt);
}

void Animator::setInteger(std::string_view name, int value) {
    int i = parameter(name, ParameterType::Int, true);
    if (i >= 0) impl_->params[static_cast<size_t>(i)].i = value;
}

void Animator::setBool(std::string_view name, bool value) {
    int i = parameter(name, ParameterType::Bool, true);
    if (i >= 0) impl_->params[static_cast<size_t>(i)].b = value;
}

// The trigger stays set until a transition that tests it fires in update(), or until
// resetTrigger().
void Animator::setTrigger(std::string_view name) {
    int i = parameter(name, ParameterType::Trigger, true);
    if (i >= 0) impl_->params[static_cast<size_t>(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    int i = parameter(name, ParameterType::Trigger, true);
    if (i >= 0) impl_->params[static_cast<size_t>(i)].b = false;
}

float Animator::getFloat(std::string_view name) const {
    int i = parameter(name, ParameterType::Float, false);
    return i < 0 ? 0.0f : impl_->params[static_cast<size_t>(i)].f;
}

int Animator::getInteger(std::string_view name) const {
    int i = parameter(name, ParameterType::Int, false);
    return i < 0 ? 0 : impl_->params[static_cast<size_t>(i)].i;
}

bool Animator::getBool(std::string_view name) const {
    int i = parameter(name, ParameterType::Bool, false);
    return i >= 0 && impl_->params[static_cast<size_t>(i)].b;
}

bool Animator::hasParameter(std::string_view name) const {
    for (const AnimatorParameter& p : controller_->parameters)
        if (p.name == name) return true;
    return false;
}

int Animator::layerCount() const {
    return static_cast<int>(impl_->runs.size());
}

float Animator::layerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return impl_->runs[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer <= 0 || layer >= layerCount() || !std::isfinite(weight)) return;
    impl_->runs[static_cast<size_t>(layer)].weight = clamp01(weight);
}

namespace {

int findState(const LayerBinding& lb, std::string_view name) {
    for (size_t i = 0; i < lb.states.size(); ++i)
        if (lb.states[i].def->name == name) return static_cast<int>(i);
    return -1;
}

// With prevNorm equal to norm, nothing has been covered yet; `fresh` lets an event lying exactly
// on the start time still fire in the first step.
Playing enter(int state, float normalizedTime) {
    Playing p;
    p.state = state;
    p.norm = p.prevNorm = std::isfinite(normalizedTime) ? normalizedTime : 0;
    p.fresh = true;
    return p;
}

} // namespace

int Animator::stateIndex(std::string_view state, int layer) const {
    if (layer < 0 || layer >= layerCount()) {
        warnOnce(fmt::format("animator {}: no layer {}", controller_->name, layer));
        return -1;
    }
    int s = findState(impl_->layers[static_cast<size_t>(layer)], state);
    if (s < 0)
        warnOnce(fmt::format("animator {}: no state \"{}\" on layer {}", controller_->name, state, layer));
    return s;
}

bool Animator::play(std::string_view state, int layer, float normalizedTime) {
    int s = stateIndex(state, layer);
    if (s < 0) return false;
    LayerRun& run = impl_->runs[static_cast<size_t>(layer)];
    // Takes the place of the current state at once and ends any fade, whose `next` is then
    // ignored.
    run.current = enter(s, normalizedTime);
    run.inTransition = false;
    return true;
}

bool Animator::crossFade(std::string_view state, float duration, int layer, float normalizedTime) {
    // Written as a negation so that NaN, like zero and negative durations, becomes an immediate
    // play().
    if (!(duration > 0)) return play(state, layer, normalizedTime);
    int s = stateIndex(state, layer);
    if (s < 0) return false;
    LayerRun& run = impl_->runs[static_cast<size_t>(layer)];
    // During a running fade this replaces the incoming state; the outgoing one stays the source
    // and the fade begins again from zero.
    run.next = enter(s, normalizedTime);
    run.inTransition = true;
    run.elapsed = 0;
    run.duration = duration;
    return true;
}

namespace {

AnimatorStateInfo infoOf(const LayerBinding& lb, const Playing& p, const std::vector<ClipBinding>& clips) {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const StateBinding& sb = lb.states[static_cast<size_t>(p.state)];
    info.name = sb.def->name;
    info.tag = sb.def->tag;
    info.normalizedTime = static_cast<float>(p.norm);
    // The length comes from the latest weigh(), so after play() it reads 1 until the next update.
    info.length = p.length;
    info.speed = sb.def->speed;
    // For a blend tree the first child alone decides whether the state counts as looping.
    info.loop = !sb.clips.empty() && sb.clips[0] >= 0 && clips[static_cast<size_t>(sb.clips[0])].clip->loop;
    return info;
}

} // namespace

AnimatorStateInfo Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return infoOf(impl_->layers[static_cast<size_t>(layer)], impl_->runs[static_cast<size_t>(layer)].current,
                  impl_->clips);
}

AnimatorStateInfo Animator::nextState(int layer) const {
    if (!isInTransition(layer)) return {};
    return infoOf(impl_->layers[static_cast<size_t>(layer)], impl_->runs[static_cast<size_t>(layer)].next,
                  impl_->clips);
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && impl_->runs[static_cast<size_t>(layer)].inTransition;
}

float Animator::transitionProgress(int layer) const {
    if (!isInTransition(layer)) return 0;
    const LayerRun& r = impl_->runs[static_cast<size_t>(layer)];
    return r.duration > 0 ? clamp01(r.elapsed / r.duration) : 1.0f;
}

int Animator::findChannel(std::string_view path, std::string_view property) const {
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == path && channels_[i].property == property) return static_cast<int>(i);
    return -1;
}

void Animator::setChannelRest(int channel, float value) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    channels_[static_cast<size_t>(channel)].rest = value;
    // Sets the value too, so a reader sees the new rest before the next evaluatePose().
    channels_[static_cast<size_t>(channel)].value = value;
}

// The update, split into free functions over the bound data.
namespace {

struct Step {
    const std::vector<ParamValue>& params;
    const std::vector<ClipBinding>& clips;
    float globalSpeed;
};

float paramAsFloat(const std::vector<ParamValue>& params, int i) {
    if (i < 0) return 0;
    const ParamValue& p = params[static_cast<size_t>(i)];
    switch (p.type) {
    case ParameterType::Float:
        return p.f;
    case ParameterType::Int:
        return static_cast<float>(p.i);
    default:
        return p.b ? 1.0f : 0.0f;
    }
}

// Blend weights of a state's clips and the resulting length of one pass.
void weigh(const StateBinding& sb, const Step& s, Playing& p) {
    const AnimatorState& def = *sb.def;
    if (def.useBlendTree) {
        blendWeights(def.blendTree, paramAsFloat(s.params, sb.paramX), paramAsFloat(s.params, sb.paramY),
                     p.weights);
    } else {
        p.weights.assign(1, 1.0f);
    }
    float length = 0;
    for (size_t i = 0; i < sb.clips.size(); ++i) {
        if (sb.clips[i] < 0 || p.weights[i] <= 0) continue;
        float scale = def.useBlendTree ? def.blendTree.children[i].timeScale : 1.0f;
        // The negated comparison catches zero and NaN alike, which would spoil the division below.
        if (!(std::abs(scale) > kEpsilon)) scale = 1;
        // The pass length is the weighted mean of the clips' lengths: 0.5 of a 1 s clip and 0.5 of
        // a 2 s clip give 1.5 s. The clips share one normalized time, so they stay in phase while
        // the blend changes. A timeScale of 2 halves a clip's share.
        length += p.weights[i] * s.clips[static_cast<size_t>(sb.clips[i])].clip->length / std::abs(scale);
    }
    // advance() divides by this, so a state without usable clips counts as one second long.
    p.length = length > kEpsilon ? length : 1.0f;
}

void advance(const StateBinding& sb, const Step& s, Playing& p, float dt) {
    // Weights come first because the length, and with it the pace, follows the blend parameters of
    // this frame.
    weigh(sb, s, p);
    float speed = sb.def->speed * s.globalSpeed;
    if (sb.speedParam >= 0) speed *= paramAsFloat(s.params, sb.speedParam);
    if (!std::isfinite(speed)) speed = 0;
    p.prevNorm = p.norm;
    // Seconds become passes: a dt of 0.5 at speed 1 in a 2 s state adds 0.25. A negative speed
    // makes norm fall, which the code below handles as playing backward.
    p.norm += static_cast<double>(dt) * speed / p.length;
}

// Only the heaviest clip of a blend fires events; otherwise a mix of walk and run would sound each
// footstep twice. On a tie the earlier clip wins.
int dominantClip(const StateBinding& sb, const Playing& p) {
    int best = -1;
    float bestW = 0;
    for (size_t i = 0; i < sb.clips.size() && i < p.weights.size(); ++i)
        if (sb.clips[i] >= 0 && p.weights[i] > bestW) bestW = p.weights[i], best = sb.clips[i];
    return best;
}

void collectEvents(const StateBinding& sb, const Playing& p, const std::vector<ClipBinding>& clips, int layer,
                   float weight, std::vector<FiredEvent>& out) {
    int ci = dominantClip(sb, p);
    if (ci < 0) return;
    const Clip& clip = *clips[static_cast<size_t>(ci)].clip;
    if (clip.events.empty() || clip.length <= 0) return;
    double lo = std::min(p.prevNorm, p.norm), hi = std::max(p.prevNorm, p.norm);
    // A paused state covers no span and fires nothing, except for the moment it was entered.
    if (hi == lo && !p.fresh) return;
    // The low end is left out because, playing forward, it was the high end of the step before; an
    // event on the border then fires once. A fresh state has no step before, so its low end
    // counts.
    auto crossed = [&](double x) { return (x > lo || (p.fresh && x >= lo)) && x <= hi; };
    auto fire = [&](const ClipEvent& e) { out.push_back({&e, layer, sb.def->name, clip.name, weight}); };
    if (clip.loop) {
        // Each pass touched is tried in turn. From 0.9 to 2.1, an event halfway through the clip
        // is tested at 0.5, 1.5 and 2.5, and fires for 1.5 only. When the cap applies, the latest
        // passes are kept.
        double first = std::floor(lo), last = std::floor(hi);
        if (last - first > kMaxLoopsPerUpdate) first = last - kMaxLoopsPerUpdate;
        for (double k = first; k <= last; k += 1)
            for (const ClipEvent& e : clip.events)
                if (crossed(k + e.time / clip.length)) fire(e);
    } else {
        for (const ClipEvent& e : clip.events)
            if (crossed(e.time / clip.length)) fire(e);
    }
}

// Needs from < to and gives no motion otherwise; stateDelta() swaps the ends for backward play and
// inverts the result.
MotionDelta clipDelta(const ClipBinding& cb, double from, double to) {
    const Clip& clip = *cb.clip;
    if (cb.rootTrack < 0 || clip.length <= 0 || to <= from) return {};
    float L = clip.length;
    if (!clip.loop) {
        // Past its end a clip that does not loop has both ends clamped to 1, so the span is empty.
        double a = std::clamp(from, 0.0, 1.0), b = std::clamp(to, 0.0, 1.0);
        return clip.rootDelta(cb.rootTrack, cb.rootRest, static_cast<float>(a * L),
                              static_cast<float>(b * L));
    }
    // A step over loop borders is put together from three parts. From 0.75 to 3.25 it is the tail
    // 0.75 to 1, then 3 - 0 - 1 = 2 full cycles, then the head 0 to 0.25. Sampling from ta to tb
    // directly would lose the distance of the loops.
    double fa = std::floor(from), fb = std::floor(to);
    float ta = static_cast<float>((from - fa) * L), tb = static_cast<float>((to - fb) * L);
    if (fa == fb) return clip.rootDelta(cb.rootTrack, cb.rootRest, ta, tb);
    MotionDelta d = clip.rootDelta(cb.rootTrack, cb.rootRest, ta, L);
    int cycles = static_cast<int>(std::min(fb - fa - 1, static_cast<double>(kMaxLoopsPerUpdate)));
    for (int i = 0; i < cycles; ++i)
        d = then(d, cb.fullCycle);
    return then(d, clip.rootDelta(cb.rootTrack, cb.rootRest, 0, tb));
}

// Averages the clips' motions by weight. Rotations are summed as four-vectors and brought back to
// unit length; if nothing was added, the sum is zero and the identity is returned.
MotionDelta stateDelta(const StateBinding& sb, const Playing& p, const std::vector<ClipBinding>& clips) {
    Vec3 pos(0);
    Vec4 rot(0);
    bool backward = p.norm < p.prevNorm;
    for (size_t i = 0; i < sb.clips.size() && i < p.weights.size(); ++i) {
        if (sb.clips[i] < 0 || p.weights[i] <= 0) continue;
        const ClipBinding& cb = clips[static_cast<size_t>(sb.clips[i])];
        MotionDelta d =
            backward ? inverse(clipDelta(cb, p.norm, p.prevNorm)) : clipDelta(cb, p.prevNorm, p.norm);
        pos += d.position * p.weights[i];
        Quat q = aligned(d.rotation, rot);
        rot += Vec4(q.x, q.y, q.z, q.w) * p.weights[i];
    }
    float len = glm::length(rot);
    Quat r = len > kEpsilon ? Quat(rot.w / len, rot.x / len, rot.y / len, rot.z / len) : kIdentity;
    return {pos, r};
}

bool conditionHolds(const ConditionBinding& c, const std::vector<ParamValue>& params) {
    if (c.parameter < 0) return false;
    const ParamValue& p = params[static_cast<size_t>(c.parameter)];
    if (p.type == ParameterType::Int) {
        // Thresholds are floats, so they are rounded before integers are compared: 2.9999 tests as
        // 3. The modes If and IfNot never hold for an integer.
        int t = static_cast<int>(std::lround(c.threshold));
        switch (c.mode) {
        case ConditionMode::Greater:
            return p.i > t;
        case ConditionMode::Less:
            return p.i < t;
        case ConditionMode::Equals:
            return p.i == t;
        case ConditionMode::NotEqual:
            return p.i != t;
        default:
            return false;
        }
    }
    // Bools and triggers count as 1 or 0 in the comparing modes.
    float v = paramAsFloat(params, c.parameter);
    switch (c.mode) {
    case ConditionMode::Greater:
        return v > c.threshold;
    case ConditionMode::Less:
        return v < c.threshold;
    case ConditionMode::Equals:
        return v == c.threshold;
    case ConditionMode::NotEqual:
        return v != c.threshold;
    case ConditionMode::If:
        return p.b;
    case ConditionMode::IfNot:
        return !p.b;
    }
    return false;
}

bool exitReached(const Transition& t, const Playing& p) {
    if (!t.hasExitTime) return true;
    double e = t.exitTime;
    if (e < 1) {
        // Tested on every pass: the fractional exit point was crossed in this step.
        double k = std::floor(p.norm - e);
        // x is the latest exit point not after norm. With an exit at 0.75 and a step from 1.6 to
        // 1.8, k is 1 and x is 1.75, which lies inside the step. In the next step, 1.8 to 1.9, x
        // is still 1.75 but already behind, so the test fails until the next pass. Early in the
        // first pass x is negative and refused.
        double x = k + e;
        return x <= p.norm && (x > p.prevNorm || (p.fresh && x >= p.prevNorm)) && x >= 0;
    }
    // From 1 up, the exit time counts whole passes and stays reached: 2 means any time after two
    // passes.
    return p.norm >= e;
}

// List order is priority: the first transition that passes wins, and those from any state go
// before the current state's own. All conditions of a transition must hold.
const TransitionBinding* choose(const LayerBinding& lb, const LayerRun& run,
                                const std::vector<ParamValue>& params) {
    auto passes = [&](const TransitionBinding& tb) {
        if (!exitReached(*tb.def, run.current)) return false;
        for (const ConditionBinding& c : tb.conditions)
            if (!conditionHolds(c, params)) return false;
        return true;
    };
    for (const TransitionBinding& tb : lb.anyState) {
        // Without this, a condition that stays true would restart the state it has just entered.
        if (tb.target == run.current.state && !tb.def->canTransitionToSelf) continue;
        if (passes(tb)) return &tb;
    }
    if (run.current.state < 0) return nullptr;
    for (const TransitionBinding& tb : lb.states[static_cast<size_t>(run.current.state)].transitions)
        if (passes(tb)) return &tb;
    return nullptr;
}

} // namespace

void Animator::update(float dt) {
    // A bad dt becomes a step of zero, so transitions are still tested and the pose is still
    // built.
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    Impl& m = *impl_;
    // Events and root motion describe one update only; they have to be read before the next one.
    events_.clear();
    deltaPosition_ = Vec3(0);
    deltaRotation_ = kIdentity;
    Step step{m.params, m.clips, std::isfinite(speed_) ? speed_ : 0.0f};

    for (size_t l = 0; l < m.layers.size(); ++l) {
        const LayerBinding& lb = m.layers[l];
        LayerRun& run = m.runs[l];
        if (run.current.state < 0) continue;
        const StateBinding& cur = lb.states[static_cast<size_t>(run.current.state)];
        advance(cur, step, run.current, dt);
        float w = 0;
        if (run.inTransition) {
            advance(lb.states[static_cast<size_t>(run.next.state)], step, run.next, dt);
            // Fades run on the animator's speed but not on the states' own, so speed 0 freezes a
            // fade too.
            run.elapsed += dt * step.globalSpeed;
            w = run.duration > 0 ? clamp01(run.elapsed / run.duration) : 1.0f;
        }
        float layerW = l == 0 ? 1.0f : run.weight;
        // Events carry their share of the blend: at w = 0.25 the outgoing state's count 0.75 and
        // the incoming state's 0.25, times the layer's weight.
        collectEvents(cur, run.current, m.clips, static_cast<int>(l), layerW * (1 - w), events_);
        if (run.inTransition)
            collectEvents(lb.states[static_cast<size_t>(run.next.state)], run.next, m.clips,
                          static_cast<int>(l), layerW * w, events_);
        // Only the base layer moves the object; upper layers just pose it.
        if (l == 0) {
            MotionDelta d = stateDelta(cur, run.current, m.clips);
            if (run.inTransition) {
                MotionDelta n = stateDelta(lb.states[static_cast<size_t>(run.next.state)], run.next, m.clips);
                d.position = glm::mix(d.position, n.position, w);
                d.rotation = slerp(d.rotation, n.rotation, w);
            }
            deltaPosition_ = d.position;
            deltaRotation_ = d.rotation;
        }
        // Cleared after the events were collected, so one on the start time fires in the first
        // step and not again.
        run.current.fresh = false;
        run.next.fresh = run.inTransition ? false : run.next.fresh;

        if (run.inTransition) {
            // The incoming state carries on with its own time. While a fade runs no transition is
            // chosen, so only play() or crossFade() can cut it short.
            if (w >= 1) {
                run.current = std::move(run.next);
                run.inTransition = false;
            }
        } else if (const TransitionBinding* tb = choose(lb, run, m.params)) {
            // Triggers are used up only by the transition that fires. The parameters are shared,
            // so layers further up already see the trigger cleared in this same update.
            for (const ConditionBinding& c : tb->conditions)
                if (c.parameter >= 0 &&
                    m.params[static_cast<size_t>(c.parameter)].type == ParameterType::Trigger)
                    m.params[static_cast<size_t>(c.parameter)].b = false;
            Playing target = enter(tb->target, tb->def->offset);
            // The pose is evaluated below, before this state is first advanced. Without weights,
            // sampleState() would skip its clips and show the rest pose for a frame.
            weigh(lb.states[static_cast<size_t>(tb->target)], step, target);
            if (tb->def->duration > 0) {
                run.next = std::move(target);
                run.inTransition = true;
                run.elapsed = 0;
                run.duration = tb->def->duration;
            } else {
                run.current = std::move(target);
            }
        }
    }
    // With culling on, time, events, root motion and transitions still run; only the sampling is
    // saved, and the pose stays as last evaluated.
    if (!cullPose_) evaluatePose();
}

} // namespace qf

namespace qf {
namespace {

JointTransform mixTransform(const JointTransform& a, const JointTransform& b, float w) {
    return {glm::mix(a.position, b.position, w), slerp(a.rotation, b.rotation, w),
            glm::mix(a.scale, b.scale, w)};
}

JointTransform sampleTrack(const Clip& clip, const JointTrack& track, int index, const ClipBinding& cb,
                           const JointTransform& rest, float time) {
    // The root track goes through rootPose(), since its motion is reported separately as a delta.
    // The other tracks keep the rest value for any part without keys.
    if (index == cb.rootTrack) return clip.rootPose(index, rest, time);
    JointTransform t = rest;
    if (!track.position.empty()) t.position = sample(track.position, time);
    if (!track.rotation.empty()) t.rotation = sample(track.rotation, time);
    if (!track.scale.empty()) t.scale = sample(track.scale, time);
    return t;
}

float clipTime(const Clip& clip, double norm) {
    // Looping keeps the fraction, which also works backward: 2.25 gives 0.25 and -0.25 gives 0.75.
    // A clip that does not loop holds its first or last moment.
    double f = clip.loop ? norm - std::floor(norm) : std::clamp(norm, 0.0, 1.0);
    return static_cast<float>(f * clip.length);
}

} // namespace

// Samples one state into `out`: each clip weighted, joints no clip drives left neutral.
static void sampleState(const StateBinding& sb, const Playing& p, Animator::Impl& m, bool additive,
                        const std::vector<FloatChannel>& channels, Buffer& out) {
    // Neutral is the rest pose for a normal layer, but no change at all for an additive one.
    const std::vector<JointTransform>& neutral = additive ? m.neutralJoints : m.restJoints;
    size_t nj = neutral.size(), nc = channels.size();
    // These are sums to add to, hence scale 0 rather than 1.
    out.joints.assign(nj, JointTransform{Vec3(0), kIdentity, Vec3(0)});
    out.jointDriven.assign(nj, 0);
    out.channels.assign(nc, 0.0f);
    out.channelDriven.assign(nc, 0);
    m.rotSum.assign(nj, Vec4(0));
    m.jointWeight.assign(nj, 0.0f);
    m.channelWeight.assign(nc, 0.0f);

    for (size_t c = 0; c < sb.clips.size() && c < p.weights.size(); ++c) {
        float w = p.weights[c];
        if (sb.clips[c] < 0 || w <= 0) continue;
        const ClipBinding& cb = m.clips[static_cast<size_t>(sb.clips[c])];
        const Clip& clip = *cb.clip;
        float time = clipTime(clip, p.norm);
        for (size_t t = 0; t < clip.tracks.size(); ++t) {
            int j = cb.joints[t];
            if (j < 0) continue;
            size_t ju = static_cast<size_t>(j);
            JointTransform v =
                sampleTrack(clip, clip.tracks[t], static_cast<int>(t), cb, m.restJoints[ju], time);
            // An additive layer keeps only the difference from the clip's own start. Scale is
            // expressed around 1: 1.2 against a start of 1.1 gives 1.1, and an unchanged scale
            // gives 1.
            if (additive) {
                JointTransform ref =
                    sampleTrack(clip, clip.tracks[t], static_cast<int>(t), cb, m.restJoints[ju], 0);
                v.position -= ref.position;
                v.rotation = glm::normalize(glm::inverse(ref.rotation) * v.rotation);
                v.scale = Vec3(1) + v.scale - ref.scale;
            }
            out.joints[ju].position += v.position * w;
            out.joints[ju].scale += v.scale * w;
            Quat q = aligned(v.rotation, m.rotSum[ju]);
            m.rotSum[ju] += Vec4(q.x, q.y, q.z, q.w) * w;
            m.jointWeight[ju] += w;
            out.jointDriven[ju] = 1;
        }
        for (size_t f = 0; f < clip.floats.size(); ++f) {
            int ch = cb.channels[f];
            if (ch < 0) continue;
            size_t cu = static_cast<size_t>(ch);
            float v = sample(clip.floats[f].keys, time);
            if (additive) v -= sample(clip.floats[f].keys, 0);
            out.channels[cu] += v * w;
            m.channelWeight[cu] += w;
            out.channelDriven[cu] = 1;
        }
    }
    for (size_t j = 0; j < nj; ++j) {
        // Whatever weight the clips leave open goes to the neutral pose: a joint driven only by a
        // clip of weight 0.3 takes 0.7 from it. The total is thus at least 1, and the divisions
        // below cannot meet zero.
        float rest = std::max(0.0f, 1 - m.jointWeight[j]);
        JointTransform& o = out.joints[j];
        if (rest > 0) {
            o.position += neutral[j].position * rest;
            o.scale += neutral[j].scale * rest;
            Quat q = aligned(neutral[j].rotation, m.rotSum[j]);
            m.rotSum[j] += Vec4(q.x, q.y, q.z, q.w) * rest;
        }
        float total = m.jointWeight[j] + rest;
        o.position /= total;
        o.scale /= total;
        float len = glm::length(m.rotSum[j]);
        // Rotations that cancel out leave no direction to normalize, so the neutral one is used.
        o.rotation = len > kEpsilon ? Quat(m.rotSum[j].w / len, m.rotSum[j].x / len, m.rotSum[j].y / len,
                                           m.rotSum[j].z / len)
                                    : neutral[j].rotation;
    }
    for (size_t c = 0; c < nc; ++c) {
        float neutralValue = additive ? 0.0f : channels[c].rest;
        float rest = std::max(0.0f, 1 - m.channelWeight[c]);
        out.channels[c] = (out.channels[c] + neutralValue * rest) / (m.channelWeight[c] + rest);
    }
}

void Animator::evaluatePose() {
    Impl& m = *impl_;
    // Starts from rest each time; otherwise additive layers would pile up on the last frame's
    // result.
    pose_.local = m.restJoints;
    for (FloatChannel& c : channels_)
        c.value = c.rest;
    for (size_t l = 0; l < m.layers.size(); ++l) {
        const LayerBinding& lb = m.layers[l];
        const LayerRun& run = m.runs[l];
        if (run.current.state < 0) continue;
        float weight = l == 0 ? 1.0f : run.weight;
        if (weight <= 0) continue;
        bool additive = l > 0 && lb.def->blending == LayerBlending::Additive;
        sampleState(lb.states[static_cast<size_t>(run.current.state)], run.current, m, additive, channels_,
                    m.a);
        Buffer* result = &m.a;
        if (run.inTransition) {
            sampleState(lb.states[static_cast<size_t>(run.next.state)], run.next, m, additive, channels_,
                        m.b);
            // The same formula as in update(), so pose, events and root motion agree on the fade.
            // A transition that began in this update has elapsed 0 and still shows the outgoing
            // state.
            float w = run.duration > 0 ? clamp01(run.elapsed / run.duration) : 1.0f;
            for (size_t j = 0; j < m.a.joints.size(); ++j) {
                m.a.joints[j] = mixTransform(m.a.joints[j], m.b.joints[j], w);
                // A joint that either state drives counts as driven; the other side supplies its
                // neutral value, so the joint eases in or out with the fade.
                m.a.jointDriven[j] |= m.b.jointDriven[j];
            }
            for (size_t c = 0; c < m.a.channels.size(); ++c) {
                m.a.channels[c] = lerpUnclamped(m.a.channels[c], m.b.channels[c], w);
                m.a.channelDriven[c] |= m.b.channelDriven[c];
            }
        }
        for (size_t j = 0; j < pose_.local.size(); ++j) {
            // The base layer writes every joint, ignoring mask and driven flags, because
            // sampleState() has filled the undriven ones with rest.
            if (l == 0) {
                pose_.local[j] = result->joints[j];
                continue;
            }
            // Upper layers must pass over joints they do not drive, or the neutral values in the
            // buffer would pull the lower layers toward rest.
            if (!lb.jointMask[j] || !result->jointDriven[j]) continue;
            JointTransform& o = pose_.local[j];
            const JointTransform& v = result->joints[j];
            if (additive) {
                o.position += v.position * weight;
                // Slerp from the identity takes only `weight` of the turn, applied on the right
                // and so in the joint's own frame. Scale multiplies: 1.2 at weight 0.5 becomes a
                // factor of 1.1.
                o.rotation = glm::normalize(o.rotation * slerp(kIdentity, v.rotation, weight));
                o.scale *= glm::mix(Vec3(1), v.scale, weight);
            } else {
                o = mixTransform(o, v, weight);
            }
        }
        for (size_t c = 0; c < channels_.size(); ++c) {
            if (l > 0 && (!lb.channelMask[c] || !result->channelDriven[c])) continue;
            float v = result->channels[c];
            float& o = channels_[c].value;
            // Channels follow the joints' rules: the base replaces, an additive layer adds its
            // weighted difference, and a normal layer blends toward its value.
            o = l == 0 ? v : additive ? o + v * weight : lerpUnclamped(o, v, weight);
        }
    }
}

} // namespace qf
