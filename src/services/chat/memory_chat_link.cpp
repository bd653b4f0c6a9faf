/*
 * Joins two link ends through one shared object with a queue for each direction. An end sends into
 * the other's queue and receives from its own, and closing either end closes both. Nothing here
 * locks, so both ends must be used from one thread at a time.
 */
#include "services/chat/memory_chat_link.hpp"

#include <deque>

namespace qf::chat {
namespace {

struct Shared {
    // Indexed by the receiving side: side 0 sends into toEnd[1] and reads toEnd[0].
    std::deque<std::vector<uint8_t>> toEnd[2];
    bool open = true;
    std::string reason;
};

/// One end of a pair joined in memory.
class MemoryChatLink final : public ChatLink {
public:
    MemoryChatLink(std::shared_ptr<Shared> shared, int side)
        : shared_(std::move(shared))
        , side_(side) {}
    ~MemoryChatLink() override {
        if (shared_->open) close("the other end went away");
    }

    bool send(std::span<const uint8_t> frame) override {
        if (!shared_->open) return false;
        shared_->toEnd[1 - side_].emplace_back(frame.begin(), frame.end());
        return true;
    }
    std::optional<std::vector<uint8_t>> receive() override {
        auto& queue = shared_->toEnd[side_];
        if (queue.empty()) return std::nullopt;
        std::vector<uint8_t> frame = std::move(queue.front());
        queue.pop_front();
        return frame;
    }
    bool isOpen() const override { return shared_->open; }
    void close(const std::string& reason) override {
        if (!shared_->open) return;
        shared_->open = false;
        shared_->reason = reason;
        // Only the closer's own unread frames go. Those it already sent stay queued, and receive()
        // does not check `open`, so the other end can still read a last message.
        shared_->toEnd[side_].clear();
    }
    std::string closeReason() const override { return shared_->open ? std::string() : shared_->reason; }

private:
    std::shared_ptr<Shared> shared_;
    int side_;
};

} // namespace

std::pair<std::unique_ptr<ChatLink>, std::unique_ptr<ChatLink>> makeMemoryChatLinks() {
    auto shared = std::make_shared<Shared>();
    return {std::make_unique<MemoryChatLink>(shared, 0), std::make_unique<MemoryChatLink>(shared, 1)};
}

} // namespace qf::chat
