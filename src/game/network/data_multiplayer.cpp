/*
 * Carries one avatar's actions to its copies on other devices as remote calls on the avatar's
 * NetworkView. A sender passes maySend and names a receiver that onCreate has registered; the
 * receiver then either looks up a shared object by pool id and view id and runs its interaction,
 * or changes the animator of the copy. Scripted glides arrive through AjustarPosRot, which unpacks
 * the arguments into fields and starts the routine SetPosRot. A glide switches transmitirPos and
 * transmitirRot of the controlador, and both its normal end and StopAjustarPosRot switch them on
 * again.
 */
#include "game/network/data_multiplayer.hpp"

#include "engine/animation/animator_components.hpp"
#include "engine/base/log.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/scene/transform.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/manage_objects.hpp"
#include "game/core/metodos.hpp"
#include "game/core/pickup_obj.hpp"
#include "game/player/controlador.hpp"
#include "services/rooms/network_view.hpp"
#include "services/rooms/room_client.hpp"

#include <cmath>

namespace qf {

void DataMultiplayer::describe(Schema<DataMultiplayer>& s) {
    s.field("weaponsInHands", &DataMultiplayer::weaponsInHands);
}

void DataMultiplayer::onCreate() {
    pv = Ref<NetworkView>(object().get<NetworkView>());
    control = Ref<controlador>(object().get<controlador>());
    anim = Ref<AnimatorComponent>(object().get<AnimatorComponent>());
    // Each text here has to equal the name that a sender passes to pv->rpc, so change both
    // together. Without a view nothing is registered, and maySend then refuses to send.
    if (NetworkView* v = pv.get()) {
        v->remote("PickupRpc", this, &DataMultiplayer::PickupRpc);
        v->remote("PickUpDataRpc", this, &DataMultiplayer::PickUpDataRpc);
        v->remote("LeaveObjectRpc", this, &DataMultiplayer::LeaveObjectRpc);
        v->remote("PosicionarRpc", this, &DataMultiplayer::PosicionarRpc);
        v->remote("IntValueRpc", this, &DataMultiplayer::IntValueRpc);
        v->remote("ShootRpc", this, &DataMultiplayer::ShootRpc);
        v->remote("ReloadRpc", this, &DataMultiplayer::ReloadRpc);
        v->remote("ThrowRpc", this, &DataMultiplayer::ThrowRpc);
        v->remote("GroundRpc", this, &DataMultiplayer::GroundRpc);
        v->remote("SetAnimRpc", this, &DataMultiplayer::SetAnimRpc);
        v->remote("CrouchRpc", this, &DataMultiplayer::CrouchRpc);
        v->remote("DeadRpc", this, &DataMultiplayer::DeadRpc);
        v->remote("RisinRpc", this, &DataMultiplayer::RisinRpc);
        v->remote("StopAjustarPosRot", this, &DataMultiplayer::StopAjustarPosRot);
        v->remote("ChatRpc", this, &DataMultiplayer::ChatRpc);
    }
}

// Passes only on the device that owns the avatar, so a sender reached on a copy does not send the
// call again. The view is tested here, which is why the senders use pv without a test of their
// own.
bool DataMultiplayer::maySend() const {
    ManageGame* mg = ManageGame::mg();
    NetworkView* v = pv.get();
    return mg && mg->IsMultiplayer && v && v->isMine();
}

// The absolute value keeps the lag from going negative when the local clock is behind the stamp:
// 12.30 against 12.18 gives 0.12, and so does 12.18 against 12.30. Without a room client the lag
// counts as 0.
float DataMultiplayer::lagOf(const CallInfo& info) const {
    RoomClient* client = RoomClient::of(device());
    return client ? static_cast<float>(std::fabs(client->time() - info.sentServerTime)) : 0.0f;
}

void DataMultiplayer::PickUp(int idPool, int idView, net::Target target) {
    if (maySend()) pv->rpc("PickupRpc", target, std::vector<int>{idPool, idView});
}

void DataMultiplayer::PickUpWithData(int idPool, int idView, net::Target target, const Values& datos) {
    if (maySend()) pv->rpc("PickUpDataRpc", target, std::vector<int>{idPool, idView}, datos);
}

// LeaveObjectRpc reads these three values back by index, so their order is part of the call.
void DataMultiplayer::LeaveObj(int idPool, int idView, bool wasUsed, net::Target target) {
    if (maySend()) pv->rpc("LeaveObjectRpc", target, Value(idPool), Value(idView), Value(wasUsed));
}

void DataMultiplayer::Posicionar(int idPool, int idView, net::Target target) {
    if (maySend()) pv->rpc("PosicionarRpc", target, std::vector<int>{idPool, idView});
}

void DataMultiplayer::SetIntValue(int idPool, int idView, int amount, net::Target target) {
    if (maySend()) pv->rpc("IntValueRpc", target, std::vector<int>{idPool, idView, amount});
}

namespace {
// Resolves the first two numbers, pool id and then view id, through the registry of ManageGame.
// Null means a short list, no registry or an unregistered pair; only the last is logged, and the
// receivers drop the call in each case.
PickupObj* findTarget(const std::vector<int>& parametros) {
    ManageGame* mg = ManageGame::mg();
    ManageObjects* registry = mg ? mg->mobj.get() : nullptr;
    if (parametros.size() < 2 || !registry) return nullptr;
    PickupObj* o = registry->GetObject(parametros[0], parametros[1]);
    if (!o) log::warning("no shared object {} in pool {}", parametros[1], parametros[0]);
    return o;
}
} // namespace

void DataMultiplayer::PickupRpc(std::vector<int> parametros, CallInfo info) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    // Ownership of this avatar's view picks the path, while the name handed on is the caller's,
    // taken from the call info.
    if (pv->isMine())
        o->InteractuarRpc(info.sender.nickname, lagOf(info));
    else
        o->InteractuarRpcClone(info.sender.nickname, lagOf(info));
}

void DataMultiplayer::PickUpDataRpc(std::vector<int> parametros, Values datos, CallInfo info) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    if (pv->isMine())
        o->InteractuarRpcWithData(info.sender.nickname, datos, lagOf(info));
    else
        o->InteractuarRpcCloneWithData(info.sender.nickname, datos, lagOf(info));
}

void DataMultiplayer::LeaveObjectRpc(Values parametros) {
    if (parametros.size() < 3) return;
    PickupObj* o = findTarget({parametros[0].asInt(-1), parametros[1].asInt(-1)});
    if (o) o->LeaveRpc(parametros[2].asBool());
}

void DataMultiplayer::PosicionarRpc(std::vector<int> parametros) {
    PickupObj* o = findTarget(parametros);
    if (!o) return;
    // This receiver takes no call info, so the name comes from the owner of the view and is empty
    // when there is none.
    const std::string owner = pv->owner() ? pv->owner()->nickname : std::string();
    if (pv->isMine())
        o->PosicionarJugadorRpc(owner);
    else
        o->PosicionarJugadorRpcClone(owner);
}

void DataMultiplayer::IntValueRpc(std::vector<int> parametros) {
    // findTarget asks for just two numbers; the amount at index 2 needs this check of its own.
    if (parametros.size() < 3) return;
    PickupObj* o = findTarget(parametros);
    if (o) o->IntValue(parametros[2], pv->owner() ? pv->owner()->nickname : std::string());
}

// Searches the object on each call instead of using anim, so an animator swapped after onCreate is
// still found.
AnimatorComponent* DataMultiplayer::animator() const {
    return object().get<AnimatorComponent>();
}

void DataMultiplayer::SetOnGround(bool b) {
    if (maySend()) pv->rpc("GroundRpc", net::Target::Others, b);
}
void DataMultiplayer::SetAnimation(int id) {
    if (maySend()) pv->rpc("SetAnimRpc", net::Target::Others, id);
}
void DataMultiplayer::SetCrouch(bool crouch) {
    if (maySend()) pv->rpc("CrouchRpc", net::Target::Others, crouch);
}
void DataMultiplayer::Dead() {
    if (maySend()) pv->rpc("DeadRpc", net::Target::Others);
}
void DataMultiplayer::StopAjustarSeguir() {
    if (maySend()) pv->rpc("StopAjustarPosRot", net::Target::Others);
}

// Leaving the ground stores the height in fallStart, and landing compares with it to pick the
// landing value: 2 for a short drop, 1 for a longer one. With fallStart 5 and a margin of 0.5,
// landing at 4.8 is above 4.5 and gives 2, while landing at 3 gives 1. The heights are those of
// this copy when the call arrives.
void DataMultiplayer::GroundRpc(bool b) {
    controlador* c = object().get<controlador>();
    AnimatorComponent* a = animator();
    if (!a) return;
    a->setInteger("aterrizar", 0);
    a->setBool("onGround", b);
    const float height = transform().position().y;
    if (b) {
        const float shortFall = c ? c->distanciaAterrizar : 0.5f;
        a->setInteger("aterrizar", height > fallStart - shortFall ? 2 : 1);
    } else {
        fallStart = height;
    }
}
void DataMultiplayer::SetAnimRpc(int id) {
    if (AnimatorComponent* a = animator()) a->setInteger("accion", id);
}
void DataMultiplayer::CrouchRpc(bool crouch) {
    if (AnimatorComponent* a = animator()) a->setBool("agachado", crouch);
}
// Writes the same animator int as SetAnimRpc, so a later SetAnimation replaces the 2.
void DataMultiplayer::DeadRpc(CallInfo) {
    if (AnimatorComponent* a = animator()) a->setInteger("accion", 2);
    if (controlador* c = object().get<controlador>()) c->transmitirRot = c->transmitirPos = false;
}
// A stopped routine does not reach its own ending, so the clean-up of SetPosRot is done here: both
// flags on, forceToStand off.
void DataMultiplayer::StopAjustarPosRot(CallInfo) {
    if (controlador* c = object().get<controlador>()) c->transmitirRot = c->transmitirPos = true;
    if (AnimatorComponent* a = animator()) a->setBool("forceToStand", false);
    stopRoutine("SetPosRot");
}

void DataMultiplayer::AjustarSeguir(Vec3 targetPos, Vec2 angulo, float fuerzaAnim,
                                    const std::string& parametros) {
    AjustarPosRot({Value(targetPos), Value(Vec3(angulo, 0)), Value(fuerzaAnim), Value(parametros)});
}

void DataMultiplayer::AjustarPosRot(Values parametros) {
    if (parametros.size() < 4) {
        log::warning("a scripted follow needs a target, an angle, a strength and a flag text");
        return;
    }
    target = parametros[0].asVec3();
    angle = parametros[1].asVec3();
    fuerzaRoot = parametros[2].asFloat();
    // The text holds three flag characters, a number, a comma and the name of an animator int.
    // "1013,accion" means turn, no root rotation, use height, and set accion to 3. A missing flag
    // counts as off, a missing number as 0, and without a comma the name is empty and no int is
    // set.
    const std::string flags = parametros[3].asString();
    auto flag = [&](size_t i) { return i < flags.size() && flags[i] != '0'; };
    const bool turn = flag(0);
    useRotation = flag(1);
    useVectorY = flag(2);
    const size_t comma = flags.find(',');
    const std::string number =
        flags.size() > 3 ? flags.substr(3, comma == std::string::npos ? std::string::npos : comma - 3) : "";
    statusAnim = std::atoi(number.c_str());
    nameAnim = comma == std::string::npos ? std::string() : flags.substr(comma + 1);
    // An earlier glide has to stop first, or two routines would move the avatar at once.
    stopRoutine("SetPosRot");
    startRoutine("SetPosRot", SetPosRot(turn));
    if (controlador* c = object().get<controlador>()) {
        c->transmitirPos = false;
        // The heading is held back only if the glide itself turns the avatar; position is held
        // back either way.
        c->transmitirRot = !turn;
    }
}

Routine DataMultiplayer::SetPosRot(bool conRot) {
    Vec3 tempPos = transform().position(), lastPos = tempPos;
    Vec3 tempAng = transform().eulerAngles();
    // lastAng is copied after this adjustment, so the adjustment itself never shows up as a
    // turning step.
    tempAng.y = Metodos::FixAngle(tempAng.y, angle.y);
    Vec3 lastAng = tempAng;
    float t = 0;
    const double deadline = device().time().time + 2;
    controlador* c = object().get<controlador>();
    if (c) {
        c->conRotacion = useRotation;
        c->fuerzaRootPosition = fuerzaRoot;
    }
    if (!nameAnim.empty())
        if (AnimatorComponent* a = animator()) a->setInteger(nameAnim, statusAnim);
    while (true) {
        AnimatorComponent* a = animator();
        if (useVectorY && a) a->setBool("forceToStand", true);
        Vec3 gap = target - tempPos;
        if (!useVectorY) gap.y = 0;
        const float d = length(gap);
        tempPos = Metodos::MoveXZ(tempPos, target, 0.6f, t, useVectorY);
        // Adds only the step made since the last frame instead of writing tempPos, so movement
        // from elsewhere in the meantime is kept.
        transform().setPosition(transform().position() + tempPos - lastPos);
        lastPos = tempPos;
        if (conRot) {
            tempAng = Metodos::Rotar({0, 1, 0}, tempAng, angle, 0.3f, t);
            Vec3 e = transform().eulerAngles();
            e.y += tempAng.y - lastAng.y;
            transform().setEulerAngles(e);
            lastAng = tempAng;
        }
        // The distance was measured before this frame's step. The deadline of 2 ends a glide that
        // does not get within 0.1 of its target.
        if (d < 0.1f || device().time().time > deadline) {
            if (a) a->setBool("forceToStand", false);
            // The controlador is looked up again because frames have passed since the pointer was
            // taken.
            if ((c = object().get<controlador>())) c->transmitirRot = c->transmitirPos = true;
            co_return;
        }
        co_await nextFrame();
    }
}

} // namespace qf
