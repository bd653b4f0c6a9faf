/*
 * Switches the camera's screen effects on request and plays the hurt distortion as a routine over
 * several frames. onStart finds the effect component and records its resting distortion, which
 * each hurt eases back to. Starting a hurt stops the one in progress, so a single routine drives
 * the amount at a time.
 */
#include "game/core/manage_post_processing.hpp"

#include "engine/render/post_processing.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "game/core/tween.hpp"
#include "game/player/look_camera.hpp"

namespace qf {

void ManagePostProcessing::describe(Schema<ManagePostProcessing>& s) {
    s.field("mbp", &ManagePostProcessing::mbp);
    s.field("holdInDistortion", &ManagePostProcessing::holdInDistortion);
    s.action("Bloom", &ManagePostProcessing::Bloom);
    s.action("Lut", &ManagePostProcessing::Lut);
    s.action("Chromatic", &ManagePostProcessing::Chromatic);
    s.action("DisableVisualEffects", &ManagePostProcessing::DisableVisualEffects);
    s.action("EnableVisualEffects", &ManagePostProcessing::EnableVisualEffects);
    // The action name is bound to Hurt, which unpacks one vector, and not to the four-argument
    // HurtPlayer.
    s.action("HurtPlayer", &ManagePostProcessing::Hurt);
}

// A component assigned in the scene wins over the one found on this object. With neither, the
// switches and the hurt do nothing.
void ManagePostProcessing::onStart() {
    if (!mbp) mbp = Ref<PostProcessing>(object().get<PostProcessing>());
    amountDistortion = mbp ? mbp->distortionAmount : 0;
    cam_ = Ref<cam>(object().get<cam>());
}

void ManagePostProcessing::Bloom(bool on) {
    if (mbp) mbp->bloom = on;
}

void ManagePostProcessing::Lut(bool on) {
    if (mbp) mbp->colorTable = on;
}

void ManagePostProcessing::Chromatic(bool on) {
    if (mbp) mbp->chromaticAberration = on;
}

// Lens distortion is not among the effects cleared, so a hurt in progress plays on.
void ManagePostProcessing::DisableVisualEffects() {
    if (!mbp) return;
    mbp->chromaticAberration = false;
    mbp->imageFilter = false;
    mbp->colorTable = false;
    mbp->bloom = false;
    mbp->blur = false;
}

void ManagePostProcessing::HurtPlayer(float amountReach, float timeToReachDis, float timeToReachOrigen,
                                      float timeToWaitInDistortion) {
    stopRoutine("ApplyDistortion");
    startRoutine("ApplyDistortion", ApplyDistortion(clamp01(amountReach), timeToReachDis, timeToReachOrigen,
                                                    timeToWaitInDistortion));
}

void ManagePostProcessing::Hurt(Vec3 v) {
    HurtPlayer(v.x, v.y, v.z, holdInDistortion);
}

Routine ManagePostProcessing::ApplyDistortion(float amountReach, float timeToReachDis,
                                              float timeToReachOrigen, float timeToWait) {
    if (!mbp) co_return;
    // Begins at the current amount, so a hurt that interrupts another does not jump. With a rest
    // of 0.1, a hurt to 0.5 cut in at 0.3 runs from 0.3 to 0.5 and then back to 0.1.
    float start = mbp->distortionAmount;
    bool wasOn = mbp->lensDistortion;
    mbp->lensDistortion = true;
    // The component is tested on each write because it may be destroyed while the routine is
    // suspended.
    auto set = [this](float v) {
        if (mbp) mbp->distortionAmount = v;
    };
    // The write after each tween pins the exact end value, whatever the last step produced.
    co_await tween(start, amountReach, timeToReachDis, set);
    set(amountReach);
    if (timeToWait > 0) co_await seconds(timeToWait);
    co_await tween(amountReach, amountDistortion, timeToReachOrigen, set);
    set(amountDistortion);
    if (mbp) mbp->lensDistortion = wasOn;
}

} // namespace qf
