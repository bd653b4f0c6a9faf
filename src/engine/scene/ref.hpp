#pragma once
// Generation-checked handles. Anything kept across a frame is a Ref<T>: it reads as none once its
// target is destroyed, however long ago, and never dangles.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace qf {

class HandleTable;

/// What a Ref can point at: objects and components. Carries its slot in the device's table.
class Handled {
public:
    Handled() = default;
    Handled(const Handled&) = delete;
    Handled& operator=(const Handled&) = delete;

    HandleTable* handleTable() const { return table_; }
    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return generation_; }
    /// False from the moment destruction was decided (the memory may live until the frame ends).
    bool alive() const { return table_ != nullptr && !dying_; }

protected:
    ~Handled() = default;

private:
    friend class HandleTable;
    HandleTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
    bool dying_ = false;
};

/// The slots behind every Ref of one device. Slots are reused with a new generation.
class HandleTable {
public:
    HandleTable() { slots_.push_back({}); }
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    void add(Handled& h);
    /// Refs stop resolving at once; the slot is reused later.
    void remove(Handled& h);
    /// Refs stop resolving, but the slot stays taken until remove().
    void markDying(Handled& h);

    Handled* resolve(uint32_t index, uint32_t generation) const {
        if (index == 0 || index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.target : nullptr;
    }
    size_t live() const { return live_; }

private:
    struct Slot {
        Handled* target = nullptr;
        uint32_t generation = 0;
        uint32_t nextFree = 0;
    };
    std::vector<Slot> slots_;
    uint32_t freeHead_ = 0;
    size_t live_ = 0;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target != nullptr && target->alive()) {
            const Handled& h = *target;
            table_ = h.handleTable();
            index_ = h.handleIndex();
            generation_ = h.handleGeneration();
        }
    }
    Ref(T& target)
        : Ref(&target) {}
    template <typename U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other)
        : Ref(other.get()) {}

    T* get() const {
        if (table_ == nullptr) return nullptr;
        Handled* h = table_->resolve(index_, generation_);
        return h != nullptr ? static_cast<T*>(h) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() { table_ = nullptr; }

private:
    HandleTable* table_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

/// Reads a Ref, or none: `if (auto* door = deref(doorRef))`.
template <typename T>
T* deref(const Ref<T>& r) {
    return r.get();
}

} // namespace qf
