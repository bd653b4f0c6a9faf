/*
 * Turns an animator document into a controller and plays it on a scene object. The describe tables
 * fill plain spec structs, which readAnimatorController converts into clips, layers and parameters
 * and then validates. On creation the component binds: the objects below it become a skeleton, an
 * Animator runtime is built over that, and each float channel is resolved to a transform axis or a
 * component field. While enabled it is tracked by the animation system, whose animate steps it:
 * the runtime advances, events and root motion go out, arm and look-at goals adjust a copy of the
 * pose, and the result is written to the transforms. Until a bind succeeds there is no runtime,
 * and the forwarding methods return neutral values.
 */
#include "engine/animation/animator_components.hpp"

#include "engine/animation/gltf_import.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

#include <map>

namespace qf {

template <>
struct EnumNames<ParameterType> {
    static constexpr std::pair<std::string_view, ParameterType> values[] = {
        {"Float", ParameterType::Float},
        {"Int", ParameterType::Int},
        {"Bool", ParameterType::Bool},
        {"Trigger", ParameterType::Trigger}};
};
template <>
struct EnumNames<BlendType> {
    // The written names are shorter than the enumerators: "Directional2D" selects
    // FreeformDirectional2D.
    static constexpr std::pair<std::string_view, BlendType> values[] = {
        {"1D", BlendType::OneD},
        {"Directional2D", BlendType::FreeformDirectional2D},
        {"Cartesian2D", BlendType::FreeformCartesian2D}};
};
template <>
struct EnumNames<LayerBlending> {
    static constexpr std::pair<std::string_view, LayerBlending> values[] = {
        {"Override", LayerBlending::Override}, {"Additive", LayerBlending::Additive}};
};

/// A condition is written [parameter, mode] or [parameter, mode, threshold].
template <>
struct FieldIO<Condition> {
    // A node of the wrong shape reports an error and leaves the condition untouched.
    static void read(const DocNode& n, LoadContext& ctx, Condition& out) {
        // Held as ints because the result of readEnum is compared with an int sentinel below and
        // only then cast to the mode.
        static const std::pair<std::string_view, int> modes[] = {
            {"Greater", int(ConditionMode::Greater)}, {"Less", int(ConditionMode::Less)},
            {"Equals", int(ConditionMode::Equals)},   {"NotEqual", int(ConditionMode::NotEqual)},
            {"If", int(ConditionMode::If)},           {"IfNot", int(ConditionMode::IfNot)}};
        if (!n.isSequence() || n.items.size() < 2 || n.items.size() > 3) {
            ctx.error(n, "a condition is [parameter, mode] or [parameter, mode, threshold]");
            return;
        }
        readScalar(n.items[0], ctx, out.parameter);
        int m = readEnum(n.items[1], ctx, modes, std::size(modes));
        // INT32_MIN marks a name that matched no mode; casting it would store a meaningless
        // enumerator, so the mode keeps the value it had.
        if (m != INT32_MIN) out.mode = ConditionMode(m);
        // With two items, as in [Jump, If], the threshold keeps the value it had.
        if (n.items.size() == 3) readScalar(n.items[2], ctx, out.threshold);
    }
};

template <>
struct Describe<AnimatorParameter> {
    static void describe(Record<AnimatorParameter>& r) {
        r.required("name", &AnimatorParameter::name);
        r.field("type", &AnimatorParameter::type);
        r.field("float", &AnimatorParameter::defaultFloat);
        r.field("int", &AnimatorParameter::defaultInt);
        r.field("bool", &AnimatorParameter::defaultBool);
    }
};
template <>
struct Describe<Transition> {
    static void describe(Record<Transition>& r) {
        r.required("to", &Transition::to);
        r.field("conditions", &Transition::conditions);
        r.field("hasExitTime", &Transition::hasExitTime);
        r.field("exitTime", &Transition::exitTime);
        r.field("duration", &Transition::duration);
        r.field("offset", &Transition::offset);
        r.field("canTransitionToSelf", &Transition::canTransitionToSelf);
    }
};
template <>
struct Describe<BlendChild> {
    static void describe(Record<BlendChild>& r) {
        r.required("clip", &BlendChild::clip);
        r.field("threshold", &BlendChild::threshold);
        r.field("position", &BlendChild::position);
        r.field("timeScale", &BlendChild::timeScale);
    }
};
template <>
struct Describe<BlendTree> {
    static void describe(Record<BlendTree>& r) {
        r.field("type", &BlendTree::type);
        r.field("x", &BlendTree::parameterX);
        r.field("y", &BlendTree::parameterY);
        r.required("children", &BlendTree::children);
    }
};
template <>
struct Describe<AnimatorState> {
    static void describe(Record<AnimatorState>& r) {
        r.required("name", &AnimatorState::name);
        r.field("tag", &AnimatorState::tag);
        r.field("speed", &AnimatorState::speed);
        r.field("speedParameter", &AnimatorState::speedParameter);
        // A state may carry both a clip and a blend; whether the blend is used is decided after
        // reading, from its children.
        r.field("clip", &AnimatorState::clip);
        r.field("blend", &AnimatorState::blendTree);
        r.field("transitions", &AnimatorState::transitions);
    }
};
template <>
struct Describe<AnimatorLayer> {
    static void describe(Record<AnimatorLayer>& r) {
        r.required("name", &AnimatorLayer::name);
        r.field("weight", &AnimatorLayer::weight);
        r.field("mask", &AnimatorLayer::mask);
        r.field("blending", &AnimatorLayer::blending);
        r.field("defaultState", &AnimatorLayer::defaultState);
        r.required("states", &AnimatorLayer::states);
        r.field("anyState", &AnimatorLayer::anyState);
    }
};

namespace {

/// An event of a clip as written: {time, function, arg}.
struct EventSpec {
    float time = 0;
    std::string function;
    Value arg;
    static void describe(Record<EventSpec>& r) {
        r.required("time", &EventSpec::time);
        r.required("function", &EventSpec::function);
        r.field("arg", &EventSpec::arg);
    }
};

/// A float driven on an object below the animator: {path, property, keys: [[t, v], ...]}.
struct FloatSpec {
    std::string path;
    std::string property;
    Curve keys;
    static void describe(Record<FloatSpec>& r) {
        r.field("path", &FloatSpec::path);
        r.required("property", &FloatSpec::property);
        r.required("keys", &FloatSpec::keys);
    }
};

/// A moving joint written by hand: {path, position: [[t, x, y, z], ...], rotation: (Euler) same}.
struct JointSpec {
    std::string path;
    // Each key packs its time in x and its value in y, z and w, so [0.5, 1, 2, 3] is the value (1,
    // 2, 3) at 0.5 seconds.
    std::vector<Vec4> position;
    std::vector<Vec4> rotation;
    static void describe(Record<JointSpec>& r) {
        r.required("path", &JointSpec::path);
        r.field("position", &JointSpec::position);
        r.field("rotation", &JointSpec::rotation);
    }
};

/// A clip from a glTF file, or written in place.
struct ClipSpec {
    std::string name;
    AssetPath file;
    std::string clip; // the animation's name in the file; the clip's own name when empty
    bool loop = false;
    // Zero or less means the length is fitted to the clip's content.
    float length = 0;
    std::string rootMotion;
    bool planar = true;
    std::vector<EventSpec> events;
    std::vector<FloatSpec> floats;
    std::vector<JointSpec> joints;
    static void describe(Record<ClipSpec>& r) {
        r.required("name", &ClipSpec::name);
        r.field("file", &ClipSpec::file);
        r.field("clip", &ClipSpec::clip);
        r.field("loop", &ClipSpec::loop);
        r.field("length", &ClipSpec::length);
        r.field("rootMotion", &ClipSpec::rootMotion);
        r.field("planar", &ClipSpec::planar);
        r.field("events", &ClipSpec::events);
        r.field("floats", &ClipSpec::floats);
        r.field("joints", &ClipSpec::joints);
    }
};

// The whole document as written. Parameters and layers already have their runtime form and are
// moved over as they are; clips need converting, since they can come from a file and add their own
// tracks.
struct ControllerSpec {
    std::vector<AnimatorParameter> parameters;
    std::vector<ClipSpec> clips;
    std::vector<AnimatorLayer> layers;
    static void describe(Record<ControllerSpec>& r) {
        r.field("parameters", &ControllerSpec::parameters);
        r.field("clips", &ControllerSpec::clips);
        r.required("layers", &ControllerSpec::layers);
    }
};

// Kinds other than int, float and string become an event without an argument.
EventArgument toArgument(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Int:
        return v.asInt();
    case Value::Kind::Float:
        return v.asFloat();
    case Value::Kind::String:
        return v.asString();
    default:
        return std::monostate{};
    }
}

// The reverse of toArgument; an event without an argument gives an empty Value.
Value toValue(const EventArgument& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return *f;
    return {};
}

} // namespace

// Problems go to the context and reading carries on, so one pass reports as many as it can. The
// result is never null, even after errors; a clip that could not be loaded is simply absent from
// it.
std::shared_ptr<AnimatorController> readAnimatorController(const DocNode& doc, LoadContext& ctx) {
    ControllerSpec spec;
    FieldIO<ControllerSpec>::read(doc, ctx, spec);
    auto c = std::make_shared<AnimatorController>();
    c->name = doc.file ? *doc.file : std::string();
    c->parameters = std::move(spec.parameters);
    c->layers = std::move(spec.layers);
    // The flag is not a document field. It is derived here, so a blend with an empty children list
    // counts as no blend.
    for (AnimatorLayer& l : c->layers)
        for (AnimatorState& s : l.states)
            s.useBlendTree = !s.blendTree.children.empty();
    // Imports are kept by resolved path, so ten clips from one file import it once. Failed imports
    // are kept too: the file is not tried again, but each clip that names it reports the error.
    std::map<std::string, GltfAnimationData> files;
    for (const ClipSpec& cs : spec.clips) {
        Clip clip;
        if (cs.file) {
            auto it = files.find(cs.file.resolved);
            if (it == files.end()) it = files.emplace(cs.file.resolved, importGltf(cs.file.resolved)).first;
            if (!it->second.ok()) {
                ctx.error(doc, it->second.error);
                continue;
            }
            std::string wanted = cs.clip.empty() ? cs.name : cs.clip;
            const Clip* found = nullptr;
            // The search runs to the end, so among animations of the same name the last one is
            // taken.
            for (const Clip& k : it->second.clips)
                if (k.name == wanted) found = &k;
            if (!found) {
                ctx.error(doc, fmt::format("{} has no animation \"{}\"", cs.file.path, wanted));
                continue;
            }
            // A copy, because the changes below belong to this entry alone; another entry may take
            // the same animation with a different loop flag or other events.
            clip = *found;
        }
        // The name, loop flag and root motion settings replace whatever the import held, even when
        // the document leaves them out. Floats, joints and events further down are added to the
        // imported ones instead.
        clip.name = cs.name;
        clip.loop = cs.loop;
        clip.rootMotion = {cs.rootMotion, cs.planar};
        for (const FloatSpec& f : cs.floats) {
            FloatTrack t{f.path, f.property, {}};
            // The curve is sampled finely so that eased keys keep their shape.
            float end = f.keys.endTime();
            // The count comes from the end time: a curve from 0 to 0.5 seconds gets 0.5 * 60 + 1 =
            // 31 samples, 1/60 second apart. One that starts later is sampled more densely, as 1
            // to 2 seconds gets 121 samples. The minimum of two keeps the divisor below from being
            // zero.
            int samples = std::max(2, static_cast<int>(end * 60) + 1);
            for (int i = 0; i < samples; ++i) {
                // The first sample falls on the start time and the last on the end time, so both
                // ends of the curve are kept.
                float time = f.keys.startTime() + (end - f.keys.startTime()) * i / (samples - 1);
                t.keys.add(time, f.keys.evaluate(time));
            }
            clip.floats.push_back(std::move(t));
        }
        for (const JointSpec& j : cs.joints) {
            JointTrack t;
            t.path = j.path;
            for (Vec4 k : j.position)
                t.position.add(k.x, Vec3(k.y, k.z, k.w));
            // Each key becomes a quaternion by itself. A quaternion holds an orientation and no
            // turn count, so whole turns between two keys are lost.
            for (Vec4 k : j.rotation)
                t.rotation.add(k.x, fromEuler(Vec3(k.y, k.z, k.w)));
            clip.tracks.push_back(std::move(t));
        }
        for (const EventSpec& e : cs.events)
            clip.events.push_back({e.time, e.function, toArgument(e.arg)});
        // Events may be written in any order and may join imported ones, so sorting waits until
        // all are in.
        clip.sortEvents();
        // A written length wins. Fitting must come after the tracks, floats and events are added,
        // or it would miss them.
        if (cs.length > 0) {
            clip.length = cs.length;
        } else {
            clip.fitLength();
        }
        c->clips.push_back(std::move(clip));
    }
    // Validation needs the finished controller. A clip skipped above is missing from it by now, so
    // one bad file can lead to further problems being reported here.
    for (const std::string& problem : c->validate())
        ctx.error(doc, problem);
    return c;
}

// An empty path leaves the asset as it was. If the document cannot be loaded, the path is already
// stored but the controller is not replaced.
void FieldIO<AnimatorAsset>::read(const DocNode& node, LoadContext& ctx, AnimatorAsset& out) {
    AssetPath path;
    FieldIO<AssetPath>::read(node, ctx, path);
    if (!path) return;
    out.path = path.path;
    DocNode doc;
    std::string error;
    if (!loadDocument(path.resolved, "content/" + path.path, doc, error)) {
        ctx.error(node, error);
        return;
    }
    out.controller = readAnimatorController(doc, ctx);
}

// --- the system and the component --------------------------------------------------------------

void AnimationSystem::animate(float dt) {
    // Goes by index and reads the size on each pass, because a step runs event handlers that can
    // enable other animators. That appends to this vector and may reallocate it, which would break
    // iterators. An animator added this way is stepped in the same pass.
    for (size_t i = 0; i < animators_.size(); ++i)
        animators_[i]->step(dt);
}
// Tracking twice has no effect, so no component is stepped twice in a pass. The list holds plain
// pointers and owns nothing; a component has to be untracked before it goes away.
void AnimationSystem::track(AnimatorComponent& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}
void AnimationSystem::untrack(AnimatorComponent& a) {
    std::erase(animators_, &a);
}

void AnimatorComponent::describe(Schema<AnimatorComponent>& s) {
    s.field("controller", &AnimatorComponent::controller);
    s.field("applyRootMotion", &AnimatorComponent::applyRootMotion);
    s.field("cullWhenInvisible", &AnimatorComponent::cullWhenInvisible);
    s.field("speed", &AnimatorComponent::speed);
    s.field("leftArm", &AnimatorComponent::leftArm);
    s.field("rightArm", &AnimatorComponent::rightArm);
    s.field("lookAt", &AnimatorComponent::lookAt);
}

void AnimatorComponent::onCreate() {
    bind();
}
void AnimatorComponent::onEnable() {
    scene().system<AnimationSystem>().track(*this);
}
void AnimatorComponent::onDisable() {
    // The system is only looked up here, and having none is accepted, whereas onEnable uses it
    // without a check.
    if (auto* sys = scene().findSystem<AnimationSystem>()) sys->untrack(*this);
}

// Captures the hierarchy as it is now: objects added or renamed later are not picked up until the
// next bind, and the present local transforms become the rest pose. Without a controller it
// returns early and leaves any earlier runtime in place.
void AnimatorComponent::bind() {
    if (!controller) return;
    // Every object below this one is a joint, addressed by its path from here.
    Skeleton skeleton;
    joints_.clear();
    struct Item {
        Transform* t;
        int parent;
        std::string path;
    };
    std::vector<Item> stack;
    // This object is not a joint itself; its direct children are the roots, with parent -1.
    for (Transform* c : transform().children())
        stack.push_back({c, -1, c->object().name()});
    for (size_t i = 0; i < stack.size(); ++i) { // breadth first: parents before children
        // Copied, not referenced: the push_back below can reallocate the vector while the item is
        // still in use.
        Item it = stack[i];
        JointTransform rest{it.t->localPosition(), it.t->localRotation(), it.t->localScale()};
        int index = skeleton.addJoint(it.t->object().name(), it.parent, rest);
        // Must stay in step with addJoint: step writes pose entry i to joints_[i].
        joints_.push_back(it.t);
        for (Transform* c : it.t->children())
            stack.push_back({c, index, it.path + "/" + c->object().name()});
    }
    runtime_ = std::make_unique<Animator>(controller.controller, std::move(skeleton));
    // Holds only the channels that resolve. Positions here can therefore differ from the
    // runtime's, which is why each entry keeps its runtime index.
    channels_.clear();
    const auto& chans = runtime_->channels();
    for (size_t i = 0; i < chans.size(); ++i) {
        const FloatChannel& fc = chans[i];
        Channel ch{static_cast<int>(i)};
        // An empty path or "." means this object itself.
        Transform* t = fc.path.empty() || fc.path == "." ? &transform() : transform().find(fc.path);
        if (!t) {
            log::warning("animator on \"{}\": no object \"{}\" for {}", object().path(), fc.path,
                         fc.property);
            continue;
        }
        ch.transform = t;
        std::string_view prop = fc.property;
        auto axisOf = [](char c) { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1; };
        // Splits the transform properties from component fields. "position.x" has a dot before its
        // last letter and a known prefix, so it becomes 'p' with axis 0. "Door.x" lacks the prefix
        // and is looked up below as field "x" of component "Door".
        if (prop.size() > 2 && prop[prop.size() - 2] == '.' && axisOf(prop.back()) >= 0 &&
            (prop.starts_with("position") || prop.starts_with("rotation") || prop.starts_with("scale"))) {
            ch.what = prop[0] == 'p' ? 'p' : prop[0] == 'r' ? 'r' : 's';
            ch.axis = axisOf(prop.back());
            Vec3 v = ch.what == 'p'   ? t->localPosition()
                     : ch.what == 'r' ? t->localEulerAngles()
                                      : t->localScale();
            // The object's present value becomes the rest value, so a channel that no clip drives
            // reads what the object had at bind time.
            runtime_->setChannelRest(ch.index, v[ch.axis]);
        } else if (size_t dot = prop.find('.'); dot != std::string_view::npos) {
            Component* c = t->object().getByTypeName(prop.substr(0, dot));
            // Ends up null when the component, its type or the field is missing. A field without a
            // float setter is turned down as well.
            const FieldInfo* f = c && c->type() ? c->type()->field(prop.substr(dot + 1)) : nullptr;
            if (!f || !f->setFloat) {
                log::warning("animator on \"{}\": \"{}\" has no number {}", object().path(), fc.path,
                             fc.property);
                continue;
            }
            ch.what = 'f';
            ch.component = c;
            ch.field = f;
            runtime_->setChannelRest(ch.index, f->getFloat(c));
        } else {
            log::warning("animator on \"{}\": unknown property {}", object().path(), fc.property);
            continue;
        }
        channels_.push_back(ch);
    }
}

// The order matters: the runtime advances first, then events, root motion, the goals, the joints
// and last the channels. Events and root motion come before the visibility check, so they still
// happen while the pose is culled.
void AnimatorComponent::step(float dt) {
    if (!runtime_) return;
    // Set before update, which reads it to decide whether to evaluate the pose.
    runtime_->setCullPose(cullWhenInvisible && !visible_);
    runtime_->update(dt * speed);

    // Events call actions by name on this object's components.
    const auto& fired = runtime_->events();
    if (!fired.empty()) {
        // The calls are copied out first, because a handler may rebind or destroy this component
        // and with it the event list being read.
        std::vector<std::pair<std::string, Value>> calls;
        for (const FiredEvent& e : fired)
            calls.emplace_back(e.event->function, toValue(e.event->argument));
        // Becomes null if a handler destroys this component. The step then ends at once, without
        // the remaining events and without touching members again.
        Ref<AnimatorComponent> self(this);
        for (auto& [fn, arg] : calls) {
            object().sendMessage(fn, arg);
            if (!self) return;
        }
    }

    // Root motion: a component that takes it applies it; otherwise it may be applied here.
    bool handled = false;
    for (size_t i = 0; i < object().components().size(); ++i) {
        Component& c = *object().components()[i];
        // The call stands left of the ||, so every other live component gets its turn even after
        // one has handled the move. Swapping the operands would stop at the first.
        if (c.alive() && &c != this) handled = c.runAnimatorMove() || handled;
    }
    if (!handled && applyRootMotion) {
        Transform& t = transform();
        Quat r = t.rotation();
        // The move is in the character's own frame, so the rotation from before the update turns
        // it to world space: facing 90 degrees about y, a move of (0, 0, 1) becomes (1, 0, 0).
        t.setPositionAndRotation(t.position() + r * runtime_->deltaPosition(), r * runtime_->deltaRotation());
    }

    if (cullWhenInvisible && !visible_) return;
    // The goals below change the pose, so they work on a copy and the runtime's own pose stays as
    // evaluated.
    pose_.local.assign(runtime_->pose().local.begin(), runtime_->pose().local.end());
    const Skeleton& sk = runtime_->skeleton();
    // Does nothing unless exactly three joints are named, all are found and at least one weight is
    // above zero; the arm then keeps its animated pose.
    auto arm = [&](const std::vector<std::string>& names, const IkGoal& g) {
        if (names.size() != 3 || (g.positionWeight <= 0 && g.rotationWeight <= 0)) return;
        int a = sk.find(names[0]), b = sk.find(names[1]), c = sk.find(names[2]);
        if (a < 0 || b < 0 || c < 0) return;
        applyTwoBone(sk, pose_, a, b, c, g);
    };
    arm(leftArm, left_);
    arm(rightArm, right_);
    if (look_.weight > 0 && !lookAt.empty()) {
        std::vector<int> chain;
        // Names that match no joint are dropped, and the rest still form the chain in the order
        // listed.
        for (const std::string& n : lookAt)
            if (int j = sk.find(n); j >= 0) chain.push_back(j);
        LookAtGoal g = look_;
        // The look target stays in world space and is converted on each step, after root motion,
        // so the gaze holds its point while the character moves.
        g.target = transform().inverseTransformPoint(look_.target);
        if (!chain.empty()) applyLookAt(sk, pose_, chain, {}, g);
    }
    for (size_t i = 0; i < joints_.size() && i < pose_.local.size(); ++i) {
        const JointTransform& j = pose_.local[i];
        joints_[i]->setLocalPosition(j.position);
        joints_[i]->setLocalRotation(j.rotation);
        joints_[i]->setLocalScale(j.scale);
    }
    // Runs after the joints are written, so a channel that drives a joint's transform overrides
    // the pose on that axis.
    applyChannels();
}

void AnimatorComponent::applyChannels() {
    const auto& chans = runtime_->channels();
    for (Channel& ch : channels_) {
        float v = chans[static_cast<size_t>(ch.index)].value;
        if (ch.what == 'f') {
            ch.field->setFloat(ch.component, v);
            continue;
        }
        Transform& t = *ch.transform;
        // Reads the whole vector, changes one axis and writes it back, so the other two axes keep
        // their values and separate x, y and z channels add up.
        Vec3 now = ch.what == 'p'   ? t.localPosition()
                   : ch.what == 'r' ? t.localEulerAngles()
                                    : t.localScale();
        // An unchanged axis is not written, which spares the transform a needless set.
        if (now[ch.axis] == v) continue;
        now[ch.axis] = v;
        if (ch.what == 'p') t.setLocalPosition(now);
        if (ch.what == 'r') t.setLocalEulerAngles(now);
        if (ch.what == 's') t.setLocalScale(now);
    }
}

// Takes a world-space goal and stores it in this object's frame, the frame the pose is solved in.
// The conversion happens once, so the goal then travels with the object until it is set again. The
// weights are kept as given.
void AnimatorComponent::setHandGoal(Hand hand, const IkGoal& g) {
    IkGoal local = g;
    local.position = transform().inverseTransformPoint(g.position);
    local.hint = transform().inverseTransformPoint(g.hint);
    // Removes the object's own rotation: a goal turned exactly like the object becomes the
    // identity.
    local.rotation = glm::inverse(transform().rotation()) * g.rotation;
    (hand == Hand::Left ? left_ : right_) = local;
}

// Leaves the calling method with the fallback when nothing is bound. An empty argument expands to
// a plain return, which is how the void methods use it.
#define QF_RUNTIME_OR(fallback)                                                                              \
    if (!runtime_) return fallback
void AnimatorComponent::setFloat(std::string_view n, float v) {
    QF_RUNTIME_OR();
    runtime_->setFloat(n, v);
}
void AnimatorComponent::setFloat(std::string_view n, float v, float damp, float dt) {
    QF_RUNTIME_OR();
    runtime_->setFloat(n, v, damp, dt);
}
void AnimatorComponent::setInteger(std::string_view n, int v) {
    QF_RUNTIME_OR();
    runtime_->setInteger(n, v);
}
void AnimatorComponent::setBool(std::string_view n, bool v) {
    QF_RUNTIME_OR();
    runtime_->setBool(n, v);
}
void AnimatorComponent::setTrigger(std::string_view n) {
    QF_RUNTIME_OR();
    runtime_->setTrigger(n);
}
void AnimatorComponent::resetTrigger(std::string_view n) {
    QF_RUNTIME_OR();
    runtime_->resetTrigger(n);
}
float AnimatorComponent::getFloat(std::string_view n) const {
    QF_RUNTIME_OR(0.0f);
    return runtime_->getFloat(n);
}
int AnimatorComponent::getInteger(std::string_view n) const {
    QF_RUNTIME_OR(0);
    return runtime_->getInteger(n);
}
bool AnimatorComponent::getBool(std::string_view n) const {
    QF_RUNTIME_OR(false);
    return runtime_->getBool(n);
}
bool AnimatorComponent::play(std::string_view s, int layer, float t) {
    // Without a runtime the answer is the same false as for an unknown state.
    QF_RUNTIME_OR(false);
    return runtime_->play(s, layer, t);
}
bool AnimatorComponent::crossFade(std::string_view s, float d, int layer, float t) {
    QF_RUNTIME_OR(false);
    return runtime_->crossFade(s, d, layer, t);
}
AnimatorStateInfo AnimatorComponent::currentState(int layer) const {
    // A default info has an empty name, so its valid() is false.
    QF_RUNTIME_OR({});
    return runtime_->currentState(layer);
}
AnimatorStateInfo AnimatorComponent::nextState(int layer) const {
    QF_RUNTIME_OR({});
    return runtime_->nextState(layer);
}
bool AnimatorComponent::isInTransition(int layer) const {
    QF_RUNTIME_OR(false);
    return runtime_->isInTransition(layer);
}
void AnimatorComponent::setLayerWeight(int layer, float w) {
    QF_RUNTIME_OR();
    runtime_->setLayerWeight(layer, w);
}
Vec3 AnimatorComponent::deltaPosition() const {
    // Zero here and the identity below mean no movement, so a caller can apply both without
    // checking for a runtime.
    QF_RUNTIME_OR(Vec3(0));
    return runtime_->deltaPosition();
}
Quat AnimatorComponent::deltaRotation() const {
    QF_RUNTIME_OR(kIdentity);
    return runtime_->deltaRotation();
}
#undef QF_RUNTIME_OR

void registerAnimationTypes(TypeRegistry& r) {
    // The registered name is "Animator", not the class name.
    r.add<AnimatorComponent>("Animator");
}

} // namespace qf
