#pragma once
// The avatar's state stream: locomotion floats, position and heading, written by the owner and
// eased toward on every copy.

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"
#include "services/rooms/network_view.hpp"

#include <string>

namespace qf {

class controlador;

/// Streams an avatar to its copies, which follow it as its controller's follow flags allow.
class SmoothSyncMovement : public Component, public Observed {
public:
    static void describe(Schema<SmoothSyncMovement>& s);
    float SmoothingDelay = 5;
    Vec3 CorrectPos{0};
    float rotCaminar = 0, hori = 0, verti = 0, run = 0;
    float angle = 0;
    Ref<controlador> control;
    std::string horizontal = "horizontal", vertical = "vertical", rotarCaminar = "RotarCaminar",
                correr = "correr";
    bool localPos = false;

    void writeState(net::Args& out) override;
    void readState(const net::Args& in, const CallInfo& info) override;

protected:
    void onCreate() override;
    void onFrame() override;

private:
    Ref<NetworkView> view_;
    bool received_ = false;
};

} // namespace qf
