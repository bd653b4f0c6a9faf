#include "game/ai/enemy_room.hpp"

#include "engine/physics/physics_components.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"
#include "game/ai/ai_states.hpp"
#include "game/ai/enemy_ai.hpp"
#include "game/core/manage_game.hpp"
#include "game/core/save_load.hpp"
#include "game/core/templates.hpp"
#include "game/network/data_multiplayer.hpp"
#include "services/rooms/room_client.hpp"

#include <fmt/format.h>

namespace qf::test {

EnemyRoom::EnemyRoom(net::LinkProfile link)
    : link_(link) {}

EnemyRoom::~EnemyRoom() = default;

bool EnemyRoom::fail(const std::string& why) {
    content.error = why;
    return false;
}

bool EnemyRoom::build(Device& device, bool online) {
    DeviceScope scope(device);
    SaveLoad::state().multijugador = online;
    setTemplateSource(device, content.library.get());
    Scene& scene = device.resetScene("Haunt", content.catalog->indexOf("Haunt"));
    return content.catalog->build(scene, content.error);
}

// The avatar template has no collider of its own for sight to find; until it does, the local
// player gets a body that the enemy's overlap and line of sight can meet.
void EnemyRoom::giveSight(Side& side) {
    DeviceScope scope(*side.device);
    Object* avatar = side.mg ? side.mg->jugador.get() : nullptr;
    if (!avatar || avatar->transform().find("SightBody")) return;
    Object& body = side.device->scene().create("SightBody");
    body.transform().setParent(&avatar->transform(), false);
    body.setTag("Player");
    body.setLayer(8);
    auto& capsule = static_cast<CapsuleCollider&>(
        body.attach(std::make_unique<CapsuleCollider>(), content.types.find("CapsuleCollider")));
    capsule.center = Vec3(0, 0.875f, 0);
    capsule.setTrigger(true);
}

bool EnemyRoom::startOffline() {
    if (!content.opened) return false;
    offline_ = std::make_unique<TestDevice>(1, content.catalog.get());
    if (!build(offline_->device(), false)) return false;
    offline_->run(0.5f);
    DeviceScope scope(offline_->device());
    sides.push_back({&offline_->device(), ManageGame::mg(), "unknow"});
    if (!sides.back().mg || !sides.back().mg->jugador) return fail("no local avatar");
    giveSight(sides.back());
    return true;
}

bool EnemyRoom::startOnline(const std::vector<std::string>& names) {
    if (!content.opened) return false;
    world_ = std::make_unique<RoomWorld>(Backend{"haunt", false, link_});
    if (!world_->startServer()) return fail("the server did not start");
    for (size_t i = 0; i < names.size(); ++i) {
        RoomWorld::Peer& p = world_->add(names[i], false);
        p.client->useContent(*content.library);
        if (!world_->connect(p)) return fail(names[i] + " did not connect");
        if (i == 0)
            p.client->createRoom("haunt", {4, true, {{"G", 0}, {"R", 0}, {"E", 0}}});
        else
            p.client->joinRoom("haunt");
        if (!world_->runUntil([&] { return p.client->inRoom() && p.client->localPlayer(); }, 20))
            return fail(names[i] + " did not get into the room");
    }
    for (size_t i = 0; i < names.size(); ++i) {
        RoomWorld::Peer& p = *world_->peers()[i];
        if (!build(*p.device, true)) return false;
        DeviceScope scope(*p.device);
        sides.push_back({p.device.get(), ManageGame::mg(), names[i]});
    }
    const bool everyoneSeen = world_->runUntil(
        [&] {
            for (Side& s : sides)
                if (!s.mg || !s.mg->jugador || !s.mg->dataMultiplayerMine ||
                    s.mg->CantidadDeJugadores() != static_cast<int>(sides.size()))
                    return false;
            return true;
        },
        20);
    if (!everyoneSeen) return fail("the devices did not see every avatar");
    for (Side& s : sides)
        giveSight(s);
    return true;
}

void EnemyRoom::run(double seconds) {
    if (world_)
        world_->run(seconds);
    else
        offline_->run(static_cast<float>(seconds));
}

bool EnemyRoom::runUntil(const std::function<bool()>& done, double seconds) {
    if (world_) return world_->runUntil(done, seconds);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        offline_->frames(1);
    }
    return done();
}

void EnemyRoom::delayLink(size_t side, double seconds) {
    net::LinkProfile delayed = link_;
    delayed.latency = seconds;
    world_->sim()->setProfile(*world_->peers()[side]->host, delayed);
}

void EnemyRoom::setLinks(net::LinkProfile profile) {
    link_ = profile;
    for (auto& p : world_->peers())
        world_->sim()->setProfile(*p->host, profile);
}

void EnemyRoom::leave(size_t side) {
    world_->peers()[side]->client->leaveRoom();
    sides[side].gone = true;
}

AIController& EnemyRoom::enemy(size_t side) {
    return *sides[side].get<AIController>("/Stalker");
}

EnemyView EnemyRoom::view(size_t side) {
    return on(side, [&](Side&) {
        AIController& e = enemy(side);
        EnemyView v;
        if (StateController* s = e.actualState.get()) v.state = s->nameState;
        if (StateController* s = e.SelectedState.get()) v.selected = s->nameState;
        v.owner = e.owner;
        v.position = e.transform().position();
        return v;
    });
}

bool EnemyRoom::agree() {
    std::optional<EnemyView> first;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i].gone) continue;
        EnemyView v = view(i);
        v.position = Vec3(0); // copies walk on their own; only decisions must match
        if (!first)
            first = v;
        else if (!(v == *first))
            return false;
    }
    return true;
}

std::string EnemyRoom::describe() {
    std::string out;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i].gone) continue;
        EnemyView v = view(i);
        out += fmt::format("{}: state {} (last {}) owner \"{}\" at ({:.2f}, {:.2f}, {:.2f}); ",
                           sides[i].nickname, v.state, v.selected, v.owner, v.position.x, v.position.y,
                           v.position.z);
    }
    return out;
}

void EnemyRoom::placePlayer(size_t side, Vec3 at, float yaw) {
    on(side, [&](Side& s) {
        s.mg->jugador->transform().setPositionAndRotation(at, fromEuler(Vec3(0, yaw, 0)));
        return 0;
    });
}

size_t EnemyRoom::controller() {
    for (size_t i = 0; i < sides.size(); ++i)
        if (!sides[i].gone && on(i, [&](Side&) { return enemy(i).IamControllingThis(); })) return i;
    return 0;
}

void EnemyRoom::request(const Values& parametros, bool forceEnter) {
    const size_t c = controller();
    on(c, [&](Side&) {
        enemy(c).SetState(parametros, false, forceEnter);
        return 0;
    });
}

} // namespace qf::test
