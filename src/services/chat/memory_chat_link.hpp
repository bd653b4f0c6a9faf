#pragma once
// Two chat link ends joined in memory, for devices and a server in one process.

#include "services/chat/chat_link.hpp"

#include <memory>
#include <utility>

namespace qf::chat {

/// Makes a connected pair of links: what one end sends, the other receives, in order.
std::pair<std::unique_ptr<ChatLink>, std::unique_ptr<ChatLink>> makeMemoryChatLinks();

} // namespace qf::chat
