/*
 * Gives each Handled a slot and advances the slot's generation once when its target ends, so older
 * Refs no longer match.
 */
#include "engine/scene/ref.hpp"

namespace qf {

void HandleTable::add(Handled& h) {
    uint32_t index;
    // Zero means no free slot: the constructor reserves slot 0, so it never enters the free list.
    if (freeHead_ != 0) {
        index = freeHead_;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& s = slots_[index];
    s.target = &h;
    s.nextFree = 0;
    h.table_ = this;
    h.index_ = index;
    h.generation_ = s.generation;
    h.dying_ = false;
    ++live_;
}

void HandleTable::markDying(Handled& h) {
    if (h.table_ != this || h.dying_) return;
    h.dying_ = true;
    ++slots_[h.index_].generation; // refs stop resolving
}

void HandleTable::remove(Handled& h) {
    if (h.table_ != this) return;
    Slot& s = slots_[h.index_];
    // After markDying took generation 4 to 5, it stays 5 here.
    if (!h.dying_) ++s.generation;
    s.target = nullptr;
    s.nextFree = freeHead_;
    freeHead_ = h.index_;
    h.table_ = nullptr;
    --live_;
}

} // namespace qf
