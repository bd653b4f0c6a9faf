#pragma once
// A screen's requester of rewarded videos.

#include "engine/scene/component.hpp"

#include <string>

namespace qf {

/// Asks the ad manager for a rewarded video under a reward id, shows the loading or
/// no-connection notice when there is none, and relays its latest id when a video pays out.
class RewardAd : public Component {
public:
    static void describe(Schema<RewardAd>& s);

    Ref<Object> ErrorPanel, VideoCargando, ErrorInternet;

    void PlayVideo(const std::string& id);
    bool IsVideoReady() const;
    /// Whether the network is reachable; the desktop takes it as always.
    bool Internet() const { return internet; }
    const std::string& actualId() const { return actualId_; }
    bool internet = true;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void Relay();
    std::string actualId_;
};

} // namespace qf
