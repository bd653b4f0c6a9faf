/*
 * Turns a recipe's clip list into sampled joint tracks on the humanoid skeleton and packs them,
 * without a mesh, into a .glb. readClip checks one clip's keys and gait, then Poser::at builds a
 * whole pose for each sample time: eased keys first, the walk cycle added on top, and the legs
 * solved last so that the feet meet their targets. Poses are computed from the time alone, so
 * samples don't depend on each other until readClips aligns the signs of neighbouring rotations.
 * Joint 0 is treated throughout as the hips and the root of the motion.
 */
#include "bake/clips.hpp"

#include "bake/humanoid.hpp"
#include "bake/skinned_glb.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace qf::bake {
namespace {

// Samples per second, as a minimum: readClips rounds the count up and spreads the samples evenly
// over the clip.
constexpr float kSampleRate = 30;

enum class Ease { Linear, In, Out, InOut };

// Every curve runs from 0 at u = 0 to 1 at u = 1, so keys are met exactly whatever the ease. At u
// = 0.25, In gives 0.0625, Out 0.4375 and InOut 0.156.
float ease(Ease e, float u) {
    switch (e) {
    case Ease::Linear:
        return u;
    case Ease::In:
        return u * u;
    case Ease::Out:
        return 1 - (1 - u) * (1 - u);
    case Ease::InOut:
        return u * u * (3 - 2 * u);
    }
    return u;
}

struct Key {
    float time = 0;
    // Shapes the way into this key from the one before it, not the way out. On a looping clip the
    // first key's ease shapes the wrap from the last key.
    Ease ease = Ease::InOut;
    Vec3 hips{0};
    std::map<int, Vec3> pose; // joint to Euler degrees from rest
    std::map<int, Vec3> feet; // foot joint to metres from where it stands
};

// Stride is the distance covered in one whole cycle, that is two steps, and period is its seconds.
// Stance is the fraction of the cycle a foot stays down; above 0.5 the two feet overlap on the
// ground, at 0.6 for a tenth of the cycle at each change. Arms, elbows, twist and lean are
// degrees, the rest metres.
struct Gait {
    float stride = 1, period = 1, stance = 0.6f, lift = 0.08f, bob = 0.02f, drop = 0.03f;
    float arms = 15, elbows = 10, twist = 4, lean = 2;
};

struct ClipRecipe {
    std::string name;
    float length = 1;
    bool loop = false;
    // Solves the legs so that the feet hold their places while the hips move. A gait solves them
    // whatever this says.
    bool plant = true;
    std::vector<Key> keys;
    bool hasGait = false;
    Gait gait;
};

// Everything a key has, eased between the keys around `time`.
Key keyAt(const ClipRecipe& c, float time) {
    // A clip with a gait may have no keys; the default key adds nothing to the walk.
    if (c.keys.empty()) return {};
    // Finds the first key strictly later than `time`, so a key at exactly `time` becomes the start
    // of the span and is returned unblended.
    const auto next = std::upper_bound(c.keys.begin(), c.keys.end(), time,
                                       [](float t, const Key& k) { return t < k.time; });
    const Key* a;
    const Key* b;
    float from, to;
    // Past the last key a looping clip heads for its first key, moved one length later. With keys
    // at 0 and 1 and a length of 2, time 1.5 lies halfway from 1 to 2. Other clips hold the last
    // key.
    if (next == c.keys.end()) {
        a = &c.keys.back();
        if (!c.loop) return *a;
        b = &c.keys.front();
        from = a->time;
        to = c.length + b->time;
    } else if (next == c.keys.begin()) {
        // Before the first key the last one is moved a length earlier. With keys at 0.5 and 1.5
        // and a length of 2, time 0.25 is three quarters of the way from -0.5 to 0.5. Time 0 and
        // time 2 both come out halfway, so the loop closes without a jump.
        b = &*next;
        if (!c.loop) return *b;
        a = &c.keys.back();
        from = a->time - c.length;
        to = b->time;
    } else {
        a = &*(next - 1);
        b = &*next;
        from = a->time;
        to = b->time;
    }
    // A span without duration lands on `b` at once instead of dividing by zero.
    const float u = ease(b->ease, to > from ? std::clamp((time - from) / (to - from), 0.0f, 1.0f) : 1.0f);
    Key out;
    out.time = time;
    out.hips = glm::mix(a->hips, b->hips, u);
    // A joint named in just one of the two keys is blended with zero, so it eases to or from rest.
    // It does not keep its last turn until a later key names it again.
    auto blend = [u](const std::map<int, Vec3>& x, const std::map<int, Vec3>& y, std::map<int, Vec3>& into) {
        for (const auto& [joint, v] : x)
            into[joint] += v * (1 - u);
        for (const auto& [joint, v] : y)
            into[joint] += v * u;
    };
    blend(a->pose, b->pose, out.pose);
    blend(a->feet, b->feet, out.feet);
    return out;
}

struct Leg {
    int thigh, shin, foot;
};

// Turns `joint` so that its child, `offset` away in its own frame, lies along `direction` (model
// space), by the smallest turn from where it points now.
void aim(const Skeleton& k, Pose& pose, std::vector<JointTransform>& model, int joint, Vec3 offset,
         Vec3 direction) {
    const int parent = k.joint(joint).parent;
    const Quat parentRotation = parent >= 0 ? model[static_cast<size_t>(parent)].rotation : kIdentity;
    const Quat now = parentRotation * pose.local[static_cast<size_t>(joint)].rotation;
    const Vec3 from = glm::normalize(now * offset);
    const Vec3 to = glm::normalize(direction);
    const Quat turn = glm::rotation(from, to);
    // `turn` is in model space, so it goes in front of the joint's model rotation, and the
    // parent's rotation is then taken off to get back to a local one. Being the smallest turn, it
    // keeps the roll the bone already had.
    pose.local[static_cast<size_t>(joint)].rotation =
        glm::normalize(glm::inverse(parentRotation) * turn * now);
    // The next aim down the chain reads its parent's rotation from `model`, so this must be
    // refreshed after every change.
    k.modelTransforms(pose, model);
}

// Bends the leg so that its ankle reaches `target` (model space), the knee towards `forward`;
// a target out of reach is met as nearly as the leg allows.
void reach(const Skeleton& k, Pose& pose, const Leg& leg, Vec3 target, Vec3 forward, Quat footRotation) {
    std::vector<JointTransform> model;
    k.modelTransforms(pose, model);
    const Vec3 hip = model[static_cast<size_t>(leg.thigh)].position;
    const Vec3 kneeOffset = k.joint(leg.shin).rest.position;
    const Vec3 ankleOffset = k.joint(leg.foot).rest.position;
    const float upper = glm::length(kneeOffset), lower = glm::length(ankleOffset);
    Vec3 toTarget = target - hip;
    // Keeps hip, knee and ankle a real triangle. The upper limit stops just short of a straight
    // leg, the lower one just short of a fully folded one, which also keeps the division by d
    // below away from zero.
    const float d =
        std::clamp(glm::length(toTarget), std::abs(upper - lower) + 1e-3f, (upper + lower) * 0.9999f);
    const Vec3 dir = glm::normalize(toTarget);
    // Law of cosines: `along` is how far down the hip-to-ankle line the knee sits and `out` how
    // far off it. With both bones 0.4 long and d = 0.64, along is 0.32 and out is 0.24. The max
    // guards the root against rounding below zero.
    const float along = (upper * upper - lower * lower + d * d) / (2 * d);
    const float out = std::sqrt(std::max(upper * upper - along * along, 0.0f));
    // Takes from `forward` the part along the leg, so that the knee is pushed out at a right angle
    // and the bone lengths hold.
    Vec3 bend = forward - dir * glm::dot(forward, dir);
    bend = glm::length(bend) > kEpsilon ? glm::normalize(bend) : forward;
    const Vec3 knee = hip + dir * along + bend * out;
    // Thigh before shin: the shin's turn is worked out from the thigh's new rotation.
    aim(k, pose, model, leg.thigh, kneeOffset, knee - hip);
    aim(k, pose, model, leg.shin, ankleOffset, hip + dir * d - knee);
    const Quat shinRotation = model[static_cast<size_t>(leg.shin)].rotation;
    // `footRotation` is in model space. Taking the shin's rotation off keeps the sole at that
    // angle however the leg bends.
    pose.local[static_cast<size_t>(leg.foot)].rotation =
        glm::normalize(glm::inverse(shinRotation) * footRotation);
}

// Works out poses for one skeleton. It keeps a reference to the skeleton, which must outlive it,
// and caches the rest transforms as the places where the feet stand.
class Poser {
public:
    explicit Poser(const Skeleton& skeleton)
        : k_(skeleton) {
        // Left is index 0 and right index 1; gait relies on this order for its half-cycle shift.
        for (const char* side : {"L", "R"})
            legs_.push_back({k_.find(std::string("upperLeg") + side), k_.find(std::string("lowerLeg") + side),
                             k_.find(std::string("foot") + side)});
        k_.modelTransforms(k_.restPose(), rest_);
    }

    Pose at(const ClipRecipe& c, float time) const {
        const Key key = keyAt(c, time);
        Pose pose = k_.restPose();
        std::map<int, Vec3> turns = key.pose;
        Vec3 hips = key.hips;
        const int hipsJoint = 0;
        Vec3 feet[2];
        float footPitch[2] = {0, 0};
        bool planted[2] = {true, true};
        for (int s = 0; s < 2; ++s) {
            const int foot = legs_[static_cast<size_t>(s)].foot;
            feet[s] = rest_[static_cast<size_t>(foot)].position;
            if (auto it = key.feet.find(foot); it != key.feet.end()) feet[s] += it->second;
        }
        // The gait adds to the keys' values, so keys can restyle a walk. Turns are summed as Euler
        // angles per joint before being made into rotations.
        if (c.hasGait) gait(c.gait, time, turns, hips, feet, footPitch, planted);
        for (const auto& [joint, euler] : turns) {
            JointTransform& local = pose.local[static_cast<size_t>(joint)];
            local.rotation = glm::normalize(local.rotation * fromEuler(euler));
        }
        pose.local[hipsJoint].position += hips;
        // Hips are settled before the legs are solved, since moving them afterwards would drag the
        // feet off their targets.
        if (c.hasGait) keepReach(pose, feet, planted);
        if (c.plant || c.hasGait) {
            Vec3 forward = pose.local[hipsJoint].rotation * Vec3(0, 0, 1);
            // Knees point where the hips face, flattened to the ground so that leaning hips don't
            // tip the bend direction.
            forward = glm::normalize(Vec3(forward.x, 0, forward.z));
            for (int s = 0; s < 2; ++s) {
                const Leg& leg = legs_[static_cast<size_t>(s)];
                const Vec3 extra = turns.count(leg.foot) ? turns[leg.foot] : Vec3(0);
                // A turn on the foot joint is read here as an angle in model space, replacing the
                // local rotation set above. With neither plant nor gait this step is skipped: the
                // legs follow their joint turns and the keys' foot offsets have no effect.
                reach(k_, pose, leg, feet[s], forward, fromEuler(extra + Vec3(footPitch[s], 0, 0)));
            }
        }
        return pose;
    }

private:
    // One cycle: the left foot lands at 0, the right half a cycle later. A foot on the ground stays
    // put while the hips move on at an even speed, then swings forward a whole stride.
    void gait(const Gait& g, float time, std::map<int, Vec3>& turns, Vec3& hips, Vec3* feet, float* pitch,
              bool* planted) const {
        const float phase = time / g.period;
        hips.z += g.stride * phase;
        // Two bobs a cycle, lowest as each foot lands. By default the hips are 0.05 below rest at
        // phase 0 and 0.01 below at a quarter cycle.
        hips.y += -g.drop - g.bob * std::cos(4 * kPi * phase);
        for (int s = 0; s < 2; ++s) {
            float p = phase + (s == 0 ? 0.0f : 0.5f);
            const float cycleStart = std::floor(p);
            p -= cycleStart;
            // Where the hips were along z when this foot last landed. Adding half the stance
            // travel puts the foot as far ahead of them at landing as it trails at lift-off. With
            // stride 1 and stance 0.6, the left foot lands at 0.3 with the hips at 0 and leaves
            // with them at 0.6.
            const float landed = (cycleStart - (s == 0 ? 0.0f : 0.5f)) * g.stride;
            float z = landed + g.stride * g.stance * 0.5f;
            planted[s] = p < g.stance;
            if (!planted[s]) {
                const float u = (p - g.stance) / (1 - g.stance);
                // The swing ends a whole stride on, at 1.3 in that example, which is just where
                // the next cycle's `landed` puts the foot, so there is no jump at the change of
                // cycle.
                z += g.stride * ease(Ease::InOut, u);
                // Zero at both ends of the swing; the last factor moves the highest point a little
                // before the middle.
                feet[s].y += g.lift * std::sin(kPi * u) * (1 - 0.3f * u);
                pitch[s] = 22 * std::sin(2 * kPi * u); // toe down as it leaves, up as it lands
            }
            feet[s].z += z;
        }
        const float swing = std::cos(2 * kPi * phase);
        auto turn = [&](const char* joint, Vec3 euler) {
            if (int j = k_.find(joint); j >= 0) turns[j] += euler;
        };
        // The spine and chest more than undo the hips' twist and the neck takes most of that back.
        // With twist 4 at its peak, the hips turn 4 degrees, the chest ends near -2 and the neck
        // near 0.8.
        turn("hips", {0, g.twist * std::sin(2 * kPi * phase), 0});
        turn("spine", {g.lean * 0.5f, -g.twist * 0.5f * std::sin(2 * kPi * phase), 0});
        turn("chest", {g.lean * 0.5f, -g.twist * std::sin(2 * kPi * phase), 0});
        turn("neck", {-g.lean * 0.6f, g.twist * 0.7f * std::sin(2 * kPi * phase), 0});
        turn("upperArmL", {g.arms * swing, 0, 0});
        turn("upperArmR", {-g.arms * swing, 0, 0});
        // Each elbow's bend varies from 0.6 to 1.4 of `elbows` as its arm swings, the two sides in
        // opposite time.
        turn("lowerArmL", {-g.elbows * (1 - 0.4f * swing), 0, 0});
        turn("lowerArmR", {-g.elbows * (1 + 0.4f * swing), 0, 0});
    }

    // Lowers the hips wherever a planted foot would otherwise be out of the leg's reach.
    void keepReach(Pose& pose, const Vec3* feet, const bool* planted) const {
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<JointTransform> model;
            k_.modelTransforms(pose, model);
            float lower = 0;
            for (int s = 0; s < 2; ++s) {
                // A swinging foot doesn't pull the hips down; if it is too far off, reach gets as
                // near as it can.
                if (!planted[s]) continue;
                const Leg& leg = legs_[static_cast<size_t>(s)];
                // Slightly under the limit in reach, so a planted leg keeps some bend and its
                // target isn't cut short there.
                const float length = (glm::length(k_.joint(leg.shin).rest.position) +
                                      glm::length(k_.joint(leg.foot).rest.position)) *
                                     0.995f;
                const Vec3 hip = model[static_cast<size_t>(leg.thigh)].position;
                const Vec3 flat = hip - feet[s];
                const float across = glm::length(Vec2(flat.x, flat.z));
                // Too far off to the side for any hip height to help, so this leg has no say.
                if (across >= length) continue;
                const float high = std::sqrt(length * length - across * across);
                // The leg that needs the most lowering decides. With length 0.796, a foot 0.3 away
                // across the ground allows a hip height of 0.737, so a hip at 0.76 comes down by
                // 0.023.
                lower = std::max(lower, flat.y - high);
            }
            if (lower <= 0) return;
            pose.local[0].position.y -= lower;
        }
    }

    const Skeleton& k_;
    std::vector<Leg> legs_;
    std::vector<JointTransform> rest_;
};

std::map<int, Vec3> readJointMap(const DocNode* node, const Skeleton& skeleton, const char* what) {
    std::map<int, Vec3> out;
    // An absent map means no joints are changed, not an error.
    if (!node) return out;
    if (!node->isMap()) fail(*node, fmt::format("{} is a map of joint to [x, y, z]", what));
    std::vector<std::string> names;
    for (const Skeleton::Joint& j : skeleton.joints())
        names.push_back(j.name);
    for (const DocNode& entry : node->items) {
        const int joint = skeleton.find(entry.key);
        if (joint < 0) {
            const std::string hint = closestMatch(entry.key, names);
            fail(entry, hint.empty()
                            ? fmt::format("no joint \"{}\"", entry.key)
                            : fmt::format("no joint \"{}\" (did you mean \"{}\"?)", entry.key, hint));
        }
        const std::vector<float> v = readNumbers(entry, 3);
        out[joint] = {v[0], v[1], v[2]};
    }
    return out;
}

Gait readGait(const DocNode& node) {
    Fields f(node);
    Gait g;
    g.stride = f.number("stride", g.stride, 0.05f, 5);
    g.period = f.number("period", g.period, 0.2f, 5);
    // The upper bound of 0.9 matters to gait, which divides by 1 - stance during the swing.
    g.stance = f.number("stance", g.stance, 0.2f, 0.9f);
    g.lift = f.number("lift", g.lift, 0, 0.5f);
    g.bob = f.number("bob", g.bob, 0, 0.2f);
    g.drop = f.number("drop", g.drop, -0.1f, 0.8f);
    g.arms = f.number("arms", g.arms, -90, 90);
    g.elbows = f.number("elbows", g.elbows, -90, 150);
    g.twist = f.number("twist", g.twist, -45, 45);
    g.lean = f.number("lean", g.lean, -60, 60);
    f.done();
    return g;
}

ClipRecipe readClip(const DocNode& node, const Skeleton& skeleton) {
    Fields f(node);
    ClipRecipe c;
    c.name = f.text("name", "");
    if (c.name.empty()) fail(node, "a clip needs a \"name\"");
    if (const DocNode* g = f.find("gait")) {
        c.hasGait = true;
        c.gait = readGait(*g);
        // Sets the default for the flag read below, so a gait loops unless the recipe says
        // otherwise, and saying otherwise is an error.
        c.loop = true;
        c.length = c.gait.period;
    }
    c.loop = f.flag("loop", c.loop);
    if (c.hasGait && !c.loop) fail(node, "a gait loops");
    c.plant = f.flag("plant", true);
    const DocNode* keys = f.find("keys");
    if (keys && !keys->isSequence()) fail(*keys, "keys are a list of {time, pose, hips, feet, ease}");
    float last = 0;
    if (keys)
        for (const DocNode& item : keys->items) {
            Fields kf(item);
            Key k;
            k.time = kf.number("time", 0, 0, 600);
            // The first key is exempt because `last` starts at 0 and a key at time 0 is allowed.
            // Strict order is what the search in keyAt depends on.
            if (!c.keys.empty() && k.time <= last) fail(item, "keys go forward in time");
            last = k.time;
            const std::string e = kf.choice("ease", {"inOut", "in", "out", "linear"});
            k.ease = e == "in"       ? Ease::In
                     : e == "out"    ? Ease::Out
                     : e == "linear" ? Ease::Linear
                                     : Ease::InOut;
            k.hips = kf.vec3("hips", Vec3(0));
            k.pose = readJointMap(kf.find("pose"), skeleton, "a pose");
            k.feet = readJointMap(kf.find("feet"), skeleton, "feet");
            kf.done();
            c.keys.push_back(std::move(k));
        }
    if (!c.hasGait) {
        if (c.keys.empty()) fail(node, "a clip needs keys or a gait");
        // Without a given length, a looping clip gets one second after its last key to return to
        // the first; others end on the last key.
        c.length = f.number("length", c.loop ? c.keys.back().time + 1 : c.keys.back().time, 0.05f, 600);
        // A loop needs time left after its last key, or the way back to the first would have no
        // duration.
        if (c.length < last || (c.loop && c.length <= last)) fail(node, "the clip ends before its last key");
    } else if (last >= c.length) {
        // Without keys `last` stays 0, below any positive period, so `keys` is set whenever this
        // is reached.
        fail(*keys, "a gait's keys lie within its period");
    }
    f.done();
    return c;
}

} // namespace

std::vector<Clip> readClips(Fields& recipe, const Skeleton& skeleton, std::vector<GaitInfo>* gaits) {
    const DocNode& list = recipe.require("clips");
    if (!list.isSequence() || list.items.empty())
        fail(list, "clips are a list of {name, keys} or {name, gait}");
    Poser poser(skeleton);
    std::vector<Clip> out;
    for (const DocNode& item : list.items) {
        const ClipRecipe c = readClip(item, skeleton);
        for (const Clip& other : out)
            if (other.name == c.name) fail(item, fmt::format("a second clip \"{}\"", c.name));
        Clip clip;
        clip.name = c.name;
        clip.length = c.length;
        clip.loop = c.loop;
        // Only a gait carries the hips forward through the clip, a stride per cycle, so only then
        // is the root joint named for root motion.
        clip.rootMotion.joint = c.hasGait ? skeleton.joint(0).name : "";
        // Both ends are sampled, hence the extra one: a clip of 1 second gets 31 samples, 1/30
        // apart. At least two keep the division below from being by zero.
        const int samples = std::max(2, static_cast<int>(std::ceil(c.length * kSampleRate)) + 1);
        // One track per joint in skeleton order, so the same index serves tracks and pose.
        for (const Skeleton::Joint& j : skeleton.joints())
            clip.tracks.push_back({j.path, {}, {}, {}});
        for (int i = 0; i < samples; ++i) {
            const float t = c.length * static_cast<float>(i) / static_cast<float>(samples - 1);
            const Pose pose = poser.at(c, t);
            for (size_t j = 0; j < clip.tracks.size(); ++j) {
                clip.tracks[j].rotation.add(t, pose.local[j].rotation);
                // Poser moves no joint but the hips, so the others need rotations alone.
                if (j == 0) clip.tracks[j].position.add(t, pose.local[j].position);
            }
        }
        // Keys turn the short way round: keep each rotation on the side of the one before it.
        for (JointTrack& track : clip.tracks)
            for (size_t i = 1; i < track.rotation.values.size(); ++i)
                if (glm::dot(track.rotation.values[i], track.rotation.values[i - 1]) < 0)
                    track.rotation.values[i] = -track.rotation.values[i];
        // Clips without a gait add a default entry, so what is appended here stays in step with
        // the returned clips.
        if (gaits) gaits->push_back(c.hasGait ? GaitInfo{c.gait.stride, c.gait.period} : GaitInfo{});
        out.push_back(std::move(clip));
    }
    return out;
}

void bakeClips(Fields& recipe, const std::string& stem, std::vector<BakedFile>& out) {
    const Skeleton skeleton = humanoidSkeleton(readProportions(recipe));
    const std::vector<Clip> clips = readClips(recipe, skeleton);
    // Comes after both the proportions and the clips have been read from the recipe.
    recipe.done();
    BakedFile file{stem + ".glb", {}, {}};
    // The name is the last part of the stem, so "clips/walk" gives "walk". Without a slash, npos +
    // 1 wraps to 0 and the whole stem is used.
    file.bytes = encodeSkinnedGlb(skeleton, nullptr, {}, clips, stem.substr(stem.find_last_of('/') + 1),
                                  file.path, file.needs);
    out.push_back(std::move(file));
}

} // namespace qf::bake
