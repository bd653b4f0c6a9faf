#pragma once

#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

namespace qf {

class controlador;

/// The level's way out: the player who takes it is held while their own device ends the game
/// for them, and every other device records that they finished.
class scape : public PickupObj {
public:
    static void describe(Schema<scape>& s);
    Ref<Object> icon;
    ActionList localFinish;

    void Interactuar();
    void InteractuarRpc(const std::string& owner, float lag) override;
    void InteractuarRpcClone(const std::string& owner, float lag) override;

protected:
    void onStart() override;

private:
    Ref<controlador> control;
};

} // namespace qf
