#pragma once

#include "engine/scene/component.hpp"

namespace qf {

/// The on-screen button mashed to break free of the wake-up hang: each tap holds it pressed for
/// a moment, and a meter fills while it is pressed and drains between taps.
class BotonTimeEvents : public Component {
public:
    static void describe(Schema<BotonTimeEvents>& s);

    static constexpr float kFull = 5.1f; // the meter stops once it reaches this
    static constexpr float kMax = 5.15f;
    static constexpr float kSpeed = 3.7f;

    float value = 0;
    bool ejecutarEvento = false; // pressed now
    bool block = true;           // taps ignored

    bool enEjecucion() const { return enEjecucion_; }
    /// Starts the meter once; ignored while it runs or while taps are open.
    void HandleEjecutarBotonEvento();
    void click();

private:
    Routine Corutina();
    Routine IMeter();
    bool enEjecucion_ = false;
};

} // namespace qf
