#pragma once

#include "engine/base/math.hpp"
#include "engine/scene/component.hpp"

namespace qf {

class PostProcessing;
class cam;

/// Switches over the main camera's screen effects for scene actions, and the hurt distortion:
/// bend the picture, hold it, ease back to rest.
class ManagePostProcessing : public Component {
public:
    static void describe(Schema<ManagePostProcessing>& s);
    Ref<PostProcessing> mbp;
    /// How long a hurt started from a scene action holds its peak (their one argument carries the
    /// other three values).
    float holdInDistortion = 0;

    void Bloom(bool on);
    void Lut(bool on);
    void Chromatic(bool on);
    void DisableVisualEffects();
    void EnableVisualEffects() {}
    void HurtPlayer(float amountReach, float timeToReachDis, float timeToReachOrigen,
                    float timeToWaitInDistortion);
    /// Scene actions: (amount, time to reach it, time back), holding `holdInDistortion`.
    void Hurt(Vec3 amountReachBack);

protected:
    void onStart() override;

private:
    Routine ApplyDistortion(float amountReach, float timeToReachDis, float timeToReachOrigen,
                            float timeToWait);
    float amountDistortion = 0;
    Ref<cam> cam_;
};

} // namespace qf
