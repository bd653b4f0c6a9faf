#pragma once

#include "game/core/pickup_obj.hpp"

namespace qf {

class Image;

/// A bar that fills while the players hold out; the first to fill it ends the match for all.
class Resistir : public PickupObj {
public:
    static void describe(Schema<Resistir>& s);
    float timeToResist = 10;
    Ref<Image> bar;

    bool ended() const { return end_; }
    void Resistiendo();
    void InteractuarRpc(const std::string& owner, float) override { finish(owner); }
    void InteractuarRpcClone(const std::string& owner, float) override { finish(owner); }
    /// The bar is full: tell every device, unless the match already ended here.
    void Send();

private:
    Routine IResistiendo();
    void finish(const std::string& sender);
    bool end_ = false;
};

} // namespace qf
