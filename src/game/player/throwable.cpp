#include "game/player/throwable.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/sound_manager.hpp"
#include "game/core/templates.hpp"

namespace qf {

void HitThrow::describe(Schema<HitThrow>& s) {
    s.field("name", &HitThrow::name);
    s.field("particulas", &HitThrow::particulas);
}

void HitThrow::onCollisionEnter(const Collision& collision) {
    if (amount != 0) return;
    Vec3 normal = collision.contacts.empty() ? Vec3(0) : collision.contacts[0].normal;
    for (MeshRenderer* r : object().getAllInChildren<MeshRenderer>(true))
        r->setEnabled(false);
    for (Collider* c : object().getAllInChildren<Collider>(true))
        c->setTrigger(true);
    Vec3 facing = normal + direccion;
    Quat rotation =
        glm::length(facing) > 1e-6f ? lookRotation(glm::normalize(facing), axis::up) : Quat(1, 0, 0, 0);
    Object* particles =
        particulas.empty() ? nullptr : copyTemplate(particulas, transform().position(), rotation);
    amount = 1;
    ManageGame* mg = ManageGame::mg();
    if (SoundManager* sm = mg ? mg->sm.get() : nullptr)
        sm->PlayClipAtPoint(transform().position(), 1, 6, 35, name == "botella" ? sm->bottle : sm->brick,
                            "local", {}, 1);
    if (ManageEvent* hub = ManageEvent::eventos())
        hub->soundPos.raise(particles ? particles->transform() : transform());
    if (particles) scene().destroy(*particles, 3);
    scene().destroy(object());
}

} // namespace qf
