#pragma once

#include "engine/base/curve.hpp"
#include "engine/scene/field_io.hpp"
#include "game/core/pickup_obj.hpp"

namespace qf {

/// A sliding drawer that opens and closes for every player.
class Drawer : public PickupObj {
public:
    static void describe(Schema<Drawer>& s);

    Ref<Object> drawer; // the sliding part, moved along its local z axis
    bool isOpen = false;
    float closePos = 0, openPos = 0.35f;
    Curve openCurve, closeCurve;
    float timeOpen = 0.5f, timeClose = 0.5f;
    ActionList Open, Close;

    bool interactuando = false;
    int originalLayer = 0;
    Ref<Object> soundClone;

    void Interactuar();
    void InteractuarRpcWithData(const std::string& owner, const Values& datos, float lag) override;
    void InteractuarRpcCloneWithData(const std::string& owner, const Values& datos, float lag) override;
    void DrawerAccion(const Values& datos);
    void OpenSound(float volume);
    void CloseSound(float volume);

protected:
    void onCreate() override;
    void onStart() override;

private:
    Routine IDrawer(bool opening);
    Transform& part() const;
};

} // namespace qf
