/*
 * Converts call arguments between boxed values and C++ types, and implements the view that ties an
 * object to the room client. A view registers with the client on creation, sends its calls through
 * it, and runs matching handlers when a call is delivered. Observed state travels as one flat list
 * in which each component's values follow their count, so writer and reader must hold their
 * observed components in the same order.
 */
#include "services/rooms/network_view.hpp"

#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "services/rooms/room_client.hpp"

namespace qf {
namespace rpc {

// One NaN or infinite component condemns a whole vector or rotation; kinds other than these three
// pass as finite.
bool finite(const Value& v) {
    float f;
    Vec3 p;
    Quat q;
    if (v.get(f)) return std::isfinite(f);
    if (v.get(p)) return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    if (v.get(q)) return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    return true;
}

template <typename T>
static bool scalar(const net::Arg& a, T& out) {
    return !a.list && a.value.get(out) && finite(a.value);
}
bool read(const net::Arg& a, bool& out) {
    return scalar(a, out);
}
bool read(const net::Arg& a, int& out) {
    return scalar(a, out);
}
bool read(const net::Arg& a, float& out) {
    // An int is a number too, as a value typed by hand would be.
    if (!a.list && a.value.is(Value::Kind::Int)) {
        out = a.value.asFloat();
        return true;
    }
    return scalar(a, out);
}
bool read(const net::Arg& a, std::string& out) {
    return scalar(a, out);
}
bool read(const net::Arg& a, Vec3& out) {
    return scalar(a, out);
}
bool read(const net::Arg& a, Quat& out) {
    return scalar(a, out);
}
bool read(const net::Arg& a, Value& out) {
    if (a.list || !finite(a.value)) return false;
    out = a.value;
    return true;
}
bool read(const net::Arg& a, Values& out) {
    if (!a.list) return false;
    for (const Value& v : a.items)
        if (!finite(v)) return false;
    // Assigned after the whole list has passed, so a refusal leaves `out` as it was.
    out = a.items;
    return true;
}
bool read(const net::Arg& a, std::vector<int>& out) {
    if (!a.list) return false;
    // Cleared up front and filled as it goes, so after a refusal `out` holds the items before the
    // bad one and must not be used.
    out.clear();
    for (const Value& v : a.items) {
        int i;
        if (!v.get(i)) return false;
        out.push_back(i);
    }
    return true;
}
bool read(const net::Arg& a, std::vector<float>& out) {
    if (!a.list) return false;
    out.clear();
    for (const Value& v : a.items) {
        // Integers are taken too: a list of 1 and 2.5 reads as 1.0 and 2.5, while a text item
        // refuses the whole list.
        if (!v.is(Value::Kind::Float) && !v.is(Value::Kind::Int)) return false;
        if (!finite(v)) return false;
        out.push_back(v.asFloat());
    }
    return true;
}

net::Arg toArg(const std::vector<int>& v) {
    Values items(v.begin(), v.end());
    return net::Arg::of(std::move(items));
}
net::Arg toArg(const std::vector<float>& v) {
    Values items(v.begin(), v.end());
    return net::Arg::of(std::move(items));
}
net::Arg toArg(const Values& v) {
    return net::Arg::of(v);
}

} // namespace rpc

RoomClient* NetworkView::client() const {
    return created() ? RoomClient::of(device()) : nullptr;
}

const Player* NetworkView::owner() const {
    RoomClient* c = client();
    return c ? c->player(owner_) : nullptr;
}

// The order of the tests matters: having no client, or an offline one, grants control before room
// membership is asked about. Online but outside a room, nothing is ours. With owner 0, a scene
// object falls to the master, but a spawned one to nobody.
bool NetworkView::isMine() const {
    RoomClient* c = client();
    if (!c || c->offlineMode) return true;
    if (!c->inRoom()) return false;
    if (owner_ == 0) return !spawned_ && c->isMasterClient();
    return owner_ == c->localActor();
}

void NetworkView::requestOwnership() {
    if (RoomClient* c = client()) c->requestOwnership(*this);
}

void NetworkView::send(std::string_view method, net::Target target, net::Args args, uint32_t player) {
    RoomClient* c = client();
    if (!c) {
        log::warning("call {} on {}: no room service on this device", method, object().name());
        return;
    }
    c->sendCall(*this, method, target, std::move(args), player);
}

bool NetworkView::isObserved(const Component& c) const {
    for (const Ref<Component>& r : observed)
        if (r.get() == &c) return true;
    return false;
}

void NetworkView::assign(uint32_t viewId, uint32_t owner, bool spawned, Values data) {
    viewId_ = static_cast<int>(viewId);
    owner_ = owner;
    spawned_ = spawned;
    data_ = std::move(data);
}

// Handlers sharing a name run in registration order. The first one to refuse the values ends the
// delivery, though those before it have already run; entries whose owner reference is empty are
// skipped.
bool NetworkView::deliver(std::string_view method, const net::Args& args, const CallInfo& info) {
    bool found = false;
    // Goes by index and rereads the size, because a handler that registers another may reallocate
    // the vector and invalidate iterators.
    for (size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].name != method || !handlers_[i].owner) continue;
        found = true;
        std::string error;
        rpc::Handler call = handlers_[i].call; // a receiver may register more while it runs
        if (!call(args, info, error)) {
            log::error("call {} on {} from {}: {}; dropped", method, object().name(), info.sender.nickname,
                       error);
            return false;
        }
    }
    if (!found) log::error("call {} on {}: no such method; dropped", method, object().name());
    return found;
}

void NetworkView::writeState(net::Args& out) {
    for (const Ref<Component>& r : observed) {
        auto* o = dynamic_cast<Observed*>(r.get());
        if (!o) continue;
        // Remembers an index rather than a reference, since the component's own appends may
        // reallocate `out`. The placeholder is then overwritten with the count: components writing
        // 3 and 1 values give 3, a, b, c, 1, d.
        size_t at = out.size();
        out.emplace_back(Value(0));
        o->writeState(out);
        out[at].value = Value(static_cast<int>(out.size() - at - 1));
    }
}

void NetworkView::readState(const net::Args& in, const CallInfo& info, uint32_t seq) {
    // Records come unreliably and may overtake each other: an older one than the last is stale.
    if (info.sender.actor == lastSeqActor_ && seq <= lastSeq_) return;
    // Noted before the record is parsed, so a malformed one still counts as seen. A different
    // sender is accepted whatever its number, since the comparison holds within one sender.
    lastSeqActor_ = info.sender.actor;
    lastSeq_ = seq;
    size_t at = 0;
    for (const Ref<Component>& r : observed) {
        auto* o = dynamic_cast<Observed*>(r.get());
        if (!o) continue;
        int n = 0;
        // Rejects a negative count before it is cast to an unsigned size. With 6 values and `at`
        // 4, a count of 1 ends exactly at 6 and fits; 2 would need 7 and is dropped. Components
        // handled earlier in the loop keep what they read.
        if (at >= in.size() || !in[at].value.get(n) || n < 0 || at + 1 + static_cast<size_t>(n) > in.size()) {
            log::warning("state of {}: a record that does not fit its components; dropped", object().name());
            return;
        }
        net::Args slice(in.begin() + static_cast<long>(at + 1), in.begin() + static_cast<long>(at + 1 + n));
        o->readState(slice, info);
        at += 1 + static_cast<size_t>(n);
    }
}

void NetworkView::onCreate() {
    // Components already listed in `observed` keep their place and are not added twice, which
    // would stream their state twice.
    if (observeSiblings)
        for (auto& c : object().components())
            if (c.get() != this && dynamic_cast<Observed*>(c.get()) && !isObserved(*c))
                observed.push_back(Ref<Component>(c.get()));
    if (RoomClient* c = client()) {
        c->registerView(*this);
        registered_ = true;
    }
}

void NetworkView::onDestroy() {
    // Stays false when no client was found at creation, so there is nothing to undo.
    if (!registered_) return;
    if (RoomClient* c = client()) c->unregisterView(*this);
}

} // namespace qf
