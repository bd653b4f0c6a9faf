#include "game/frontend/publicidad.hpp"

#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/manage_event.hpp"

namespace qf {

void Publicidad::describe(Schema<Publicidad>& s) {
    s.field("videoCargado", &Publicidad::videoCargado);
    s.field("videoSiempre", &Publicidad::videoSiempre);
    s.field("isInit", &Publicidad::isInit);
    s.field("openAdCargado", &Publicidad::openAdCargado);
    s.field("appOpenSeMuestra", &Publicidad::appOpenSeMuestra);
    s.field("ShowOpenAd", &Publicidad::ShowOpenAd);
    s.field("CloseOpenAd", &Publicidad::CloseOpenAd);
}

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
    // Moved to the kept objects once its scene is built: moving it while the scene's objects are
    // still being created would pull one out from under that pass.
    invoke(0, [this] {
        Object* root = &object();
        while (root->parent())
            root = root->parent();
        device().keep(*root);
    });
}

void Publicidad::MostrarIntersticial() {
    if (!intersticialCargado || intersticialVisible) return;
    intersticialCargado = false;
    intersticialVisible = true;
}

void Publicidad::ShowAppOpenAd(bool& startShow) {
    startShow = false;
    if (!openAdCargado) return;
    openAdCargado = false;
    startShow = true;
    ShowOpenAd.invoke();
    openAdVisible = appOpenSeMuestra;
}

void Publicidad::CerrarAppOpen() {
    if (!openAdVisible) return;
    openAdVisible = false;
    CloseOpenAd.invoke();
}

void Publicidad::MostrarVideo() {
    if (!videoCargado) return;
    videoCargado = videoSiempre;
    VideoRecompensado();
}

void Publicidad::VideoRecompensado() {
    if (ManageEvent* hub = ManageEvent::eventos()) hub->Recompensar.raise();
}

} // namespace qf
