/*
 * Runs a list of actions, each after its own delay, either from onStart or on request. Accion
 * fires zero-delay entries inside its loop and gives the others a routine named by index, which
 * lets Detener stop them one by one.
 */
#include "game/core/eventos.hpp"

#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"

#include <fmt/core.h>

namespace qf {

void Evento::describe(Record<Evento>& r) {
    r.field("tiempo", &Evento::tiempo);
    r.field("evento", &Evento::evento);
}

void Eventos::describe(Schema<Eventos>& s) {
    s.field("ExecuteInStart", &Eventos::ExecuteInStart);
    s.field("eventos", &Eventos::eventos);
    s.action("Accion", &Eventos::Accion);
    s.action("Detener", &Eventos::Detener);
}

void Eventos::onStart() {
    if (ExecuteInStart) Accion();
}

void Eventos::Accion() {
    if (eventos.empty() || !object().activeSelf()) return;
    for (size_t i = 0; i < eventos.size(); ++i) {
        // Clears the mark left by an earlier Detener, which would otherwise keep the delayed entry
        // from firing.
        eventos[i].ignorar = false;
        if (eventos[i].tiempo == 0) {
            eventos[i].evento.invoke();
        } else {
            startRoutine(fmt::format("IEvento{}", i), IEvento(i));
        }
    }
}

void Eventos::Detener() {
    for (size_t i = 0; i < eventos.size(); ++i) {
        eventos[i].ignorar = true;
        stopRoutine(fmt::format("IEvento{}", i));
    }
}

Routine Eventos::IEvento(size_t index) {
    co_await seconds(eventos[index].tiempo);
    // The list may have shrunk during the wait, so the index is checked again.
    if (index < eventos.size() && !eventos[index].ignorar) eventos[index].evento.invoke();
}

void fire(const Ref<Eventos>& list) {
    if (Eventos* e = list.get()) e->Accion();
}

} // namespace qf
