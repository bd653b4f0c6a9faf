#pragma once

#include "engine/scene/component.hpp"
#include "engine/scene/field_io.hpp"

#include <vector>

namespace qf {

/// One step of a timed event list: an action list fired after its delay.
struct Evento {
    static void describe(Record<Evento>& r);
    float tiempo = 0;
    ActionList evento;
    bool ignorar = false;
};

/// A level designer's list of actions, each fired after its own delay of game time.
class Eventos : public Component {
public:
    static void describe(Schema<Eventos>& s);
    bool ExecuteInStart = false;
    std::vector<Evento> eventos;

    /// Runs the list: delay 0 fires at once, the others after their delays. Nothing happens when
    /// the list is empty or this object is itself inactive.
    void Accion();
    /// Cancels what is still waiting.
    void Detener();

protected:
    void onStart() override;

private:
    Routine IEvento(size_t index);
};

/// Runs a list that scene data may leave out.
void fire(const Ref<Eventos>& list);

} // namespace qf
