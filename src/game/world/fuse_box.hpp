#pragma once
// The fuse box of a level, one of the item-use spots.

#include "game/world/item_use_spot.hpp"

namespace qf {

/// The fuse box: takes its fuses one act at a time and completes once all are in place.
class boxfuse : public ItemUseSpot {
public:
    static void describe(Schema<boxfuse>& s);

    Ref<Pistas> pistas;
    bool block = false; // taps are ignored while set
    int amountFuseNeeded = 4;
    std::vector<Ref<Object>> fuse; // the fuses shown in the box, in order
    int actualAmount = 0;

    const UseSpotRow& row() const override;
    bool isMisionComplete() const { return actualAmount >= amountFuseNeeded; }
    /// The action code of an act, from the fuses already in place.
    static int GetAnimID(int inPlace);
    void ActiveFuse();
    void SenData(const Values& datos, net::Target target) { SendData(datos, target); }
    void LagPutFuseClone(const std::string& who) { lagClone(who); }
    void ResetBox() { resetSpot(); }

protected:
    void onStart() override;
    bool acceptsTap() const override;
    void refuse() override;
    void claimed() override;
    int accionCode() const override { return code_; }
    void actStarted() override;
    void mirrorStarted() override;
    void atRest() override { ActiveFuse(); }
    void beforeClosing() override { hintFollowsItem(pistas); }
    void close(Closing how) override;

private:
    int code_ = 8;
};

} // namespace qf
