#pragma once
// Chat links over the connections of a host (the chat lane of the shared ones): a client opens
// one to the chat server; the server is handed one for every connection that speaks chat.

#include "services/chat/chat_link.hpp"
#include "services/transport/host.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace qf::chat {

/// The chat links of one host. The host must outlive them.
class HostChatLinks {
public:
    explicit HostChatLinks(net::Host& host);
    ~HostChatLinks();
    HostChatLinks(const HostChatLinks&) = delete;
    HostChatLinks& operator=(const HostChatLinks&) = delete;

    /// A link to the chat server at ADDRESS:PORT (null when no connection can start). Frames sent
    /// before the connection is up wait for it.
    std::unique_ptr<ChatLink> connect(std::string_view address, uint16_t port);
    /// Reads the host: frames go to their links, connections that came in to `takeAccepted`.
    void pump();
    /// Links for the connections that came in since the last call.
    std::vector<std::unique_ptr<ChatLink>> takeAccepted();
    /// Whether a link's receive() first reads the host; a client sets it, since nobody else does.
    void setPumpOnReceive(bool on);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace qf::chat
