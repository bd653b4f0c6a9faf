/*
 * Carries a thrown object from the press to its break. Disparar checks the rate and the stack,
 * then starts IThrowObj, which plays the throw, announces it to the other players, waits 0.2 s and
 * launches a copy of the template. That copy's HitThrow gets its direction at release and breaks
 * on its first contact, raising the event that carries the place of the noise. The stack is
 * charged only after the launch.
 */
#include "game/player/throwable.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/physics/physics_components.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "game/player/controlador.hpp"
#include "game/player/inventory.hpp"
#include "game/player/inventory_database.hpp"

namespace qf {

void HitThrow::describe(Schema<HitThrow>& s) {
    s.field("name", &HitThrow::name);
    s.field("particulas", &HitThrow::particulas);
}

void HitThrow::onCollisionEnter(const Collision& collision) {
    // Several contacts can arrive for one throw. The counter leaves 0 on the first, so later ones
    // add no second sound, noise event or set of particles.
    if (amount != 0) return;
    Vec3 normal = collision.contacts.empty() ? Vec3(0) : collision.contacts[0].normal;
    for (MeshRenderer* r : object().getAllInChildren<MeshRenderer>(true))
        r->setEnabled(false);
    // As triggers the colliders no longer push anything, and with the renderers off nothing is
    // left to see.
    for (Collider* c : object().getAllInChildren<Collider>(true))
        c->setTrigger(true);
    Vec3 facing = normal + direccion;
    // A normal of (0, 0, 1) and a direction of (0, 0, -1) cancel to length 0, which cannot be
    // normalized, so the particles then keep the identity rotation.
    Quat rotation =
        glm::length(facing) > 1e-6f ? lookRotation(glm::normalize(facing), axis::up) : Quat(1, 0, 0, 0);
    Object* particles =
        particulas.empty() ? nullptr : copyTemplate(particulas, transform().position(), rotation);
    amount = 1;
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        sm->PlayClipAtPoint(transform().position(), 1, 6, 35, name == "botella" ? sm->bottle : sm->brick,
                            "local", {}, 1);
    // Raised before the destroy calls, so the transform handed to listeners still belongs to a
    // live object.
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->soundPos.raise(particles ? particles->transform() : transform());
    if (particles) scene().destroy(*particles, 3);
    scene().destroy(object());
}

void Throw::describe(Schema<Throw>& s) {
    s.field("idObjInHand", &Throw::idObjInHand);
    s.field("objThrow", &Throw::objThrow);
    s.field("thrown", &Throw::thrown);
    s.field("pointToThrow", &Throw::pointToThrow);
    s.field("throwForce", &Throw::throwForce);
    s.field("throwUpwardForce", &Throw::throwUpwardForce);
    s.field("throwRate", &Throw::throwRate);
    s.action("ThrowObject", &Throw::ThrowObject);
    s.action("SetActiveObj", &Throw::SetActiveObj);
}

void Throw::init(WeaponManage& manager) {
    Weapon::init(manager);
    if (Object* o = objThrow.get()) o->setActive(false);
}

// True while at least one object is left to throw; a weapon without an item counts as empty.
bool Throw::WeCanReload() const {
    return itemWeapon && itemWeapon->amount > 0;
}

void Throw::beforeShowOrHide() {
    log::debug("equipando botella");
    if (Object* o = objThrow.get(); o && WeCanReload()) o->setActive(true);
}

// The animation event only shakes; the object itself is launched by IThrowObj.
void Throw::ThrowObject(const std::string& idshake) {
    Shake(idshake);
}

void Throw::SetActiveObj(int active) {
    if (Object* o = objThrow.get()) o->setActive(active == 1);
}

void Throw::RestarObj(int amount) {
    int given = 0;
    ManageGame* mg = ManageGame::mg();
    if (Inventario* iv = mg ? mg->iv.get() : nullptr) iv->UsedItem(WeaponIdDataBase, amount, given);
}

void Throw::Disparar() {
    if (!readyToUse()) return;
    if (device().time().time >= lastTimeShoot + throwRate && WeCanReload()) {
        // Stopping the routine by name first keeps two throws from overlapping.
        stopRoutine("IThrowObj");
        startRoutine("IThrowObj", IThrowObj());
    }
}

Routine Throw::IThrowObj() {
    if (Object* o = objThrow.get()) o->setActive(true);
    playAtWeapon(fireWeapon, volumen, 6, 10);
    if (AnimatorComponent* a = anim.get()) a->setTrigger("fire");
    if (AnimatorComponent* body = bodyAnimator()) body->setTrigger("shoot");
    ManageGame* mg = ManageGame::mg();
    Object* camera = mg ? mg->MainCamara.get() : nullptr;
    Transform& view = camera ? camera->transform() : transform();
    // With the default forces and a level view along +z this is (0, 2, 9): 9 forward and 2 up.
    const Vec3 force = view.forward() * throwForce + view.up() * throwUpwardForce;
    const Vec3 torque = view.right() * 4.0f + view.up() * 63.0f;
    Transform& release = pointToThrow ? pointToThrow->transform() : transform();
    if (mg && mg->IsMultiplayer && mg->CantidadDeJugadores() > 1)
        if (DataMultiplayer* dm = mg->dataMultiplayerMine.get())
            dm->ThrowObj({Value(idObjInHand), Value(release.position()), Value(release.rotation()),
                          Value(force), Value(torque), Value(view.forward())});
    co_await seconds(0.2f);
    if (Object* o = objThrow.get()) o->setActive(false);
    // The hand moves during the wait, so the release point is read again, while force and torque
    // keep their values from the press.
    Transform& from = pointToThrow ? pointToThrow->transform() : transform();
    Object* copy = thrown.empty() ? nullptr : copyTemplate(thrown, from.position(), from.rotation());
    if (copy) {
        if (HitThrow* hit = copy->get<HitThrow>()) {
            Object* cameraNow = mg ? mg->MainCamara.get() : nullptr;
            hit->direccion = cameraNow ? cameraNow->transform().forward() : force;
        }
        if (Rigidbody* body = copy->get<Rigidbody>()) {
            body->addForce(force, ForceMode::Impulse);
            body->addTorque(torque, ForceMode::Impulse);
        }
        // Activated last, once the direction and both impulses have been given.
        copy->setActive(true);
    }
    // A throw stopped during the wait never gets here and costs no item.
    RestarObj(1);
    lastTimeShoot = device().time().time + throwRate;
}

} // namespace qf
