/*
 * Gathers the transforms below the object once at creation, copies their local poses into a
 * parallel list and writes them back on request. Index i means the same bone in both lists, and a
 * Paste before the first Copy changes nothing because the pose list is still empty. A separate
 * action scales the object's own collider.
 */
#include "game/core/pos_bone.hpp"

#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

namespace qf {

void PosBone::describe(Schema<PosBone>& s) {
    s.field("typeCol", &PosBone::typeCol);
    s.field("multiplier", &PosBone::multiplier);
    s.action("Copy", &PosBone::Copy);
    s.action("Paste", &PosBone::Paste);
    s.action("Multiplicar", &PosBone::Multiplicar);
}

void PosBone::onCreate() {
    // The walk starts from the children, so the object's own transform is not part of the copied
    // pose.
    std::vector<Transform*> open(transform().children().begin(), transform().children().end());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        bones.emplace_back(t->object());
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
}

void PosBone::Copy() {
    log::info("copiando");
    poses.clear();
    // A bone that is gone still gets a default pose, which keeps the later indices aligned for
    // Paste.
    for (const Ref<Object>& b : bones)
        poses.push_back(b ? Pose{b->transform().localPosition(), b->transform().localRotation()} : Pose{});
}

void PosBone::Paste() {
    log::info("pegando");
    for (size_t i = 0; i < bones.size() && i < poses.size(); ++i)
        if (Object* b = bones[i].get()) {
            b->transform().setLocalPosition(poses[i].position);
            b->transform().setLocalRotation(poses[i].rotation);
        }
}

void PosBone::Multiplicar() {
    switch (typeCol) {
    case TypeCollider::box:
        if (auto* c = object().get<BoxCollider>()) {
            // Scaling builds on the current size: with multiplier 2, two calls give four times the
            // original.
            c->size *= multiplier;
            c->rebuild();
        }
        break;
    case TypeCollider::sphere:
        if (auto* c = object().get<SphereCollider>()) {
            c->radius *= multiplier;
            c->rebuild();
        }
        break;
    case TypeCollider::capsule:
        if (auto* c = object().get<CapsuleCollider>()) {
            c->radius *= multiplier;
            c->rebuild();
        }
        break;
    }
}

} // namespace qf
