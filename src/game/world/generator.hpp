#pragma once
// The generator's fuel tank, filled one can at a time: one of the item-use spots.

#include "game/world/item_use_spot.hpp"

namespace qf {

/// The fuel tank of a generator, with a gauge of litres; full, it runs its completion list.
class Generator : public ItemUseSpot {
public:
    static void describe(Schema<Generator>& s);

    int maxAmount = 30;
    int amountPerGasCan = 10;
    Ref<Text> info;
    Ref<Image> bar;
    int actualAmount = 0;
    Ref<Pistas> pistas;

    const UseSpotRow& row() const override;
    bool isMisionComplete() const { return actualAmount >= maxAmount; }
    /// Cans still needed, a part-filled last can counted whole.
    int cansNeeded() const;
    void UpdateUI();
    void LagFullGasClone(const std::string& who) { lagClone(who); }
    void ResetGenerator() { resetSpot(); }

protected:
    void onStart() override;
    bool acceptsTap() const override { return !isMisionComplete(); }
    void refuse() override;
    void claimed() override { disponible = false; }
    void actStarted() override { addCan(); }
    void mirrorStarted() override;
    void beforeClosing() override;
    void mirrorEnded() override;
    void close(Closing how) override;

private:
    void addCan();
};

} // namespace qf
