#pragma once
// The network identity of an object: its view id, its owner, the components whose state it
// streams, and remote calls by method name.
//
//   void onCreate() override { view()->remote("PickupRpc", this, &DataMultiplayer::PickupRpc); }
//   view()->rpc("PickupRpc", net::Target::AllViaServer, std::vector<int>{idPool, idView});
//
// A call whose name nobody registered, with the wrong types or count of values, or with
// numbers that are not finite is logged and dropped.

#include "engine/scene/component.hpp"
#include "engine/scene/schema.hpp"
#include "services/protocol/message.hpp"
#include "services/rooms/player.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qf {

class RoomClient;

/// A component whose state a view streams: written on the owner's device, read on the others.
class Observed {
public:
    virtual ~Observed() = default;
    virtual void writeState(net::Args& out) = 0;
    virtual void readState(const net::Args& in, const CallInfo& info) = 0;
};

namespace rpc {
/// Reads one argument into a parameter type; false when the kinds differ or a number is not finite.
bool read(const net::Arg& a, bool& out);
bool read(const net::Arg& a, int& out);
bool read(const net::Arg& a, float& out);
bool read(const net::Arg& a, std::string& out);
bool read(const net::Arg& a, Vec3& out);
bool read(const net::Arg& a, Quat& out);
bool read(const net::Arg& a, Value& out);
bool read(const net::Arg& a, Values& out);
bool read(const net::Arg& a, std::vector<int>& out);
bool read(const net::Arg& a, std::vector<float>& out);
bool finite(const Value& v);

net::Arg toArg(const std::vector<int>& v);
net::Arg toArg(const std::vector<float>& v);
net::Arg toArg(const Values& v);
inline net::Arg toArg(net::Arg a) {
    return a;
}
template <typename T>
    requires std::is_constructible_v<Value, T>
net::Arg toArg(T&& v) {
    return net::Arg(Value(std::forward<T>(v)));
}

using Handler = std::function<bool(const net::Args&, const CallInfo&, std::string& error)>;

template <typename C, typename... P>
Handler bind(C* owner, void (C::*method)(P...)) {
    return [owner, method](const net::Args& args, const CallInfo& info, std::string& error) -> bool {
        using Params = std::tuple<std::remove_cvref_t<P>...>;
        constexpr bool wantsInfo =
            sizeof...(P) > 0 &&
            std::is_same_v<
                std::remove_cvref_t<std::tuple_element_t<sizeof...(P) - 1, std::tuple<P..., void>>>,
                CallInfo>;
        constexpr size_t n = sizeof...(P) - (wantsInfo ? 1 : 0);
        Params params;
        net::Args packed;
        const net::Args* in = &args;
        // A single array parameter also takes the values given one by one.
        if constexpr (n == 1 && std::is_same_v<std::tuple_element_t<0, Params>, Values>) {
            if (args.size() != 1 || !args[0].list) {
                Values vs;
                for (const net::Arg& a : args) {
                    if (a.list) {
                        error = "an array inside an array";
                        return false;
                    }
                    vs.push_back(a.value);
                }
                packed.push_back(net::Arg::of(std::move(vs)));
                in = &packed;
            }
        }
        if (in->size() != n) {
            error = "expected " + std::to_string(n) + " values, got " + std::to_string(in->size());
            return false;
        }
        bool ok = true;
        size_t bad = 0;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ((ok = ok && (read((*in)[I], std::get<I>(params)) || ((bad = I), false))), ...);
        }(std::make_index_sequence<n>());
        if (!ok) {
            error = "value " + std::to_string(bad + 1) + " has the wrong type or is not finite";
            return false;
        }
        if constexpr (wantsInfo) std::get<n>(params) = info;
        std::apply([&](auto&... p) { (owner->*method)(p...); }, params);
        return true;
    };
}
} // namespace rpc

class NetworkView : public Component {
public:
    static void describe(Schema<NetworkView>& schema) {
        schema.field("viewId", &NetworkView::viewId_);
        schema.field("observeSiblings", &NetworkView::observeSiblings);
    }

    uint32_t viewId() const { return static_cast<uint32_t>(viewId_); }
    /// The actor number of the owning player; 0 while the room owns it (a scene object).
    uint32_t ownerActor() const { return owner_; }
    /// The owning player, or none (nobody, or not in a room).
    const Player* owner() const;
    /// Whether this device speaks for the object: its owner, the master for a scene object
    /// nobody owns, and always offline.
    bool isMine() const;
    /// Made by a player (spawned), not part of the scene.
    bool isSpawned() const { return spawned_; }
    const Values& instantiationData() const { return data_; }

    /// Asks the server to make this device the owner of a scene object.
    void requestOwnership();

    /// Registers a receiver of calls named `method` (a component of this object, as a rule).
    template <typename C, typename... P>
    void remote(std::string name, C* owner, void (C::*method)(P...)) {
        handlers_.push_back({std::move(name), Ref<Component>(owner), rpc::bind(owner, method)});
    }
    /// Sends a call by method name.
    template <typename... A>
    void rpc(std::string_view method, net::Target target, A&&... args) {
        net::Args list;
        (list.push_back(rpc::toArg(std::forward<A>(args))), ...);
        send(method, target, std::move(list));
    }
    void send(std::string_view method, net::Target target, net::Args args, uint32_t player = 0);

    /// The components whose state this view streams, in order.
    std::vector<Ref<Component>> observed;
    /// At creation, add every observed-kind component of this object to `observed`.
    bool observeSiblings = true;
    bool isObserved(const Component& c) const;

    // Called by the room client.
    void assign(uint32_t viewId, uint32_t owner, bool spawned, Values data);
    void setOwner(uint32_t actor) { owner_ = actor; }
    /// Runs the receivers of `method`; false (logged) when nobody took it or the values are wrong.
    bool deliver(std::string_view method, const net::Args& args, const CallInfo& info);
    void writeState(net::Args& out);
    void readState(const net::Args& in, const CallInfo& info, uint32_t seq);

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    RoomClient* client() const;
    struct Handler {
        std::string name;
        Ref<Component> owner;
        rpc::Handler call;
    };
    int viewId_ = 0;
    uint32_t owner_ = 0;
    bool spawned_ = false;
    bool registered_ = false;
    Values data_;
    std::vector<Handler> handlers_;
    uint32_t lastSeq_ = 0;
    uint32_t lastSeqActor_ = 0;
    std::vector<size_t> slices_;
};

} // namespace qf
