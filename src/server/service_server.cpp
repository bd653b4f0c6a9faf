/*
 * Splits one host into lanes and drives rooms, chat and voice from them in a fixed order on each
 * pump. Membership changes made while the rooms pump reach the voice relay through a callback
 * before the voice events are read, so a player who has just entered a room is already joined
 * there.
 */
#include "server/service_server.hpp"

#include "services/voice/voice_wire.hpp"

namespace qf::server {

ServiceServer::ServiceServer(net::Host& host, const Clock& clock, ServiceConfig config)
    : host_(host)
    , lanes_(host, &clock, config.lanes)
    , chatLinks_(lanes_.lane(net::Lane::Chat)) {
    rooms_ = std::make_unique<RoomServer>(lanes_.lane(net::Lane::Rooms), clock, std::move(config.rooms));
    chat_ = std::make_unique<chat::ChatServerLogic>(clock, std::move(config.chat));
    // The lambdas below keep this reference; lanes_ is declared before voice_ and so is destroyed
    // after it.
    net::Host& voiceLane = lanes_.lane(net::Lane::Voice);
    voice_ = std::make_unique<voice::VoiceRelayLogic>(
        clock,
        [&voiceLane](uint32_t peer, std::span<const uint8_t> datagram) {
            voiceLane.send(peer, datagram.data(), datagram.size(), net::Delivery::Unreliable);
        },
        [this, &voiceLane](uint32_t peer, const std::string& reason) {
            ++voiceDropped_;
            std::vector<uint8_t> notice = voice::encodeDropped(reason);
            // The notice must be queued before the disconnect, while the peer can still be
            // addressed.
            voiceLane.send(peer, notice.data(), notice.size(), net::Delivery::Reliable);
            voiceLane.disconnect(peer);
        },
        config.voice);
    rooms_->onMembership = [this](net::PeerId peer, uint64_t room, uint32_t actor) {
        if (room)
            voice_->join(peer, room, actor);
        else
            voice_->leave(peer);
    };
}

ServiceServer::~ServiceServer() = default;

void ServiceServer::pump() {
    lanes_.pump();
    rooms_->pump();

    chatLinks_.pump();
    for (auto& link : chatLinks_.takeAccepted())
        chat_->accept(std::move(link));
    chat_->service();

    net::Host& voiceLane = lanes_.lane(net::Lane::Voice);
    net::HostEvent ev;
    while (voiceLane.poll(ev))
        if (ev.type == net::HostEvent::Type::Received) voice_->receive(ev.peer, ev.data);
    host_.flush();
}

void ServiceServer::shutdown() {
    // Rooms say goodbye first, while their lane is still open.
    rooms_->shutdown();
    // Chat and voice hold connections too: end them all, so that nobody waits for a timeout.
    lanes_.endAll();
    host_.flush();
}

} // namespace qf::server
