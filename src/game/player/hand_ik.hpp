#pragma once
// The avatar's hands and head under inverse kinematics: the solver that hands the animator its
// goals, hand interactions that reach for a point on an object, and objects carried in the hands.

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace qf {

class AnimatorComponent;

/// The effectors an interaction can move.
enum class FullBodyEffector { LeftHand = 0, RightHand = 1 };
template <>
struct EnumNames<FullBodyEffector> {
    static constexpr std::pair<std::string_view, FullBodyEffector> values[] = {
        {"LeftHand", FullBodyEffector::LeftHand}, {"RightHand", FullBodyEffector::RightHand}};
};

/// One hand's goal: a point in the scene and how much of it the hand takes.
struct HandEffector {
    Ref<Object> target;
    float positionWeight = 0, rotationWeight = 0;
};

/// Hands the animator its hand and look-at goals each frame, scaled by one overall weight.
class FullBodyIk : public Component {
public:
    static void describe(Schema<FullBodyIk>& s);
    Ref<AnimatorComponent> animator;
    float weight = 0;
    HandEffector leftHand, rightHand;
    Ref<Object> lookTarget;
    float lookWeight = 0;

    HandEffector& effector(FullBodyEffector kind) {
        return kind == FullBodyEffector::LeftHand ? leftHand : rightHand;
    }

protected:
    void onCreate() override;
    void onFrame() override;
};

/// Points on an object for each hand, and whether the reach holds there until resumed.
class InteractionObject : public Component {
public:
    static void describe(Schema<InteractionObject>& s);
    Ref<Object> leftHand, rightHand;
    float reachTime = 0.3f;
    bool pauseAtTarget = true;
    Ref<Object> targetFor(FullBodyEffector kind) const;
};

/// Moves effectors of the solver onto interaction objects: in, hold (when the object pauses),
/// and out again.
class InteractionSystem : public Component {
public:
    static void describe(Schema<InteractionSystem>& s);
    Ref<FullBodyIk> ik;

    void StartInteraction(FullBodyEffector kind, InteractionObject& target, bool interrupt);
    void ResumeInteraction(FullBodyEffector kind);
    void ResumeAll();
    bool IsPaused(FullBodyEffector kind) const;
    bool IsInInteraction(FullBodyEffector kind) const;

protected:
    void onCreate() override;
    void onFrame() override;

private:
    struct Running {
        Ref<InteractionObject> target;
        float t = 0; // 0 to 1 in, then 1 to 0 out
        bool paused = false, leaving = false, active = false;
    };
    Running running_[2];
};

/// The points the hands and head look at, handed from scene data; only `lookAt` is used.
struct EffectorsIk {
    static void describe(Record<EffectorsIk>& r);
    Ref<Object> HandL, HandR, FootL, FootR, lookAt;
};

/// Switches the avatar's hand and look-at weights on and off.
class handleIk : public Component {
public:
    static void describe(Schema<handleIk>& s);
    Ref<FullBodyIk> ik;
    Ref<FullBodyIk> lookIk;

    void SetIk(const EffectorsIk& effector);
    void LeaveIk();

protected:
    void onStart() override;
};

/// Starts and resumes hand interactions of the local avatar.
class IKHandle : public Component {
public:
    static void describe(Schema<IKHandle>& s);
    Ref<InteractionObject> interactionObject;
    std::vector<FullBodyEffector> effectors;
    Ref<InteractionSystem> interactionSystem;

    void ObjetoInteractuar(InteractionObject* obj);
    void AplicarIk(int i);
    void ResumeIk(int i);
    void MultipleIK(int limite);
    void ResumeAllIk();

protected:
    void onStart() override;

private:
    InteractionSystem* system();
};

/// One object the avatar can carry, with the places for its hands.
struct ObjInPlayerHand {
    static void describe(Record<ObjInPlayerHand>& r);
    std::string name;
    int idDataIv = 0;
    Ref<Object> obj;
    Ref<Object> HandL, HandR;
    bool IsOnHand = false;
    void Status(bool activar, FullBodyIk* solver);
};

/// Shows one carried object at a time, the hands placed on it.
class myObject : public Component {
public:
    static void describe(Schema<myObject>& s);
    Ref<FullBodyIk> fullBodyIk;
    std::vector<ObjInPlayerHand> objetos;
    ObjInPlayerHand* actualPackHand = nullptr;

    Object* ObjInHand(bool activar, int idDataIv);
    bool IsCarryObject() const;
    void ResetAll();
    void Drop() {}

protected:
    void onEnable() override;
    void onDisable() override;
};

/// The last node of that name below `root`, nearest first, leaving out the subtree of `skip`
/// (pass `root` to leave out nothing): the model file's emptied root stays behind under its own
/// name, which a mesh node may share, and it comes before the nodes it gave up.
Transform* findBelow(Transform& root, std::string_view name, const Transform& skip);

/// Joins its object to a node made by the avatar's body model. Those nodes are made as the avatar is
/// created, after scene references are resolved, so they are named here and found when this object
/// is created, below the nearest ancestor with an animator: `mountOn` puts this object under that
/// node, keeping its local offset (a weapon in a hand); `adopt` takes that node under this object
/// (a body mesh, then shown and hidden with it).
class BodyNodeLink : public Component {
public:
    static void describe(Schema<BodyNodeLink>& s);
    std::string mountOn, adopt;

protected:
    void onCreate() override;
};

} // namespace qf
