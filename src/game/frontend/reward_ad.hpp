#pragma once
// A screen's requester of rewarded videos.

#include "engine/scene/component.hpp"

#include <string>

namespace qf {

class Publicidad;

/// Asks the ad manager for a rewarded video under a reward id, shows the loading or
/// no-connection notice when there is none, and relays the id once that video pays out.
class RewardAd : public Component {
public:
    static void describe(Schema<RewardAd>& s);

    Ref<Object> ErrorPanel, VideoCargando, ErrorInternet;

    void PlayVideo(const std::string& id);
    bool IsVideoReady() const;
    bool Internet() const;
    /// The id of the request still waiting for its video; "" once paid or never asked.
    const std::string& actualId() const { return actualId_; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    void Relay();
    Publicidad* manager() const;
    std::string actualId_;
    Ref<Publicidad> ads_;
};

} // namespace qf
