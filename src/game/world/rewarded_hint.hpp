#pragma once

#include "engine/scene/component.hpp"

#include <string>

namespace qf {

class ManageMision;
class RewardAd;
struct TypeMision;

/// A place the objective arrow can point at, and that interactables name when they are done.
class Location : public Component {
public:
    static void describe(Schema<Location>& s);
    std::string idLocation;
};

/// The rewarded hint: a watched video aims the objective arrow at the current mission's next
/// place, or at an object the mission still needs.
class Pistas : public Component {
public:
    static void describe(Schema<Pistas>& s);

    Ref<ManageMision> mision;
    Ref<::qf::RewardAd> rewardAd;
    std::string actualMisionId;
    std::string rewardId;
    bool isMision = false; // the mission's next place rather than an object it needs

    void PlayVideo();
    /// The first mission not complete, or `id` when every one is.
    void SetMision(const std::string& id);
    void SetStatusMision(bool status) { isMision = status; }
    void SetStatusMisionWithID(bool status, const std::string& MisionId);
    TypeMision* GetStatusMision(const std::string& id);
    void Reward(const std::string& id);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace qf
