#pragma once
// Everything a region's server offers on one host and one port: the rooms, the chat and the
// room's voice relay, each on its own lane of the same connections. Chat and voice trust no
// client either: the relay forwards only within the room the room server put the speaker in,
// stamped with the speaker's actor; offenders lose that service with a reason and keep the rest.

#include "server/room_server.hpp"
#include "services/chat/chat_server_logic.hpp"
#include "services/chat/host_chat_links.hpp"
#include "services/transport/service_lanes.hpp"
#include "services/voice/voice_relay_logic.hpp"

#include <memory>

namespace qf::server {

struct ServiceConfig {
    ServerConfig rooms;
    chat::ChatServerSettings chat;
    voice::VoiceRelaySettings voice;
    net::LaneSettings lanes;
};

class ServiceServer {
public:
    ServiceServer(net::Host& host, const Clock& clock, ServiceConfig config = {});
    ~ServiceServer();
    ServiceServer(const ServiceServer&) = delete;
    ServiceServer& operator=(const ServiceServer&) = delete;

    /// Reads the host once and lets every service handle what came, then sends.
    void pump();
    /// Tells every player the server is stopping and ends every connection.
    void shutdown();

    RoomServer& rooms() { return *rooms_; }
    chat::ChatServerLogic& chat() { return *chat_; }
    voice::VoiceRelayLogic& voice() { return *voice_; }
    net::ServiceLanes& lanes() { return lanes_; }
    /// Connections the relay stopped forwarding.
    uint64_t voiceDropped() const { return voiceDropped_; }

private:
    net::Host& host_;
    net::ServiceLanes lanes_;
    std::unique_ptr<RoomServer> rooms_;
    chat::HostChatLinks chatLinks_;
    std::unique_ptr<chat::ChatServerLogic> chat_;
    std::unique_ptr<voice::VoiceRelayLogic> voice_;
    uint64_t voiceDropped_ = 0;
};

} // namespace qf::server
