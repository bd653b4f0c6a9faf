#pragma once
// An enemy that heard a noise runs to it in an alert pose, looks around there, then searches a
// hiding place or goes back to rest.

#include "engine/scene/field_io.hpp"
#include "game/ai/ai_states.hpp"

namespace qf {

/// The listen state of both enemy kinds.
class Listen : public StateController {
public:
    static void describe(Schema<Listen>& s);
    float speedMove = 2;
    float speedRot = 6;
    bool isInit = false;
    float timeDelay = 6;
    float timeCatch = 0;
    bool playAnimSearch = false;
    bool checkForHidePlace = true;
    bool endReach = false;
    bool canModifierVisionRange = false;
    float MaxRangeVision = 0;
    float originalVisionRange = 0;
    ActionList StartEvnt;

    void ExecuteState(const Values& parametros, float lag) override;
    void StopState() override;
    void ListenSound(Transform& positionSnd);

protected:
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    bool widened_ = false; // the sight radius is ours to give back
};

} // namespace qf
