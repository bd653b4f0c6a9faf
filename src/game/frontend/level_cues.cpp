/*
 * Provides the actions and per-frame checks behind a level's start and end cues and the menu's
 * flickering vignette. Event lists call the registered actions; a fade is run by a named routine
 * that moves one post-processing value over time. The fade durations are plain fields set by their
 * own actions, so they have to be set before the fade they are meant for. The tap cue and the
 * flicker need no call once running, since they poll in each frame.
 */
#include "game/frontend/level_cues.hpp"

#include "engine/base/random.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/post_processing.hpp"
#include "engine/scene/device.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/schema.hpp"
#include "engine/ui/selectable.hpp"
#include "game/core/eventos.hpp"
#include "game/core/save_load.hpp"
#include "game/core/tween.hpp"
#include "game/frontend/head_turn.hpp"
#include "game/frontend/scene_loading.hpp"
#include "game/frontend/settings_controls.hpp"

namespace qf {

void SetPositionCamara::describe(Record<SetPositionCamara>& r) {
    r.field("name", &SetPositionCamara::name);
    r.field("id", &SetPositionCamara::id);
    r.field("target", &SetPositionCamara::target);
}

// Zeroed local values put the camera exactly on the point, and as its child it follows when the
// point moves. Without a target the camera keeps its present parent.
void SetPositionCamara::SetPos(Object& camera) const {
    Object* point = target.get();
    if (!point) return;
    camera.transform().setParent(&point->transform(), false);
    camera.transform().setLocalPosition(Vec3(0));
    camera.transform().setLocalRotation(kIdentity);
}

void StartManage::describe(Schema<StartManage>& s) {
    s.field("cam", &StartManage::cam);
    s.field("managePos", &StartManage::managePos);
    s.field("timeVignetteAmount", &StartManage::timeVignetteAmount);
    s.field("timeVignetteSoftness", &StartManage::timeVignetteSoftness);
    s.field("effect", &StartManage::effect);
    s.action("ChangeCameraPos", &StartManage::ChangeCameraPos);
    s.action("TimeToReachVignetteAmount", &StartManage::TimeToReachVignetteAmount);
    s.action("TimeToReachVignetteSoftness", &StartManage::TimeToReachVignetteSoftness);
    s.action("VignetteAmount", &StartManage::VignetteAmount);
    s.action("VignetteSoftness", &StartManage::VignetteSoftness);
}

void StartManage::onStart() {
    device().app().setTargetFrameRate(frameRateOf(SaveLoad::state().fps));
}

void StartManage::ChangeCameraPos(int id) {
    Object* camera = cam.get();
    if (!camera) return;
    // The loop does not stop at a match: when several points share the id, each is applied in list
    // order and the last one with a live target decides.
    for (const SetPositionCamara& point : managePos)
        if (point.id == id) point.SetPos(*camera);
}

void StartManage::VignetteAmount(float value) {
    if (!object().activeInHierarchy()) return;
    // Ends a fade still under way, which would otherwise write the same value as the new one.
    // Amount and softness use different routine names and can therefore run side by side.
    stopRoutine("IVignetteAmount");
    startRoutine("IVignetteAmount", IVignette(true, value));
}

void StartManage::VignetteSoftness(float value) {
    if (!object().activeInHierarchy()) return;
    stopRoutine("IVignetteSoftness");
    startRoutine("IVignetteSoftness", IVignette(false, value));
}

// One routine serves both values; `amount` picks the field and its duration. The fade starts from
// the present value, so one that replaces an interrupted fade goes on without a jump.
Routine StartManage::IVignette(bool amount, float target) {
    PostProcessing* fx = effect.get();
    if (!fx) co_return;
    // The effect can be destroyed while the tween runs, so each step goes through this reference
    // and checks it. The plain reference `value` is used only before the wait.
    Ref<PostProcessing> kept(fx);
    float& value = amount ? fx->vignetteAmount : fx->vignetteSoftness;
    const float origin = value;
    co_await tween(origin, target, amount ? timeVignetteAmount : timeVignetteSoftness,
                   [kept, amount](float v) {
                       if (PostProcessing* p = kept.get())
                           (amount ? p->vignetteAmount : p->vignetteSoftness) = v;
                   });
    // Makes sure the fade ends exactly on the target.
    if (PostProcessing* p = kept.get()) (amount ? p->vignetteAmount : p->vignetteSoftness) = target;
}

void SkipButton::describe(Schema<SkipButton>& s) {
    s.field("Show", &SkipButton::Show);
    s.field("button", &SkipButton::button);
    s.field("UseThis", &SkipButton::UseThis);
    s.action("StatusButton", &SkipButton::StatusButton);
    s.action("UseSkipButton", &SkipButton::UseSkipButton);
}

void SkipButton::onFrame() {
    // `show` blocks further taps after the first; StatusButton(false) arms the cue again, and
    // StatusButton(true) suppresses it without firing.
    if (!UseThis || show || !screenTapped(Input::of(device()))) return;
    fire(Show);
    show = true;
}

void EndManage::describe(Schema<EndManage>& s) {
    s.field("lookAtTarget", &EndManage::lookAtTarget);
    s.field("camara", &EndManage::camara);
    s.action("LookAtTarget", &EndManage::LookAtTarget);
}

void EndManage::LookAtTarget() {
    Object* head = lookAtTarget.get();
    if (!head) return;
    // An object without a HeadTurn is left alone.
    if (auto* turn = head->get<HeadTurn>()) turn->SetNewTarget(camara.get(), 0.3f, 0);
}

void MenuEffect::describe(Schema<MenuEffect>& s) {
    s.field("effect", &MenuEffect::effect);
    s.field("RandomBetweenTwoValue", &MenuEffect::RandomBetweenTwoValue);
    s.field("ChangeValue", &MenuEffect::ChangeValue);
}

// Gives an absolute time: with the default range of 0.05 to 0.4, a call at second 10 returns a
// moment between 10.05 and 10.4.
double MenuEffect::nextChange() {
    return device().time().time + device().random().range(ChangeValue.x, ChangeValue.y);
}

void MenuEffect::onStart() {
    tiempo = nextChange();
}

void MenuEffect::onFrame() {
    if (device().time().time <= tiempo) return;
    if (PostProcessing* fx = effect.get())
        fx->vignetteSoftness = device().random().range(RandomBetweenTwoValue.x, RandomBetweenTwoValue.y);
    // The next moment counts from this frame, so a long frame causes one change and not a burst.
    // It is drawn even when there is no effect.
    tiempo = nextChange();
}

} // namespace qf
