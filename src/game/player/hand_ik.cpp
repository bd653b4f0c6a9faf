/*
 * Steers the avatar's hands and gaze toward objects in the scene. FullBodyIk is the meeting point:
 * the other components write targets and weights into it, and each frame it hands them to the
 * animator as goals. InteractionSystem moves a hand's weight up and down over time, IKHandle
 * starts and resumes such interactions on the player's avatar, and handleIk and myObject set the
 * weights directly. They share the same two hand effectors and one overall weight, so the last
 * writer wins. BodyNodeLink stands apart and rearranges nodes of the body when it is created.
 */
#include "game/player/hand_ik.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"

#include <algorithm>

namespace qf {

// --- the solver -------------------------------------------------------------------------------

void FullBodyIk::describe(Schema<FullBodyIk>& s) {
    s.field("animator", &FullBodyIk::animator);
    s.field("weight", &FullBodyIk::weight);
}

void FullBodyIk::onCreate() {
    if (!animator) animator = Ref<AnimatorComponent>(object().getInChildren<AnimatorComponent>(true));
}

void FullBodyIk::onFrame() {
    AnimatorComponent* a = animator.get();
    if (!a) return;
    // A hand without a target still gets a goal, with zero weights; otherwise the animator would
    // keep the last one and the hand would stay stretched out.
    auto push = [&](AnimatorComponent::Hand hand, const HandEffector& e) {
        IkGoal goal;
        if (Object* t = e.target.get()) {
            goal.position = t->transform().position();
            goal.rotation = t->transform().rotation();
            // The two weights multiply, so 0.5 on the hand and 0.5 overall pull at 0.25, and an
            // overall 0 frees both hands.
            goal.positionWeight = std::clamp(e.positionWeight * weight, 0.0f, 1.0f);
            goal.rotationWeight = std::clamp(e.rotationWeight * weight, 0.0f, 1.0f);
        } else {
            goal.positionWeight = goal.rotationWeight = 0;
        }
        a->setHandGoal(hand, goal);
    };
    push(AnimatorComponent::Hand::Left, leftHand);
    push(AnimatorComponent::Hand::Right, rightHand);
    // The present goal is read first so that its other values survive. The gaze ignores the
    // overall weight and depends on lookWeight alone.
    LookAtGoal look = a->lookAtGoal();
    Object* t = lookTarget.get();
    look.weight = t ? std::clamp(lookWeight, 0.0f, 1.0f) : 0;
    if (t) look.target = t->transform().position();
    a->setLookAtGoal(look);
}

// --- interactions -----------------------------------------------------------------------------

void InteractionObject::describe(Schema<InteractionObject>& s) {
    s.field("leftHand", &InteractionObject::leftHand);
    s.field("rightHand", &InteractionObject::rightHand);
    s.field("reachTime", &InteractionObject::reachTime);
    s.field("pauseAtTarget", &InteractionObject::pauseAtTarget);
}

// An interaction object with no point set for a hand serves as the target itself.
Ref<Object> InteractionObject::targetFor(FullBodyEffector kind) const {
    Ref<Object> t = kind == FullBodyEffector::LeftHand ? leftHand : rightHand;
    return t ? t : Ref<Object>(object());
}

void InteractionSystem::describe(Schema<InteractionSystem>& s) {
    s.field("ik", &InteractionSystem::ik);
}

void InteractionSystem::onCreate() {
    if (!ik) ik = Ref<FullBodyIk>(object().get<FullBodyIk>());
}

void InteractionSystem::StartInteraction(FullBodyEffector kind, InteractionObject& target, bool interrupt) {
    Running& r = running_[static_cast<int>(kind)];
    // Without interrupt a busy hand keeps its interaction, whether it is reaching, paused or
    // leaving. With it the hand starts over from t = 0.
    if (r.active && !interrupt) return;
    r = Running{.target = Ref<InteractionObject>(target), .t = 0, .active = true};
    if (FullBodyIk* solver = ik.get()) {
        solver->effector(kind).target = target.targetFor(kind);
        solver->weight = 1;
    }
}

// Acts only on a hand that is holding at its target; one still on its way there ignores the call
// and must be resumed again after it pauses.
void InteractionSystem::ResumeInteraction(FullBodyEffector kind) {
    Running& r = running_[static_cast<int>(kind)];
    if (r.active && r.paused) {
        r.paused = false;
        r.leaving = true;
    }
}

void InteractionSystem::ResumeAll() {
    ResumeInteraction(FullBodyEffector::LeftHand);
    ResumeInteraction(FullBodyEffector::RightHand);
}

bool InteractionSystem::IsPaused(FullBodyEffector kind) const {
    return running_[static_cast<int>(kind)].paused;
}

bool InteractionSystem::IsInInteraction(FullBodyEffector kind) const {
    return running_[static_cast<int>(kind)].active;
}

// Each hand's t climbs from 0 to 1 over reachTime, holds there if the target asks for a pause,
// then falls back at the same rate. With reachTime 0.5 and frames of 0.1 s it moves 0.2 a frame,
// so five frames each way. Paused hands are skipped, and their weights stay as last written, by
// this or by another component.
void InteractionSystem::onFrame() {
    FullBodyIk* solver = ik.get();
    const float dt = device().time().deltaTime;
    for (int i = 0; i < 2; ++i) {
        Running& r = running_[i];
        if (!r.active || r.paused) continue;
        InteractionObject* target = r.target.get();
        // A zero reach time arrives at once.
        float reach = target ? target->reachTime : 0;
        float stepT = reach > 1e-4f ? dt / reach : 1;
        r.t = std::clamp(r.t + (r.leaving ? -stepT : stepT), 0.0f, 1.0f);
        if (!r.leaving && r.t >= 1) {
            if (target && target->pauseAtTarget)
                r.paused = true;
            else
                r.leaving = true;
        } else if (r.leaving && r.t <= 0) {
            r.active = false;
        }
        if (solver) {
            HandEffector& e = solver->effector(static_cast<FullBodyEffector>(i));
            // This runs in the frame that pauses as well, so the held hand is left at the full
            // weight of 1.
            e.positionWeight = e.rotationWeight = r.t;
            // Dropping the target lets the solver free this hand while the overall weight stays at
            // 1 for the other.
            if (!r.active) e.target = {};
        }
    }
}

// --- switches from scene data -----------------------------------------------------------------

void EffectorsIk::describe(Record<EffectorsIk>& r) {
    r.field("HandL", &EffectorsIk::HandL);
    r.field("HandR", &EffectorsIk::HandR);
    r.field("FootL", &EffectorsIk::FootL);
    r.field("FootR", &EffectorsIk::FootR);
    r.field("lookAt", &EffectorsIk::lookAt);
}

void handleIk::describe(Schema<handleIk>& s) {
    s.action("LeaveIk", &handleIk::LeaveIk);
}

void handleIk::onStart() {
    ik = Ref<FullBodyIk>(object().get<FullBodyIk>());
    lookIk = ik;
}

void handleIk::SetIk(const EffectorsIk& effector) {
    if (FullBodyIk* solver = ik.get()) {
        solver->leftHand.positionWeight = 1;
        solver->rightHand.positionWeight = 1;
        solver->weight = 1;
    }
    // Without a lookAt the gaze is left alone, so an earlier look target stays in force until
    // LeaveIk.
    if (FullBodyIk* look = lookIk.get(); look && effector.lookAt) {
        look->lookTarget = effector.lookAt;
        look->lookWeight = 1;
    }
}

void handleIk::LeaveIk() {
    if (FullBodyIk* solver = ik.get()) {
        solver->leftHand.positionWeight = 0;
        solver->rightHand.positionWeight = 0;
        solver->weight = 0;
    }
    // The gaze needs its own switch, because the overall weight doesn't scale it.
    if (FullBodyIk* look = lookIk.get()) look->lookWeight = 0;
}

void IKHandle::describe(Schema<IKHandle>& s) {
    s.field("interactionObject", &IKHandle::interactionObject);
    s.field("effectors", &IKHandle::effectors);
    s.action("AplicarIk", &IKHandle::AplicarIk);
    s.action("ResumeIk", &IKHandle::ResumeIk);
    s.action("MultipleIK", &IKHandle::MultipleIK);
    s.action("ResumeAllIk", &IKHandle::ResumeAllIk);
}

void IKHandle::onStart() {
    system();
}

// The avatar may not exist yet when onStart asks, so each action comes through here and the search
// is repeated until it succeeds.
InteractionSystem* IKHandle::system() {
    if (!interactionSystem) {
        ManageGame* mg = ManageGame::mg();
        if (Object* avatar = mg ? mg->jugador.get() : nullptr)
            interactionSystem = Ref<InteractionSystem>(avatar->getInChildren<InteractionSystem>(true));
    }
    return interactionSystem.get();
}

void IKHandle::ObjetoInteractuar(InteractionObject* obj) {
    interactionObject = obj ? Ref<InteractionObject>(*obj) : Ref<InteractionObject>();
}

void IKHandle::AplicarIk(int i) {
    InteractionSystem* sys = system();
    InteractionObject* target = interactionObject.get();
    if (!sys || !target || i < 0 || i >= static_cast<int>(effectors.size())) return;
    // Interrupts whatever the hand is doing. Each hand listed in effectors gets its own point on
    // the same object through targetFor.
    sys->StartInteraction(effectors[static_cast<size_t>(i)], *target, true);
}

void IKHandle::ResumeIk(int i) {
    InteractionSystem* sys = system();
    if (!sys || i < 0 || i >= static_cast<int>(effectors.size())) return;
    if (sys->IsPaused(effectors[static_cast<size_t>(i)]))
        sys->ResumeInteraction(effectors[static_cast<size_t>(i)]);
}

void IKHandle::MultipleIK(int limite) {
    // A limit of 3 with two effectors starts two; zero or a negative limit starts none.
    const int n = std::min(limite, static_cast<int>(effectors.size()));
    for (int i = 0; i < n; ++i)
        AplicarIk(i);
}

void IKHandle::ResumeAllIk() {
    if (InteractionSystem* sys = system()) sys->ResumeAll();
}

// --- carried objects --------------------------------------------------------------------------

void ObjInPlayerHand::describe(Record<ObjInPlayerHand>& r) {
    r.field("name", &ObjInPlayerHand::name);
    r.field("idDataIv", &ObjInPlayerHand::idDataIv);
    r.field("obj", &ObjInPlayerHand::obj);
    r.field("HandL", &ObjInPlayerHand::HandL);
    r.field("HandR", &ObjInPlayerHand::HandR);
}

// Switching an entry off also writes to the shared solver: it zeroes both hands and the overall
// weight, even if another entry is the one in hand.
void ObjInPlayerHand::Status(bool activar, FullBodyIk* solver) {
    if (solver) {
        solver->leftHand.target = HandL;
        solver->rightHand.target = HandR;
        const float w = activar ? 1.0f : 0.0f;
        solver->leftHand.positionWeight = solver->leftHand.rotationWeight = w;
        solver->rightHand.positionWeight = solver->rightHand.rotationWeight = w;
        solver->weight = w;
    }
    IsOnHand = activar;
    if (Object* o = obj.get()) o->setActive(activar);
}

void myObject::describe(Schema<myObject>& s) {
    s.field("fullBodyIk", &myObject::fullBodyIk);
    s.field("objetos", &myObject::objetos);
}

void myObject::onEnable() {
    if (!fullBodyIk) fullBodyIk = Ref<FullBodyIk>(object().get<FullBodyIk>());
    if (ManageEvent* hub = ManageEvent::eventos()) hub->DropObj.subscribe(this, &myObject::Drop);
}

void myObject::onDisable() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->DropObj.unsubscribe(this, &myObject::Drop);
}

// The others are put away first and the wanted entry is set last, since each Status call
// overwrites the solver. Were it set inside the loop, the next entry's Status(false) would let go
// of it again. If two entries share the id, the later one is used.
Object* myObject::ObjInHand(bool activar, int idDataIv) {
    ObjInPlayerHand* last = nullptr;
    for (ObjInPlayerHand& e : objetos) {
        if (e.idDataIv != idDataIv)
            e.Status(false, fullBodyIk.get());
        else
            last = &e;
    }
    // By now the other entries have been put away, so an unknown id leaves the hands empty.
    if (!last) {
        log::warning("no carried object for item {}", idDataIv);
        return nullptr;
    }
    last->Status(activar, fullBodyIk.get());
    // Points into objetos, so adding or removing entries there would leave it dangling. It is set
    // when the object is put away as well.
    actualPackHand = last;
    return last->obj.get();
}

bool myObject::IsCarryObject() const {
    return std::any_of(objetos.begin(), objetos.end(), [](const ObjInPlayerHand& e) { return e.IsOnHand; });
}

void myObject::ResetAll() {
    for (ObjInPlayerHand& e : objetos)
        e.Status(false, fullBodyIk.get());
    actualPackHand = nullptr;
}

// --- nodes of the body model -----------------------------------------------------------------

void BodyNodeLink::describe(Schema<BodyNodeLink>& s) {
    s.field("mountOn", &BodyNodeLink::mountOn);
    s.field("adopt", &BodyNodeLink::adopt);
}

// Searches level by level, so a node near the root beats a deeper one of the same name. The level
// is always finished, and its last match wins. The root's own name isn't tested, and skip is left
// out with all that hangs below it, so a link can't find itself or its own children.
Transform* findBelow(Transform& root, std::string_view name, const Transform& skip) {
    std::vector<Transform*> queue{&root};
    Transform* found = nullptr;
    for (size_t i = 0; i < queue.size() && !found; ++i) {
        const size_t levelEnd = queue.size();
        for (size_t k = i; k < levelEnd; ++k)
            for (Transform* c : queue[k]->children()) {
                if (c == &skip) continue;
                if (c->object().name() == name) found = c;
                queue.push_back(c);
            }
        i = levelEnd - 1;
    }
    return found;
}

// The body is the nearest ancestor with an animator, and names are looked up only below it. With
// mountOn "A" and adopt "B", the link goes under A and B goes under the link, giving A, link, B. A
// name that isn't found is logged and the other step still runs.
void BodyNodeLink::onCreate() {
    Transform* owner = transform().parent();
    while (owner && !owner->object().get<AnimatorComponent>())
        owner = owner->parent();
    if (!owner) {
        log::warning("\"{}\": no body above it to join", object().path());
        return;
    }
    if (!mountOn.empty()) {
        if (Transform* node = findBelow(*owner, mountOn, transform()))
            transform().setParent(node, false);
        else
            log::warning("\"{}\": the body has no node \"{}\"", object().path(), mountOn);
    }
    if (!adopt.empty()) {
        if (Transform* node = findBelow(*owner, adopt, transform()))
            node->setParent(&transform(), false);
        else
            log::warning("\"{}\": the body has no node \"{}\"", object().path(), adopt);
    }
}

} // namespace qf
