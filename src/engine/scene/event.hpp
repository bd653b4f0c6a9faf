#pragma once
// A list of listeners called in order of subscription by whoever raises it.
//
// Listeners may subscribe, unsubscribe, raise or destroy while a raise runs. A listener added
// during a raise waits for the next one; one removed is not called again; and no listener is
// called twice for one raise. A listener whose component is gone is skipped.
//
//   hub.PlayerLeftRoom.subscribe(this, &AIController::PlayerLeft);
//   hub.PlayerLeftRoom.unsubscribe(this, &AIController::PlayerLeft);
//   hub.PlayerLeftRoom.raise(player);

#include "engine/scene/component.hpp"

#include <cstring>
#include <deque>
#include <functional>

namespace qf {

template <typename... Args>
class Event {
public:
    /// Subscribes a component's handler; the pair (component, handler) identifies it.
    template <typename C>
    void subscribe(C* owner, void (C::*handler)(Args...)) {
        Listener l;
        l.owner = Ref<Component>(owner);
        l.ownerPtr = owner;
        l.key = keyOf(handler);
        l.call = [owner, handler](Args... args) { (owner->*handler)(args...); };
        listeners_.push_back(std::move(l));
    }
    template <typename C>
    void unsubscribe(C* owner, void (C::*handler)(Args...)) {
        remove(owner, keyOf(handler));
    }
    /// Subscribes a function under a token of the caller's choice (tests, tools).
    void subscribe(const void* token, std::function<void(Args...)> fn) {
        Listener l;
        l.ownerPtr = token;
        l.call = std::move(fn);
        l.plain = true;
        listeners_.push_back(std::move(l));
    }
    void unsubscribe(const void* token) { remove(token, {}); }

    void raise(Args... args) {
        ++depth_;
        size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            Listener& l = listeners_[i];
            if (l.removed) continue;
            if (!l.plain && !l.owner) continue;
            l.call(args...); // a deque: subscribing during the call moves nothing
        }
        if (--depth_ == 0 && holes_) compact();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& l : listeners_)
            n += !l.removed;
        return n;
    }
    void clear() {
        for (auto& l : listeners_)
            l.removed = true;
        holes_ = true;
        if (depth_ == 0) compact();
    }

private:
    struct Key {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    template <typename M>
    static Key keyOf(M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes));
        Key k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }
    struct Listener {
        Ref<Component> owner;
        const void* ownerPtr = nullptr;
        Key key;
        std::function<void(Args...)> call;
        bool plain = false;
        bool removed = false;
    };
    void remove(const void* owner, Key key) {
        for (auto& l : listeners_)
            if (!l.removed && l.ownerPtr == owner && l.key == key) {
                l.removed = true;
                holes_ = true;
                break;
            }
        if (depth_ == 0 && holes_) compact();
    }
    void compact() {
        std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
        holes_ = false;
    }
    std::deque<Listener> listeners_;
    int depth_ = 0;
    bool holes_ = false;
};

} // namespace qf
