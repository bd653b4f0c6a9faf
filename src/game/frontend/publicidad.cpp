#include "game/frontend/publicidad.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace qf {

Publicidad* Publicidad::publicidad() {
    Device* d = Device::current();
    return d ? d->instance<Publicidad>().get() : nullptr;
}

void Publicidad::onCreate() {
    Ref<Publicidad>& kept = device().instance<Publicidad>();
    if (kept && kept.get() != this) {
        scene().destroyNow(object());
        return;
    }
    kept = Ref<Publicidad>(this);
    Object* root = &object();
    while (root->parent())
        root = root->parent();
    device().keep(*root);
}

void Publicidad::MostrarIntersticial() {
    if (!intersticialCargado || intersticialVisible) return;
    intersticialCargado = false;
    intersticialVisible = true;
}

} // namespace qf
